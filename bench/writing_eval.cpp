// Not a benchmark: the quality of the writing helpers, for scripts/writing-eval.
//   writing_eval rhymes LEXICON FREQUENCIES < pairs   (lines "word<TAB>partner")
//     prints per pair: word, partner, both known (1/0), the partner's rank
//     in the word's list from 1 (0: not in it)
//   writing_eval yo LEXICON < paths   (files written with ё)
//     prints per file: path, ё words, safe replacements, right ones, choices
//     that hold a removed ё
#include <iostream>
#include <string>
#include <vector>

#include "storage/file_io.h"
#include "text/utf8.h"
#include "verse/stress_lexicon.h"
#include "writing/rhymes.h"
#include "writing/yo.h"

using namespace tarvelin;

namespace {

int rhymes(const verse::StressLexicon& lexicon, const writing::WordFrequencies& frequencies) {
    const writing::RhymeIndex index(lexicon, &frequencies);
    std::string line;
    while (std::getline(std::cin, line)) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        const std::u32string word = from_utf8(line.substr(0, tab)), partner = from_utf8(line.substr(tab + 1));
        const bool known = lexicon.find(word) && lexicon.find(partner);
        std::size_t rank = 0;
        if (const auto readings = index.rhymes(word)) {
            for (const writing::RhymeReading& r : *readings) {
                for (std::size_t i = 0; i < r.rhymes.size(); ++i) {
                    std::u32string w = r.rhymes[i].word;
                    for (char32_t& c : w)
                        if (c == U'ё') c = U'е';
                    std::u32string p = partner;
                    for (char32_t& c : p)
                        if (c == U'ё') c = U'е';
                    if (w == p && (rank == 0 || i + 1 < rank)) rank = i + 1;
                }
            }
        }
        std::cout << line.substr(0, tab) << '\t' << line.substr(tab + 1) << '\t' << known << '\t' << rank << '\n';
    }
    return 0;
}

int yo(const verse::StressLexicon& lexicon) {
    std::string path;
    while (std::getline(std::cin, path)) {
        const std::u32string original = from_utf8(read_regular_file(path));
        std::u32string plain = original;
        std::size_t yo_words = 0;
        bool in_word_with_yo = false;
        for (char32_t& c : plain) {
            const bool letter = (c >= U'а' && c <= U'я') || (c >= U'А' && c <= U'Я') || c == U'ё' || c == U'Ё';
            if (!letter) in_word_with_yo = false;
            if (c == U'ё' || c == U'Ё') {
                if (!in_word_with_yo) ++yo_words;
                in_word_with_yo = true;
                c = c == U'ё' ? U'е' : U'Е';
            }
        }
        const writing::YoResult r = writing::place_yo(plain, lexicon);
        std::size_t right = 0;
        for (std::size_t i = 0; i < r.text.size() && i < original.size(); ++i)
            if ((r.text[i] == U'ё' || r.text[i] == U'Ё') && original[i] == r.text[i]) ++right;
        std::size_t held = 0;
        // A choice that holds a removed ё: the original's word is one of its options.
        std::size_t offset = 0;
        std::vector<std::size_t> line_starts{0};
        for (; offset < original.size(); ++offset)
            if (original[offset] == U'\n') line_starts.push_back(offset + 1);
        for (const writing::YoChoice& c : r.choices) {
            if (static_cast<std::size_t>(c.line) > line_starts.size()) continue;
            const std::size_t at = line_starts[static_cast<std::size_t>(c.line) - 1] + static_cast<std::size_t>(c.column) - 1;
            const std::u32string was = original.substr(at, c.word.size());
            if (was != c.word) ++held;
        }
        std::cout << path << '\t' << yo_words << '\t' << r.replaced.size() << '\t' << right << '\t' << held << '\t'
                  << r.choices.size() << '\n';
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::string(argv[1]) == "rhymes")
        return rhymes(verse::StressLexicon::load(argv[2]), writing::WordFrequencies::load(argv[3]));
    if (argc >= 3 && std::string(argv[1]) == "yo") return yo(verse::StressLexicon::load(argv[2]));
    std::cerr << "usage: writing_eval rhymes LEXICON FREQUENCIES < pairs | writing_eval yo LEXICON < paths\n";
    return 2;
}
