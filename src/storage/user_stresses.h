// The author's personal stress list: forms the verse analysis stresses as
// the author says, kept in the data folder with the word list's care.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "storage/json_store.h"
#include "storage/local_time.h"

namespace tarvelin {

// The file holds {"stresses": ["сто́ит", …]}: each form in lower case with an
// acute accent (U+0301) after its stressed vowel, one entry per form. Like
// the word list it keeps no copy: every read is of the file as it is now.
class UserStressList {
public:
    // Touches nothing on disk; the clock stamps the name under which a
    // damaged file is kept aside.
    explicit UserStressList(std::filesystem::path path, LocalClock clock = current_local_time,
                            StoreOptions options = {});

    struct Read {
        std::vector<std::u32string> marked;  // the entries, in the file's order
        StoredFileState state = StoredFileState::missing;
        std::string problem;  // why a damaged or refused file gave no entries
        std::error_code code;
    };

    // Only reads: a missing file is the empty list and nothing is created;
    // a damaged or refused one is empty too, and says why.
    [[nodiscard]] Read read() const;

    // The form without its accents, in lower case: what an entry stands for.
    [[nodiscard]] static std::u32string form_of(std::u32string_view marked);

    // Sets the stresses of `marked`'s form, replacing the form's entry if it
    // has one; false when the list already says so or `marked` is blank.
    // Under the data folder's lock, written atomically; a damaged file is
    // kept aside first. Throws StorageError as the word list does.
    [[nodiscard]] bool set_stress(std::u32string_view marked) const;
    // Removes the entry of a form (accents and case ignored); false when
    // there is none.
    [[nodiscard]] bool remove_stress(std::u32string_view form) const;

    std::filesystem::path path;

private:
    enum class Change { set, remove };
    [[nodiscard]] bool change(Change what, std::u32string_view marked) const;

    LocalClock clock_;
    StoreOptions options_;
};

}  // namespace tarvelin
