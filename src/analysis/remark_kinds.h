// The closed sets a remark is described by. Inside the program they are
// enums; their keys ("rhythm", "strong", "ignored"...) are the words the JSON
// output and the decision log write, so they are converted only there.
#pragma once

#include <optional>
#include <string_view>

namespace tarvelin {

enum class Category { rhythm, technical, spelling, repetition, style, editorial, metre };

enum class Severity { info, weak, medium, strong };

enum class Decision { accepted_problem, authorial_device, ignored, check_later, added_to_dictionary };

// What a decision does to its remark, for every view that shows remarks.
// Settled: the F8 walk passes the remark by; accepted problems and those
// left for later still wait for the author.
[[nodiscard]] constexpr bool is_settled(std::optional<Decision> decision) {
    return decision == Decision::ignored || decision == Decision::authorial_device ||
           decision == Decision::added_to_dictionary;
}
// Hidden: the text shows no mark for the remark (the tables still list it).
[[nodiscard]] constexpr bool hides_mark(std::optional<Decision> decision) { return decision == Decision::ignored; }

// What a remark says, whatever its title reads: markers, the suggested check
// and the commentary follow the kind, so rewording a title changes none of them.
enum class RemarkKind {
    strong_deviation,        // rhythm
    medium_deviation,        // rhythm
    abrupt_cut,              // rhythm: a short line after a long one
    repeated_word,           // repetition
    possible_misspelling,    // spelling
    expressive_punctuation,  // technical
    dense_punctuation,       // technical
    long_words,              // style
    abstract_words,          // style
    repeated_opening,        // editorial
    abrupt_transition,       // editorial: the same cut seen as montage
    stress_on_weak,          // metre
    missing_stress,          // metre
};

[[nodiscard]] std::u32string_view key(Category category);
[[nodiscard]] std::u32string_view key(Severity severity);
[[nodiscard]] std::u32string_view key(Decision decision);

// The value a key names; nullopt for a word that is no key.
[[nodiscard]] std::optional<Category> category_from_key(std::u32string_view key);
[[nodiscard]] std::optional<Severity> severity_from_key(std::u32string_view key);
[[nodiscard]] std::optional<Decision> decision_from_key(std::u32string_view key);

// The style warnings of the JSON output have always named their severities
// "low", "medium" and "high": the same scale, older words (info reads "low").
[[nodiscard]] std::u32string_view style_warning_key(Severity severity);

}  // namespace tarvelin
