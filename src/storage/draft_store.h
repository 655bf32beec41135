// The editor's text kept in the data folder while the author types, so that
// a crash or a power cut loses at most the last moments of typing. Each
// window has a draft of its own (drafts/<id>.txt); a lock on the draft tells
// the windows that are running from the drafts that windows gone left.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "storage/folder_lock.h"
#include "storage/local_time.h"

namespace tarvelin {

// The single draft of older versions, in the data folder itself; also the
// name a damaged draft is kept aside under ("draft.txt.damaged-…").
inline constexpr std::string_view DRAFT_FILE_NAME = "draft.txt";

// What load() found: the text, when there is one worth restoring, and a
// Russian sentence when the draft could not be read whole.
struct DraftLoad {
    std::optional<std::u32string> text;
    std::optional<std::string> problem;
    // Where a damaged draft's bytes are now, untouched: set aside as
    // "draft.txt.damaged-…", or where they were when they could not be moved
    // (never written over all the same).
    std::optional<std::filesystem::path> damaged_copy;
};

class DraftStore {
public:
    // Takes this window's draft: the oldest draft that a window no longer
    // running left (its lock is free), else the single draft.txt of older
    // versions (moved into drafts/), else a new one. The draft's own lock is
    // held until destruction, so no other window takes it. Never throws: in
    // a folder that cannot be written the saves fail and say why.
    explicit DraftStore(std::filesystem::path data_folder, LocalClock clock = current_local_time);
    ~DraftStore();
    DraftStore(const DraftStore&) = delete;
    DraftStore& operator=(const DraftStore&) = delete;

    // Replaces the draft with the text (UTF-8), atomically and under the data
    // folder's lock; an empty text removes the draft. Throws StorageError with
    // a Russian description, and then the old draft is whole.
    void save(std::u32string_view text, std::chrono::milliseconds lock_wait = DEFAULT_LOCK_WAIT);

    // The draft taken at construction. Never throws, so that no draft can
    // stop the program from starting. No draft: neither text nor problem.
    // A damaged draft (bytes that are not UTF-8, zeros, unreadable) is moved
    // aside to "draft.txt.damaged-{local time}" in the data folder and never
    // written over; what could be read of it comes back with a problem.
    [[nodiscard]] DraftLoad load() noexcept;

    // Removes the draft under the lock; a missing draft is fine. Throws
    // StorageError with a Russian description.
    void clear(std::chrono::milliseconds lock_wait = DEFAULT_LOCK_WAIT);

    // This window's draft file.
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

    // How many drafts of windows no longer running wait in the data folder
    // (the old draft.txt counted): each comes back in a window of its own.
    [[nodiscard]] static std::size_t unclaimed_drafts(const std::filesystem::path& data_folder);

private:
    // A new draft name of this window's own, its lock held; false with the
    // reason in lock_error_ when the folder cannot be written.
    bool take_new_draft();
    bool claim_left_draft();
    void release() noexcept;
    void keep_aside(DraftLoad& result) noexcept;

    std::filesystem::path folder_;
    std::filesystem::path drafts_;
    LocalClock clock_;
    std::filesystem::path path_;       // this window's draft
    std::filesystem::path lock_path_;  // its lock
    int lock_fd_ = -1;
    // What load() reads: the draft taken over, or nothing for a new one.
    std::optional<std::filesystem::path> source_;
    std::string lock_error_;
};

}  // namespace tarvelin
