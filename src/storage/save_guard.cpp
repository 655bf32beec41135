/*
 * Checks what stands in the way of saving over an existing file, and can write bytes straight over
 * a regular file when it cannot be replaced. identity_of and save_hazards both stat the path,
 * following links, and build a FileIdentity from device, inode, nanosecond modification time and
 * size. save_hazards compares that identity with the one the caller kept from the last read or
 * save. write_file_in_place opens, writes, truncates and syncs the file, and throws any failure as
 * a StorageError carrying the errno.
 */
#include "storage/save_guard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "storage/file_io.h"

namespace tarvelin {

namespace {

namespace fs = std::filesystem;

[[noreturn]] void throw_errno(int error, const fs::path& path) {
    throw StorageError(std::error_code(error, std::generic_category()), path);
}

// The time is folded into nanoseconds: 2 s and 5 ns give 2000000005.
FileIdentity identity_from(const struct stat& info) {
#if defined(__APPLE__)
    const timespec modified = info.st_mtimespec;
#else
    const timespec modified = info.st_mtim;
#endif
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::int64_t>(modified.tv_sec) * 1'000'000'000 + modified.tv_nsec,
            static_cast<std::uint64_t>(info.st_size)};
}

}  // namespace

std::optional<FileIdentity> identity_of(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return identity_from(info);
}

SaveHazards save_hazards(const fs::path& path, const std::optional<FileIdentity>& known) {
    SaveHazards hazards;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // A file gone since it was read is simply written anew.
        const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
        // A folder that does not exist (ENOENT) is not reported as unwritable; only a refusal for
        // another reason sets the flag.
        hazards.folder_not_writable = ::access(folder.c_str(), W_OK | X_OK) != 0 && errno != ENOENT;
        return hazards;
    }
    hazards.exists = true;
    hazards.changed_outside = known && identity_from(info) != *known;
    // The bits count for root too: a file the author made read-only stays so.
    hazards.read_only = (info.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
    hazards.hard_linked = S_ISREG(info.st_mode) && info.st_nlink > 1;
    std::error_code error;
    // For a symbolic link, the folder checked is the one the link resolves to, where a replacement
    // would go; if resolving fails, the link's own folder is checked.
    fs::path target = fs::is_symlink(path, error) ? fs::weakly_canonical(path, error) : path;
    if (error) target = path;
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    hazards.folder_not_writable = ::access(folder.c_str(), W_OK | X_OK) != 0;
    return hazards;
}

void write_file_in_place(const fs::path& path, std::string_view bytes) {
    if (bytes.size() > MAX_STORED_FILE_BYTES)
        throw StorageError(std::make_error_code(std::errc::file_too_large), path,
                           "файл стал бы больше 64 МБ — такой программа не записывает");
    // O_NONBLOCK keeps open from waiting on a special file such as a FIFO; anything that is not a
    // regular file is then refused with EINVAL.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw_errno(errno, path);
    int error = 0;
    struct stat info {};
    if (::fstat(fd, &info) != 0) error = errno;
    else if (!S_ISREG(info.st_mode)) error = EINVAL;
    std::string_view rest = bytes;
    // A short write resumes where it stopped, and EINTR retries the same call.
    while (error == 0 && !rest.empty()) {
        const ssize_t written = ::write(fd, rest.data(), rest.size());
        if (written < 0) {
            if (errno != EINTR) error = errno;
            continue;
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    // Truncating after writing cuts off the old tail: a 100-byte file saved with 60 bytes loses
    // bytes 60 to 99.
    if (error == 0 && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) error = errno;
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    // The descriptor is closed even after an earlier error, and that first error is the one
    // thrown.
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) throw_errno(error, path);
}

}  // namespace tarvelin
