// Conversions between the engine's texts (one element per code point) and Qt's
// UTF-16 strings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <QString>
#include <QStringList>

namespace tarvelin::gui {

[[nodiscard]] QString to_qstring(std::u32string_view text);
[[nodiscard]] std::u32string to_u32(const QString& text);
// The texts in order, as the cells of a table row.
[[nodiscard]] QStringList to_qstrings(const std::vector<std::u32string>& texts);

}  // namespace tarvelin::gui
