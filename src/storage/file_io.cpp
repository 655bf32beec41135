/*
 * POSIX file helpers for the storage layer: atomic replacement, append, size-bounded reads,
 * copying with metadata and cleanup of leftover temporaries. A replacement is written to an
 * exclusively created temporary in the target's folder, then fsynced, closed and renamed over the
 * target, and the folder is synced, so readers see either the old file or the new one. Every
 * failure becomes a StorageError holding the error code, the path and a Russian sentence from
 * failure_reason. remove_leftover_temporaries recognises the temporaries' name pattern and deletes
 * only those older than the process start.
 */
#include "storage/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <string_view>
#include <utility>

namespace tarvelin {

// Maps common errno values to Russian sentences and appends the system message in parentheses. For
// ENOSPC it gives "на диске не осталось места (" + message + ")"; any other code gives the system
// message alone.
std::string failure_reason(const std::error_code& code) {
    const char* sentence = nullptr;
    // Only these two categories hold errno values; codes from other categories are never matched
    // against the cases below.
    if (code.category() == std::generic_category() || code.category() == std::system_category()) {
        switch (code.value()) {
            case ENOSPC:
            // An exhausted disk quota is reported the same way as a full disk.
            case EDQUOT:
                sentence = "на диске не осталось места";
                break;
            case EROFS:
                sentence = "диск доступен только для чтения";
                break;
            case EACCES:
            case EPERM:
                sentence = "не хватает прав доступа";
                break;
            case ENOTDIR:
                sentence = "в пути вместо папки стоит файл";
                break;
            case EFBIG:
                sentence = "файл слишком велик";
                break;
            case ELOOP:
                sentence = "на месте файла стоит символическая ссылка, а через ссылки программа не пишет";
                break;
            case EISDIR:
                sentence = "на месте файла стоит папка";
                break;
            default:
                break;
        }
    }
    if (!sentence) return code.message();
    return std::string(sentence) + " (" + code.message() + ")";
}

StorageError::StorageError(std::error_code code, std::filesystem::path path)
    : StorageError(code, std::move(path), failure_reason(code)) {}

// what() is the reason, ": " and the path; description_ keeps the reason alone, without the path.
StorageError::StorageError(std::error_code code, std::filesystem::path path, std::string reason)
    : std::runtime_error(reason + ": " + path.string()),
      code_(code),
      path_(std::move(path)),
      description_(std::move(reason)) {}

namespace {

// Files older than this instant that carry our temporary names belong to
// earlier runs.
const std::filesystem::file_time_type PROCESS_START = std::filesystem::file_time_type::clock::now();

// The temporary's and new files' default mode: owner read and write only.
constexpr mode_t PRIVATE_FILE = 0600;
// The mode given to folders this code creates.
constexpr mode_t PRIVATE_FOLDER = 0700;

// Reports errno values through the generic category, so failure_reason can match them.
[[noreturn]] void throw_errno(int error, const std::filesystem::path& path) {
    throw StorageError(std::error_code(error, std::generic_category()), path);
}

// Owns one descriptor and closes it on destruction. A move leaves the source at -1, so a
// descriptor is closed only once.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            if (fd_ >= 0) ::close(fd_);
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    [[nodiscard]] int get() const { return fd_; }
    [[nodiscard]] bool valid() const { return fd_ >= 0; }
    // Closes now and reports the result: a failed close can mean lost data.
    [[nodiscard]] int close() {
        // Sets fd_ to -1 before closing, so the destructor cannot close the same number again.
        const int result = ::close(std::exchange(fd_, -1));
        return result == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// Writes all bytes, resuming after short writes; 0 or the errno.
int write_all(int fd, std::string_view bytes) {
    // Loops because write may accept only part of the bytes, for example 40 KiB of 64 KiB, and
    // then the rest is written; EINTR retries without losing progress.
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

constexpr mode_t PERMISSION_BITS = 07777;
constexpr std::string_view TEMPORARY_MARK = ".tmp-";

// ".{name}.tmp-{digits}-{digits}": the names create_temporary_beside makes.
bool is_our_temporary_name(std::string_view name) {
    // Accepts ".corpus.json.tmp-4121-7": a leading dot, at least one character before the mark,
    // and two non-empty digit runs joined by a dash. ".x.tmp-12-" and "x.tmp-1-2" are rejected.
    if (name.size() < 2 || name.front() != '.') return false;
    // rfind uses the last mark, so a file name that itself contains ".tmp-" still matches the
    // suffix this code adds.
    const std::size_t mark = name.rfind(TEMPORARY_MARK);
    if (mark == std::string_view::npos || mark < 2) return false;
    const std::string_view tail = name.substr(mark + TEMPORARY_MARK.size());
    const std::size_t dash = tail.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == tail.size()) return false;
    const auto digits = [](std::string_view part) {
        for (char c : part)
            if (c < '0' || c > '9') return false;
        return true;
    };
    return digits(tail.substr(0, dash)) && digits(tail.substr(dash + 1));
}

// A name in the same folder that nobody else uses; opened exclusively.
std::pair<FileDescriptor, std::filesystem::path> create_temporary_beside(const std::filesystem::path& path,
                                                                         mode_t mode) {
    // The process-wide counter together with the pid keeps names apart across threads and
    // processes; a collision only moves on to the next number.
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path folder = path.parent_path();
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::filesystem::path temporary =
            folder / ("." + path.filename().string() + std::string(TEMPORARY_MARK) + std::to_string(::getpid()) +
                      "-" + std::to_string(counter++));
        // O_EXCL never opens an existing file or link at the name. EEXIST tries the next name,
        // other errors are thrown at once, and after 1000 taken names EEXIST is thrown.
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            // The umask may take more away than a private file needs; set the
            // bits exactly.
            if (::fchmod(fd, mode) != 0) {
                const int error = errno;
                ::close(fd);
                ::unlink(temporary.c_str());
                // Errors are reported against the target path, the name the caller knows, not the
                // temporary's.
                throw_errno(error, path);
            }
            return {FileDescriptor(fd), std::move(temporary)};
        }
        if (errno != EEXIST) throw_errno(errno, path);
    }
    throw_errno(EEXIST, path);
}

// Makes a rename durable; a failure here leaves the new file in place, so it
// is not reported.
void sync_folder(const std::filesystem::path& folder) {
    // An empty parent path means the current folder, as for a bare file name.
    const FileDescriptor fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) ::fsync(fd.get());
}

