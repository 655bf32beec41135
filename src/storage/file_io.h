// File-system steps of the stored files, each either done whole or reported:
// a replaced file is never half-written, an appended record is never split,
// a migrated file is never half-copied.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace tarvelin {

// A failed file-system step. what() is "{system's description}: {path}".
class StorageError : public std::runtime_error {
public:
    StorageError(std::error_code code, std::filesystem::path path);

    [[nodiscard]] const std::error_code& code() const noexcept { return code_; }
    [[nodiscard]] const std::filesystem::path& path() const noexcept { return path_; }
    // The system's description alone, e.g. "Not a directory".
    [[nodiscard]] std::string description() const { return code_.message(); }

private:
    std::error_code code_;
    std::filesystem::path path_;
};

// Creates the folder with all missing parents; an existing folder is fine.
void make_directories(const std::filesystem::path& folder);

// Replaces the file at path with bytes: a temporary file in the same folder is
// written, flushed to disk and renamed over the old one, so the old content
// stays whole until the new one is complete. Missing parent folders are
// created; a replaced file keeps its permission bits. Throws StorageError, and
// then the old file is untouched and no temporary file is left behind.
void write_file_atomically(const std::filesystem::path& path, std::string_view bytes);

// Appends bytes to the file (created when missing) with one write, so that a
// record is never interleaved with another or split; a short write is cut
// back off. Throws StorageError, and then the file is as it was.
void append_to_file(const std::filesystem::path& path, std::string_view bytes);

// Copies a regular file with its content, access and modification times and
// permission bits to `to`, which must not exist. The copy is built under a
// temporary name and renamed into place, so `to` appears only complete.
// Throws StorageError on failure; `from` is never changed.
void copy_file_with_metadata(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace tarvelin
