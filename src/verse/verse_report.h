// The verse analysis as the author reads it and as tarvelin-check --json prints it.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "verse/verse.h"

namespace tarvelin::verse {

[[nodiscard]] nlohmann::ordered_json verse_to_json(const VerseAnalysis& analysis);
// Each verse line with its stresses marked, its scheme, feet and rhyme; the
// summary; the breaks of the metre.
[[nodiscard]] std::u32string verse_text(const VerseAnalysis& analysis);
// «Ямб 4-стопный · рифмовка AbAb · в метре 92 % строк»
[[nodiscard]] std::u32string verse_summary(const VerseAnalysis& analysis);

}  // namespace tarvelin::verse