#if defined(__APPLE__)
// The stat time fields have different names on Apple platforms.
timespec access_time(const struct stat& st) { return st.st_atimespec; }
timespec modification_time(const struct stat& st) { return st.st_mtimespec; }
#else
timespec access_time(const struct stat& st) { return st.st_atim; }
timespec modification_time(const struct stat& st) { return st.st_mtim; }
#endif

// Finishes a temporary file and renames it to `target`; removes it on failure.
void finish_temporary(FileDescriptor& fd, const std::filesystem::path& temporary,
                      const std::filesystem::path& target, const std::filesystem::path& reported) {
    // Order matters: fsync makes the bytes durable before the rename points the name at them, and
    // a failed close counts as an error because it can mean lost data.
    int error = ::fsync(fd.get()) == 0 ? 0 : errno;
    const int close_error = fd.close();
    if (error == 0) error = close_error;
    // Only a fully written, closed file is renamed; on any error the temporary is removed and the
    // target keeps its old content.
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        throw_errno(error, reported);
    }
    // Syncing the folder makes the rename itself durable; finish_temporary does not report a
    // failure here.
    sync_folder(target.parent_path());
}

}  // namespace

void make_directories(const std::filesystem::path& folder) {
    // A bare file name has an empty parent, and there is nothing to create.
    if (folder.empty()) return;
    std::error_code error;
    const bool created = std::filesystem::create_directories(folder, error);
    if (error) throw StorageError(error, folder);
    // Only the deepest folder gets 0700, and only when this call created something; folders that
    // already existed keep their modes.
    if (created && ::chmod(folder.c_str(), PRIVATE_FOLDER) != 0) throw_errno(errno, folder);
    // create_directories accepts an existing non-folder on some libraries.
    if (!std::filesystem::is_directory(folder, error))
        throw StorageError(error ? error : std::make_error_code(std::errc::not_a_directory), folder);
}

