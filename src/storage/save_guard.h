// What a save into an existing file of the author's must look at first: has
// another program changed the file since it was read, may it be written at
// all, and can it be replaced whole (temporary file and rename) or only
// written in place.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace tarvelin {

// Which file, and which state of it: the same file changed by another program
// differs in time or size, a file put in its place (an editor's rename, a
// restored copy) in device or inode.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t modified_ns = 0;
    std::uint64_t size = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the file a path names (links followed); nullopt when there
// is none or it cannot be examined.
[[nodiscard]] std::optional<FileIdentity> identity_of(const std::filesystem::path& path);

struct SaveHazards {
    bool exists = false;
    // Not the file, or not the state of it, that was read or last saved.
    bool changed_outside = false;
    // No write permission bit at all, or not writable for this user: the
    // author (or the system) protected it.
    bool read_only = false;
    // Replacing it through a temporary file is impossible (the folder cannot
    // be written) or would cut it off from its other names (hard links).
    bool folder_not_writable = false;
    bool hard_linked = false;
};

// What stands in the way of saving into path. `known`: the identity taken
// when the text was read from or last saved to that file; nullopt when the
// text did not come from it (then nothing counts as changed outside).
[[nodiscard]] SaveHazards save_hazards(const std::filesystem::path& path, const std::optional<FileIdentity>& known);

// Writes the bytes over the file itself (links followed, the inode, its other
// names and its owner kept): written from the start, cut to the new length
// and flushed to disk. Not atomic: for where replacing is impossible, after
// the author agreed. Throws StorageError with a Russian description.
void write_file_in_place(const std::filesystem::path& path, std::string_view bytes);

}  // namespace tarvelin
