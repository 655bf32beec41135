#include "storage/user_dictionary.h"

#include <utility>

#include "analysis/text_stats.h"
#include "storage/json_store.h"

namespace tarvelin {

namespace {

using Json = nlohmann::ordered_json;

std::u32string normalise(std::u32string_view word) { return to_lower(strip(word)); }

Json words_payload(const WordSet& words) {
    Json list = Json::array();
    for (const std::u32string& word : words) list.push_back(to_utf8(word));
    return Json{{"words", std::move(list)}};
}

}  // namespace

UserDictionaryManager::UserDictionaryManager(std::filesystem::path path, LocalClock clock)
    : path(std::move(path)), clock_(std::move(clock)) {}

WordSet UserDictionaryManager::load_words() const { return load(true).words; }

WordSet UserDictionaryManager::read_words() const { return load(false).words; }

UserDictionaryManager::LoadedWords UserDictionaryManager::load(bool create_missing) const {
    const StoredFileRead stored = read_json_file(path);
    if (stored.state == StoredFileState::missing) {
        if (create_missing) save(words_payload({}));
        return {};
    }
    if (stored.state == StoredFileState::damaged || !stored.value.is_object()) return {{}, true};
    const auto found = stored.value.find("words");
    if (found == stored.value.end()) return {};
    // A "words" member that is not a list may still hold the author's words:
    // treat the file as damaged so that it is kept aside, not overwritten.
    if (!found->is_array()) return {{}, true};
    LoadedWords loaded;
    for (const Json& element : *found) {
        // Elements that are not strings are carried as their JSON text: such
        // a text never equals a Russian word, and nothing is dropped.
        std::u32string word = normalise(text_form(element));
        if (!word.empty()) loaded.words.insert(std::move(word));
    }
    return loaded;
}

bool UserDictionaryManager::add_word(const std::u32string& word) const {
    std::u32string normalised = normalise(word);
    if (normalised.empty()) return false;
    LoadedWords loaded = load(true);
    if (loaded.words.count(normalised)) return false;
    if (loaded.damaged) keep_damaged_file_aside(path, clock_());
    loaded.words.insert(std::move(normalised));
    save(words_payload(loaded.words));
    return true;
}

void UserDictionaryManager::save(const Json& payload) const { write_json_file(path, payload); }

}  // namespace tarvelin
