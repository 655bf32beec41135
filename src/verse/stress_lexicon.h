// The stress lexicon: word forms with their stressed vowels, and a suffix
// model built from the same forms for words the lexicon lacks.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tarvelin::verse {

// A lexicon that cannot be read or parsed; what() is Russian, for the author.
class LexiconError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The dictionary forms of a lower-case word form (Hunspell's stems: короля́м
// gives король), appended to `out`. Asked only for forms the lexicon lacks,
// so that a form of a known word takes its stress from there.
using LemmaSource = std::function<void(std::u32string_view form, std::vector<std::u32string>& out)>;

// The possible stresses of one form: 0-based vowel indices within the word.
// Several of them make a homograph (ру́ки / руки́) that the metre settles;
// the usual reading comes first and wins where the metre does not decide.
struct StressCandidates {
    std::uint8_t count = 0;
    std::array<std::uint8_t, 4> vowel{};
    std::uint8_t yo_mask = 0;  // bit i: the stressed е of candidate i is ё
};

// The author's own stresses: lower-case forms as the author writes them
// (ё kept), each with the vowels the author stresses in it.
using PersonalStresses = std::unordered_map<std::u32string, StressCandidates>;

// A form with an acute accent (U+0301) after each stressed vowel (сто́ит),
// read into a lower-case form and its stresses; nullopt for anything else
// than Russian letters, a hyphen and accents, or without an accent.
[[nodiscard]] std::optional<std::pair<std::u32string, StressCandidates>> read_marked_form(std::u32string_view marked);

class StressLexicon {
public:
    // Throws LexiconError when the file is missing, unreadable or damaged,
    // and when it does not end with the line «# конец словаря» (cut short).
    static StressLexicon load(const std::filesystem::path& path);
    static StressLexicon parse(std::string_view bytes);

    // The stresses of a lower-case word (ё may be written as е); nullopt when unknown.
    [[nodiscard]] std::optional<StressCandidates> find(std::u32string_view lower_word) const;
    // Starts fetching what find() will read for this word: a caller with
    // several words at hand lets their lookups wait on memory together.
    void prefetch(std::u32string_view lower_word) const;
    // The 0-based vowel index the suffix model gives an unknown lower-case
    // word with `vowels` vowels (at least 1).
    [[nodiscard]] int guess(std::u32string_view lower_word, int vowels) const;
    // The same, and how the forms with the deciding ending share their
    // stresses: shares[k] for the k-th vowel from the end (0: the last).
    int guess(std::u32string_view lower_word, int vowels, std::array<float, 4>& shares) const;
    [[nodiscard]] std::size_t size() const { return base_ ? base_->size() : count_; }

    // `base` with the author's stresses over it: a form of the author's list
    // is read as the author stresses it, whatever else is known of it, by
    // the verse analysis and everything that asks find(). The forms of
    // `base` are shared, not copied: a new list costs only itself.
    [[nodiscard]] static StressLexicon with_personal(std::shared_ptr<const StressLexicon> base,
                                                     PersonalStresses personal);
    // The author's stresses of a lower-case form, or null.
    [[nodiscard]] const StressCandidates* personal(std::u32string_view lower_word) const;
    // The form spelled exactly as given (an е is an е here, never a ё
    // written plainly); nullopt when the lexicon has no such spelling.
    [[nodiscard]] std::optional<StressCandidates> find_as_written(std::u32string_view lower_word) const;
    // Every form (lower case, ё as ё) with its stresses, in the file's order:
    // the queries over all forms (rhymes to a word) build their index from it.
    void for_each_form(const std::function<void(std::u32string_view form, const StressCandidates&)>& visit) const;

private:
    // The forms in the file's order (sorted, ё after я), one record each in
    // one block: its length, its stresses, its letters. A lookup reads one
    // place, and the lexicon loads with a few allocations, not one per form.
    static constexpr std::size_t kRecordHead = 1 + sizeof(StressCandidates);
    [[nodiscard]] std::string_view record_letters(std::uint32_t at) const {
        return std::string_view(records_).substr(at + kRecordHead, static_cast<unsigned char>(records_[at]));
    }
    [[nodiscard]] StressCandidates record_stresses(std::uint32_t at) const {
        StressCandidates c;
        std::memcpy(&c, records_.data() + at + 1, sizeof c);
        return c;
    }
    // Forms written with ё, under their spelling with е.
    struct Entry {
        std::uint32_t offset = 0;  // into folded_letters_
        std::uint8_t length = 0;
        StressCandidates stresses;
    };
    struct SuffixSlot {
        std::uint64_t key = 0;  // the ending's length, then its letter codes
        std::array<std::uint32_t, 4> from_end{};  // stress on the last, second-last... vowel
    };
    [[nodiscard]] std::string_view letters(const Entry& e, const std::string& block) const {
        return std::string_view(block).substr(e.offset, e.length);
    }
    [[nodiscard]] const Entry* search(const std::vector<Entry>& list, const std::string& block,
                                      std::string_view codes) const;
    [[nodiscard]] std::optional<StressCandidates> indexed(std::string_view codes) const;
    void add_suffix_line(std::string_view line, std::size_t line_number);
    [[nodiscard]] const SuffixSlot* suffix(std::uint64_t key) const;

    // Set in a lexicon made by with_personal: the forms are base_'s.
    std::shared_ptr<const StressLexicon> base_;
    std::shared_ptr<const PersonalStresses> personal_;
    std::string records_;
    std::size_t count_ = 0;
    // Forms written with ё, under their spelling with е (звёзды under звезды).
    std::string folded_letters_;
    std::vector<Entry> folded_;
    std::vector<SuffixSlot> suffixes_;  // sorted by key
    // The hash's top bits above record offset + 1 (entry_bits_ of them); 0: an empty slot.
    std::vector<std::uint32_t> index_;
    int entry_bits_ = 1;
    [[nodiscard]] std::uint32_t slot_tag(std::uint32_t hash) const {
        return entry_bits_ >= 32 ? 0 : hash & ~((std::uint32_t{1} << entry_bits_) - 1);
    }
};

// One byte per letter of the Russian alphabet (ё folded to е); 0 for anything else.
[[nodiscard]] char letter_code(char32_t lower);

}  // namespace tarvelin::verse
