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

}  // namespace tarvelin::gui
