#include "check/check.h"

#include <utility>

#include "spelling/hunspell/hunspell_checker.h"
#include "analysis/pipeline.h"
#include "storage/paths.h"
#include "text/poem.h"

namespace tarvelin {

namespace {

// Hunspell's dictionary of Russian is kept to the entries whose dictionary
// form the lexicon stresses in one way: a form is given a stress from its
// dictionary form only then, so the others would load for nothing (four
// fifths of the dictionary; its load and tear-down were most of the verse
// analysis' extra cost).
std::shared_ptr<const verse::LemmaSource> load_lemmas(std::shared_ptr<const verse::StressLexicon> lexicon) {
    verse::LemmaSource source = russian_lemma_source([&lexicon](std::u32string_view root) {
        const std::optional<verse::StressCandidates> c = lexicon->find(root);
        return c && c->count == 1;
    });
    if (!source) return nullptr;
    return std::make_shared<const verse::LemmaSource>(std::move(source));
}

}  // namespace

VerseTools::VerseTools(verse::StressLexicon lexicon)
    : shipped_(std::make_shared<const verse::StressLexicon>(std::move(lexicon))) {
    lemmas_ = std::async(std::launch::async, load_lemmas, shipped_).share();
}

VerseTools::~VerseTools() {
    // The loading thread reads the lexicon: it ends first.
    if (lemmas_.valid()) lemmas_.wait();
}

std::shared_ptr<const VerseTools> VerseTools::load() {
    const std::optional<std::filesystem::path> path = find_resource(STRESS_LEXICON_FILE);
    if (!path) throw verse::LexiconError("словарь ударений не найден (" + std::string(STRESS_LEXICON_FILE) + ")");
    return load(*path);
}

std::shared_ptr<const VerseTools> VerseTools::load(const std::filesystem::path& lexicon_file) {
    return std::shared_ptr<const VerseTools>(new VerseTools(verse::StressLexicon::load(lexicon_file)));
}

std::shared_ptr<const verse::StressLexicon> VerseTools::with_author_stresses(
    const std::vector<std::u32string>& marked) const {
    if (marked.empty()) return shipped_;
    verse::PersonalStresses personal;
    for (const std::u32string& entry : marked)
        if (auto form = verse::read_marked_form(entry)) personal[std::move(form->first)] = form->second;
    if (personal.empty()) return shipped_;
    return std::make_shared<const verse::StressLexicon>(verse::StressLexicon::with_personal(shipped_, std::move(personal)));
}

const verse::LemmaSource* VerseTools::lemmas() const { return lemmas_.get().get(); }

AuthorStresses read_author_stresses(const UserStressList& list) {
    UserStressList::Read read = list.read();
    AuthorStresses out;
    out.marked = std::move(read.marked);
    if (read.state == StoredFileState::damaged || read.state == StoredFileState::refused)
        out.problem = read.problem;
    return out;
}

CheckedPoem check_poem(std::u32string text, SpellingAnalyzer& analyzer, const WordSet& ignored_words,
                       const verse::StressLexicon* lexicon, const verse::LemmaSource* lemmas,
                       const CheckControl& control) {
    CheckedPoem out{AnalysisResult{}, std::nullopt};
    out.result.text = std::move(text);
    // The lines are cut once for the analysis and the verse analysis.
    const Poem poem(out.result.text);
    analyze_poem(poem, out.result, analyzer, ignored_words, control);
    if (lexicon != nullptr) {
        control.throw_if_stopped();
        control.report(CheckStage::verse, 0, 1);
        out.verse = verse::analyze_verse(poem, *lexicon, lemmas);
        control.report(CheckStage::verse, 1, 1);
    }
    return out;
}

}  // namespace tarvelin
