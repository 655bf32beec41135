// The fallback spelling checker: Hunspell with a Russian dictionary.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "analysis/spelling.h"

class Hunspell;

namespace tarvelin {

inline constexpr const char* HUNSPELL_RUSSIAN_DICTIONARY = "ru_RU";

struct HunspellDictionary {
    std::filesystem::path aff;
    std::filesystem::path dic;
};

// Where dictionaries are usually installed on this system, in search order.
[[nodiscard]] std::vector<std::filesystem::path> default_hunspell_dirs();
// The first folder that holds both name.aff and name.dic.
[[nodiscard]] std::optional<HunspellDictionary> find_hunspell_dictionary(
    const std::string& name, const std::vector<std::filesystem::path>& dirs);

class HunspellChecker : public FallbackChecker {
public:
    // Loads the dictionary; throws BackendError when its files cannot be read
    // or its declared encoding is unknown.
    explicit HunspellChecker(const HunspellDictionary& dictionary);
    // A further checker of the same dictionary whose suggestions go into the
    // same cache as this one's (the cache may be used from any thread).
    [[nodiscard]] std::unique_ptr<FallbackChecker> make_worker() override;
    ~HunspellChecker() override;
    HunspellChecker(const HunspellChecker&) = delete;
    HunspellChecker& operator=(const HunspellChecker&) = delete;

    // A lower-case word is recognised as written or with a capital first
    // letter, so names and places are not flagged for their lower-case form.
    [[nodiscard]] std::vector<std::u32string> unrecognised(const std::vector<std::u32string>& words) override;
    // Hunspell's suggestions in its order. Suggesting is slow (tens of ms a
    // word), so the answers are kept for the life of the checker.
    [[nodiscard]] std::vector<std::u32string> candidates(const std::u32string& word) override;

    [[nodiscard]] bool recognised(const std::u32string& word);
    // The dictionary forms Hunspell gives a word form (короля́м: король), in
    // its order; empty for a word it does not know.
    [[nodiscard]] std::vector<std::u32string> stems(const std::u32string& word);
    // The encoding that the .aff declares.
    [[nodiscard]] const std::string& encoding() const { return encoding_; }
    [[nodiscard]] std::size_t cached_suggestions() const;

private:
    class Codec;
    class SuggestionCache;

    HunspellChecker(const HunspellDictionary& dictionary, std::shared_ptr<SuggestionCache> cache);

    std::unique_ptr<Hunspell> hunspell_;
    std::string encoding_;
    std::unique_ptr<Codec> codec_;
    HunspellDictionary dictionary_;
    std::shared_ptr<SuggestionCache> suggestion_cache_;
};

// The dictionary forms of Russian word forms, from the system's Russian
// Hunspell dictionary, for the verse analysis (a verse::LemmaSource); an
// empty function when the dictionary is missing or unreadable. It owns its
// own Hunspell, behind a lock: threads may share it.
// `useful_root`, when given, keeps only the dictionary's entries it accepts
// (the verse analysis can use only dictionary forms its lexicon stresses):
// a fifth of the entries loads and tears down in a fifth of the time, and
// the stems it gives are the same ones, less those the caller would drop.
[[nodiscard]] std::function<void(std::u32string_view, std::vector<std::u32string>&)> russian_lemma_source(
    const std::function<bool(std::u32string_view root)>& useful_root = {});

}  // namespace tarvelin
