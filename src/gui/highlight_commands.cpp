// The editor's marks, the explanation panel under the editor, and moving the
// editor to a remark or a line.
#include <QTextCursor>
#include <QTextDocument>

#include "gui/editor_tags.h"
#include "gui/explanation_panel.h"
#include "gui/main_window.h"
#include "gui/qt_text.h"
#include "gui/text_views.h"
#include "report/explanations.h"
#include "report/vocabulary.h"

namespace tarvelin::gui {

namespace {

// Name of the tag that marks the remark last jumped to; clear_highlights removes it by name as
// well as the category tags.
const QString SELECTED_ISSUE = QString::fromLatin1(SELECTED_ISSUE_TAG);

// Places the caret with no selection, scrolls it into view and takes focus, so the author can type
// at the remark or line at once.
void move_cursor(PoemEditor* editor, int position) {
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(position);
    editor->setTextCursor(cursor);
    editor->ensureCursorVisible();
    editor->setFocus(Qt::OtherFocusReason);
}

}  // namespace

// Registers every entry of EDITOR_TAGS in table order, and the layer draws later tags above
// earlier ones, so that order decides which background shows where marks overlap; every border
// uses the theme's text colour.
void TarvelinApp::configure_highlight_tags() {
    HighlightLayer& layer = text_input->highlight_layer();
    for (const EditorTagSpec& tag : EDITOR_TAGS) {
        TagLook look;
        look.background = theme_colour(tag.background);
        look.underline = tag.underline;
        look.border = tag.border;
        look.border_colour = theme_colour(THEME.text);
        layer.configure_tag(to_qstring(tag.name), look);
    }
}

// Both ends are mapped through the same reading of the editor; if either end has no document
// position, nothing is marked.
void TarvelinApp::add_tag(const QString& tag, std::u32string_view start, std::u32string_view end) {
    const EditorText text = editor_text();
    const std::optional<int> from = text.document_position(start);
    const std::optional<int> to = text.document_position(end);
    if (from && to) text_input->highlight_layer().add_tag(tag, *from, *to);
}

void TarvelinApp::remove_tag(const QString& tag, std::u32string_view start, std::u32string_view end) {
    const EditorText text = editor_text();
    const std::optional<int> from = text.document_position(start);
    const std::optional<int> to = text.document_position(end);
    if (from && to) text_input->highlight_layer().remove_tag(tag, *from, *to);
}

void TarvelinApp::remove_tag_everywhere(const QString& tag) { text_input->highlight_layer().remove_tag_everywhere(tag); }

// The batch makes the many removals cost one redraw; only tags that is_highlight_tag accepts are
// removed, plus the selected-remark tag.
void TarvelinApp::clear_highlights() {
    HighlightLayer& layer = text_input->highlight_layer();
    const MarkBatch batch(layer);
    for (const QString& name : layer.tag_names())
        if (is_highlight_tag(to_u32(name))) layer.remove_tag_everywhere(name);
    layer.remove_tag_everywhere(SELECTED_ISSUE);
}

// clear_highlights opens its own batch inside this one, and only the outer batch's end redraws, so
// clearing and re-marking reach the screen once.
void TarvelinApp::apply_highlights_for_categories(const std::optional<std::vector<Category>>& categories) {
    const MarkBatch batch(text_input->highlight_layer());
    clear_highlights();
    current_visible_categories.clear();
    if (categories) current_visible_categories.insert(categories->begin(), categories->end());
    // A missing result, no categories or an empty list all leave the editor unmarked, though the
    // visible set is already updated.
    if (!last_result || !categories || categories->empty()) return;

    // One reading of the editor serves every remark.
    const EditorText text = editor_text();
    HighlightLayer& layer = text_input->highlight_layer();
    for (const Remark& highlight : last_result->remarks) {
        // Ignored remarks are never marked, whatever their category.
        if (highlight.decision == Decision::ignored) continue;
        if (current_visible_categories.count(highlight.category) == 0) continue;
        const std::optional<int> from = text.document_position(highlight.start);
        const std::optional<int> to = text.document_position(highlight.end);
        // A remark whose start or end no longer maps into the text is skipped silently.
        if (from && to) layer.add_tag(to_qstring(tag_for_remark(highlight)), *from, *to);
    }
}

void TarvelinApp::show_highlight_details(std::optional<int> line_number, const std::vector<Remark>& highlights) {
    explanation_area->show_line(line_number, highlights);
}

// The previous selected mark goes first, so at most one remark carries it; the caret still moves
// when only the start maps.
void TarvelinApp::jump_to_remark(const Remark& highlight) {
    remove_tag_everywhere(SELECTED_ISSUE);
    const EditorText text = editor_text();
    const std::optional<int> from = text.document_position(highlight.start);
    const std::optional<int> to = text.document_position(highlight.end);
    if (from && to) text_input->highlight_layer().add_tag(SELECTED_ISSUE, *from, *to);
    if (from) move_cursor(text_input, *from);
}

// Column 0 puts the caret at the start of the line.
void TarvelinApp::jump_to_line(int line_number) {
    move_cursor(text_input, editor_text().document_position(TextPosition{line_number, 0}));
}

}  // namespace tarvelin::gui
