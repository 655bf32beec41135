// How common a word is in verse: counts of word forms from the
// public-domain poems (data/word-frequencies.txt, made by
// scripts/make-word-frequencies) and from the author's own corpus.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tarvelin::writing {

// The Russian words of a text, lower case, as they stand (the author's
// accents dropped, a hyphen inside a word kept).
[[nodiscard]] std::vector<std::u32string> words_in(std::u32string_view text);

class WordFrequencies {
public:
    // Lines "form count" (UTF-8, lower case); lines starting with # are
    // comments. A missing or unreadable file gives an empty list: the order
    // then falls back to the alphabet.
    static WordFrequencies load(const std::filesystem::path& path);
    static WordFrequencies parse(std::string_view bytes);
    // Counts every word of a text (the author's poems), on top of the list.
    void add_text(std::u32string_view text);
    void add(std::u32string_view form, std::uint32_t count);
    // The count of a lower-case form, ё and е alike.
    [[nodiscard]] std::uint32_t count(std::u32string_view form) const;
    [[nodiscard]] std::size_t size() const { return counts_.size(); }

private:
    std::unordered_map<std::u32string, std::uint32_t> counts_;
    // A bit per hash of the forms counted: most forms asked about (every
    // form of the lexicon, for the rhymes' index) are not in the list, and
    // the bit answers them without a look into the map.
    std::vector<std::uint64_t> seen_ = std::vector<std::uint64_t>(kSeenBits / 64);
    static constexpr std::uint32_t kSeenBits = 1u << 18;
};

}  // namespace tarvelin::writing
