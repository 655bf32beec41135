// Rhymes to a word: every form of the stress lexicon and the author's own
// words, compared by sound with the verse analysis' own comparison.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "verse/stress_lexicon.h"
#include "verse/rhyme.h"
#include "verse/verse.h"
#include "writing/word_frequencies.h"

namespace tarvelin::writing {

// Best first: a rich rhyme (the consonant before the stressed vowel agrees
// too) above an exact one, then approximate, then assonance.
enum class RhymeGrade : std::uint8_t { rich, exact, approximate, assonance };

struct Rhyme {
    std::u32string word;      // as written (ё as ё)
    std::u32string stressed;  // with an acute after the stressed vowel
    int syllables = 0;
    verse::Ending ending = verse::Ending::masculine;
    RhymeGrade quality = RhymeGrade::exact;
    bool grammatical = false;  // the same inflection rhymes with itself (-ать / -ать): weak
    bool guessed = false;      // the author's word the lexicon lacks: its stress is a guess
    std::uint32_t frequency = 0;
};

// One reading of the word asked about (замо́к and за́мок each get one).
struct RhymeReading {
    std::u32string stressed;
    verse::Ending ending = verse::Ending::masculine;
    bool guessed = false;
    std::vector<Rhyme> rhymes;
};

struct RhymeFilter {
    std::optional<int> syllables;  // only candidates of this many syllables
    std::size_t limit = 0;         // at most this many per reading; 0: all
};

// Every form once, with the sound of its ending; built in one pass over the
// lexicon (about 0.1 s) and then asked any number of times from one thread
// at a time, or from many when none adds words.
class RhymeIndex {
public:
    // `frequencies` (may be null) is read at each query, so that words
    // counted later (the author's corpus) count too; both must outlive the index.
    RhymeIndex(const verse::StressLexicon& lexicon, const WordFrequencies* frequencies = nullptr);
    // The author's words (corpus, personal list): those the lexicon lacks
    // join with a guessed stress.
    void add_words(const std::vector<std::u32string>& words);
    // nullopt when WORD is not a Russian word with a vowel.
    [[nodiscard]] std::optional<std::vector<RhymeReading>> rhymes(std::u32string_view word,
                                                                   const RhymeFilter& filter = {}) const;
    [[nodiscard]] std::size_t size() const { return entries_.size(); }
    // The index's own memory, in bytes.
    [[nodiscard]] std::size_t memory() const;

private:
    struct Entry {
        std::uint32_t letters = 0;  // into letters_
        std::uint32_t sound = 0;    // into sounds_
        std::uint8_t length = 0;
        std::uint8_t column = 0;  // the stressed vowel's place in the letters
        std::uint8_t vowel = 0;   // the stressed vowel's index
        std::uint8_t syllables = 0;
        bool guessed = false;
    };
    // One sound of an ending, shared by every form that ends so (all the
    // -а́ть verbs): a query compares each sound once, not each form.
    struct Sound {
        std::uint32_t at = 0;  // into sound_letters_: the support, then the tail
        std::uint8_t support_length = 0;
        std::uint8_t tail_length = 0;
        std::uint8_t syllables_after = 0;
        char32_t vowel = 0;
        std::uint32_t first = 0;  // into by_sound_, once finished
        std::uint32_t count = 0;
    };
    void add(std::u32string_view form, int vowel, bool guessed);
    void finish();
    [[nodiscard]] std::u32string_view letters(const Entry& e) const { return {letters_.data() + e.letters, e.length}; }
    static std::size_t bucket(char32_t vowel_class, int syllables_after);

    const verse::StressLexicon& lexicon_;
    const WordFrequencies* frequencies_;
    std::u32string letters_;
    std::u32string sound_letters_;
    std::vector<Entry> entries_;
    std::vector<Sound> sounds_;
    std::vector<std::uint32_t> by_sound_;  // entry numbers grouped by their sound
    std::vector<std::vector<std::uint32_t>> buckets_;  // sound numbers by stressed vowel class and syllables after it
    // Sound number + 1 by the hash of the sound; 0: an empty slot. Open
    // addressing over flat memory: the index is built at the first query.
    std::vector<std::uint32_t> sound_slots_;
    [[nodiscard]] std::uint32_t sound_number(const verse::RhymeSound& sound);
};

// Whether two words rhyme on the same inflection of the same part of
// speech (чита́ть / игра́ть, дорого́го / родно́го): `stressed`
// is the position of the stressed vowel in each lower-case word.
[[nodiscard]] bool grammatical_rhyme(std::u32string_view a, std::size_t a_stressed, std::u32string_view b,
                                     std::size_t b_stressed);

[[nodiscard]] std::string_view grade_id(RhymeGrade grade);
// Russian, for people: «богатая», «точная», «неточная», «ассонанс».
[[nodiscard]] std::u32string_view grade_name(RhymeGrade grade);
[[nodiscard]] std::u32string_view ending_name(verse::Ending ending);

}  // namespace tarvelin::writing
