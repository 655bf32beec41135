// Dictionary forms and inflection, as the synonym search needs them. An
// interface, so that the search is tested without a spelling dictionary;
// spelling/hunspell/hunspell_word_forms.h gives the one backed by the Russian Hunspell
// dictionary.
#pragma once

#include <string>
#include <vector>

namespace tarvelin {

class WordForms {
public:
    virtual ~WordForms() = default;
    // The dictionary forms of a lower-case word form (печальные: печальный).
    [[nodiscard]] virtual std::vector<std::u32string> stems(const std::u32string& form) = 0;
    // `lemma` put into the form that `sample` has as a form of `sample_lemma`
    // (грустный like печальные from печальный: грустные); empty when it
    // cannot be made.
    [[nodiscard]] virtual std::vector<std::u32string> generate(const std::u32string& lemma, const std::u32string& sample,
                                                               const std::u32string& sample_lemma) = 0;
};

}  // namespace tarvelin
