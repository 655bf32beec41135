// The author's personal word list: words the spelling check passes over.
#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "analysis/records.h"
#include "storage/store_options.h"
#include "storage/local_time.h"

namespace tarvelin {

// Keeps no copy of the list: every call reads the file again, so an edit made
// to the file while the program runs counts at the next analysis.
class UserDictionaryManager {
public:
    // Touches nothing on disk. The clock stamps the name under which a
    // damaged file is kept aside; options give the lock's wait and who is
    // told when that happens.
    explicit UserDictionaryManager(std::filesystem::path path, LocalClock clock = current_local_time,
                                   StoreOptions options = {});

    struct WordListRead {
        WordSet words;
        StoredFileState state = StoredFileState::missing;
        std::string problem;  // why a damaged or refused file gave no words
        std::error_code code; // the failure behind a refused file
    };

    // The normalised words (stripped, lower-cased). A missing file is created
    // with the empty list; a damaged one reads as the empty set.
    [[nodiscard]] WordSet load_words() const;

    // The same set, but a missing file is the empty set and nothing is
    // created: for readers that must not write, such as the command line.
    [[nodiscard]] WordSet read_words() const;
    // The same, saying whether the file was missing, damaged or refused.
    [[nodiscard]] WordListRead read_word_list() const;

    // True when the word was added and the file rewritten; false when it is
    // blank or already listed. A damaged file is kept aside before it is
    // overwritten. Runs under the data folder's lock. Throws StorageError
    // when the file cannot be written, is refused (too large, not a regular
    // file) or the lock is not had in time.
    [[nodiscard]] bool add_word(const std::u32string& word) const;

    // Replaces the file with payload in the stored layout, creating folders.
    // The caller holds the lock.
    void _save(const nlohmann::ordered_json& payload, std::optional<unsigned> new_file_mode = std::nullopt) const;

    std::filesystem::path path;

private:
    enum class Missing { leave, create, create_locked };
    [[nodiscard]] WordListRead _load(Missing missing) const;

    LocalClock clock_;
    StoreOptions options_;
};

}  // namespace tarvelin
