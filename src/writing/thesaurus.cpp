/*
 * Finds the Russian thesaurus files in a fixed list of folders, opens them with MyThes after
 * checking that each can be read, and answers lookups by dictionary form. find_russian_thesaurus
 * tries the folders in order and returns the first that holds both files; open_russian throws when
 * none does. Each lookup turns the lemma into UTF-8 and holds the mutex around both the MyThes
 * call and its cleanup. It frees the returned meanings before returning.
 */
#include "writing/thesaurus.h"

#include <cstdio>  // mythes.hxx needs FILE declared first

#include <mythes.hxx>

#include <algorithm>
#include <fstream>

#include "text/utf8.h"

namespace tarvelin::writing {

namespace fs = std::filesystem;

namespace {

constexpr const char* kIndex = "th_ru_RU_v2.idx";
constexpr const char* kData = "th_ru_RU_v2.dat";

bool readable(const fs::path& path) {
    std::error_code ec;
    // Opening a stream on top of the regular-file check also catches a file that exists but cannot
    // be opened. The error_code keeps is_regular_file from throwing.
    return fs::is_regular_file(path, ec) && static_cast<bool>(std::ifstream(path, std::ios::binary));
}

}  // namespace

std::vector<fs::path> default_thesaurus_dirs() {
    // The folders are tried in this order, so an earlier folder holding both files hides any later
    // one.
    return {"/usr/share/mythes", "/usr/local/share/mythes", "/usr/share/myspell/dicts"};
}

std::optional<ThesaurusFiles> find_russian_thesaurus(const std::vector<fs::path>& dirs) {
    for (const fs::path& dir : dirs) {
        ThesaurusFiles files{dir / kIndex, dir / kData};
        std::error_code ec;
        // Both files must sit in the same folder; a folder with only one of them is skipped. A
        // filesystem error makes a file count as absent rather than throwing.
        if (fs::exists(files.index, ec) && fs::exists(files.data, ec)) return files;
    }
    return std::nullopt;
}

Thesaurus::Thesaurus(const ThesaurusFiles& files) {
    // MyThes only prints to standard error when a file is missing: it is checked here first.
    for (const fs::path& file : {files.index, files.data})
        if (!readable(file)) throw ThesaurusError("не удаётся прочитать словарь синонимов: " + file.string());
    mythes_ = std::make_unique<MyThes>(files.index.c_str(), files.data.c_str());
    // A null encoding is taken as an index that MyThes could not read.
    if (mythes_->get_th_encoding() == nullptr) throw ThesaurusError("словарь синонимов повреждён: " + files.index.string());
}

std::unique_ptr<Thesaurus> Thesaurus::open_russian() {
    const std::optional<ThesaurusFiles> files = find_russian_thesaurus(default_thesaurus_dirs());
    if (!files)
        throw ThesaurusError(
            "словарь синонимов не найден (нужен пакет mythes-ru: th_ru_RU_v2.idx и th_ru_RU_v2.dat в /usr/share/mythes)");
    return std::make_unique<Thesaurus>(*files);
}

Thesaurus::~Thesaurus() = default;

std::vector<std::u32string> Thesaurus::synonyms(const std::u32string& lemma) const {
    std::vector<std::u32string> out;
    const std::string key = to_utf8(lemma);
    // An empty key, or one at or past MyThes' word-length limit, is refused before the lock and
    // gives no synonyms.
    if (key.empty() || key.size() >= MAX_WD_LEN) return out;
    std::lock_guard lock(mutex_);
    mentry* meanings = nullptr;
    const int count = mythes_->Lookup(key.c_str(), static_cast<int>(key.size()), &meanings);
    for (int m = 0; m < count; ++m) {
        const std::string_view kind = meanings[m].defn != nullptr ? meanings[m].defn : "";
        // The kind of a meaning begins its definition: «(синоним)», «(сходный
        // термин)», «(связанный термин)», «(антоним)».
        if (!kind.starts_with("(синоним)") && !kind.starts_with("(сходный термин)")) continue;
        for (int s = 0; s < meanings[m].count; ++s) {
            std::optional<std::u32string> word = decode_utf8(meanings[m].psyns[s]);
            // Undecodable or empty entries and the lemma itself are dropped. The linear find keeps
            // only the first occurrence, so a word listed under two meanings appears once, in
            // thesaurus order.
            if (!word || word->empty() || *word == lemma) continue;
            if (std::find(out.begin(), out.end(), *word) == out.end()) out.push_back(std::move(*word));
        }
    }
    // Cleanup runs only when the lookup returned meanings.
    if (count > 0) mythes_->CleanUpAfterLookup(&meanings, count);
    return out;
}

bool Thesaurus::knows(const std::u32string& lemma) const {
    const std::string key = to_utf8(lemma);
    if (key.empty() || key.size() >= MAX_WD_LEN) return false;
    std::lock_guard lock(mutex_);
    mentry* meanings = nullptr;
    const int count = mythes_->Lookup(key.c_str(), static_cast<int>(key.size()), &meanings);
    if (count > 0) mythes_->CleanUpAfterLookup(&meanings, count);
    return count > 0;
}

}  // namespace tarvelin::writing
