// Upper and lower case: the word list, the repetition checks and the fragment
// search compare words whatever their case.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarvelin {

// Full Unicode lower-case mapping (may change the length outside the word class).
[[nodiscard]] std::u32string to_lower(std::u32string_view text);
// Unicode simple case folding of one code point.
[[nodiscard]] char32_t fold_case(char32_t c);
// Index of the first occurrence of needle in haystack from `from`, comparing
// code points by simple case folding; npos when absent or needle is empty.
[[nodiscard]] std::size_t find_case_insensitive(std::u32string_view haystack,
                                                std::u32string_view needle, std::size_t from = 0);

}  // namespace tarvelin
