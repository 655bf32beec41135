/*
 * Sorts characters into Russian letters and word letters, and cuts text into maximal letter runs,
 * lower-cased words, stanzas and vowel counts for the analysis steps. Every word function goes
 * through one run scanner given a letter class, so a word ends wherever a character falls outside
 * that class.
 */
#include "analysis/text_stats.h"

namespace tarvelin {

// ------------------------------------------------------------ word classes

bool is_russian_letter(char32_t c) {
    return (c >= 0x0410 && c <= 0x044F) || c == 0x0401 || c == 0x0451;
}

bool is_word_letter(char32_t c) {
    return is_russian_letter(c) || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}

// ---------------------------------------------------------- primitives

std::vector<std::vector<NumberedLine>> split_stanzas(std::u32string_view text) {
    return split_stanzas(split_lines(text));
}

std::vector<std::vector<NumberedLine>> split_stanzas(const std::vector<std::u32string_view>& lines) {
    std::vector<std::vector<NumberedLine>> stanzas;
    std::vector<NumberedLine> current;
    // Numbers count every line, blank ones included, so they match the source text's line numbers;
    // lines are stored stripped. For "a\n\n\nb" this gives [[(1, a)], [(4, b)]]: several blank
    // lines in a row close at most one stanza and never create an empty one.
    int number = 0;
    for (std::u32string_view line : lines) {
        ++number;
        std::u32string_view stripped = strip_view(line);
        if (stripped.empty()) {
            if (!current.empty()) stanzas.push_back(std::move(current));
            current.clear();
        } else {
            current.emplace_back(number, std::u32string(stripped));
        }
    }
    if (!current.empty()) stanzas.push_back(std::move(current));
    return stanzas;
}

int count_syllables(std::u32string_view line) {
    int n = 0;
    // Each vowel letter counts as one syllable: "моя" gives 2, and a line of Latin letters gives
    // 0.
    for (char32_t c : line) n += is_vowel(c) ? 1 : 0;
    return n;
}

namespace {

template <typename Pred>
std::vector<WordRun> runs_of(std::u32string_view text, Pred in_class) {
    std::vector<WordRun> runs;
    std::size_t i = 0;
    while (i < text.size()) {
        // Runs are maximal and split at any character outside the class, so "во-первых" gives two
        // words.
        if (!in_class(text[i])) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < text.size() && in_class(text[j])) ++j;
        runs.push_back({i, j});
        i = j;
    }
    return runs;
}

std::vector<std::u32string> lowered_runs(std::u32string_view text, const std::vector<WordRun>& runs) {
    std::vector<std::u32string> words;
    words.reserve(runs.size());
    for (const WordRun& r : runs) words.push_back(to_lower(text.substr(r.start, r.end - r.start)));
    return words;
}

}  // namespace

std::vector<WordRun> word_runs(std::u32string_view text) { return runs_of(text, is_word_letter); }

std::vector<WordRun> russian_word_runs(std::u32string_view text) {
    return runs_of(text, is_russian_letter);
}

int count_words(std::u32string_view line) { return static_cast<int>(word_runs(line).size()); }

std::vector<std::u32string> extract_russian_words(std::u32string_view text) {
    return lowered_runs(text, russian_word_runs(text));
}

std::vector<std::u32string> extract_words(std::u32string_view text) {
    return lowered_runs(text, word_runs(text));
}

std::vector<std::u32string> find_repeated_words(std::u32string_view text) {
    const std::vector<std::u32string> words = extract_words(text);
    std::vector<std::u32string> repeated;
    // Only neighbouring equal words, after lower-casing, are reported, once per repeat: "Да, да,
    // да" gives да twice.
    for (std::size_t i = 1; i < words.size(); ++i)
        if (words[i] == words[i - 1]) repeated.push_back(words[i]);
    return repeated;
}

}  // namespace tarvelin
