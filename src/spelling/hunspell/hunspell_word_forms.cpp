#include "spelling/hunspell/hunspell_word_forms.h"

#include <hunspell/hunspell.hxx>

#include <algorithm>
#include <fstream>

#include "spelling/hunspell/hunspell_checker.h"
#include "text/utf8.h"

namespace tarvelin {

namespace {

// The Russian dictionary of Debian is in UTF-8 (SET UTF-8); another
// encoding is refused rather than read wrong.
class HunspellWordForms : public WordForms {
public:
    explicit HunspellWordForms(std::unique_ptr<Hunspell> hunspell) : hunspell_(std::move(hunspell)) {}

    std::vector<std::u32string> stems(const std::u32string& form) override {
        std::vector<std::u32string> out;
        for (const std::string& s : hunspell_->stem(to_utf8(form))) {
            std::u32string stem = from_utf8(s);
            if (std::find(out.begin(), out.end(), stem) == out.end()) out.push_back(std::move(stem));
        }
        return out;
    }

    std::vector<std::u32string> generate(const std::u32string& lemma, const std::u32string& sample,
                                         const std::u32string& sample_lemma) override {
        std::vector<std::u32string> out;
        for (const std::string& s : hunspell_->generate(to_utf8(lemma), to_utf8(sample))) out.push_back(from_utf8(s));
        if (!out.empty()) return out;
        // The Russian dictionary carries no grammatical tags, so generate()
        // gives nothing there; the sample's change of ending is carried over
        // instead (печальный → печальные: грустный → грустные) and kept only
        // when Hunspell knows the result as a form of the lemma.
        std::size_t shared = 0;
        while (shared < sample.size() && shared < sample_lemma.size() && sample[shared] == sample_lemma[shared]) ++shared;
        const std::u32string from = sample_lemma.substr(shared), to = sample.substr(shared);
        if (from.empty() && to.empty()) return {lemma};
        if (from.size() > lemma.size() || !lemma.ends_with(from)) return {};
        const std::u32string made = lemma.substr(0, lemma.size() - from.size()) + to;
        const std::vector<std::u32string> back = stems(made);
        if (std::find(back.begin(), back.end(), lemma) != back.end()) out.push_back(made);
        return out;
    }

private:
    std::unique_ptr<Hunspell> hunspell_;
};

bool readable(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) && static_cast<bool>(std::ifstream(path));
}

}  // namespace

std::unique_ptr<WordForms> hunspell_word_forms(const std::filesystem::path& aff, const std::filesystem::path& dic) {
    if (!readable(aff) || !readable(dic)) return nullptr;
    auto hunspell = std::make_unique<Hunspell>(aff.c_str(), dic.c_str());
    const char* encoding = hunspell->get_dic_encoding();
    const std::string name = encoding != nullptr ? encoding : "";
    if (name != "UTF-8" && name != "utf-8") return nullptr;
    return std::make_unique<HunspellWordForms>(std::move(hunspell));
}

std::unique_ptr<WordForms> russian_word_forms() {
    const std::optional<HunspellDictionary> found = find_hunspell_dictionary(HUNSPELL_RUSSIAN_DICTIONARY, default_hunspell_dirs());
    return found ? hunspell_word_forms(found->aff, found->dic) : nullptr;
}

}  // namespace tarvelin
