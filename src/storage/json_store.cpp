#include "storage/json_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "analysis/text_stats.h"

namespace tarvelin {

namespace {

using Json = nlohmann::ordered_json;

constexpr auto REPLACE_INVALID = Json::error_handler_t::replace;

struct TooDeep {};

StoredFileRead damaged(std::string problem) { return {StoredFileState::damaged, {}, std::move(problem)}; }

// The whole file, or the errno of the failure.
int read_whole_file(const std::filesystem::path& path, std::string& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    char buffer[1 << 16];
    int error = 0;
    while (true) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            error = errno;
            break;
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return error;
}

}  // namespace

StoredFileRead read_json_file(const std::filesystem::path& path) {
    std::string bytes;
    if (const int error = read_whole_file(path, bytes); error != 0) {
        if (error == ENOENT || error == ENOTDIR) return {};
        return damaged(std::error_code(error, std::generic_category()).message());
    }
    if (bytes.starts_with("\xEF\xBB\xBF")) return damaged("byte-order mark");
    std::size_t bad_byte = 0;
    if (!decode_utf8(bytes, &bad_byte)) return damaged("invalid UTF-8 at byte " + std::to_string(bad_byte));
    // depth counts the containers around the event: an opening bracket at
    // depth d starts container number d + 1.
    const Json::parser_callback_t refuse_deep = [](int depth, Json::parse_event_t event, Json&) {
        const bool opens = event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
        if (opens && depth >= MAX_STORED_JSON_DEPTH) throw TooDeep{};
        return true;
    };
    try {
        return {StoredFileState::valid, Json::parse(bytes, refuse_deep), {}};
    } catch (const TooDeep&) {
        return damaged("nested deeper than " + std::to_string(MAX_STORED_JSON_DEPTH) + " levels");
    } catch (const Json::exception& e) {
        return damaged(e.what());
    }
}

std::string to_stored_layout(const Json& value) { return value.dump(2, ' ', false, REPLACE_INVALID); }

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

void write_json_file(const std::filesystem::path& path, const Json& value) {
    write_file_atomically(path, to_stored_layout(value));
}

std::filesystem::path keep_damaged_file_aside(const std::filesystem::path& path, const LocalDateTime& now) {
    const std::string base = path.filename().string() + ".damaged-" + to_utf8(iso_local_time_for_names(now));
    for (int number = 1;; ++number) {
        std::filesystem::path aside = path.parent_path() / (number == 1 ? base : base + "-" + std::to_string(number));
        std::error_code error;
        if (std::filesystem::exists(std::filesystem::symlink_status(aside, error))) continue;
        std::filesystem::rename(path, aside, error);
        if (error) throw StorageError(error, path);
        return aside;
    }
}

std::u32string text_form(const Json& value) {
    return from_utf8(value.is_string() ? value.get_ref<const std::string&>()
                                       : value.dump(-1, ' ', false, REPLACE_INVALID));
}

}  // namespace tarvelin
