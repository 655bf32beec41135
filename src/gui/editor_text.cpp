/*
 * Builds an EditorText from a Qt document and answers position queries on it. read_editor_text
 * walks the raw UTF-16 text once. It turns each surrogate pair into one code point and each
 * paragraph separator into a line feed, and records the document offset where every code point
 * begins. It then cuts the lines with split_lines, as the analysis does. code_point_index clamps a
 * line and column to that text, document_position maps the index through document_offsets, and
 * line_at_document_position inverts the map with two binary searches.
 */
#include "gui/editor_text.h"

#include <algorithm>
#include <charconv>

#include <QChar>
#include <QString>
#include <QTextDocument>

#include "analysis/records.h"
#include "text/lines.h"

namespace tarvelin::gui {

EditorText read_editor_text(const QTextDocument& document) {
    // toRawText() keeps every character of the document and writes U+2029
    // between paragraphs; nothing else is converted.
    const QString raw = document.toRawText();
    EditorText result;
    result.text.reserve(static_cast<std::size_t>(raw.size()));
    result.document_offsets.reserve(static_cast<std::size_t>(raw.size()) + 1);
    const qsizetype size = raw.size();
    for (qsizetype i = 0; i < size;) {
        const QChar unit = raw.at(i);
        result.document_offsets.push_back(static_cast<int>(i));
        // A pair is one code point but two document positions: for "a", an emoji and "b", the
        // offsets are 0, 1, 3, and the end entry is 4.
        if (unit.isHighSurrogate() && i + 1 < size && raw.at(i + 1).isLowSurrogate()) {
            result.text.push_back(QChar::surrogateToUcs4(unit, raw.at(i + 1)));
            i += 2;
        } else if (unit.unicode() == QChar::ParagraphSeparator) {
            result.text.push_back(U'\n');
            i += 1;
        } else {
            // A lone surrogate becomes U+FFFD, one code point for one unit, which keeps the
            // offsets aligned.
            result.text.push_back(unit.isSurrogate() ? char32_t{0xFFFD} : char32_t{unit.unicode()});
            i += 1;
        }
    }
    // The end entry lets the index text.size(), returned for a line past the last, map to a
    // document position.
    result.document_offsets.push_back(static_cast<int>(size));

    for (std::u32string_view line : split_lines(result.text)) {
        // split_lines returns views into result.text, so a pointer difference gives each line's
        // code point start.
        const auto start = static_cast<std::size_t>(line.data() - result.text.data());
        result.line_starts.push_back(start);
        result.line_ends.push_back(start + line.size());
    }
    return result;
}

std::size_t EditorText::code_point_index(const TextPosition& position) const {
    // A line below 1 maps to the first line's start, or to 0 when there are no lines.
    if (position.line < 1) return line_starts.empty() ? 0 : line_starts.front();
    if (static_cast<std::size_t>(position.line) > line_starts.size()) return text.size();
    const std::size_t index = static_cast<std::size_t>(position.line) - 1;
    if (!position.column) return line_ends[index];
    // For a line spanning 6 to 10, column 7 gives min(13, 10) = 10, the line's end.
    return std::min(line_starts[index] + *position.column, line_ends[index]);
}

int EditorText::document_position(const TextPosition& position) const {
    return document_offsets[code_point_index(position)];
}

int EditorText::line_at_document_position(int position) const {
    if (line_starts.empty()) return 0;
    // The code point at or before the document position.
    const auto cp = static_cast<std::size_t>(
        std::upper_bound(document_offsets.begin(), document_offsets.end(), position) - document_offsets.begin());
    // With offsets {0, 1, 3, 4}, position 2 gives upper_bound 2 and index 1, the emoji that covers
    // units 1 and 2.
    const std::size_t index = cp == 0 ? 0 : cp - 1;
    // The last line that starts at or before it.
    const auto line = std::upper_bound(line_starts.begin(), line_starts.end(), index) - line_starts.begin();
    // max keeps the answer at 1 or more even when no line start lies at or before the index.
    return std::max<int>(1, static_cast<int>(line));
}

}  // namespace tarvelin::gui
