// File-system steps of the stored files, each either done whole or reported:
// a replaced file is never half-written, an appended record is never split,
// a migrated file is never half-copied.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace tarvelin {

// Stored files and command-line input larger than this are refused: no
// author's file comes near it, and reading more would cost gigabytes.
inline constexpr std::uintmax_t MAX_STORED_FILE_BYTES = 64ull * 1024 * 1024;

// The reason for a failure as the author reads it: a Russian sentence for the
// common failures (no space, read-only, no permission, not a folder, file too
// large, a link in place of a file) with the system's own text after it in
// parentheses; for any other failure the system's text alone.
[[nodiscard]] std::string failure_reason(const std::error_code& code);

// A failed file-system step. what() is "{description}: {path}".
class StorageError : public std::runtime_error {
public:
    StorageError(std::error_code code, std::filesystem::path path);
    // A failure the system does not describe by itself (a lock timeout, a
    // size limit of ours): `reason` is the whole description.
    StorageError(std::error_code code, std::filesystem::path path, std::string reason);

    [[nodiscard]] const std::error_code& code() const noexcept { return code_; }
    [[nodiscard]] const std::filesystem::path& path() const noexcept { return path_; }
    // The reason, e.g. "путь проходит через файл, а не через папку (Not a directory)".
    [[nodiscard]] const std::string& description() const { return description_; }
    // The system's description alone, e.g. "Not a directory".
    [[nodiscard]] std::string system_text() const { return code_.message(); }

private:
    std::error_code code_;
    std::filesystem::path path_;
    std::string description_;
};

// The bytes of a regular file, at most `limit` of them. A folder, device,
// named pipe or socket is refused without reading (EINVAL / EISDIR), a larger
// file with EFBIG. Throws StorageError with a Russian description; ENOENT
// when the file is missing.
[[nodiscard]] std::string read_regular_file(const std::filesystem::path& path,
                                            std::uintmax_t limit = MAX_STORED_FILE_BYTES);

// Removes temporary files of our own naming (".{name}.tmp-{pid}-{n}") in the
// folder that were last changed before this process started: they are what a
// killed or crashed save left behind. Call it only while holding the folder's
// lock, so that no save in progress loses its file. Returns how many went.
std::size_t remove_leftover_temporaries(const std::filesystem::path& folder);

// Creates the folder with all missing parents; an existing folder is fine.
// A folder it creates is private to the user (0700), whatever the umask.
void make_directories(const std::filesystem::path& folder);

// Replaces the file at path with bytes: a temporary file in the same folder is
// written, flushed to disk and renamed over the old one, so the old content
// stays whole until the new one is complete. Missing parent folders are
// created; a replaced file keeps its permission bits, a new one is private
// (0600) whatever the umask; a symbolic link at path is replaced, never
// written through. Throws StorageError, and
// then the old file is untouched and no temporary file is left behind.
// new_file_mode gives a file that does not exist yet other bits than 0600
// (those of a damaged file it takes the place of).
void write_file_atomically(const std::filesystem::path& path, std::string_view bytes,
                           std::optional<unsigned> new_file_mode = std::nullopt);

// Appends bytes to the file (created when missing) with one write, so that a
// record is never interleaved with another or split; a short write is cut
// back off. A new file is private (0600); a symbolic link at path is refused
// (ELOOP), never followed. Throws StorageError, and then the file is as it was.
void append_to_file(const std::filesystem::path& path, std::string_view bytes);

// Copies a regular file with its content, access and modification times and
// permission bits to `to`, which must not exist. The copy is built under a
// temporary name and renamed into place, so `to` appears only complete.
// Throws StorageError on failure; `from` is never changed.
void copy_file_with_metadata(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace tarvelin
