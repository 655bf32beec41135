// The one module through which every stored JSON file is read and written:
// the word list and the corpus in their indented layout, the decision log in
// its compact one-line form.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "storage/file_io.h"
#include "storage/local_time.h"
#include "storage/store_options.h"

namespace tarvelin {

struct StoredFileRead {
    StoredFileState state = StoredFileState::missing;
    nlohmann::ordered_json value;  // the parsed content when valid
    std::string problem;           // why a damaged or refused file was not used (Russian)
    std::error_code code;          // the failure behind a refused file
};

// Strict read: a file that cannot be read, is not UTF-8, starts with a
// byte-order mark, is not JSON or nests absurdly deep is damaged. A file
// above MAX_STORED_FILE_BYTES, a folder or a special file is refused without
// being read.
[[nodiscard]] StoredFileRead read_json_file(const std::filesystem::path& path);

// Throws StorageError when the read was refused: such a file is left as it is.
void refuse_unusable_file(const StoredFileRead& read, const std::filesystem::path& path);

// Two blanks of indentation, one member or element per line, "[]" and "{}"
// when empty, ": " between name and value, no line feed at the end; strings
// escaped only where JSON requires it, with lower-case hex digits.
[[nodiscard]] std::string to_stored_layout(const nlohmann::ordered_json& value);

// One line without line feed: members and elements separated by ", ",
// names and values by ": ", no other whitespace.
[[nodiscard]] std::string to_compact_line(const nlohmann::ordered_json& value);

// Replaces the file atomically with the stored layout of value.
void write_json_file(const std::filesystem::path& path, const nlohmann::ordered_json& value,
                     std::optional<unsigned> new_file_mode = std::nullopt);

// Renames a damaged file to "{name}.damaged-{local time}" beside it (with
// "-2", "-3", ... when that name is taken) so that overwriting the store
// afterwards loses nothing. Returns the new path; throws StorageError.
std::filesystem::path keep_damaged_file_aside(const std::filesystem::path& path, const LocalDateTime& now);

// The permission bits of a file (to give its successor), nullopt when it
// cannot be examined.
[[nodiscard]] std::optional<unsigned> permission_bits_of(const std::filesystem::path& path);

// A JSON value as a text: a string as itself, anything else as its compact
// JSON form.
[[nodiscard]] std::u32string text_form(const nlohmann::ordered_json& value);

}  // namespace tarvelin
