// "Проверить текст" and the tabs "Сводка", "Техника", "Ритмика" and "Редактор".
// Their contents are not built yet: the tabs stay empty frames and the
// command does nothing.
#include "gui/main_window.h"

namespace tarvelin::gui {

void TarvelinApp::_build_summary_tab() {}
void TarvelinApp::_build_tech_tab() {}
void TarvelinApp::_build_rhythm_tab() {}
void TarvelinApp::_build_editor_tab() {}
void TarvelinApp::analyze_text() {}
void TarvelinApp::update_technical_tab(const AnalysisResult&) {}
void TarvelinApp::update_rhythm_tab(const AnalysisResult&) {}
void TarvelinApp::update_editor_tab(const AnalysisResult&) {}
void TarvelinApp::update_summary_visuals(const AnalysisResult&) {}
void TarvelinApp::clear_summary_visuals() {}
void TarvelinApp::_set_rhythm_map(const QString&) {}
void TarvelinApp::on_summary_line_selected() {}
void TarvelinApp::on_aux_issue_selected() {}
void TarvelinApp::add_word_to_dictionary() {}

}  // namespace tarvelin::gui
