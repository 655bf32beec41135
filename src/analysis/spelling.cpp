/*
 * Runs the spelling and grammar check behind SpellingAnalyzer. The constructor loads LanguageTool
 * and then the dictionary fallback through factories; a LanguageTool failure leaves a startup
 * warning. analyze prefers LanguageTool, switches to the dictionary if LanguageTool throws
 * mid-check, and returns only a warning when neither is loaded. The dictionary path deduplicates
 * words, asks for unknown ones in batches, then spreads suggestion lookup over threads whose
 * checkers are kept between calls. The free helpers turn a match's offset or fragment into a
 * TextSpan.
 */
#include "analysis/spelling.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

#include "analysis/text_stats.h"
#include "text/find_in_lines.h"
#include "text/lines.h"
#include "text/utf8.h"

namespace tarvelin {

SpellingAnalyzer::SpellingAnalyzer(LanguageToolFactory tool_factory, FallbackFactory spell_factory)
    : suggestion_workers_(std::max(1u, std::thread::hardware_concurrency())) {
    load_language_tool(tool_factory);
    load_spellchecker(spell_factory);
}

namespace {

// The description of whatever a back-end threw; anything that is not a
// std::exception still becomes a failure with a reason.
std::u32string current_failure_description() {
    try {
        // Rethrows the exception currently being handled. This only works inside a catch block,
        // which is where every caller uses it.
        throw;
    } catch (const std::exception& e) {
        return from_utf8(e.what());
    } catch (...) {
        return U"неизвестная ошибка";
    }
}

std::optional<TextSpan> match_indexes(const Poem& poem, const LanguageToolMatch& match,
                                      const std::u32string& fragment);

// An issue's place: all three parts, or none where it was not found.
void place_issue(SpellingIssue& issue, const std::optional<TextSpan>& place) {
    // With no place, all three fields stay as the issue was built, so a span is never half set.
    if (!place) return;
    issue.line_number = place->line_number;
    issue.start = place->start;
    issue.end = place->end;
}

}  // namespace

void SpellingAnalyzer::load_language_tool(const LanguageToolFactory& factory) {
    // An empty factory leaves tool_ null with no warning. A throwing factory, or one returning
    // null, resets tool_ and records the reason in startup_warning_, which analyze never clears.
    if (!factory) return;
    try {
        tool_ = factory();
        // A null result becomes a throw, so it takes the same path as a failing factory.
        if (!tool_) throw BackendError("проверка LanguageTool не была создана");
    } catch (...) {
        tool_.reset();
        startup_warning_ =
            std::u32string(U"LanguageTool не удалось запустить. Ритмика и локальные проверки останутся доступны.\n"
                           U"\n"
                           U"Техническая причина:\n") +
            current_failure_description();
    }
}

void SpellingAnalyzer::load_spellchecker(const FallbackFactory& factory) {
    // A fallback failure is silent: spell_ stays null, and only get_status and analyze's
    // "unavailable" warning show it.
    if (!factory) return;
    try {
        spell_ = factory();
    } catch (...) {
        spell_.reset();
    }
}

SpellingResult SpellingAnalyzer::analyze(
    const std::u32string& text, const WordSet& ignored_words, const CheckControl& control) {
    return analyze(Poem(text), ignored_words, control);
}

SpellingResult SpellingAnalyzer::analyze(
    const Poem& poem, const WordSet& ignored_words, const CheckControl& control) {
    // Cleared first, so a warning from an earlier check is not reported again.
    last_runtime_warning_.reset();
    if (tool_) {
        std::vector<SpellingIssue> issues = analyze_with_languagetool(poem, ignored_words, control);
        std::vector<std::u32string> warnings;
        // An empty note is dropped rather than shown as a blank warning.
        if (last_runtime_warning_ && !last_runtime_warning_->empty()) warnings.push_back(*last_runtime_warning_);
        return {std::move(issues), std::move(warnings)};
    }
    // Without LanguageTool, the dictionary's issues come with no warnings; with neither checker,
    // there are no issues and one warning naming both.
    if (spell_) return {analyze_with_spellchecker(poem, ignored_words, control), {}};
    return {{},
            {std::u32string(U"Орфографическая проверка недоступна: LanguageTool и ") +
             std::u32string(FALLBACK_CHECKER_NAME) + U" не активны."}};
}

CheckerStatus SpellingAnalyzer::get_status() const {
    return {{U"LanguageTool", tool_ ? U"доступен" : U"недоступен"},
            {std::u32string(FALLBACK_CHECKER_NAME), spell_ ? U"доступен" : U"недоступен"}};
}

std::vector<SpellingIssue> SpellingAnalyzer::analyze_with_languagetool(const std::u32string& text,
                                                                        const WordSet& ignored_words,
                                                                        const CheckControl& control) {
    return analyze_with_languagetool(Poem(text), ignored_words, control);
}

std::vector<SpellingIssue> SpellingAnalyzer::analyze_with_languagetool(const Poem& poem,
                                                                        const WordSet& ignored_words,
                                                                        const CheckControl& control) {
    const std::u32string& text = poem.text;
    std::vector<LanguageToolMatch> matches;
    control.throw_if_stopped();
    // LanguageTool progress is a single step, 0 of 1 then 1 of 1, because its call is
    // all-or-nothing.
    control.report(CheckStage::languagetool, 0, 1);
    try {
        matches = tool_->check_stoppable(text, control.stop_token());
    } catch (const CheckCancelled&) {
        // Cancellation passes through unchanged; only other failures lead to the fallback.
        throw;
    } catch (...) {
        // A failure caused by a stop request ends as a cancellation, not as a fallback check with
        // a warning.
        control.throw_if_stopped();
        last_runtime_warning_ =
            std::u32string(U"LanguageTool недоступен во время проверки. Текст был проверен запасным способом, "
                           U"если он доступен. Причина: ") +
            current_failure_description();
        // The warning is set before the fallback runs, so analyze returns it next to the
        // fallback's issues.
        return spell_ ? analyze_with_spellchecker(poem, ignored_words, control) : std::vector<SpellingIssue>{};
    }
    control.throw_if_stopped();
    control.report(CheckStage::languagetool, 1, 1);
    // Replaces the earlier value with the checker's own note, which may be nullopt.
    last_runtime_warning_ = tool_->last_check_note();

    // Matches are placed through the lines' starts: counting lines up to each
    // match would be quadratic in a long text with many matches.
    std::vector<SpellingIssue> issues;
    for (const LanguageToolMatch& match : matches) {
        const std::u32string fragment = strip(get_match_fragment(text, match));
        const std::vector<std::u32string> words = extract_russian_words(fragment);
        // The words.empty() guard is needed because all_of over no words is true, which would drop
        // fragments containing no Russian words.
        if (!words.empty() &&
            std::all_of(words.begin(), words.end(), [&](const auto& w) { return ignored_words.count(w) > 0; }))
            continue;
        std::vector<std::u32string> suggestions;
        if (match.replacements) {
            const auto& r = *match.replacements;
            // Only the first five replacements are kept, in the reply's order.
            suggestions.assign(r.begin(), r.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(5, r.size())));
        }
        SpellingIssue& issue = issues.emplace_back(SpellingIssue{
            fragment.empty() ? std::u32string(U"фрагмент") : fragment,
            match.message ? *match.message : std::u32string(U"Требует внимания"), std::move(suggestions),
            U"LanguageTool", {}, {}, {}});
        // An empty fragment is shown as a placeholder, but the real empty fragment is used for
        // placement, so only an offset can place it.
        place_issue(issue, match_indexes(poem, match, fragment));
    }
    return issues;
}

