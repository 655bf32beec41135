// The editor's tags in their configuration order: the thirteen highlight tags
// of the remark categories, named by the report vocabulary, then the mark of
// the selected remark above them all.
#pragma once

#include <array>
#include <string_view>

#include "gui/theme.h"
#include "report/vocabulary.h"

namespace tarvelin::gui {

struct EditorTagSpec {
    std::u32string_view name;
    const char* background;
    bool underline = false;
    bool border = false;
};

inline constexpr const char* SELECTED_ISSUE_TAG = "selected_issue";
inline constexpr std::u32string_view SELECTED_ISSUE_TAG_NAME = U"selected_issue";

constexpr bool same_tag_name(const char* ascii, std::u32string_view name) {
    for (std::size_t i = 0; i < name.size(); ++i)
        if (ascii[i] != static_cast<char>(name[i])) return false;
    return ascii[name.size()] == '\0';
}
static_assert(same_tag_name(SELECTED_ISSUE_TAG, SELECTED_ISSUE_TAG_NAME));

inline constexpr std::array<EditorTagSpec, 14> EDITOR_TAGS{{
    {HIGHLIGHT_TAGS[0], REMARK_TAG_COLOURS[0]},
    {HIGHLIGHT_TAGS[1], REMARK_TAG_COLOURS[1]},
    {HIGHLIGHT_TAGS[2], REMARK_TAG_COLOURS[2]},
    {HIGHLIGHT_TAGS[3], REMARK_TAG_COLOURS[3]},
    {HIGHLIGHT_TAGS[4], REMARK_TAG_COLOURS[4]},
    {HIGHLIGHT_TAGS[5], REMARK_TAG_COLOURS[5], true},
    {HIGHLIGHT_TAGS[6], REMARK_TAG_COLOURS[6], true},
    {HIGHLIGHT_TAGS[7], REMARK_TAG_COLOURS[7]},
    {HIGHLIGHT_TAGS[8], REMARK_TAG_COLOURS[8]},
    {HIGHLIGHT_TAGS[9], REMARK_TAG_COLOURS[9]},
    {HIGHLIGHT_TAGS[10], REMARK_TAG_COLOURS[10]},
    {HIGHLIGHT_TAGS[11], REMARK_TAG_COLOURS[11]},
    {HIGHLIGHT_TAGS[12], REMARK_TAG_COLOURS[12]},
    {SELECTED_ISSUE_TAG_NAME, SELECTED_REMARK_COLOUR, false, true},
}};

}  // namespace tarvelin::gui
