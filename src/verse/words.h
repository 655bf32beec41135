// The words of a verse line and the ways each of them may be stressed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "verse/stress_lexicon.h"

namespace tarvelin::verse {

// How heavy a stress is when it falls on a weak place of the metre.
enum class WordKind : std::uint8_t {
    function_mono,  // в, и, не, я, мой: stressed or not, as the metre wants
    content_mono,   // дом, шёл: stressed, a weak place costs little
    function_poly,  // через, меня: may lose its stress
    poly,           // every other polysyllable: its stress is mandatory
};

struct StressOption {
    std::uint32_t mask = 0;  // bit i: syllable i of the word is stressed
    float cost = 0.0F;
    bool guessed = false;
};

// по́ морю: a preposition takes the stress, the word after it yields it.
enum class OptionRole { normal, take, yield };

struct Choice {
    StressOption option;
    OptionRole role = OptionRole::normal;
};

struct LineWord {
    WordKind kind = WordKind::poly;
    bool fixed = false;        // the author's mark or ё
    bool can_take = false;     // a preposition that may take the next word's stress (по́ морю)
    std::uint8_t yo_mask = 0;  // syllable i: its е is read ё
    int first_syllable = 0;
    int syllables = 0;
    std::uint32_t first_choice = 0;  // into LineWords::choices
    std::uint32_t choice_count = 0;
};

// A line's words in flat arrays, so that one LineWords reused line after line
// stops allocating once it has grown to the longest line.
struct LineWords {
    std::vector<LineWord> words;
    std::vector<std::size_t> columns;  // per syllable of the line: its vowel's column
    std::vector<Choice> choices;  // per word in turn: its options and the по́ морю ones
    int syllables = 0;

    [[nodiscard]] std::span<const Choice> choices_of(std::size_t w) const {
        return {choices.data() + words[w].first_choice, words[w].choice_count};
    }
    [[nodiscard]] std::size_t column(const LineWord& word, int k) const {
        return columns[static_cast<std::size_t>(word.first_syllable + k)];
    }
};

// Reads lines into words, keeping what each distinct word gave: a poem
// repeats its words, and the lexicon is the costly part of reading them.
// All of it lives in a few flat arrays, so that a long text does not pay an
// allocation per word.
class WordReader {
public:
    // `lemmas` (may be null) gives the dictionary forms of the forms the lexicon lacks.
    explicit WordReader(const StressLexicon& lexicon, const LemmaSource* lemmas = nullptr)
        : lexicon_(lexicon), lemmas_(lemmas) {}
    // Reads `line` into `out`, reusing out's storage.
    void read(std::u32string_view line, LineWords& out);
    // Whether the line's last word has several readings the lexicon gives
    // (a homograph the rhyme may settle): asked without reading the line.
    [[nodiscard]] bool ends_in_homograph(std::u32string_view line);

    // How a word may be stressed, from its letters as written (with the
    // author's accents and capitals): the same wherever it stands.
    struct Reading {
        std::uint32_t first_offset = 0;  // into offsets_: the vowels' places within the word
        std::uint32_t first_option = 0;  // into options_
        std::uint8_t option_count = 0;
        std::uint8_t syllables = 0;
        std::uint8_t yo_mask = 0;
        WordKind kind = WordKind::poly;
        bool fixed = false;
        bool can_take = false;
        bool hyphen_particle = false;  // то, ка, нибудь…: unstressed after a hyphen
    };

private:
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t key = 0;  // into keys_; length 0: an empty slot
        std::uint32_t length = 0;
        Reading reading;
    };
    Reading reading_of(std::u32string_view raw);
    Reading reading_of(std::u32string_view raw, std::uint32_t hash);
    [[nodiscard]] const Slot* known(std::u32string_view raw, std::uint32_t hash) const;
    Reading read_word(std::u32string_view raw);
    void grow();

    const StressLexicon& lexicon_;
    const LemmaSource* lemmas_ = nullptr;
    std::vector<std::u32string> lemma_scratch_;
    std::vector<Slot> slots_;  // open addressing, a power of two long
    std::size_t used_ = 0;
    std::u32string keys_;
    std::vector<std::uint32_t> offsets_;
    std::vector<StressOption> options_;
    std::vector<Reading> line_readings_;
    struct Span {
        std::size_t begin = 0, end = 0;
        std::uint32_t hash = 0;
    };
    std::vector<Span> spans_;  // the words of the line being read
    std::vector<Span> word_spans_;  // those of them with a vowel, as out.words
    std::u32string phrase_first_, phrase_second_;  // scratch for the по́ морю phrases
    std::u32string lower_;  // scratch for read_word
    std::u32string prefetch_lower_;  // scratch for read
};

[[nodiscard]] LineWords read_line_words(std::u32string_view line, const StressLexicon& lexicon,
                                        const LemmaSource* lemmas = nullptr);

}  // namespace tarvelin::verse
