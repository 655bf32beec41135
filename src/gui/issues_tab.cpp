// The tab "Замечания", the selection of a remark and the decisions on it.
// Not built yet: the tab stays an empty frame, and neither a tab change nor a
// click in the editor does anything.
#include "gui/main_window.h"

namespace tarvelin::gui {

void TarvelinApp::_build_issues_tab() {}
void TarvelinApp::on_tab_changed() {}
void TarvelinApp::on_text_click(QPoint) {}
void TarvelinApp::refresh_issue_list() {}
void TarvelinApp::on_issue_filter_changed() {}
void TarvelinApp::apply_issue_filter_highlights() {}
void TarvelinApp::show_selected_issue_details(const Highlight&, const std::optional<std::u32string>&) {}
void TarvelinApp::on_issue_selected() {}
void TarvelinApp::select_issue_in_tree(const std::u32string&) {}
Highlight* TarvelinApp::find_highlight_by_id(const std::u32string&) { return nullptr; }
void TarvelinApp::set_issue_buttons_state(bool) {}
bool TarvelinApp::save_issue_decision(const std::u32string&) { return false; }
void TarvelinApp::add_selected_issue_to_dictionary() {}
void TarvelinApp::update_issue_row(const Highlight&) {}
std::u32string TarvelinApp::_current_poem_title() const { return U"Без названия"; }

}  // namespace tarvelin::gui
