// The editor's text as the author wrote it, and the map from text positions
// (line and column, or a line's end) to positions in the editor's document.
//
// QTextEdit::toPlainText() rewrites the text (a no-break space becomes a space,
// U+2028 a line feed), and Qt counts UTF-16 units while the analysis counts code
// points. So the analysis reads the editor through read_editor_text() alone, and
// positions are mapped back through the line starts of that same text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/records.h"

class QTextDocument;

namespace tarvelin::gui {

struct EditorText {
    // The document's characters; only the separators between paragraphs are
    // written as line feeds.
    std::u32string text;
    // Document position of each code point, plus one entry for the end of the text.
    std::vector<int> document_offsets;
    // Code point ranges [start, end) of the lines, cut as the analysis cuts them.
    std::vector<std::size_t> line_starts;
    std::vector<std::size_t> line_ends;

    // Code point index named by a text position: a column past the end of its
    // line is the end of that line, a line past the last one the end of the
    // text.
    [[nodiscard]] std::size_t code_point_index(const TextPosition& position) const;
    [[nodiscard]] int document_position(const TextPosition& position) const;
    // The line (from 1) holding a document position; 0 for an empty text.
    [[nodiscard]] int line_at_document_position(int position) const;
};

[[nodiscard]] EditorText read_editor_text(const QTextDocument& document);

}  // namespace tarvelin::gui
