#include "storage/corpus_manager.h"

#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "analysis/text_stats.h"
#include "storage/json_store.h"

namespace tarvelin {

namespace {

using Json = nlohmann::ordered_json;

std::u32string member_text(const Json& object, const char* name, std::u32string_view fallback = {}) {
    const auto found = object.find(name);
    return found == object.end() ? std::u32string(fallback) : text_form(*found);
}

}  // namespace

CorpusManager::CorpusManager(std::filesystem::path path, LocalClock clock)
    : path(std::move(path)), clock_(std::move(clock)) {}

void CorpusManager::ensure_file() const {
    make_directories(path.parent_path());
    std::error_code error;
    if (std::filesystem::status(path, error).type() == std::filesystem::file_type::not_found) write_entries({});
}

CorpusManager::LoadedEntries CorpusManager::load() const {
    ensure_file();
    const StoredFileRead stored = read_json_file(path);
    if (stored.state == StoredFileState::missing) return {};
    if (stored.state == StoredFileState::damaged || !stored.value.is_array()) return {{}, true};
    LoadedEntries loaded;
    for (const Json& element : stored.value) {
        if (!element.is_object()) continue;
        loaded.entries.push_back(CorpusEntry{member_text(element, "id"), member_text(element, "title", UNTITLED_TITLE),
                                             member_text(element, "created_at"), member_text(element, "text"),
                                             member_text(element, "notes")});
    }
    return loaded;
}

std::vector<CorpusEntry> CorpusManager::load_entries() const { return load().entries; }

CorpusEntry CorpusManager::save_text(const std::u32string& text) const {
    LoadedEntries loaded = load();
    const LocalDateTime now = clock_();
    CorpusEntry entry{iso_local_time_for_names(now), poem_title(text), iso_local_time(now), text, {}};
    if (loaded.damaged) keep_damaged_file_aside(path, now);
    loaded.entries.push_back(entry);
    write_entries(loaded.entries);
    return entry;
}

void CorpusManager::clear() const {
    if (load().damaged) keep_damaged_file_aside(path, clock_());
    write_entries({});
}

void CorpusManager::write_entries(const std::vector<CorpusEntry>& entries) const {
    Json list = Json::array();
    for (const CorpusEntry& entry : entries) {
        list.push_back(Json{{"id", to_utf8(entry.entry_id)},
                            {"title", to_utf8(entry.title)},
                            {"created_at", to_utf8(entry.created_at)},
                            {"text", to_utf8(entry.text)},
                            {"notes", to_utf8(entry.notes)}});
    }
    write_json_file(path, list);
}

std::u32string poem_title(std::u32string_view text) {
    for (std::u32string_view line : split_lines(text)) {
        const std::u32string_view stripped = strip_view(line);
        if (!stripped.empty()) return std::u32string(stripped.substr(0, MAX_TITLE_LENGTH));
    }
    return std::u32string(UNTITLED_TITLE);
}

}  // namespace tarvelin
