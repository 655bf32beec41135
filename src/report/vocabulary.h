// The words and one-character markers in which the window and the command line
// speak about an analysis: label tables with their lookup rules, the editor's
// remark tags and the small derivations from a remark. No Qt here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/records.h"

namespace tarvelin {

// ------------------------------------------------------------ label tables
// Rows in definition order; where a view walks a table, it walks it in this order.

template <typename Enum>
struct EnumLabel {
    Enum value;
    std::u32string_view label;
};

inline constexpr EnumLabel<Category> CATEGORY_NAMES[] = {
    {Category::rhythm, U"ритмика"},     {Category::technical, U"техника"}, {Category::spelling, U"орфография"},
    {Category::repetition, U"повтор"}, {Category::style, U"стиль"},       {Category::editorial, U"редактор"},
    {Category::metre, U"метр"},
};

inline constexpr EnumLabel<Severity> SEVERITY_NAMES[] = {
    {Severity::info, U"инфо"},
    {Severity::weak, U"слабое"},
    {Severity::medium, U"среднее"},
    {Severity::strong, U"сильное"},
};

// The first row is the absent decision (nothing recorded yet).
inline constexpr EnumLabel<std::optional<Decision>> DECISION_LABELS[] = {
    {std::nullopt, U"не решено"},
    {Decision::accepted_problem, U"принято как проблема"},
    {Decision::authorial_device, U"авторский приём"},
    {Decision::ignored, U"игнорируется"},
    {Decision::check_later, U"проверить позже"},
    {Decision::added_to_dictionary, U"добавлено в словарь"},
};

// The categories a report tab marks, also offered as filters of the issues tab.
inline const std::vector<Category> RHYTHM_CATEGORIES = {Category::rhythm};
inline const std::vector<Category> TECHNICAL_CATEGORIES = {Category::technical, Category::spelling,
                                                           Category::repetition};
inline const std::vector<Category> STYLE_CATEGORIES = {Category::style, Category::editorial};

// An empty category list means "every category" (the label "Все").
struct FilterCategory {
    std::u32string_view label;
    std::vector<Category> categories;
};

inline const std::vector<FilterCategory> FILTER_CATEGORIES = {
    {U"Все", {}},
    {U"Ритмика", RHYTHM_CATEGORIES},
    {U"Техника", TECHNICAL_CATEGORIES},
    {U"Стиль", STYLE_CATEGORIES},
    {U"Орфография", {Category::spelling}},
    {U"Повторы", {Category::repetition}},
};

// The six categories of the text's own remarks, in the order of the category table.
inline constexpr Category TEXT_CATEGORIES[] = {
    Category::rhythm, Category::technical, Category::spelling, Category::repetition, Category::style, Category::editorial,
};

inline constexpr std::u32string_view HIGHLIGHT_TAGS[] = {
    U"rhythm_medium",     U"rhythm_strong",   U"technical_weak", U"technical_medium",
    U"technical_strong",  U"spelling_medium", U"spelling_strong", U"repetition_medium",
    U"style_medium",      U"style_strong",    U"editorial_weak", U"editorial_medium",
    U"editorial_strong",
};

inline constexpr std::u32string_view UNDECIDED_LABEL = U"не решено";

// ---------------------------------------------------------------- lookups

[[nodiscard]] std::u32string category_label(Category category);
[[nodiscard]] std::u32string severity_label(Severity severity);
// A decision shown as a status: the absent one reads "не решено".
[[nodiscard]] std::u32string decision_status_label(std::optional<Decision> decision);
// The confirmation after a decision is saved.
[[nodiscard]] std::u32string decision_confirmation_label(Decision decision);
// The categories a filter label lets through; nullopt lets every category
// through ("Все" and any label the table does not know).
[[nodiscard]] std::optional<std::vector<Category>> filter_categories(std::u32string_view label);
[[nodiscard]] bool filter_lets_through(std::u32string_view label, Category category);

// ---------------------------------------------------------------- markers

inline constexpr char32_t BULLET = U'•';
inline constexpr char32_t MIDDLE_DOT = U'·';
inline constexpr char32_t FULL_BLOCK = U'█';
inline constexpr char32_t DARK_SHADE = U'▓';
inline constexpr char32_t LIGHT_SHADE = U'░';
inline constexpr char32_t ELLIPSIS = U'…';

[[nodiscard]] char32_t technical_marker(const Remark& remark);
[[nodiscard]] char32_t style_marker(const Remark& remark);
[[nodiscard]] char32_t heat_symbol(const std::vector<Remark>& remarks);
[[nodiscard]] char32_t detail_marker(const Remark& remark);
[[nodiscard]] std::u32string check_action(const Remark& remark);
[[nodiscard]] std::u32string tag_for_remark(const Remark& remark);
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
