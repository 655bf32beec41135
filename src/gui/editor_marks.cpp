/*
 * Keeps the poem editor's remark marks as tags on its highlight layer. The constructor gives each
 * tag in EDITOR_TAGS its look. show_categories and clear rebuild the category marks;
 * jump_to_remark, mark_selected and remove_mark change the selected-issue mark or one category
 * mark, and the jumps also move the cursor. Each method that places a remark rereads the editor
 * through read_editor_text, so the remark's line-and-column positions become document positions of
 * the text as it is now. Methods that change many tags hold a MarkBatch on the layer while they do
 * so.
 */
#include "gui/editor_marks.h"

#include <QTextCursor>
#include <QTextDocument>

#include "gui/editor_tags.h"
#include "gui/editor_text.h"
#include "gui/highlight_layer.h"
#include "gui/qt_text.h"
#include "gui/text_views.h"
#include "gui/theme.h"
#include "report/explanations.h"
#include "report/vocabulary.h"
#include "text/utf8.h"

namespace tarvelin::gui {

namespace {

// The selected-remark tag's name as a QString, built once for every add and remove below.
const QString SELECTED_ISSUE = QString::fromLatin1(SELECTED_ISSUE_TAG);

void move_cursor(PoemEditor& editor, int position) {
    // textCursor() returns a copy, so the moved cursor must be set back before scrolling and
    // focusing.
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(position);
    editor.setTextCursor(cursor);
    editor.ensureCursorVisible();
    editor.setFocus(Qt::OtherFocusReason);
}

// The remark's range in document positions, when the text still has it.
std::optional<std::pair<int, int>> document_range(const EditorText& text, const Remark& remark) {
    const std::optional<int> from = text.document_position(remark.start);
    const std::optional<int> to = text.document_position(remark.end);
    if (!from || !to) return std::nullopt;
    return std::make_pair(*from, *to);
}

}  // namespace

EditorMarks::EditorMarks(PoemEditor& editor) : editor_(editor) {
    HighlightLayer& layer = editor_.highlight_layer();
    // Tags are configured in EDITOR_TAGS order, so the selected-issue tag, last in the array,
    // comes after every category tag. Every tag gets the theme's text colour for its border.
    for (const EditorTagSpec& tag : EDITOR_TAGS) {
        TagLook look;
        look.background = theme_colour(tag.background);
        look.underline = tag.underline;
        look.border = tag.border;
        look.border_colour = theme_colour(THEME.text);
        layer.configure_tag(to_qstring(tag.name), look);
    }
}

void EditorMarks::clear() {
    HighlightLayer& layer = editor_.highlight_layer();
    const MarkBatch batch(layer);
    for (const QString& name : layer.tag_names())
        if (is_highlight_tag(to_u32(name))) layer.remove_tag_everywhere(name);
    layer.remove_tag_everywhere(SELECTED_ISSUE);
}

void EditorMarks::show_categories(const AnalysisResult* result,
                                  const std::optional<std::vector<Category>>& categories) {
    HighlightLayer& layer = editor_.highlight_layer();
    const MarkBatch batch(layer);
    // Runs inside the batch held here, so the wipe and the new marks are made under one batch.
    clear();
    visible_categories_.clear();
    if (categories) visible_categories_.insert(categories->begin(), categories->end());
    // The categories were stored above before this return, so a later click still knows them.
    if (!result || !categories || categories->empty()) return;

    // One reading of the editor serves every remark.
    const EditorText text = read_editor_text(*editor_.document());
    for (const Remark& remark : result->remarks) {
        // An ignored remark gets no mark even in a shown category, and a remark whose range cannot
        // be placed is skipped without notice.
        if (hides_mark(remark.decision)) continue;
        if (visible_categories_.count(remark.category) == 0) continue;
        if (const auto range = document_range(text, remark))
            layer.add_tag(to_qstring(tag_for_remark(remark)), range->first, range->second);
    }
}

void EditorMarks::jump_to_remark(const Remark& remark) {
    HighlightLayer& layer = editor_.highlight_layer();
    // The old selected mark goes first, so at most one selected range remains.
    layer.remove_tag_everywhere(SELECTED_ISSUE);
    const EditorText text = read_editor_text(*editor_.document());
    const std::optional<int> from = text.document_position(remark.start);
    const std::optional<int> to = text.document_position(remark.end);
    if (from && to) layer.add_tag(SELECTED_ISSUE, *from, *to);
    // The cursor still moves when only the start can be placed, although then no range is marked.
    if (from) move_cursor(editor_, *from);
}

void EditorMarks::jump_to_line(int line_number) {
    // Column 0 names the line's first code point; a line past the last one puts the cursor at the
    // end of the text.
    move_cursor(editor_, read_editor_text(*editor_.document()).document_position(TextPosition{line_number, 0}));
}

void EditorMarks::mark_selected(const std::vector<Remark>& remarks) {
    HighlightLayer& layer = editor_.highlight_layer();
    const MarkBatch batch(layer);
    layer.remove_tag_everywhere(SELECTED_ISSUE);
    const EditorText text = read_editor_text(*editor_.document());
    for (const Remark& remark : remarks)
        if (const auto range = document_range(text, remark)) layer.add_tag(SELECTED_ISSUE, range->first, range->second);
}

void EditorMarks::remove_mark(const Remark& remark) {
    const EditorText text = read_editor_text(*editor_.document());
    if (const auto range = document_range(text, remark))
        editor_.highlight_layer().remove_tag(to_qstring(tag_for_remark(remark)), range->first, range->second);
}

}  // namespace tarvelin::gui
