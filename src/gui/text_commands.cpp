// Changes of the editor's text, the clipboard commands and the keyboard
// shortcuts of the text fields. Not built yet: the toolkit's own keys apply
// and the two toolbar commands do nothing.
#include "gui/main_window.h"

namespace tarvelin::gui {

void TarvelinApp::_bind_shortcuts() {}
void TarvelinApp::on_text_modified() {}
void TarvelinApp::paste_from_clipboard() {}
void TarvelinApp::clear_text() {}

}  // namespace tarvelin::gui
