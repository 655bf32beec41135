// The words and one-character markers in which the window and the command line
// speak about an analysis: label tables with their lookup rules, the editor's
// highlight tags and the small derivations from a highlight. No Qt here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/text_stats.h"

namespace tarvelin {

// ------------------------------------------------------------ label tables
// Rows in definition order; where a view walks a table, it walks it in this order.

struct KeyLabel {
    std::u32string_view key;
    std::u32string_view label;
};

inline constexpr KeyLabel CATEGORY_NAMES[] = {
    {U"rhythm", U"ритмика"},  {U"technical", U"техника"}, {U"spelling", U"орфография"},
    {U"repetition", U"повтор"}, {U"style", U"стиль"},     {U"editorial", U"редактор"},
};

inline constexpr KeyLabel SEVERITY_NAMES[] = {
    {U"info", U"инфо"},
    {U"weak", U"слабое"},
    {U"medium", U"среднее"},
    {U"strong", U"сильное"},
};

// The first row is keyed by the absent decision (nothing recorded yet).
struct DecisionLabel {
    std::optional<std::u32string_view> key;
    std::u32string_view label;
};

inline constexpr DecisionLabel DECISION_LABELS[] = {
    {std::nullopt, U"не решено"},
    {U"accepted_problem", U"принято как проблема"},
    {U"authorial_device", U"авторский приём"},
    {U"ignored", U"игнорируется"},
    {U"check_later", U"проверить позже"},
    {U"added_to_dictionary", U"добавлено в словарь"},
};

// The categories a report tab marks, also offered as filters of the issues tab.
inline const std::vector<std::u32string_view> RHYTHM_CATEGORIES = {U"rhythm"};
inline const std::vector<std::u32string_view> TECHNICAL_CATEGORIES = {U"technical", U"spelling", U"repetition"};
inline const std::vector<std::u32string_view> STYLE_CATEGORIES = {U"style", U"editorial"};

// An empty category list means "every category" (the label "Все").
struct FilterCategory {
    std::u32string_view label;
    std::vector<std::u32string_view> categories;
};

inline const std::vector<FilterCategory> FILTER_CATEGORIES = {
    {U"Все", {}},
    {U"Ритмика", RHYTHM_CATEGORIES},
    {U"Техника", TECHNICAL_CATEGORIES},
    {U"Стиль", STYLE_CATEGORIES},
    {U"Орфография", {U"spelling"}},
    {U"Повторы", {U"repetition"}},
};

// The six category keys in the order of the category table.
inline constexpr std::u32string_view CATEGORY_KEYS[] = {
    U"rhythm", U"technical", U"spelling", U"repetition", U"style", U"editorial",
};

inline constexpr std::u32string_view HIGHLIGHT_TAGS[] = {
    U"rhythm_medium",     U"rhythm_strong",   U"technical_weak", U"technical_medium",
    U"technical_strong",  U"spelling_medium", U"spelling_strong", U"repetition_medium",
    U"style_medium",      U"style_strong",    U"editorial_weak", U"editorial_medium",
    U"editorial_strong",
};

inline constexpr std::u32string_view UNDECIDED_LABEL = U"не решено";

// ---------------------------------------------------------------- lookups

// Unknown keys are shown as they are.
[[nodiscard]] std::u32string category_label(std::u32string_view category);
[[nodiscard]] std::u32string severity_label(std::u32string_view severity);
// A decision shown as a status: absent and unknown keys both read "не решено".
[[nodiscard]] std::u32string decision_status_label(const std::optional<std::u32string>& decision);
// The confirmation after a decision is saved names an unknown key as it is.
[[nodiscard]] std::u32string decision_confirmation_label(std::u32string_view decision);
// The categories a filter label lets through; nullopt lets every category
// through ("Все" and any label the table does not know).
[[nodiscard]] std::optional<std::vector<std::u32string>> filter_categories(std::u32string_view label);
[[nodiscard]] bool filter_lets_through(std::u32string_view label, std::u32string_view category);

// ---------------------------------------------------------------- markers

inline constexpr char32_t BULLET = U'•';
inline constexpr char32_t MIDDLE_DOT = U'·';
inline constexpr char32_t FULL_BLOCK = U'█';
inline constexpr char32_t DARK_SHADE = U'▓';
inline constexpr char32_t LIGHT_SHADE = U'░';
inline constexpr char32_t ELLIPSIS = U'…';

[[nodiscard]] char32_t technical_marker(const Remark& highlight);
[[nodiscard]] char32_t style_marker(const Remark& highlight);
[[nodiscard]] char32_t heat_symbol(const std::vector<Remark>& highlights);
[[nodiscard]] char32_t detail_marker(const Remark& highlight);
[[nodiscard]] std::u32string check_action(const Remark& highlight);
[[nodiscard]] std::u32string tag_for_remark(const Remark& highlight);
[[nodiscard]] bool is_highlight_tag(std::u32string_view tag_name);

// Collapses whitespace runs to single blanks and cuts to max_length
// characters, the last of them "…" when something was cut.
[[nodiscard]] std::u32string clip(std::u32string_view text, int max_length);
// The first run of Russian letters of the lower-cased text, or "".
[[nodiscard]] std::u32string extract_first_russian_word(std::u32string_view text);

// ------------------------------------------------------------ text layout
// Widths count code points.

[[nodiscard]] std::u32string pad_right(std::u32string_view text, std::size_t width);
[[nodiscard]] std::u32string pad_left(std::u32string_view text, std::size_t width);
[[nodiscard]] std::u32string join(const std::vector<std::u32string>& parts, std::u32string_view separator);

}  // namespace tarvelin
