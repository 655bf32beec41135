// tarvelin-check's help while writing: --rhymes, --synonyms (with
// --fit-line) and --yo, in text and JSON.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "cli/options.h"
#include "verse/stress_lexicon.h"

namespace tarvelin::cli {

// The text of a file ("-": standard input) ready for analysis, or nullopt
// after a message on standard error.
using TextReader = std::function<std::optional<std::u32string>(const std::string& file)>;

// Runs the query the options ask for; the exit status.
[[nodiscard]] int run_writing_query(const CheckOptions& options, const verse::StressLexicon& lexicon,
                                    const TextReader& read_text);

}  // namespace tarvelin::cli