namespace {

// Words are looked up in batches of this many, so that a stop is noticed and
// progress shown within milliseconds even on a book-length text.
constexpr std::size_t SPELLING_BATCH = 256;

}  // namespace

std::vector<SpellingIssue> SpellingAnalyzer::analyze_with_spellchecker(const std::u32string& text,
                                                                        const WordSet& ignored_words,
                                                                        const CheckControl& control) {
    return analyze_with_spellchecker(Poem(text), ignored_words, control);
}

std::vector<SpellingIssue> SpellingAnalyzer::analyze_with_spellchecker(const Poem& poem,
                                                                        const WordSet& ignored_words,
                                                                        const CheckControl& control) {
    // Without a fallback checker the result is empty, with no warning from here.
    if (!spell_) return {};
    const std::u32string& text = poem.text;
    // Each distinct word is handed over once; which words are unknown does not
    // depend on how they are grouped.
    std::vector<std::u32string> words;
    {
        std::set<std::u32string> seen;
        for (std::u32string& w : extract_russian_words(text))
            if (!ignored_words.count(w) && seen.insert(w).second) words.push_back(std::move(w));
    }
    std::vector<std::u32string> unknown;
    control.report(CheckStage::spelling, 0, words.size());
    for (std::size_t from = 0; from < words.size(); from += SPELLING_BATCH) {
        control.throw_if_stopped();
        const std::size_t to = std::min(words.size(), from + SPELLING_BATCH);
        // Words are moved out batch by batch; words.size() is unchanged, so the progress totals
        // stay right.
        const std::vector<std::u32string> batch(std::make_move_iterator(words.begin() + static_cast<std::ptrdiff_t>(from)),
                                                std::make_move_iterator(words.begin() + static_cast<std::ptrdiff_t>(to)));
        for (std::u32string& w : spell_->unrecognised(batch)) unknown.push_back(std::move(w));
        control.report(CheckStage::spelling, to, words.size());
    }
    // Sorting and unique give the issues in code-point order, each word once, whatever order the
    // checker returns. Only the first 100 in that order are kept.
    std::sort(unknown.begin(), unknown.end());
    unknown.erase(std::unique(unknown.begin(), unknown.end()), unknown.end());
    if (unknown.size() > 100) unknown.resize(100);

    // found has one entry per unknown word, at the word's index.
    std::vector<std::vector<std::u32string>> found = suggestions_for(unknown, control);
    std::vector<SpellingIssue> issues;
    for (std::size_t i = 0; i < unknown.size(); ++i) {
        std::vector<std::u32string>& candidates = found[i];
        if (candidates.size() > 5) candidates.resize(5);
        SpellingIssue& issue = issues.emplace_back(SpellingIssue{unknown[i], U"Возможная орфографическая неточность",
                                                                 std::move(candidates),
                                                                 std::u32string(FALLBACK_CHECKER_NAME), {}, {}, {}});
        // Placed at the word's first whole-word occurrence, if there is one.
        place_issue(issue, find_word_indexes(poem.lines, unknown[i]));
    }
    return issues;
}

