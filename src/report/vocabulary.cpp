/*
 * Turns the enum label tables into strings, maps a remark to the one-character markers, highlight
 * tag and check advice the views show, and gives small text helpers for clipping, padding and
 * joining. Every lookup walks its table in definition order and takes the first matching row. A
 * value missing from a table reads as an empty string rather than an error.
 */
#include "report/vocabulary.h"

#include <algorithm>

#include "analysis/text_stats.h"
#include "text/case_mapping.h"
#include "text/lines.h"

namespace tarvelin {

namespace {

// Linear scan, so the first row equal to the value wins; an absent value gives an empty view.
// Works for optional<Decision> rows as well, since optional compares with ==.
template <typename Enum, std::size_t N>
std::u32string_view label_in(const EnumLabel<Enum> (&table)[N], const Enum& value) {
    for (const auto& row : table)
        if (row.value == value) return row.label;
    return {};
}

}  // namespace

// ---------------------------------------------------------------- lookups

std::u32string category_label(Category category) { return std::u32string(label_in(CATEGORY_NAMES, category)); }

std::u32string severity_label(Severity severity) { return std::u32string(label_in(SEVERITY_NAMES, severity)); }

std::u32string decision_status_label(std::optional<Decision> decision) {
    // nullopt matches the first DECISION_LABELS row, so an undecided remark reads "не решено".
    return std::u32string(label_in(DECISION_LABELS, decision));
}

std::u32string decision_confirmation_label(Decision decision) {
    // Wrapped in optional so the value compares against the table's optional rows; a real Decision
    // never matches the nullopt row.
    return std::u32string(label_in(DECISION_LABELS, std::optional<Decision>(decision)));
}

std::optional<std::vector<Category>> filter_categories(std::u32string_view label) {
    for (const FilterCategory& row : FILTER_CATEGORIES) {
        if (row.label != label) continue;
        // The "Все" row's empty list becomes nullopt, the same answer as an unknown label, so
        // callers cannot tell the two apart.
        if (row.categories.empty()) return std::nullopt;
        return row.categories;
    }
    return std::nullopt;
}

bool filter_lets_through(std::u32string_view label, Category category) {
    const auto categories = filter_categories(label);
    // nullopt lets every category through; otherwise the category must be in the listed ones.
    return !categories || std::find(categories->begin(), categories->end(), category) != categories->end();
}

// ---------------------------------------------------------------- markers

char32_t technical_marker(const Remark& remark) {
    if (remark.category == Category::spelling) return U'S';
    if (remark.category == Category::repetition) return U'R';
    // Every category other than spelling and repetition, technical included, gets 'P'.
    return U'P';
}

char32_t style_marker(const Remark& remark) {
    switch (remark.kind) {
    case RemarkKind::long_words: return U'L';
    case RemarkKind::abstract_words: return U'A';
    case RemarkKind::repeated_opening: return U'R';
    case RemarkKind::expressive_punctuation:
    case RemarkKind::dense_punctuation: return U'P';
    case RemarkKind::abrupt_cut:
    case RemarkKind::abrupt_transition: return U'B';
    // Any kind not listed above gets the plain bullet.
    default: return BULLET;
    }
}

char32_t heat_symbol(const std::vector<Remark>& remarks) {
    if (remarks.empty()) return MIDDLE_DOT;
    const auto any_with = [&](Severity severity) {
        return std::any_of(remarks.begin(), remarks.end(),
                           [&](const Remark& remark) { return remark.severity == severity; });
    };
    if (any_with(Severity::strong)) return FULL_BLOCK;
    if (any_with(Severity::medium)) return DARK_SHADE;
    return LIGHT_SHADE;
}

char32_t detail_marker(const Remark& remark) {
    switch (remark.category) {
    case Category::rhythm:
        // Only strong rhythm remarks are flagged with '!'; weaker ones get the bullet.
        return remark.severity == Severity::strong ? U'!' : BULLET;
    case Category::spelling:
    case Category::technical:
    case Category::repetition:
        return technical_marker(remark);
    case Category::style:
    case Category::editorial:
        return style_marker(remark);
    case Category::metre:
        break;
    }
    // Metre, and any category value outside the cases above, gets 'i'.
    return U'i';
}

std::u32string check_action(const Remark& remark) {
    switch (remark.kind) {
    // The remark's kind is checked before its category, so an abrupt_transition gets its own
    // advice whatever its category.
    case RemarkKind::abrupt_transition: return U"прочитать переход вслух.";
    case RemarkKind::abstract_words: return U"проверить, не теряется ли образ.";
    default: break;
    }
    if (remark.category == Category::rhythm) return U"прочитать вместе с соседними строками.";
    if (remark.category == Category::spelling) return U"сверить слово или добавить в словарь.";
    if (remark.category == Category::repetition) return U"проверить, намеренный ли повтор.";
    return U"проверить звучание вслух.";
}

std::u32string tag_for_remark(const Remark& remark) {
    const auto is_tag = [](std::u32string_view name) {
        return std::find(std::begin(HIGHLIGHT_TAGS), std::end(HIGHLIGHT_TAGS), name) != std::end(HIGHLIGHT_TAGS);
    };
    // Tries "<category key>_<severity key>", then the category's medium tag, then
    // technical_medium; e.g. a weak spelling remark has no spelling_weak tag and falls back to
    // spelling_medium.
    const std::u32string category(key(remark.category));
    std::u32string name = category + U"_" + std::u32string(key(remark.severity));
    if (is_tag(name)) return name;
    name = category + U"_" + std::u32string(key(Severity::medium));
    if (is_tag(name)) return name;
    return U"technical_medium";
}

bool is_highlight_tag(std::u32string_view tag_name) {
    // A prefix test only: a category key from TEXT_CATEGORIES followed by '_' is enough, so the
    // severity part is not checked against HIGHLIGHT_TAGS, and metre, not in TEXT_CATEGORIES,
    // never counts.
    for (const Category c : TEXT_CATEGORIES) {
        const std::u32string_view category = key(c);
        if (tag_name.size() > category.size() && tag_name.starts_with(category) &&
            tag_name[category.size()] == U'_') {
            return true;
        }
    }
    return false;
}

std::u32string clip(std::u32string_view text, int max_length) {
    std::u32string collapsed;
    std::size_t i = 0;
    // Skips a whitespace run, takes the next non-space run and joins runs with one blank, dropping
    // leading and trailing space: "  a \n b  " becomes "a b".
    while (i < text.size()) {
        while (i < text.size() && is_strip_space(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !is_strip_space(text[i])) ++i;
        if (i > start) {
            if (!collapsed.empty()) collapsed += U' ';
            collapsed.append(text.substr(start, i - start));
        }
    }
    // Checked after collapsing, so a length below 1 yields "" whatever the text.
    if (max_length < 1) return {};
    const auto limit = static_cast<std::size_t>(max_length);
    if (collapsed.size() <= limit) return collapsed;
    // The ellipsis takes the last allowed slot: ten characters clipped to 5 keep 4 of them plus
    // "…"; with max_length 1 only "…" remains.
    collapsed.resize(limit - 1);
    collapsed += ELLIPSIS;
    return collapsed;
}

std::u32string extract_first_russian_word(std::u32string_view text) {
    // Lower-cases first, so the runs index the lowered string and the word comes back lower case.
    const std::u32string lowered = to_lower(text);
    const auto runs = russian_word_runs(lowered);
    if (runs.empty()) return {};
    return lowered.substr(runs.front().start, runs.front().end - runs.front().start);
}

// ------------------------------------------------------------ text layout

std::u32string pad_right(std::u32string_view text, std::size_t width) {
    std::u32string out(text);
    // Text already at or beyond the width comes back unchanged, never cut.
    if (out.size() < width) out.append(width - out.size(), U' ');
    return out;
}

std::u32string pad_left(std::u32string_view text, std::size_t width) {
    std::u32string out;
    // As pad_right, but the blanks go in front; longer text is not cut.
    if (text.size() < width) out.append(width - text.size(), U' ');
    out += text;
    return out;
}

std::u32string join(const std::vector<std::u32string>& parts, std::u32string_view separator) {
    std::u32string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // The separator goes only between parts; an empty vector gives "".
        if (i > 0) out += separator;
        out += parts[i];
    }
    return out;
}

}  // namespace tarvelin