void write_file_atomically(const std::filesystem::path& path, std::string_view bytes,
                           std::optional<unsigned> new_file_mode) {
    make_directories(path.parent_path());
    // The size is checked before any temporary is made, so an oversized write leaves nothing
    // behind.
    if (bytes.size() > MAX_STORED_FILE_BYTES)
        throw StorageError(std::make_error_code(std::errc::file_too_large), path,
                           "файл стал бы больше 64 МБ — такой программа не записывает");
    auto [fd, temporary] = create_temporary_beside(path, PRIVATE_FILE);
    int error = write_all(fd.get(), bytes);
    struct stat old_file {};
    if (error == 0) {
        // Mode precedence: an existing regular file's bits, else new_file_mode masked to
        // permission bits, else 0600. An existing 0644 file stays 0644 after replacement.
        mode_t mode = new_file_mode ? static_cast<mode_t>(*new_file_mode) & PERMISSION_BITS : PRIVATE_FILE;
        if (::stat(path.c_str(), &old_file) == 0 && S_ISREG(old_file.st_mode)) mode = old_file.st_mode & PERMISSION_BITS;
        // The temporary was created at 0600, so fchmod runs only when another mode is wanted.
        if (mode != PRIVATE_FILE && ::fchmod(fd.get(), mode) != 0) error = errno;
    }
    if (error != 0) {
        (void)fd.close();
        ::unlink(temporary.c_str());
        throw_errno(error, path);
    }
    finish_temporary(fd, temporary, path, path);
}

void append_to_file(const std::filesystem::path& path, std::string_view bytes) {
    // O_NOFOLLOW: a link in place of the log would carry the author's
    // decisions to wherever it points.
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                             PRIVATE_FILE));
    if (fd.valid()) {
        if (::fchmod(fd.get(), PRIVATE_FILE) != 0) throw_errno(errno, path);
    } else if (errno == EEXIST) {
        // O_NONBLOCK makes opening a FIFO with no reader fail instead of waiting.
        fd = FileDescriptor(::open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    }
    if (!fd.valid()) throw_errno(errno, path);
    struct stat before {};
    // The size before the write is the point a torn append is cut back to.
    if (::fstat(fd.get(), &before) != 0) throw_errno(errno, path);
    if (!bytes.empty()) {
        ssize_t written;
        do {
            written = ::write(fd.get(), bytes.data(), bytes.size());
        } while (written < 0 && errno == EINTR);
        // A short write is treated as a full disk; bytes that got in are removed with ftruncate,
        // so the file ends on a whole record.
        if (written < 0 || static_cast<std::size_t>(written) != bytes.size()) {
            const int error = written < 0 ? errno : ENOSPC;
            // A torn record must not stay in the file: cut back to the old end.
            if (written > 0) (void)::ftruncate(fd.get(), before.st_size);
            throw_errno(error, path);
        }
    }
    // An error from close is reported, because it can mean the appended bytes were not stored.
    if (const int error = fd.close(); error != 0) throw_errno(error, path);
}

