// Putting a check together, the same way for the window and tarvelin-check:
// the verse analysis' tools loaded by one loader (the shipped stress
// lexicon, the author's stress list over it, Hunspell's dictionary forms),
// and a poem checked with them.
#pragma once

#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/check_control.h"
#include "analysis/spelling.h"
#include "analysis/text_stats.h"
#include "storage/user_stresses.h"
#include "verse/stress_lexicon.h"
#include "verse/verse.h"

namespace tarvelin {

// The name of the shipped lexicon among the program's files.
inline constexpr std::string_view STRESS_LEXICON_FILE = "stress-lexicon.txt";

// What the verse analysis reads besides the text. Made once per program and
// shared by its checks; every member may be used from any thread.
class VerseTools {
public:
    // Loads the lexicon shipped beside the program and starts loading, in the
    // background, Hunspell's dictionary forms (for forms the lexicon lacks).
    // Throws verse::LexiconError (Russian) when the lexicon is missing or damaged.
    [[nodiscard]] static std::shared_ptr<const VerseTools> load();
    // The same from a given lexicon file.
    [[nodiscard]] static std::shared_ptr<const VerseTools> load(const std::filesystem::path& lexicon_file);
    ~VerseTools();
    VerseTools(const VerseTools&) = delete;
    VerseTools& operator=(const VerseTools&) = delete;

    [[nodiscard]] const std::shared_ptr<const verse::StressLexicon>& shipped() const { return shipped_; }
    // The shipped lexicon with the author's stresses (forms marked as the
    // stress list keeps them) over it; entries that are not such forms are skipped.
    [[nodiscard]] std::shared_ptr<const verse::StressLexicon> with_author_stresses(
        const std::vector<std::u32string>& marked) const;
    // Hunspell's dictionary forms; waits while they still load. Null without
    // the Russian dictionary: the analysis then guesses as before.
    [[nodiscard]] const verse::LemmaSource* lemmas() const;

private:
    explicit VerseTools(verse::StressLexicon lexicon);

    std::shared_ptr<const verse::StressLexicon> shipped_;
    mutable std::shared_future<std::shared_ptr<const verse::LemmaSource>> lemmas_;
};

// The author's stress list as a check reads it: its entries, and when the
// file was damaged or refused (and so not used), why, in Russian.
struct AuthorStresses {
    std::vector<std::u32string> marked;
    std::optional<std::string> problem;
};
[[nodiscard]] AuthorStresses read_author_stresses(const UserStressList& list);

// What one check gives.
struct CheckedPoem {
    AnalysisResult result;
    std::optional<verse::VerseAnalysis> verse;  // with a lexicon
};

// The analysis of a text (as text_for_analysis gives it) and, when a
// lexicon is given, its verse analysis. With a control, it reports its steps
// and throws CheckCancelled when stopped.
[[nodiscard]] CheckedPoem check_poem(std::u32string text, SpellingAnalyzer& analyzer, const WordSet& ignored_words,
                                     const verse::StressLexicon* lexicon, const verse::LemmaSource* lemmas,
                                     const CheckControl& control = {});

}  // namespace tarvelin
