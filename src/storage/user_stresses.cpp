/*
 * Reads and changes the author's stress list, a JSON file of the form {"stresses": [...]}, by the
 * same rules as the word list: no cached copy, writes only under the data folder lock, and a
 * damaged file kept aside before it is overwritten. read returns the entries in file order,
 * stripped and lower-cased but with their accents kept. form_of drops the acutes to tell which
 * form an entry stands for. change is the one writer behind set_stress and remove_stress: it
 * rebuilds the list with the form's entry replaced in place, appended or dropped, and writes it
 * only when that list differs.
 */
#include "storage/user_stresses.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "text/case_mapping.h"
#include "text/combining.h"
#include "text/lines.h"
#include "text/utf8.h"

namespace tarvelin {

namespace {

using Json = nlohmann::ordered_json;


// Keeps every mark: "Сто́ит" becomes "сто́ит", still accented.
std::u32string normalised(std::u32string_view marked) { return to_lower(strip(marked)); }

}  // namespace

UserStressList::UserStressList(std::filesystem::path path, LocalClock clock, StoreOptions options)
    : path(std::move(path)), clock_(std::move(clock)), options_(std::move(options)) {}

// Erases only U+0301, so "Сто́ит" and "стои́т" share the form "стоит"; grave, breve and diaeresis
// stay in the form.
std::u32string UserStressList::form_of(std::u32string_view marked) {
    std::u32string form = normalised(marked);
    std::erase(form, kCombiningAcute);
    return form;
}

UserStressList::Read UserStressList::read() const {
    StoredFileRead stored = read_json_file(path);
    // Unlike the word list, read never creates the file; change writes it only when there is
    // something to store.
    if (stored.state == StoredFileState::missing) return {};
    if (stored.state != StoredFileState::valid) return {{}, stored.state, stored.problem, stored.code};
    if (!stored.value.is_object()) return {{}, StoredFileState::damaged, "в файле не объект JSON", {}};
    const auto found = stored.value.find("stresses");
    if (found == stored.value.end()) return {{}, StoredFileState::valid, {}, {}};
    // Entries that are not a list of texts may still be the author's work:
    // the file counts as damaged, so that it is kept aside, not overwritten.
    if (!found->is_array() || !std::all_of(found->begin(), found->end(), [](const Json& e) { return e.is_string(); }))
        return {{}, StoredFileState::damaged, "«stresses» в файле не список строк", {}};
    Read loaded;
    loaded.state = StoredFileState::valid;
    for (const Json& element : *found) {
        const std::optional<std::u32string> text = decode_utf8(element.get<std::string>());
        if (!text) continue;  // the JSON reader has refused invalid UTF-8 already
        std::u32string marked = normalised(*text);
        // Entries stay a vector, so two entries of one form are both returned; change keeps only
        // one when it next writes.
        if (!marked.empty()) loaded.marked.push_back(std::move(marked));
    }
    return loaded;
}

bool UserStressList::set_stress(std::u32string_view marked) const { return change(Change::set, marked); }

bool UserStressList::remove_stress(std::u32string_view form) const { return change(Change::remove, form); }

// For remove, given is normalised and stripped of its acutes too, so the caller may pass either
// "стоит" or "сто́ит".
bool UserStressList::change(Change what, std::u32string_view given) const {
    const std::u32string marked = normalised(given);
    const std::u32string form = form_of(marked);
    // A blank or accent-only input has an empty form and returns false before the lock is taken.
    if (form.empty()) return false;
    const DataFolderLock lock(path.parent_path(), options_.lock_wait);
    Read loaded = read();
    if (loaded.state == StoredFileState::refused) throw StorageError(loaded.code, path, loaded.problem);
    std::vector<std::u32string> entries;
    bool changed = false;
    bool placed = false;
    // Example: with ["сто́ит", "до́ма"] and set "стои́т", the first entry has the form "стоит" and
    // differs, so it is replaced in place, giving ["стои́т", "до́ма"] with changed true.
    for (std::u32string& entry : loaded.marked) {
        if (form_of(entry) != form) {
            entries.push_back(std::move(entry));
            continue;
        }
        // The form's entry: replaced in its place, or dropped.
        if (what == Change::set && !placed) {
            // Setting the accent an entry already has leaves changed false, so nothing is written.
            changed = changed || entry != marked;
            entries.push_back(marked);
            placed = true;
        } else {
            // Reached by remove, and by set for a second entry of the same form: that duplicate is
            // dropped and the file rewritten.
            changed = true;
        }
    }
    // A form with no entry yet is appended at the end, after the others in their file order.
    if (what == Change::set && !placed) {
        entries.push_back(marked);
        changed = true;
    }
    // Removing a form that is absent writes nothing, so a damaged file is not set aside then;
    // setting one does write, and the damaged file goes aside.
    if (!changed) return false;
    std::optional<DamagedFileSetAside> set_aside;
    std::optional<unsigned> mode;
    if (loaded.state == StoredFileState::damaged) {
        set_aside = DamagedFileSetAside{keep_damaged_file_aside(path, clock_()), path, loaded.problem};
        mode = permission_bits_of(set_aside->kept_aside);
    }
    Json list = Json::array();
    for (const std::u32string& entry : entries) list.push_back(to_utf8(entry));
    // The rewrite holds only the "stresses" member.
    write_json_file(path, Json{{"stresses", std::move(list)}}, mode);
    // As with the word list, the callback runs only after the write has succeeded.
    if (set_aside && options_.on_set_aside) options_.on_set_aside(*set_aside);
    return true;
}

}  // namespace tarvelin
