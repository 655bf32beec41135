#include "storage/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <utility>

namespace tarvelin {

StorageError::StorageError(std::error_code code, std::filesystem::path path)
    : std::runtime_error(code.message() + ": " + path.string()), code_(code), path_(std::move(path)) {}

namespace {

[[noreturn]] void throw_errno(int error, const std::filesystem::path& path) {
    throw StorageError(std::error_code(error, std::generic_category()), path);
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor& operator=(FileDescriptor&&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    [[nodiscard]] int get() const { return fd_; }
    [[nodiscard]] bool valid() const { return fd_ >= 0; }
    // Closes now and reports the result: a failed close can mean lost data.
    [[nodiscard]] int close() {
        const int result = ::close(std::exchange(fd_, -1));
        return result == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// Writes all bytes, resuming after short writes; 0 or the errno.
int write_all(int fd, std::string_view bytes) {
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

// A name in the same folder that nobody else uses; opened exclusively.
std::pair<FileDescriptor, std::filesystem::path> create_temporary_beside(const std::filesystem::path& path,
                                                                         mode_t mode) {
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path folder = path.parent_path();
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::filesystem::path temporary =
            folder / ("." + path.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                      std::to_string(counter++));
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) return {FileDescriptor(fd), std::move(temporary)};
        if (errno != EEXIST) throw_errno(errno, path);
    }
    throw_errno(EEXIST, path);
}

// Makes a rename durable; a failure here leaves the new file in place, so it
// is not reported.
void sync_folder(const std::filesystem::path& folder) {
    const FileDescriptor fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) ::fsync(fd.get());
}

#if defined(__APPLE__)
timespec access_time(const struct stat& st) { return st.st_atimespec; }
timespec modification_time(const struct stat& st) { return st.st_mtimespec; }
#else
timespec access_time(const struct stat& st) { return st.st_atim; }
timespec modification_time(const struct stat& st) { return st.st_mtim; }
#endif

// Finishes a temporary file and renames it to `target`; removes it on failure.
void finish_temporary(FileDescriptor& fd, const std::filesystem::path& temporary,
                      const std::filesystem::path& target, const std::filesystem::path& reported) {
    int error = ::fsync(fd.get()) == 0 ? 0 : errno;
    const int close_error = fd.close();
    if (error == 0) error = close_error;
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        throw_errno(error, reported);
    }
    sync_folder(target.parent_path());
}

}  // namespace

void make_directories(const std::filesystem::path& folder) {
    if (folder.empty()) return;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) throw StorageError(error, folder);
    // create_directories accepts an existing non-folder on some libraries.
    if (!std::filesystem::is_directory(folder, error))
        throw StorageError(error ? error : std::make_error_code(std::errc::not_a_directory), folder);
}

void write_file_atomically(const std::filesystem::path& path, std::string_view bytes) {
    make_directories(path.parent_path());
    auto [fd, temporary] = create_temporary_beside(path, 0666);
    int error = write_all(fd.get(), bytes);
    struct stat old_file {};
    if (error == 0 && ::stat(path.c_str(), &old_file) == 0 && S_ISREG(old_file.st_mode) &&
        ::fchmod(fd.get(), old_file.st_mode & PERMISSION_BITS) != 0)
        error = errno;
    if (error != 0) {
        (void)fd.close();
        ::unlink(temporary.c_str());
        throw_errno(error, path);
    }
    finish_temporary(fd, temporary, path, path);
}

void append_to_file(const std::filesystem::path& path, std::string_view bytes) {
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
    if (!fd.valid()) throw_errno(errno, path);
    struct stat before {};
    if (::fstat(fd.get(), &before) != 0) throw_errno(errno, path);
    if (!bytes.empty()) {
        ssize_t written;
        do {
            written = ::write(fd.get(), bytes.data(), bytes.size());
        } while (written < 0 && errno == EINTR);
        if (written < 0 || static_cast<std::size_t>(written) != bytes.size()) {
            const int error = written < 0 ? errno : ENOSPC;
            // A torn record must not stay in the file: cut back to the old end.
            if (written > 0) (void)::ftruncate(fd.get(), before.st_size);
            throw_errno(error, path);
        }
    }
    if (const int error = fd.close(); error != 0) throw_errno(error, path);
}

void copy_file_with_metadata(const std::filesystem::path& from, const std::filesystem::path& to) {
    // O_NONBLOCK: a named pipe in place of the file must not hang the start.
    const FileDescriptor source(::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!source.valid()) throw_errno(errno, from);
    struct stat info {};
    if (::fstat(source.get(), &info) != 0) throw_errno(errno, from);
    if (S_ISDIR(info.st_mode)) throw_errno(EISDIR, from);
    if (!S_ISREG(info.st_mode)) throw_errno(EINVAL, from);

    auto [target, temporary] = create_temporary_beside(to, 0600);
    int error = 0;
    std::string buffer(1 << 16, '\0');
    while (error == 0) {
        const ssize_t got = ::read(source.get(), buffer.data(), buffer.size());
        if (got < 0) {
            if (errno != EINTR) error = errno;
            continue;
        }
        if (got == 0) break;
        error = write_all(target.get(), std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    }
    // Times last: every write moves the modification time.
    const timespec times[2] = {access_time(info), modification_time(info)};
    if (error == 0 && ::fchmod(target.get(), info.st_mode & PERMISSION_BITS) != 0) error = errno;
    if (error == 0 && ::futimens(target.get(), times) != 0) error = errno;
    if (error != 0) {
        (void)target.close();
        ::unlink(temporary.c_str());
        throw_errno(error, from);
    }
    finish_temporary(target, temporary, to, to);
}

}  // namespace tarvelin