std::vector<std::vector<std::u32string>> SpellingAnalyzer::suggestions_for(const std::vector<std::u32string>& words,
                                                                         const CheckControl& control) {
    // Suggesting costs tens of milliseconds a word: the words are shared out
    // among workers, each with a checker of its own, and the answers land at
    // the word's own index, so the order is the same on any number of them.
    const std::size_t wanted = std::min(suggestion_workers_, words.size());
    // The calling thread is itself a worker, so only wanted − 1 helpers start. For example, 8
    // workers and 3 words give 2 helpers; no words gives none.
    const std::size_t helpers = wanted == 0 ? 0 : wanted - 1;
    // The vector only grows, so checkers made by earlier calls are reused.
    if (spell_workers_.size() < helpers) spell_workers_.resize(helpers);

    std::vector<std::vector<std::u32string>> found(words.size());
    std::vector<std::exception_ptr> failures(words.size());
    // fetch_add hands each index to exactly one worker.
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex progress_mutex;
    std::size_t finished = 0;
    control.report(CheckStage::suggestions, 0, words.size());
    auto work = [&](FallbackChecker& checker) {
        // A stop request or any failure makes every worker quit after its current word.
        while (!control.stop_requested() && !failed.load()) {
            const std::size_t i = next.fetch_add(1);
            if (i >= words.size()) return;
            try {
                found[i] = checker.candidates(words[i]);
            } catch (...) {
                // Failures are stored by index, not by time, so the one rethrown below does not
                // depend on thread timing.
                failures[i] = std::current_exception();
                failed = true;
                return;
            }
            const std::lock_guard lock(progress_mutex);
            // finished is only changed under the lock, so reports arrive one at a time with
            // increasing counts.
            control.report(CheckStage::suggestions, ++finished, words.size());
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    for (std::size_t k = 0; k < helpers; ++k)
        threads.emplace_back([&, k] {
            // A helper loads its dictionary on its own thread while the others
            // already suggest; one at a time, as the library counts its
            // loaded dictionaries in a plain global.
            std::unique_ptr<FallbackChecker>& checker = spell_workers_[k];
            if (!checker) {
                // Static, so one lock covers every call and every analyzer.
                static std::mutex loading;
                const std::lock_guard lock(loading);
                try {
                    checker = spell_->make_worker();
                } catch (...) {
                    // A worker that cannot load only makes the lookup slower.
                }
            }
            // A helper whose checker failed to load does no work; the other workers take its share
            // of the indexes.
            if (checker) work(*checker);
        });
    // The calling thread uses spell_ itself.
    work(*spell_);
    // Joined before rethrowing or returning, so no thread still touches the locals.
    for (std::thread& t : threads) t.join();
    // As on one thread: the failure of the first word that failed.
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
    // After a stop some entries of found are empty, so this throws instead of returning them.
    control.throw_if_stopped();
    return found;
}

// ------------------------------------------------------- stateless helpers

std::u32string get_match_fragment(const std::u32string& text, const LanguageToolMatch& match) {
    // The order of preference is: a non-empty matchedText, then the slice at offset, then context,
    // then a fixed placeholder.
    if (match.matchedText && !match.matchedText->empty()) return *match.matchedText;
    const long long length = match.length.value_or(0);
    if (match.offset && length != 0) {
        const long long offset = *match.offset;
        const long long size = static_cast<long long>(text.size());
        // The slice is clipped to the text's end: with a text of size 10, offset 8 and length 5
        // give positions 8 and 9. A negative or zero length, or an offset outside the text, skips
        // the slice.
        if (offset >= 0 && offset < size && length > 0) {
            const long long stop = std::min(size, offset + length);
            std::u32string piece = text.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(stop - offset));
            if (!piece.empty()) return piece;
        }
    }
    if (match.context) return *match.context;
    return U"не удалось определить фрагмент";
}

std::optional<TextSpan> match_indexes(const std::u32string& text, const LanguageToolMatch& match,
                                      const std::u32string& fragment) {
    // Cuts the text once and uses the Poem-based version.
    return match_indexes(Poem(text), match, fragment);
}

namespace {

std::optional<TextSpan> match_indexes(const Poem& poem, const LanguageToolMatch& match,
                                      const std::u32string& fragment) {
    const std::u32string& text = poem.text;
    const std::optional<long long> length = match.length;
    // A place before the text's start cannot be marked: the match is then
    // found by its fragment, as one that carries no place.
    if (match.offset && *match.offset >= 0 && length && *length > 0) {
        const long long offset = *match.offset;
        // The cut is clamped to the text's size before looking up the line. The column is the
        // offset minus that line's start: a line starting at 20 with offset 23 and length 4 gives
        // columns 3 to 7.
        const std::size_t cut =
            static_cast<std::size_t>(std::clamp<long long>(offset, 0, static_cast<long long>(text.size())));
        const auto [line, line_start] = poem.line_of(cut);
        const long long column = offset - static_cast<long long>(line_start);
        return TextSpan{line, TextPosition::at(line, static_cast<std::size_t>(column)),
                        TextPosition::at(line, static_cast<std::size_t>(column + *length))};
    }
    // Without a usable offset, the fragment's text is searched for in the lines. An empty fragment
    // cannot be searched.
    if (fragment.empty()) return std::nullopt;
    return find_in_lines(poem.lines, fragment);
}

}  // namespace

std::optional<TextSpan> find_fragment_indexes(const std::u32string& text, const std::u32string& fragment) {
    // Same rule as the match fallback: an empty fragment is never searched.
    if (fragment.empty()) return std::nullopt;
    return find_in_lines(split_lines(text), fragment);
}

std::optional<TextSpan> find_word_indexes(const std::u32string& text, const std::u32string& word) {
    return find_word_indexes(split_lines(text), word);
}

std::optional<TextSpan> find_word_indexes(const std::vector<std::u32string_view>& lines,
                                          const std::u32string& word) {
    return find_in_lines(lines, word, [](std::u32string_view line, std::size_t s, std::size_t e) {
        // A hit is accepted only when a line edge or a non-Russian character stands on each side,
        // so "кот" inside "котёнок" is rejected.
        return (s == 0 || !is_russian_letter(line[s - 1])) && (e >= line.size() || !is_russian_letter(line[e]));
    });
}

}  // namespace tarvelin
