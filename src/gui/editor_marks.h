// The remarks marked in the poem editor: the categories the tab now shown asks
// for, the selected remark's own mark, and moving the editor to a remark or a
// line. Marks are extra selections: the text and its undo stack stay untouched.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "analysis/records.h"

namespace tarvelin::gui {

class PoemEditor;

class EditorMarks {
public:
    // Configures the editor's tags, in the order of EDITOR_TAGS.
    explicit EditorMarks(PoemEditor& editor);

    // Marks the remarks of those categories, except the ignored ones, after
    // removing every mark. Absent categories and an empty list both leave the
    // editor unmarked; without a result the categories are only remembered.
    void show_categories(const AnalysisResult* result, const std::optional<std::vector<Category>>& categories);
    // The categories last asked for; a click in the editor lists their remarks.
    [[nodiscard]] const std::set<Category>& visible_categories() const { return visible_categories_; }
    // Every mark removed; the categories stay remembered.
    void clear();

    // The remark's range marked as selected (the only such mark) and the
    // cursor placed at its start, the editor taking the keyboard focus.
    void jump_to_remark(const Remark& remark);
    // The cursor at the start of the line (from 1), the editor focused.
    void jump_to_line(int line_number);
    // Every remark of a line marked as selected, instead of any other.
    void mark_selected(const std::vector<Remark>& remarks);
    // The remark's category mark taken off its range (after "Игнорировать").
    void remove_mark(const Remark& remark);

private:
    PoemEditor& editor_;
    std::set<Category> visible_categories_;
};

}  // namespace tarvelin::gui
