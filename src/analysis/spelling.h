// The spelling and grammar check: LanguageTool first, a dictionary checker as
// fallback, and a warning text when neither is available.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "analysis/check_control.h"
#include "analysis/records.h"
#include "text/poem.h"

namespace tarvelin {

inline constexpr std::u32string_view FALLBACK_CHECKER_NAME = U"Hunspell";

// A back-end failure; what() is the description shown to the author (UTF-8).
class BackendError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One LanguageTool match. Offsets and lengths count code points of the text
// handed to the check (the reply reader keeps them within it); a member that
// the reply did not carry is absent.
struct LanguageToolMatch {
    std::optional<std::u32string> matchedText{};
    std::optional<long long> offset{};
    // Replies name it errorLength, error_length or length; the reader keeps
    // the first of those the reply carried.
    std::optional<long long> length{};
    std::optional<std::vector<std::u32string>> replacements{};
    std::optional<std::u32string> message{};
    std::optional<std::u32string> context{};
};

class LanguageToolChecker {
public:
    virtual ~LanguageToolChecker() = default;
    // Checks the whole text; throws BackendError (or any std::exception) on failure.
    [[nodiscard]] virtual std::vector<LanguageToolMatch> check(const std::u32string& text) = 0;
    // The same, ending early with CheckCancelled once `stop` is requested; a
    // checker that cannot be interrupted just checks.
    [[nodiscard]] virtual std::vector<LanguageToolMatch> check_stoppable(const std::u32string& text,
                                                                         std::stop_token /*stop*/) {
        return check(text);
    }
    // What the author should know about the last check that succeeded (for
    // example a reply cut short at the cap on matches); nullopt when nothing.
    [[nodiscard]] virtual std::optional<std::u32string> last_check_note() const { return std::nullopt; }
};

class FallbackChecker {
public:
    virtual ~FallbackChecker() = default;
    // The words (lower-case, repeats possible) it does not recognise, each once.
    [[nodiscard]] virtual std::vector<std::u32string> unrecognised(
        const std::vector<std::u32string>& words) = 0;
    // Candidate corrections for one word, in the checker's own order.
    [[nodiscard]] virtual std::vector<std::u32string> candidates(const std::u32string& word) = 0;
    // Another checker giving the same answers, for a worker thread of its own
    // (a checker is used by one thread at a time), sharing what this one has
    // cached. nullptr: suggestions are looked up on one thread.
    [[nodiscard]] virtual std::unique_ptr<FallbackChecker> make_worker() { return nullptr; }
};

// A factory creates a back-end or throws with the reason. An empty factory
// means the build has no such back-end.
using LanguageToolFactory = std::function<std::unique_ptr<LanguageToolChecker>()>;
using FallbackFactory = std::function<std::unique_ptr<FallbackChecker>()>;

// What one spelling check found: the remarks, and the warnings for the
// author (a back-end that failed or was cut short).
struct SpellingResult {
    std::vector<SpellingIssue> issues;
    std::vector<std::u32string> warnings;
};

class SpellingAnalyzer {
public:
    // Loads LanguageTool, then the fallback, synchronously.
    explicit SpellingAnalyzer(LanguageToolFactory tool_factory = {}, FallbackFactory spell_factory = {});

    // With a control, the check reports its progress and stops (throwing
    // CheckCancelled) between words when asked to.
    [[nodiscard]] SpellingResult analyze(
        const std::u32string& text, const WordSet& ignored_words, const CheckControl& control = {});
    // The same through the text's lines, cut once for the check.
    [[nodiscard]] SpellingResult analyze(
        const Poem& poem, const WordSet& ignored_words, const CheckControl& control = {});
    [[nodiscard]] CheckerStatus get_status() const;

    [[nodiscard]] const std::optional<std::u32string>& startup_warning() const { return startup_warning_; }
    [[nodiscard]] const std::optional<std::u32string>& last_runtime_warning() const {
        return last_runtime_warning_;
    }

    [[nodiscard]] std::vector<SpellingIssue> analyze_with_languagetool(const std::u32string& text,
                                                                        const WordSet& ignored_words,
                                                                        const CheckControl& control = {});
    [[nodiscard]] std::vector<SpellingIssue> analyze_with_spellchecker(const std::u32string& text,
                                                                        const WordSet& ignored_words,
                                                                        const CheckControl& control = {});
    [[nodiscard]] std::vector<SpellingIssue> analyze_with_languagetool(const Poem& poem,
                                                                        const WordSet& ignored_words,
                                                                        const CheckControl& control = {});
    [[nodiscard]] std::vector<SpellingIssue> analyze_with_spellchecker(const Poem& poem,
                                                                        const WordSet& ignored_words,
                                                                        const CheckControl& control = {});

    // How many threads look up suggestions at most (at least 1); by default
    // as many as the machine has cores. Workers beyond the first need a
    // fallback checker that can make_worker().
    void set_suggestion_workers(std::size_t workers) { suggestion_workers_ = workers == 0 ? 1 : workers; }
    [[nodiscard]] std::size_t suggestion_workers() const { return suggestion_workers_; }

private:
    void load_language_tool(const LanguageToolFactory& factory);
    void load_spellchecker(const FallbackFactory& factory);
    [[nodiscard]] std::vector<std::vector<std::u32string>> suggestions_for(const std::vector<std::u32string>& words,
                                                                         const CheckControl& control);

    std::unique_ptr<LanguageToolChecker> tool_;
    std::unique_ptr<FallbackChecker> spell_;
    // Checkers of the further suggestion workers, made once and kept.
    std::vector<std::unique_ptr<FallbackChecker>> spell_workers_;
    std::size_t suggestion_workers_ = 1;
    std::optional<std::u32string> startup_warning_;
    std::optional<std::u32string> last_runtime_warning_;
};

// Stateless helpers of the check.
[[nodiscard]] std::u32string get_match_fragment(const std::u32string& text, const LanguageToolMatch& match);
// Where a match, a word or a fragment stands; nullopt where it is not found.
[[nodiscard]] std::optional<TextSpan> match_indexes(const std::u32string& text, const LanguageToolMatch& match,
                                                    const std::u32string& fragment);
[[nodiscard]] std::optional<TextSpan> find_word_indexes(const std::u32string& text, const std::u32string& word);
// The same in a text already cut into lines (one cut for many words).
[[nodiscard]] std::optional<TextSpan> find_word_indexes(const std::vector<std::u32string_view>& lines,
                                                        const std::u32string& word);
[[nodiscard]] std::optional<TextSpan> find_fragment_indexes(const std::u32string& text,
                                                            const std::u32string& fragment);

}  // namespace tarvelin
