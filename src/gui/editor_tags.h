// The editor's tags in their configuration order: the thirteen highlight tags
// of the remark categories, then the mark of the selected remark above them all.
#pragma once

#include <array>

namespace tarvelin::gui {

struct EditorTagSpec {
    const char* name;
    const char* background;
    bool underline = false;
    bool border = false;
};

inline constexpr const char* SELECTED_ISSUE_TAG = "selected_issue";

inline constexpr std::array<EditorTagSpec, 14> EDITOR_TAGS{{
    {"rhythm_medium", "#FFF1B8"},
    {"rhythm_strong", "#FFD0C7"},
    {"technical_weak", "#E8F0F7"},
    {"technical_medium", "#D5E7F6"},
    {"technical_strong", "#FFD6D6"},
    {"spelling_medium", "#FFE1E1", true},
    {"spelling_strong", "#FFCACA", true},
    {"repetition_medium", "#DDEFD8"},
    {"style_medium", "#E7DAF5"},
    {"style_strong", "#D9C6F0"},
    {"editorial_weak", "#ECE9E2"},
    {"editorial_medium", "#F3D7B6"},
    {"editorial_strong", "#EFC79A"},
    {SELECTED_ISSUE_TAG, "#F7E08A", false, true},
}};

}  // namespace tarvelin::gui
