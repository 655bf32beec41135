// Turns an analysis result into the ordered list of remarks with stable ids.
#pragma once

#include "analysis/records.h"
#include "text/poem.h"

namespace tarvelin {

[[nodiscard]] std::vector<Remark> build_remarks(const AnalysisResult& result);
// The same through the lines of result.text, cut once for the check.
[[nodiscard]] std::vector<Remark> build_remarks(const AnalysisResult& result, const Poem& poem);

// How many suggestions a spelling remark names.
inline constexpr std::size_t SUGGESTIONS_SHOWN = 5;
// The first suggestions joined by ", ", or "вариантов нет": the words after
// "Варианты:" in a spelling remark's message and in the technical table.
[[nodiscard]] std::u32string suggestions_text(const std::vector<std::u32string>& suggestions);

// Where a spelling remark that came without a place stands: the fragment
// itself (case folded, stripped), else its first Russian word as a whole
// word, else the whole first line.
[[nodiscard]] TextSpan locate_fragment(const std::vector<std::u32string_view>& lines,
                                       const std::u32string& fragment);
[[nodiscard]] std::u32string fragment_in_text(const std::u32string& text, const Remark& remark);
Remark& finalize_remark(const std::u32string& text, Remark& remark);

// First 16 lower-case hex digits of the SHA-1 of the UTF-8 bytes.
[[nodiscard]] std::u32string sha1_prefix16(std::u32string_view text);

}  // namespace tarvelin
