/*
 * Keeps the author's saved poems as one JSON array file, read whole on every call and written
 * whole on every change. list() reads through _load(); only when the file is missing does it take
 * the data folder's lock, write "[]" and read again. save_text() and clear() take the lock first,
 * make sure the file exists and load it. A damaged file is kept aside before the new list is
 * written, and is reported through options_.on_set_aside only after that write succeeds. A refused
 * file stops the call with StorageError and is left untouched.
 */
#include "storage/corpus_manager.h"

#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "storage/json_store.h"
#include "text/lines.h"
#include "text/utf8.h"

namespace tarvelin {

namespace {

using Json = nlohmann::ordered_json;

// Reads one member as text through text_form; a missing member gives the fallback, so an object
// without "title" lists as UNTITLED_TITLE and one without "notes" gets an empty string.
std::u32string member_text(const Json& object, const char* name, std::u32string_view fallback = {}) {
    const auto found = object.find(name);
    return found == object.end() ? std::u32string(fallback) : text_form(*found);
}

}  // namespace

CorpusManager::CorpusManager(std::filesystem::path path, LocalClock clock, StoreOptions options)
    : path(std::move(path)), clock_(std::move(clock)), options_(std::move(options)) {}

void CorpusManager::_ensure_file() const {
    make_directories(path.parent_path());
    std::error_code error;
    // symlink_status does not follow links, so a link or any other file at the path counts as
    // present and is not written over; only a truly absent name gets "[]".
    if (std::filesystem::symlink_status(path, error).type() == std::filesystem::file_type::not_found)
        _write_entries({});
}

CorpusListing CorpusManager::_load() const {
    const StoredFileRead stored = read_json_file(path);
    if (stored.state == StoredFileState::missing) return {};
    // Passes state, problem and code through, so a caller of list() can tell a damaged or refused
    // file from an empty corpus.
    if (stored.state != StoredFileState::valid) return {{}, stored.state, stored.problem, stored.code};
    // Well-formed JSON that is not an array counts as damaged, just like unparseable bytes.
    if (!stored.value.is_array()) return {{}, StoredFileState::damaged, "в файле не список JSON", {}};
    CorpusListing loaded;
    loaded.state = StoredFileState::valid;
    for (const Json& element : stored.value) {
        // Elements that are not objects are skipped. The next save writes back only
        // loaded.entries, so such elements are dropped from the file then.
        if (!element.is_object()) continue;
        loaded.entries.push_back(CorpusEntry{member_text(element, "id"), member_text(element, "title", UNTITLED_TITLE),
                                             member_text(element, "created_at"), member_text(element, "text"),
                                             member_text(element, "notes")});
    }
    return loaded;
}

// The state is discarded here: a damaged or refused file looks like an empty corpus.
std::vector<CorpusEntry> CorpusManager::load_entries() const { return list().entries; }

CorpusListing CorpusManager::list() const {
    CorpusListing listing = _load();
    if (listing.state == StoredFileState::missing) {
        // The lock is taken only on this path; the second _load sees whatever another process may
        // have written in the meantime, since _ensure_file writes only when the name is still
        // absent.
        const DataFolderLock lock(path.parent_path(), options_.lock_wait);
        _ensure_file();
        listing = _load();
    }
    return listing;
}

std::optional<DamagedFileSetAside> CorpusManager::_set_aside_if_damaged(const CorpusListing& loaded,
                                                                        const LocalDateTime& now) const {
    // A refused file throws before anything is written, so it stays exactly as it was.
    if (loaded.state == StoredFileState::refused) throw StorageError(loaded.code, path, loaded.problem);
    if (loaded.state != StoredFileState::damaged) return std::nullopt;
    return DamagedFileSetAside{keep_damaged_file_aside(path, now), path, loaded.problem};
}

CorpusEntry CorpusManager::save_text(const std::u32string& text) const {
    const DataFolderLock lock(path.parent_path(), options_.lock_wait);
    _ensure_file();
    CorpusListing loaded = _load();
    const LocalDateTime now = clock_();
    // The id and created_at come from the same clock reading; the title is taken from the text,
    // for example "  \n  Осень  \n…" gives "Осень".
    CorpusEntry entry{iso_local_time_for_names(now), poem_title(text), iso_local_time(now), text, {}};
    const std::optional<DamagedFileSetAside> set_aside = _set_aside_if_damaged(loaded, now);
    loaded.entries.push_back(entry);
    // A replacement for a file kept aside gets that file's permission bits; write_file_atomically
    // uses these bits only when no regular file remains at the path.
    _write_entries(loaded.entries, set_aside ? permission_bits_of(set_aside->kept_aside) : std::nullopt);
    // Called after the write, so a throwing write never reports a set-aside.
    if (set_aside && options_.on_set_aside) options_.on_set_aside(*set_aside);
    return entry;
}

void CorpusManager::clear() const {
    const DataFolderLock lock(path.parent_path(), options_.lock_wait);
    _ensure_file();
    // The entries are discarded, but the load still decides whether the old file is refused
    // (throw) or damaged (kept aside).
    const std::optional<DamagedFileSetAside> set_aside = _set_aside_if_damaged(_load(), clock_());
    _write_entries({}, set_aside ? permission_bits_of(set_aside->kept_aside) : std::nullopt);
    if (set_aside && options_.on_set_aside) options_.on_set_aside(*set_aside);
}

void CorpusManager::_write_entries(const std::vector<CorpusEntry>& entries) const {
    _write_entries(entries, std::nullopt);
}

void CorpusManager::_write_entries(const std::vector<CorpusEntry>& entries,
                                   std::optional<unsigned> new_file_mode) const {
    Json list = Json::array();
    for (const CorpusEntry& entry : entries) {
        list.push_back(Json{{"id", to_utf8(entry.entry_id)},
                            {"title", to_utf8(entry.title)},
                            {"created_at", to_utf8(entry.created_at)},
                            {"text", to_utf8(entry.text)},
                            {"notes", to_utf8(entry.notes)}});
    }
    write_json_file(path, list, new_file_mode);
}

// Counts code points, not bytes, because the text is UTF-32. A 100-character first line keeps its
// first 80, and text of only blank lines gives UNTITLED_TITLE.
std::u32string poem_title(std::u32string_view text) {
    for (std::u32string_view line : split_lines(text)) {
        const std::u32string_view stripped = strip_view(line);
        if (!stripped.empty()) return std::u32string(stripped.substr(0, MAX_TITLE_LENGTH));
    }
    return std::u32string(UNTITLED_TITLE);
}

}  // namespace tarvelin
