// Reading one line in a metre: the choice of each word's stress that agrees
// best with the metre, and what still disagrees.
#pragma once

#include "verse/verse.h"
#include "verse/words.h"

namespace tarvelin::verse {

[[nodiscard]] LineScan scan_words(const LineWords& words, Metre metre);
// The ordinary reading, without a metre: each word's own stress, function
// monosyllables unstressed except at the line's end.
[[nodiscard]] LineScan plain_scan(const LineWords& words);

}  // namespace tarvelin::verse
