// The verse analysis as the author reads it and as tarvelin-check --json prints it.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <functional>
#include <string>
#include <string_view>

#include "verse/verse.h"

namespace tarvelin::verse {

[[nodiscard]] nlohmann::ordered_json verse_to_json(const VerseAnalysis& analysis);
// The parts of verse_to_json, for a writer that streams a long poem's lines
// instead of holding the whole tree: the members before "lines" (metre,
// name, feet, fit), then one element of "lines", "stanzas" and "rhymes".
[[nodiscard]] nlohmann::ordered_json verse_head_to_json(const VerseAnalysis& analysis);
[[nodiscard]] nlohmann::ordered_json verse_line_to_json(const VerseLine& line);
[[nodiscard]] nlohmann::ordered_json verse_stanza_to_json(const VerseStanza& stanza);
[[nodiscard]] nlohmann::ordered_json rhyme_pair_to_json(const RhymePair& pair);
// Each verse line with its stresses marked, its scheme, feet and rhyme; the
// summary; the breaks of the metre.
[[nodiscard]] std::u32string verse_text(const VerseAnalysis& analysis);
// The same text handed to `write` in pieces (a line of the table, the summary,
// a break), so that a long poem's view is never held whole.
void write_verse_text(const VerseAnalysis& analysis, const std::function<void(std::u32string_view)>& write);
// «Ямб 4-стопный · рифмовка AbAb · в метре 92 % строк»
[[nodiscard]] std::u32string verse_summary(const VerseAnalysis& analysis);

}  // namespace tarvelin::verse
