/*
 * Reads and updates the author's word list, a JSON file of the form {"words": [...]}, keeping no
 * state between calls beyond the path, clock and options. Every read goes through _load, which
 * turns each element into a stripped, lower-cased word in a WordSet and reports whether the file
 * was valid, missing, damaged or refused. add_word takes the data folder lock, reads again under
 * it and rewrites the whole list. A damaged file is moved aside under a clock-stamped name before
 * being overwritten, the new file takes the kept file's permission bits, and on_set_aside hears of
 * it only after the write.
 */
#include "storage/user_dictionary.h"

#include <utility>

#include "storage/json_store.h"
#include "text/case_mapping.h"
#include "text/lines.h"
#include "text/utf8.h"

namespace tarvelin {

namespace {

using Json = nlohmann::ordered_json;

// Strips before lower-casing, so U" Ёлка " gives U"ёлка"; a blank text gives the empty string,
// which callers treat as no word.
std::u32string normalise(std::u32string_view word) { return to_lower(strip(word)); }

// Writes the words as UTF-8 strings in the set's own iteration order; an empty set gives {"words":
// []}.
Json words_payload(const WordSet& words) {
    Json list = Json::array();
    for (const std::u32string& word : words) list.push_back(to_utf8(word));
    return Json{{"words", std::move(list)}};
}

}  // namespace

UserDictionaryManager::UserDictionaryManager(std::filesystem::path path, LocalClock clock, StoreOptions options)
    : path(std::move(path)), clock_(std::move(clock)), options_(std::move(options)) {}

WordSet UserDictionaryManager::load_words() const { return _load(Missing::create).words; }

WordSet UserDictionaryManager::read_words() const { return _load(Missing::leave).words; }

UserDictionaryManager::WordListRead UserDictionaryManager::read_word_list() const { return _load(Missing::leave); }

UserDictionaryManager::WordListRead UserDictionaryManager::_load(Missing missing) const {
    StoredFileRead stored = read_json_file(path);
    // The first read is made without the lock, so only a missing file in create mode pays for
    // taking it; the second read under the lock sees a file another program made in between and
    // leaves it as it is.
    if (stored.state == StoredFileState::missing && missing == Missing::create) {
        // Another program may create it at the same moment: decide under the lock.
        const DataFolderLock lock(path.parent_path(), options_.lock_wait);
        return _load(Missing::create_locked);
    }
    if (stored.state == StoredFileState::missing) {
        // Only create_locked writes, so the lock is always held here: by the branch above or by
        // add_word. The result still says missing after the empty list is written.
        if (missing == Missing::create_locked) _save(words_payload({}));
        return {};
    }
    // Damaged and refused files pass on their problem and error code with no words, which is how
    // add_word tells a refused file from a damaged one.
    if (stored.state != StoredFileState::valid) return {{}, stored.state, stored.problem, stored.code};
    if (!stored.value.is_object()) return {{}, StoredFileState::damaged, "в файле не объект JSON", {}};
    const auto found = stored.value.find("words");
    // A file with no "words" member reads as a valid empty list; add_word then rewrites it holding
    // only "words".
    if (found == stored.value.end()) return {{}, StoredFileState::valid, {}, {}};
    // A "words" member that is not a list may still hold the author's words:
    // treat the file as damaged so that it is kept aside, not overwritten.
    if (!found->is_array()) return {{}, StoredFileState::damaged, "«words» в файле не список", {}};
    WordListRead loaded;
    loaded.state = StoredFileState::valid;
    for (const Json& element : *found) {
        // Elements that are not strings are carried as their JSON text: such
        // a text never equals a Russian word, and nothing is dropped.
        std::u32string word = normalise(text_form(element));
        // Duplicates after normalising collapse in the set: ["Дом", " дом "] gives the one word
        // "дом". Blank elements are dropped.
        if (!word.empty()) loaded.words.insert(std::move(word));
    }
    return loaded;
}

// Normalises before locking, so a blank word returns false without touching the disk.
bool UserDictionaryManager::add_word(const std::u32string& word) const {
    std::u32string normalised = normalise(word);
    if (normalised.empty()) return false;
    const DataFolderLock lock(path.parent_path(), options_.lock_wait);
    // create_locked writes the empty list for a missing file, which the rewrite below then
    // replaces.
    WordListRead loaded = _load(Missing::create_locked);
    // Only a refused file stops the change; a damaged one reads as empty and is replaced below.
    if (loaded.state == StoredFileState::refused) throw StorageError(loaded.code, path, loaded.problem);
    // An already listed word returns before anything is written, so the file keeps its bytes and
    // its mode.
    if (loaded.words.count(normalised)) return false;
    std::optional<DamagedFileSetAside> set_aside;
    std::optional<unsigned> mode;
    if (loaded.state == StoredFileState::damaged) {
        // The damaged file is kept aside before the write, so its contents survive even if the
        // write then throws.
        set_aside = DamagedFileSetAside{keep_damaged_file_aside(path, clock_()), path, loaded.problem};
        mode = permission_bits_of(set_aside->kept_aside);
    }
    loaded.words.insert(std::move(normalised));
    _save(words_payload(loaded.words), mode);
    // The callback runs only after a successful write; if the write throws, the file has still
    // been set aside, but no one is told.
    if (set_aside && options_.on_set_aside) options_.on_set_aside(*set_aside);
    return true;
}

// Passes new_file_mode on to write_json_file; add_word gives it only when a damaged file was kept
// aside.
void UserDictionaryManager::_save(const Json& payload, std::optional<unsigned> new_file_mode) const {
    write_json_file(path, payload, new_file_mode);
}

}  // namespace tarvelin
