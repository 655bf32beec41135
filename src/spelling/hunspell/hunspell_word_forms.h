// WordForms from the system's Russian Hunspell dictionary.
#pragma once

#include <filesystem>
#include <memory>

#include "analysis/word_forms.h"

namespace tarvelin {

// Null when the dictionary (ru_RU.aff and .dic) is not found or not
// readable. One object serves one thread.
[[nodiscard]] std::unique_ptr<WordForms> hunspell_word_forms(const std::filesystem::path& aff,
                                                             const std::filesystem::path& dic);
// The same from the system's usual dictionary folders.
[[nodiscard]] std::unique_ptr<WordForms> russian_word_forms();

}  // namespace tarvelin
