// The editor's text kept in the data folder while the author types, so that
// a crash or a power cut loses at most the last moments of typing.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "storage/folder_lock.h"

namespace tarvelin {

inline constexpr std::string_view DRAFT_FILE_NAME = "draft.txt";

// What load() found: the text, when there is one worth restoring, and a
// Russian sentence when the draft could not be read whole.
struct DraftLoad {
    std::optional<std::u32string> text;
    std::optional<std::string> problem;
};

class DraftStore {
public:
    explicit DraftStore(std::filesystem::path data_folder);

    // Replaces the draft with the text (UTF-8), atomically and under the data
    // folder's lock; an empty text removes the draft. Throws StorageError with
    // a Russian description, and then the old draft is whole.
    void save(std::u32string_view text, std::chrono::milliseconds lock_wait = DEFAULT_LOCK_WAIT);

    // Never throws, so that no draft can stop the program from starting. No
    // draft: neither text nor problem. Bytes that are not UTF-8 come back as
    // U+FFFD with a problem; an unreadable or binary draft gives only a problem.
    [[nodiscard]] DraftLoad load() const noexcept;

    // Removes the draft under the lock; a missing draft is fine. Throws
    // StorageError with a Russian description.
    void clear(std::chrono::milliseconds lock_wait = DEFAULT_LOCK_WAIT);

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path folder_;
    std::filesystem::path path_;
};

}  // namespace tarvelin
