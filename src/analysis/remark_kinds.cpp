/*
 * Converts the remark enums to and from the words the JSON output and the decision log write.
 * There is one constant table of value and key pairs for each enum. Each conversion searches its
 * table from front to back, so the first matching row decides. The style-warning scale is a
 * separate switch with its own older words.
 */
#include "analysis/remark_kinds.h"

#include <utility>

namespace tarvelin {

namespace {

// One row of a table: an enum value and its key.
template <typename Enum>
using KeyTable = std::pair<Enum, std::u32string_view>;

constexpr KeyTable<Category> CATEGORY_KEYS[] = {
    {Category::rhythm, U"rhythm"},       {Category::technical, U"technical"}, {Category::spelling, U"spelling"},
    {Category::repetition, U"repetition"}, {Category::style, U"style"},       {Category::editorial, U"editorial"},
    {Category::metre, U"metre"},
};

constexpr KeyTable<Severity> SEVERITY_KEYS[] = {
    {Severity::info, U"info"},
    {Severity::weak, U"weak"},
    {Severity::medium, U"medium"},
    {Severity::strong, U"strong"},
};

constexpr KeyTable<Decision> DECISION_KEYS[] = {
    {Decision::accepted_problem, U"accepted_problem"},
    {Decision::authorial_device, U"authorial_device"},
    {Decision::ignored, U"ignored"},
    {Decision::check_later, U"check_later"},
    {Decision::added_to_dictionary, U"added_to_dictionary"},
};

// Returns the key of the first row holding the value, or an empty view when no row holds it.
template <typename Enum, std::size_t N>
std::u32string_view key_in(const KeyTable<Enum> (&table)[N], Enum value) {
    for (const auto& [v, k] : table)
        if (v == value) return k;
    return {};
}

// Keys are compared exactly, case included: "Rhythm" or "rhythm " finds nothing and gives nullopt.
template <typename Enum, std::size_t N>
std::optional<Enum> value_in(const KeyTable<Enum> (&table)[N], std::u32string_view key) {
    for (const auto& [v, k] : table)
        if (k == key) return v;
    return std::nullopt;
}

}  // namespace

std::u32string_view key(Category category) { return key_in(CATEGORY_KEYS, category); }
std::u32string_view key(Severity severity) { return key_in(SEVERITY_KEYS, severity); }
std::u32string_view key(Decision decision) { return key_in(DECISION_KEYS, decision); }

std::optional<Category> category_from_key(std::u32string_view key) { return value_in(CATEGORY_KEYS, key); }
std::optional<Severity> severity_from_key(std::u32string_view key) { return value_in(SEVERITY_KEYS, key); }
std::optional<Decision> decision_from_key(std::u32string_view key) { return value_in(DECISION_KEYS, key); }

// info and weak both read "low", so this scale cannot be read back to one Severity.
std::u32string_view style_warning_key(Severity severity) {
    switch (severity) {
    case Severity::info:
    case Severity::weak:
        return U"low";
    case Severity::medium:
        return U"medium";
    case Severity::strong:
        return U"high";
    }
    // Reached only by a value that is none of the four enumerators; it reads as the lowest word.
    return U"low";
}

}  // namespace tarvelin
