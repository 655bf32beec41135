/*
 * Reads stored JSON files into a StoredFileRead whose state is missing, refused, damaged or valid.
 * read_json_file checks the bytes in order: no byte-order mark, valid UTF-8, then JSON of bounded
 * depth. It reports every failure as a Russian problem text instead of an exception.
 * refuse_unusable_file turns a refused read into a StorageError for callers that must leave the
 * file alone. Values are written either in the indented stored layout, through
 * write_file_atomically, or as one compact line. A damaged file can be renamed aside first, and
 * permission_bits_of passes an old file's mode on to its replacement.
 */
#include "storage/json_store.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "text/json_depth.h"
#include "text/utf8.h"

namespace tarvelin {

namespace {

using Json = nlohmann::ordered_json;

// With this handler, dump writes invalid UTF-8 inside strings as U+FFFD instead of throwing.
constexpr auto REPLACE_INVALID = Json::error_handler_t::replace;

StoredFileRead damaged(std::string problem) { return {StoredFileState::damaged, {}, std::move(problem), {}}; }

}  // namespace

StoredFileRead read_json_file(const std::filesystem::path& path) {
    std::string bytes;
    try {
        bytes = read_regular_file(path);
    } catch (const StorageError& failure) {
        const std::error_code& code = failure.code();
        // A missing file, or a path that runs through a file, gives the default read, whose state
        // is missing.
        if (code == std::errc::no_such_file_or_directory || code == std::errc::not_a_directory) return {};
        // A too-large file, a special file or a folder is refused and keeps its error code, so
        // refuse_unusable_file can throw with that same code.
        if (code == std::errc::file_too_large || code == std::errc::invalid_argument ||
            code == std::errc::is_a_directory)
            return {StoredFileState::refused, {}, failure.description(), code};
        // Any other read failure, such as a permission error, counts as damaged.
        return damaged(failure.description());
    }
    // The mark is checked before decoding because a byte-order mark is valid UTF-8 and would pass
    // decode_utf8.
    if (bytes.starts_with("\xEF\xBB\xBF")) return damaged("файл начинается с метки порядка байтов (BOM)");
    std::size_t bad_byte = 0;
    if (!decode_utf8(bytes, &bad_byte))
        return damaged("текст не в кодировке UTF-8 (неверный байт на позиции " + std::to_string(bad_byte) + ")");
    try {
        // ordered_json keeps members in file order, so a rewrite does not reorder them.
        return {StoredFileState::valid, parse_json_bounded<Json>(bytes), {}, {}};
    } catch (const JsonTooDeep&) {
        return damaged("вложенность JSON глубже " + std::to_string(MAX_JSON_DEPTH) + " уровней");
    } catch (const Json::parse_error& e) {
        return damaged("это не JSON (ошибка около байта " + std::to_string(e.byte) + ")");
    } catch (const Json::exception&) {
        // For example a number too large for a double.
        return damaged("это не JSON, который программа может прочитать");
    }
}

void refuse_unusable_file(const StoredFileRead& read, const std::filesystem::path& path) {
    if (read.state == StoredFileState::refused) throw StorageError(read.code, path, read.problem);
}

std::optional<unsigned> permission_bits_of(const std::filesystem::path& path) {
    struct stat info {};
    // lstat makes a link, or anything that is not a regular file, give nullopt. 07777 keeps the
    // setuid, setgid and sticky bits along with rwx.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return static_cast<unsigned>(info.st_mode & 07777);
}

std::string to_stored_layout(const Json& value) { return value.dump(2, ' ', false, REPLACE_INVALID); }

// Built by hand because dump(-1) puts no blank after commas and colons. For example {"a":[1,2]}
// becomes {"a": [1, 2]}. Names go through dump so that they are escaped.
std::string to_compact_line(const Json& value) {
    if (value.is_object()) {
        std::string line = "{";
        bool first = true;
        for (const auto& [name, member] : value.items()) {
            if (!first) line += ", ";
            first = false;
            line += Json(name).dump(-1, ' ', false, REPLACE_INVALID);
            line += ": ";
            line += to_compact_line(member);
        }
        return line + "}";
    }
    if (value.is_array()) {
        std::string line = "[";
        bool first = true;
        for (const Json& element : value) {
            if (!first) line += ", ";
            first = false;
            line += to_compact_line(element);
        }
        return line + "]";
    }
    return value.dump(-1, ' ', false, REPLACE_INVALID);
}

void write_json_file(const std::filesystem::path& path, const Json& value, std::optional<unsigned> new_file_mode) {
    write_file_atomically(path, to_stored_layout(value), new_file_mode);
}

std::filesystem::path keep_damaged_file_aside(const std::filesystem::path& path, const LocalDateTime& now) {
    const std::string base = path.filename().string() + ".damaged-" + to_utf8(iso_local_time_for_names(now));
    for (int number = 1;; ++number) {
        // The first try is the bare base name, then base-2, base-3 and so on.
        std::filesystem::path aside = path.parent_path() / (number == 1 ? base : base + "-" + std::to_string(number));
        std::error_code error;
        // symlink_status makes even a dangling link count as a taken name.
        if (std::filesystem::exists(std::filesystem::symlink_status(aside, error))) continue;
        std::filesystem::rename(path, aside, error);
        if (error) throw StorageError(error, path);
        return aside;
    }
}

std::u32string text_form(const Json& value) {
    // A string is taken without quotes; any other value uses its compact dump, for example 42
    // gives "42" and null gives "null".
    return from_utf8(value.is_string() ? value.get_ref<const std::string&>()
                                       : value.dump(-1, ' ', false, REPLACE_INVALID));
}

}  // namespace tarvelin