// Opens before checking the type, so fstat describes the very file read, not whatever the name
// points at later.
std::string read_regular_file(const std::filesystem::path& path, std::uintmax_t limit) {
    // O_NONBLOCK: opening a named pipe must not wait for a writer.
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) throw_errno(errno, path);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) throw_errno(errno, path);
    if (S_ISDIR(info.st_mode)) throw_errno(EISDIR, path);
    if (!S_ISREG(info.st_mode))
        throw StorageError(std::make_error_code(std::errc::invalid_argument), path,
                           "это не обычный файл (устройство, канал или сокет) — такой файл не читается");
    // The limit is shown in whole mebibytes by integer division: a limit of 64 × 1024 × 1024 shows
    // as "64".
    const std::string too_large = "файл больше " + std::to_string(limit / (1024 * 1024)) +
                                  " МБ — такой программа не читает и оставляет как есть";
    if (static_cast<std::uintmax_t>(info.st_size) > limit)
        throw StorageError(std::make_error_code(std::errc::file_too_large), path, too_large);
    std::string bytes;
    // The stat size is only a capacity hint; the loop below reads until end of file whatever that
    // size said.
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 16];
    while (true) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw_errno(errno, path);
        }
        if (got == 0) break;
        // The file may grow while it is read.
        if (bytes.size() + static_cast<std::size_t>(got) > limit)
            throw StorageError(std::make_error_code(std::errc::file_too_large), path, too_large);
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

std::size_t remove_leftover_temporaries(const std::filesystem::path& folder) {
    std::size_t removed = 0;
    std::error_code error;
    // An error while iterating ends the loop quietly; the count covers what was removed until
    // then.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::filesystem::path& name = it->path();
        if (!is_our_temporary_name(name.filename().string())) continue;
        std::error_code status_error;
        if (!it->is_regular_file(status_error) || status_error) continue;
        const auto changed = std::filesystem::last_write_time(name, status_error);
        // PROCESS_START is taken when the program starts, so temporaries this run is still writing
        // are newer and are kept; a file whose time cannot be read is kept too.
        if (status_error || changed >= PROCESS_START) continue;
        if (::unlink(name.c_str()) == 0) ++removed;
    }
    return removed;
}

// Copies the bytes, the permission bits and the access and modification times through a temporary
// beside the destination; ownership is not copied.
void copy_file_with_metadata(const std::filesystem::path& from, const std::filesystem::path& to) {
    // O_NONBLOCK: a named pipe in place of the file must not hang the start.
    const FileDescriptor source(::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!source.valid()) throw_errno(errno, from);
    struct stat info {};
    if (::fstat(source.get(), &info) != 0) throw_errno(errno, from);
    if (S_ISDIR(info.st_mode)) throw_errno(EISDIR, from);
    // Devices, pipes and sockets are refused with EINVAL before any temporary exists.
    if (!S_ISREG(info.st_mode)) throw_errno(EINVAL, from);

    auto [target, temporary] = create_temporary_beside(to, PRIVATE_FILE);
    int error = 0;
    std::string buffer(1 << 16, '\0');
    while (error == 0) {
        const ssize_t got = ::read(source.get(), buffer.data(), buffer.size());
        if (got < 0) {
            // EINTR retries the read; any other error ends the loop with the error set.
            if (errno != EINTR) error = errno;
            continue;
        }
        if (got == 0) break;
        error = write_all(target.get(), std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    }
    // Times last: every write moves the modification time.
    const timespec times[2] = {access_time(info), modification_time(info)};
    // The bits are set last, after the writes, so a read-only source mode cannot stop the copy
    // from being written.
    if (error == 0 && ::fchmod(target.get(), info.st_mode & PERMISSION_BITS) != 0) error = errno;
    if (error == 0 && ::futimens(target.get(), times) != 0) error = errno;
    if (error != 0) {
        (void)target.close();
        ::unlink(temporary.c_str());
        // Read, write and metadata failures are reported against the source path; finish_temporary
        // reports against the destination.
        throw_errno(error, from);
    }
    finish_temporary(target, temporary, to, to);
}

}  // namespace tarvelin
