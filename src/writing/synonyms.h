// Words that keep the metre: the thesaurus' synonyms of a word, put into
// the word's form, with their stress, and — inside a line — whether the line
// still keeps the poem's metre with the synonym in the word's place.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "verse/stress_lexicon.h"
#include "verse/verse.h"
#include "writing/thesaurus.h"
#include "analysis/word_forms.h"

namespace tarvelin::writing {

struct Synonym {
    std::u32string word;      // in the form of the word asked about, or its dictionary form
    std::u32string lemma;     // the thesaurus' dictionary form
    std::u32string stressed;  // with an acute after each stressed vowel
    int syllables = 0;
    std::u32string scheme;    // '/' stressed, '-' unstressed syllable
    bool inflected = false;   // put into the word's form (false: the dictionary form, shown as such)
    bool guessed = false;     // a stress the lexicon did not give
    std::optional<bool> fits;  // in the line: the metre kept with no new break; nullopt without a line
};

struct SynonymResult {
    std::u32string word;
    std::u32string lemma;  // the dictionary form found in the thesaurus; empty when none was
    std::vector<Synonym> synonyms;
};

// A line of a poem to judge the synonyms in.
struct FitLine {
    std::u32string line;
    std::size_t begin = 0, end = 0;  // the word's place in the line
    verse::Metre metre = verse::Metre::none;
    verse::LineScan original;
};

// Finds WORD in line `line_number` (from 1) of `text` and hears the poem's
// metre; nullopt with a Russian reason in `error` when the line or the word
// is not there.
[[nodiscard]] std::optional<FitLine> prepare_fit_line(std::u32string_view text, int line_number,
                                                      std::u32string_view word, const verse::StressLexicon& lexicon,
                                                      std::string& error, const verse::LemmaSource* lemmas = nullptr);

// `forms` (may be null): dictionary forms and inflection; without it only a
// word in its dictionary form finds its synonyms. `line` (may be null): the
// line to judge each synonym in; those that fit come first.
[[nodiscard]] SynonymResult find_synonyms(std::u32string_view word, const Thesaurus& thesaurus, WordForms* forms,
                                          const verse::StressLexicon& lexicon, const FitLine* line = nullptr,
                                          const verse::LemmaSource* lemmas = nullptr);

}  // namespace tarvelin::writing
