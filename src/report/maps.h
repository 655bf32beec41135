// Two monospaced text charts with one row per analysed line: the rhythm map
// (syllable bars, deviation, markers) and the style map (how heavily the
// style and editorial remarks weigh on each line).
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/records.h"

namespace tarvelin {

inline constexpr std::u32string_view RHYTHM_MAP_LEGEND = U"! сильное   • среднее   ↓ обрыв   ↑ рост   · норма";
inline constexpr std::u32string_view RHYTHM_MAP_HEADER =
    U"№  Карта                          Слоги   Δ     М";
inline constexpr std::u32string_view STYLE_MAP_LEGEND =
    U"L длинные слова   A абстракция   B обрыв   R повтор начала   P пунктуация";
inline constexpr std::u32string_view STYLE_MAP_HEAT_LEGEND = U"· нет   ░ слабое   ▓ среднее   █ сильное";
// Shown in place of a map for a result without lines.
inline constexpr std::u32string_view NO_LINES_TEXT = U"Нет строк.";
// The one character of the rhythm map that the window emphasises.
inline constexpr char32_t RHYTHM_STRONG_MARKER = U'!';

[[nodiscard]] std::set<int> abrupt_break_line_numbers(const AnalysisResult& result);
[[nodiscard]] char32_t rhythm_marker(const LineAnalysis& line, const std::set<int>& abrupt_lines,
                                      std::optional<int> previous_syllables);
[[nodiscard]] std::u32string build_clean_rhythm_map(const AnalysisResult& result);
// style_remarks: the result's "style" and "editorial" remarks in order.
[[nodiscard]] std::u32string build_style_map(const AnalysisResult& result,
                                              const std::vector<Remark>& style_remarks);

// The result's remarks of the categories "style" and "editorial", in order.
[[nodiscard]] std::vector<Remark> style_and_editorial_remarks(const AnalysisResult& result);
// Receives the rows of a map one at a time; joined with line breaks they are
// the map's text. A long text's map need not be held whole.
using MapRowSink = std::function<void(std::u32string_view row)>;
void rhythm_map_rows(const AnalysisResult& result, const MapRowSink& sink);
void style_map_rows(const AnalysisResult& result, const MapRowSink& sink);
// What the rhythm tab shows: the map, or "Нет строк." without lines.
[[nodiscard]] std::u32string rhythm_map_text(const AnalysisResult& result);
// What the editor tab shows.
[[nodiscard]] std::u32string style_map_text(const AnalysisResult& result);

}  // namespace tarvelin
