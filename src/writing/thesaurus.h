// The Russian thesaurus (Debian's mythes-ru, read with MyThes): the
// synonyms of a word's dictionary form.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class MyThes;

namespace tarvelin::writing {

// A thesaurus that cannot be read; what() is Russian, for the author.
class ThesaurusError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ThesaurusFiles {
    std::filesystem::path index, data;  // th_ru_RU_v2.idx and .dat
};

// Where Debian and a local installation put the Russian thesaurus.
[[nodiscard]] std::vector<std::filesystem::path> default_thesaurus_dirs();
// The first folder holding both files; nullopt when none does.
[[nodiscard]] std::optional<ThesaurusFiles> find_russian_thesaurus(const std::vector<std::filesystem::path>& dirs);

class Thesaurus {
public:
    // Throws ThesaurusError when the files are missing or unreadable.
    explicit Thesaurus(const ThesaurusFiles& files);
    // The Russian thesaurus of the system; throws ThesaurusError, naming the
    // package to install, when it is not there.
    static std::unique_ptr<Thesaurus> open_russian();
    ~Thesaurus();
    Thesaurus(const Thesaurus&) = delete;
    Thesaurus& operator=(const Thesaurus&) = delete;

    // Synonyms and near synonyms of a lower-case dictionary form, each once,
    // in the thesaurus' order (antonyms and merely related words left out);
    // empty when the word is not in it. Safe from several threads.
    [[nodiscard]] std::vector<std::u32string> synonyms(const std::u32string& lemma) const;
    [[nodiscard]] bool knows(const std::u32string& lemma) const;

private:
    std::unique_ptr<MyThes> mythes_;
    mutable std::mutex mutex_;  // MyThes reads its data file through one FILE
};

}  // namespace tarvelin::writing
