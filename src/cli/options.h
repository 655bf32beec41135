// The command line of tarvelin-check: one table of options, read without side
// effects, so that the caller decides what to print and how to exit.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "spelling/spelling_backends.h"

namespace tarvelin::cli {

struct CheckOptions {
    bool json = false;
    SpellingMode spelling = SpellingMode::automatic;
    std::optional<std::string> languagetool_url;
    std::vector<std::string> files;
    std::optional<std::filesystem::path> dictionary;
    // The author's stress list to read instead of the data folder's.
    std::optional<std::filesystem::path> stress_dictionary;
    bool save_to_corpus = false;
    std::vector<std::string> words_to_add;
    bool verse = false;
    // Help while writing: one query instead of the analysis.
    std::optional<std::string> rhymes;    // --rhymes=WORD
    std::optional<int> syllables;         // --syllables=N: rhymes of N syllables only
    std::optional<int> limit;             // --limit=N: at most N rhymes per reading
    std::optional<std::string> synonyms;  // --synonyms=WORD
    std::optional<int> fit_line;          // --fit-line=N: judge the synonyms in line N of FILE
    bool yo = false;                      // --yo: ё where it belongs
    // --help or --version was given: nothing after it is read.
    bool help = false;
    bool version = false;

    [[nodiscard]] bool writing_query() const { return rhymes || synonyms || yo; }
    [[nodiscard]] bool writes_data() const { return save_to_corpus || !words_to_add.empty(); }
};

// The options, or the reason they are wrong (Russian, without the program's
// name).
struct ParsedOptions {
    std::optional<CheckOptions> options;
    std::string error;
};

[[nodiscard]] ParsedOptions parse_check_options(const std::vector<std::string>& args);

extern const char* const CHECK_USAGE;

}  // namespace tarvelin::cli
