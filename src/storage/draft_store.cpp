#include "storage/draft_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <system_error>
#include <vector>

#include "storage/file_io.h"
#include "text/utf8.h"

namespace tarvelin {

namespace {

namespace fs = std::filesystem;

// A draft found at start-up may wait this long for the data folder's lock
// while it is moved; the start must not hang on another program.
constexpr std::chrono::milliseconds START_LOCK_WAIT{2000};
constexpr std::string_view DRAFT_SUFFIX = ".txt";
constexpr std::string_view LOCK_SUFFIX = ".lock";

fs::path lock_path_for(const fs::path& drafts, const std::string& id) {
    return drafts / ("." + id + std::string(LOCK_SUFFIX));
}

bool present(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    return !error && fs::exists(status);
}

// The ids of the drafts in the folder ("{id}.txt"), oldest name first: an
// id starts with the local time its window started.
std::vector<std::string> draft_ids(const fs::path& drafts) {
    std::vector<std::string> ids;
    std::error_code error;
    for (fs::directory_iterator it(drafts, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name.front() == '.' || name.size() <= DRAFT_SUFFIX.size() ||
            name.compare(name.size() - DRAFT_SUFFIX.size(), DRAFT_SUFFIX.size(), DRAFT_SUFFIX) != 0)
            continue;
        ids.push_back(name.substr(0, name.size() - DRAFT_SUFFIX.size()));
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The lock of a draft, taken without waiting: a descriptor, or -1 when
// another window holds it (errno EWOULDBLOCK) or the file cannot be opened.
// The descriptor is checked to be the file still at that name: one removed
// by its last holder in the meantime counts as not had.
int try_lock(const fs::path& lock_path, bool create_exclusively) {
    int fd = ::open(lock_path.c_str(),
                    O_RDWR | O_NOFOLLOW | O_CLOEXEC | (create_exclusively ? O_CREAT | O_EXCL : O_CREAT), 0600);
    // A folder that cannot be written may still hold the lock file of a draft
    // to restore.
    if (fd < 0 && !create_exclusively && (errno == EACCES || errno == EROFS || errno == EPERM))
        fd = ::open(lock_path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    struct stat held {}, named {};
    if (::fstat(fd, &held) != 0 || ::stat(lock_path.c_str(), &named) != 0 || held.st_dev != named.st_dev ||
        held.st_ino != named.st_ino) {
        ::close(fd);
        errno = EWOULDBLOCK;
        return -1;
    }
    return fd;
}

// A name for a damaged draft, in the data folder where the author looks:
// "draft.txt.damaged-{time}", then "-2", "-3"… when taken.
fs::path free_aside_name(const fs::path& folder, const LocalDateTime& now) {
    const std::string base = std::string(DRAFT_FILE_NAME) + ".damaged-" + to_utf8(iso_local_time_for_names(now));
    for (int number = 1;; ++number) {
        fs::path aside = folder / (number == 1 ? base : base + "-" + std::to_string(number));
        if (!present(aside)) return aside;
    }
}

}  // namespace

DraftStore::DraftStore(fs::path data_folder, LocalClock clock)
    : folder_(std::move(data_folder)), drafts_(folder_ / DRAFTS_FOLDER_NAME), clock_(std::move(clock)) {
    if (claim_left_draft()) return;
    const fs::path legacy = folder_ / DRAFT_FILE_NAME;
    const bool own = take_new_draft();
    if (!present(legacy)) return;
    // The single draft of an older version is this window's now: moved in,
    // so that it comes back once.
    if (own) {
        try {
            const DataFolderLock lock(folder_, START_LOCK_WAIT);
            if (::rename(legacy.c_str(), path_.c_str()) == 0) {
                source_ = path_;
                return;
            }
        } catch (const std::exception&) {
        }
    }
    // It cannot be moved (a folder that cannot be written): read where it
    // is, never written over.
    if (present(legacy)) source_ = legacy;
}

DraftStore::~DraftStore() { release(); }

void DraftStore::release() noexcept {
    if (lock_fd_ < 0) return;
    // A draft that stays is for the next start; a lock without a draft
    // would only be in the way.
    if (!present(path_)) ::unlink(lock_path_.c_str());
    ::close(lock_fd_);
    lock_fd_ = -1;
}

bool DraftStore::claim_left_draft() {
    std::error_code error;
    if (!fs::is_directory(drafts_, error)) return false;
    for (const std::string& id : draft_ids(drafts_)) {
        const fs::path lock_path = lock_path_for(drafts_, id);
        const int fd = try_lock(lock_path, false);
        if (fd < 0) continue;  // its window is running
        const fs::path draft = drafts_ / (id + std::string(DRAFT_SUFFIX));
        if (!present(draft)) {
            // Cleared by its window while we looked.
            ::unlink(lock_path.c_str());
            ::close(fd);
            continue;
        }
        path_ = draft;
        lock_path_ = lock_path;
        lock_fd_ = fd;
        source_ = draft;
        return true;
    }
    return false;
}

bool DraftStore::take_new_draft() {
    static std::atomic<unsigned> counter{0};
    try {
        make_directories(drafts_);
    } catch (const StorageError& e) {
        lock_error_ = e.description();
        return false;
    }
    const std::string started = to_utf8(iso_local_time_for_names(clock_()));
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::string id = started + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        const fs::path lock_path = lock_path_for(drafts_, id);
        const int fd = try_lock(lock_path, true);
        if (fd < 0) {
            if (errno == EEXIST || errno == EWOULDBLOCK) continue;
            lock_error_ = failure_reason(std::error_code(errno, std::generic_category()));
            return false;
        }
        path_ = drafts_ / (id + std::string(DRAFT_SUFFIX));
        lock_path_ = lock_path;
        lock_fd_ = fd;
        lock_error_.clear();
        return true;
    }
    lock_error_ = "не найдено свободное имя для черновика";
    return false;
}

void DraftStore::save(std::u32string_view text, std::chrono::milliseconds lock_wait) {
    if (text.empty()) {
        clear(lock_wait);
        return;
    }
    // A folder that was not writable at the start may be now.
    if (lock_fd_ < 0 && !take_new_draft())
        throw StorageError(std::make_error_code(std::errc::permission_denied), drafts_,
                           "черновик негде записать: " + lock_error_);
    const DataFolderLock lock(folder_, lock_wait);
    write_file_atomically(path_, to_utf8(text));
}

void DraftStore::clear(std::chrono::milliseconds lock_wait) {
    if (path_.empty()) return;
    const DataFolderLock lock(folder_, lock_wait);
    if (::unlink(path_.c_str()) != 0 && errno != ENOENT)
        throw StorageError(std::error_code(errno, std::generic_category()), path_);
}

void DraftStore::keep_aside(DraftLoad& result) noexcept {
    const fs::path damaged = *source_;
    try {
        const DataFolderLock lock(folder_, START_LOCK_WAIT);
        const fs::path aside = free_aside_name(folder_, clock_());
        if (::rename(damaged.c_str(), aside.c_str()) == 0) result.damaged_copy = aside;
    } catch (const std::exception&) {
    }
    if (result.damaged_copy) return;
    result.damaged_copy = damaged;
    if (damaged != path_) return;
    // It stays under this window's name: the window writes elsewhere, and the
    // next start finds it again.
    ::close(lock_fd_);
    lock_fd_ = -1;
    path_.clear();
    (void)take_new_draft();
}

DraftLoad DraftStore::load() noexcept {
    DraftLoad result;
    if (!source_) return result;
    try {
        if (!present(*source_)) {
            source_.reset();
            return result;
        }
        std::string bytes = read_regular_file(*source_);
        std::size_t bad = 0;
        // A power cut on some file systems leaves a block of zeros: nothing of the text.
        if (bytes.find('\0') != std::string::npos) {
            result.problem = "черновик повреждён (в нём нулевые байты, след оборванной записи) и не восстановлен";
        } else if (std::optional<std::u32string> text = decode_utf8(bytes, &bad)) {
            if (!text->empty()) result.text = std::move(*text);
        } else {
            result.text = from_utf8(bytes);
            result.problem = "черновик повреждён: испорченные знаки заменены на «\xEF\xBF\xBD»";
        }
    } catch (const StorageError& e) {
        result.text.reset();
        result.problem = "черновик не прочитан: " + e.description();
    } catch (const std::exception& e) {
        result.text.reset();
        result.problem = std::string("черновик не прочитан: ") + e.what();
    }
    if (result.problem) keep_aside(result);
    source_.reset();
    return result;
}

std::size_t DraftStore::unclaimed_drafts(const fs::path& data_folder) {
    const fs::path drafts = data_folder / DRAFTS_FOLDER_NAME;
    std::size_t count = present(data_folder / DRAFT_FILE_NAME) ? 1 : 0;
    for (const std::string& id : draft_ids(drafts)) {
        const fs::path lock_path = lock_path_for(drafts, id);
        const int fd = ::open(lock_path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            ++count;  // no lock file: no window holds it
            continue;
        }
        if (::flock(fd, LOCK_SH | LOCK_NB) == 0) ++count;
        ::close(fd);
    }
    return count;
}

}  // namespace tarvelin
