// The author's personal word list: words the spelling check passes over.
#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "analysis/text_stats.h"
#include "storage/local_time.h"

namespace tarvelin {

// Keeps no copy of the list: every call reads the file again, so an edit made
// to the file while the program runs counts at the next analysis.
class UserDictionaryManager {
public:
    // Touches nothing on disk. The clock stamps the name under which a
    // damaged file is kept aside.
    explicit UserDictionaryManager(std::filesystem::path path, LocalClock clock = current_local_time);

    // The normalised words (stripped, lower-cased). A missing file is created
    // with the empty list; a damaged one reads as the empty set.
    [[nodiscard]] WordSet load_words() const;

    // The same set, but a missing file is the empty set and nothing is
    // created: for readers that must not write, such as the command line.
    [[nodiscard]] WordSet read_words() const;

    // True when the word was added and the file rewritten; false when it is
    // blank or already listed. A damaged file is kept aside before it is
    // overwritten. Throws StorageError when the file cannot be written.
    [[nodiscard]] bool add_word(const std::u32string& word) const;

    // Replaces the file with payload in the stored layout, creating folders.
    void save(const nlohmann::ordered_json& payload) const;

    std::filesystem::path path;

private:
    struct LoadedWords {
        WordSet words;
        bool damaged = false;
    };
    [[nodiscard]] LoadedWords load(bool create_missing) const;

    LocalClock clock_;
};

}  // namespace tarvelin
