// The editor's tags in their configuration order: the thirteen highlight tags
// of the remark categories, named by the report vocabulary, then the mark of
// the selected remark above them all.
#pragma once

#include <array>
#include <string_view>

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
    {HIGHLIGHT_TAGS[0], "#FFF1B8"},
    {HIGHLIGHT_TAGS[1], "#FFD0C7"},
    {HIGHLIGHT_TAGS[2], "#E8F0F7"},
    {HIGHLIGHT_TAGS[3], "#D5E7F6"},
    {HIGHLIGHT_TAGS[4], "#FFD6D6"},
    {HIGHLIGHT_TAGS[5], "#FFE1E1", true},
    {HIGHLIGHT_TAGS[6], "#FFCACA", true},
    {HIGHLIGHT_TAGS[7], "#DDEFD8"},
    {HIGHLIGHT_TAGS[8], "#E7DAF5"},
    {HIGHLIGHT_TAGS[9], "#D9C6F0"},
    {HIGHLIGHT_TAGS[10], "#ECE9E2"},
    {HIGHLIGHT_TAGS[11], "#F3D7B6"},
    {HIGHLIGHT_TAGS[12], "#EFC79A"},
    {SELECTED_ISSUE_TAG_NAME, "#F7E08A", false, true},
}};

}  // namespace tarvelin::gui
