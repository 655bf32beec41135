// The window's colours, fonts and named looks. Every colour and font is
// defined once here; widgets pick a named look through the "look" property and
// the style sheet built from these tables does the rest.
#pragma once

#include <array>

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

namespace tarvelin::gui {

struct ThemeColours {
    const char* bg = "#F6F4EF";
    const char* panel = "#FFFFFF";
    const char* panel_alt = "#F1EFE8";
    const char* paper = "#FFFEFA";
    const char* text = "#1F1F1F";
    const char* muted = "#6E6A63";
    const char* border = "#DDD8CF";
    const char* accent = "#8B6F47";
    const char* accent_hover = "#735A39";
    const char* tab_inactive = "#EDE9E1";
    const char* selection = "#D9C7AA";
    // The one emphasis of the window's marks: a stress on a weak place, a
    // skipped beat, every "!" of the rhythm map.
    const char* alert = "#B84A4A";
};
inline constexpr ThemeColours THEME{};

// The backgrounds of the editor's remark tags, in the order of the report
// vocabulary's HIGHLIGHT_TAGS, and of the selected remark's mark above them.
inline constexpr std::array<const char*, 13> REMARK_TAG_COLOURS{
    "#FFF1B8", "#FFD0C7", "#E8F0F7", "#D5E7F6", "#FFD6D6", "#FFE1E1", "#FFCACA",
    "#DDEFD8", "#E7DAF5", "#D9C6F0", "#ECE9E2", "#F3D7B6", "#EFC79A",
};
inline constexpr const char* SELECTED_REMARK_COLOUR = "#F7E08A";

// The tints of the rhyme groups over the text: soft, apart from one another
// and from the remark marks.
inline constexpr std::array<const char*, 6> RHYME_TINTS{"#F4D9A8", "#CADFF0", "#D3E8C8",
                                                        "#E6D0EC", "#F2CFCF", "#CFE5E0"};

// A font as a list of families tried in order: the first one is the face the
// window was designed with, the others are installed where it is missing and
// carry Cyrillic and the block and arrow characters of the maps. Sizes are
// pixel sizes: the window's widths were designed for type of these pixel
// heights, and a point size grows with the screen's DPI (12 pt is 16 px at
// 96 DPI) while the widths do not.
struct FontSpec {
    std::array<const char*, 4> families;
    int pixel_size = 12;
    bool bold = false;
    bool monospace = false;
};

// Where the designed faces are missing, the first stand-ins share their
// widths: Liberation Sans has Helvetica's metrics, Liberation Serif Times
// New Roman's, DejaVu Sans Mono Menlo's.
inline constexpr std::array<const char*, 4> SANS_FAMILIES{"Helvetica Neue", "Liberation Sans", "DejaVu Sans",
                                                         nullptr};
inline constexpr std::array<const char*, 4> SERIF_FAMILIES{"Times New Roman", "Liberation Serif", "DejaVu Serif",
                                                          nullptr};
inline constexpr std::array<const char*, 4> MONO_FAMILIES{"Menlo", "DejaVu Sans Mono", "Liberation Mono",
                                                         "Noto Sans Mono"};

struct FontTable {
    FontSpec title{SANS_FAMILIES, 18, true, false};
    FontSpec ui{SANS_FAMILIES, 12, false, false};
    FontSpec ui_bold{SANS_FAMILIES, 12, true, false};
    FontSpec poem{SERIF_FAMILIES, 17, false, false};
    FontSpec mono{MONO_FAMILIES, 12, false, true};
};
inline constexpr FontTable FONTS{};

// Named looks, the values of a widget's "look" property.
inline constexpr const char* LOOK_PROPERTY = "look";
inline constexpr const char* LOOK_ALT = "Alt";
inline constexpr const char* LOOK_MUTED = "Muted";
inline constexpr const char* LOOK_HEADER = "Header";
inline constexpr const char* LOOK_PRIMARY = "Primary";
// Text views that are not named looks of their own but carry their settings
// in the same style sheet: the editor, the report views, the explanation panel.
inline constexpr const char* LOOK_EDITOR = "Editor";
inline constexpr const char* LOOK_REPORT = "Report";
inline constexpr const char* LOOK_DETAILS = "Details";

// Border of a text view or list: a 1 px solid border plus a 1 px focus ring in
// the border colour, which looks the same focused or not.
inline constexpr int VIEW_BORDER_PX = 1;
inline constexpr int VIEW_FOCUS_RING_PX = 1;

[[nodiscard]] QColor theme_colour(const char* hex);
[[nodiscard]] QFont make_font(const FontSpec& font_spec);
// The font as style sheet declarations ("font-family: ...; font-size: ...; ...").
[[nodiscard]] QString css_font(const FontSpec& font_spec);
[[nodiscard]] QString build_style_sheet();

}  // namespace tarvelin::gui
