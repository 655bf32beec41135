// ё where it belongs: the words written with е that the lexicon knows only
// with ё (еще: ещё) are replaced; those it knows both ways (все / всё) are
// left to the author, with the metre's choice where the metre decides.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "verse/stress_lexicon.h"

namespace tarvelin::writing {

struct YoReplacement {
    int line = 0;    // from 1
    int column = 0;  // from 1, in characters of the text as given
    std::u32string from, to;
};

struct YoChoice {
    int line = 0;
    int column = 0;
    std::u32string word;                       // as written
    std::vector<std::u32string> options;       // as written, then the ё spellings
    std::optional<std::u32string> metre_choice;  // the option whose stress the line's metre wants
};

struct YoResult {
    std::u32string text;  // with the safe replacements made
    std::vector<YoReplacement> replaced;
    std::vector<YoChoice> choices;
};

// `lemmas` (may be null): the verse analysis' dictionary forms.
[[nodiscard]] YoResult place_yo(std::u32string_view text, const verse::StressLexicon& lexicon,
                                const verse::LemmaSource* lemmas = nullptr);

}  // namespace tarvelin::writing
