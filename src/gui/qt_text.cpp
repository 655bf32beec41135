#include "gui/qt_text.h"

namespace tarvelin::gui {

QString to_qstring(std::u32string_view text) {
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

std::u32string to_u32(const QString& text) { return text.toStdU32String(); }

}  // namespace tarvelin::gui
