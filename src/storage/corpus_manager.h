// The author corpus: the poems the author saved, oldest first.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/store_options.h"
#include "storage/local_time.h"

namespace tarvelin {

struct CorpusEntry {
    std::u32string entry_id;    // created_at with hyphens for the colons
    std::u32string title;       // at most 80 characters
    std::u32string created_at;  // local time, "YYYY-MM-DDTHH:MM:SS"
    std::u32string text;        // the poem as saved
    std::u32string notes;       // always empty for entries the program creates

    friend bool operator==(const CorpusEntry&, const CorpusEntry&) = default;
};

inline constexpr std::u32string_view UNTITLED_TITLE = U"Без названия";
inline constexpr std::size_t MAX_TITLE_LENGTH = 80;

// A poem's title wherever one is shown or stored: its first non-blank line,
// stripped, cut to 80 characters; UNTITLED_TITLE when every line is blank.
[[nodiscard]] std::u32string poem_title(std::u32string_view text);

// What a listing found: the entries, and whether the file could be used.
struct CorpusListing {
    std::vector<CorpusEntry> entries;
    StoredFileState state = StoredFileState::missing;
    std::string problem;   // why a damaged or refused file gave no entries
    std::error_code code;  // the failure behind a refused file
};

// Keeps nothing in memory: every listing reads the file, every save reads it
// whole and writes it anew (atomically), under the data folder's lock.
class CorpusManager {
public:
    // Touches nothing on disk.
    explicit CorpusManager(std::filesystem::path path, LocalClock clock = current_local_time,
                           StoreOptions options = {});

    // The entries in file order. Creates the folder and "[]" when missing; a
    // damaged file reads as the empty list.
    [[nodiscard]] std::vector<CorpusEntry> load_entries() const;
    // The same, saying whether the file was damaged or refused.
    [[nodiscard]] CorpusListing list() const;

    // Appends an entry for the text and returns it. A damaged file is kept
    // aside first. Throws StorageError when the file cannot be written, is
    // refused (too large, not a regular file) or the lock is not had in time.
    CorpusEntry save_text(const std::u32string& text) const;

    // Empties the corpus (the file holds "[]"); a damaged file is kept aside.
    void clear() const;

    // Writes "[]" when the file is missing; the caller holds the lock.
    void _ensure_file() const;
    void _write_entries(const std::vector<CorpusEntry>& entries) const;

    std::filesystem::path path;

private:
    [[nodiscard]] CorpusListing _load() const;
    // Keeps a damaged file aside; returns what was set aside.
    [[nodiscard]] std::optional<DamagedFileSetAside> _set_aside_if_damaged(const CorpusListing& loaded,
                                                                          const LocalDateTime& now) const;
    void _write_entries(const std::vector<CorpusEntry>& entries, std::optional<unsigned> new_file_mode) const;

    LocalClock clock_;
    StoreOptions options_;
};

}  // namespace tarvelin
