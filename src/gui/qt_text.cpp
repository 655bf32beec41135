/*
 * Converts between the engine's UTF-32 text and QString using Qt's own UCS-4 routines; to_qstrings
 * keeps the order and reserves the list first.
 */
#include "gui/qt_text.h"

namespace tarvelin::gui {

QString to_qstring(std::u32string_view text) {
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

std::u32string to_u32(const QString& text) { return text.toStdU32String(); }

QStringList to_qstrings(const std::vector<std::u32string>& texts) {
    QStringList list;
    list.reserve(static_cast<qsizetype>(texts.size()));
    for (const std::u32string& text : texts) list << to_qstring(text);
    return list;
}

}  // namespace tarvelin::gui
