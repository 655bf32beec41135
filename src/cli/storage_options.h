// The options of tarvelin-check that use the author's stored files: the
// personal word list and the author corpus.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "analysis/spelling.h"
#include "storage/store_options.h"

namespace tarvelin::cli {

// Prepares the data folder as the window does at start; false, with the
// reason on `errors`, when that fails.
[[nodiscard]] bool prepare_data_folder(std::ostream& errors);

// Adds a word (UTF-8) to the personal word list and says so on `out`; false,
// with the reason on `errors`, when the word is not UTF-8 or cannot be stored.
[[nodiscard]] bool add_word_to_dictionary(const std::string& word, std::ostream& out, std::ostream& errors);

// Saves the text, stripped, to the author corpus and prints the confirmation
// with its title on `out`; false, with the reason on `errors`, on failure.
[[nodiscard]] bool save_text_to_corpus(const std::u32string& text, std::ostream& out, std::ostream& errors);

// The words of the personal word list in `file`, or in the data folder when
// none is given. Only reads: a missing file is the empty list; a damaged or
// refused one is too, and `errors` says which file and why.
[[nodiscard]] WordSet read_ignored_words(const std::optional<std::filesystem::path>& file, std::ostream& errors);

// The sentence that tells the author a damaged file was kept aside.
[[nodiscard]] std::string set_aside_message(const DamagedFileSetAside& set_aside);

}  // namespace tarvelin::cli
