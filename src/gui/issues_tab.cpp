// The tab "Замечания", the selection of a remark and the decisions on it.
// Not built yet: the tab stays an empty frame, and neither a tab change nor a
// click in the editor does anything.
#include "gui/main_window.h"

namespace tarvelin::gui {

void TarvelinApp::_build_issues_tab() {}
void TarvelinApp::on_tab_changed() {}
void TarvelinApp::on_text_click(QPoint) {}

}  // namespace tarvelin::gui
