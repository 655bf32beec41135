// The data folder's lock: every read–change–write of a stored file and every
// append to the decision log holds it, so that two programs (two windows, a
// window and tarvelin-check) never undo each other's work.
#pragma once

#include <chrono>
#include <filesystem>
#include <string_view>

namespace tarvelin {

inline constexpr std::string_view LOCK_FILE_NAME = ".tarvelin.lock";
// The windows' drafts, in a folder of their own inside the data folder.
inline constexpr std::string_view DRAFTS_FOLDER_NAME = "drafts";
inline constexpr std::chrono::milliseconds DEFAULT_LOCK_WAIT{10000};

// An exclusive advisory lock (flock) on LOCK_FILE_NAME inside the folder,
// held from construction to destruction. Waits at most `wait` for another
// holder; then throws StorageError (ETIMEDOUT) with a Russian description,
// and nothing has been written. Once the lock is held, temporary files that
// earlier runs left behind (in the folder and among the drafts) are removed. Not reentrant: hold one at a time.
class DataFolderLock {
public:
    explicit DataFolderLock(const std::filesystem::path& folder, std::chrono::milliseconds wait = DEFAULT_LOCK_WAIT);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace tarvelin
