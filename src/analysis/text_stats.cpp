#include "analysis/text_stats.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <unicode/uchar.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace tarvelin {

// ------------------------------------------------------- UTF-8 at the edges

std::string to_utf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

namespace {

// Decodes one sequence at bytes[i]; returns its length, or 0 when invalid.
std::size_t decode_one(std::string_view bytes, std::size_t i, char32_t& out) {
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    if (b0 < 0x80) {
        out = b0;
        return 1;
    }
    std::size_t len;
    char32_t cp;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + len > bytes.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(bytes[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    out = cp;
    return len;
}

}  // namespace

std::u32string from_utf8(std::string_view bytes) {
    std::u32string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t c;
        const std::size_t len = decode_one(bytes, i, c);
        if (len == 0) {
            out.push_back(U'\uFFFD');
            ++i;
        } else {
            out.push_back(c);
            i += len;
        }
    }
    return out;
}

std::optional<std::u32string> decode_utf8(std::string_view bytes, std::size_t* error_offset) {
    std::u32string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t c;
        const std::size_t len = decode_one(bytes, i, c);
        if (len == 0) {
            if (error_offset) *error_offset = i;
            return std::nullopt;
        }
        out.push_back(c);
        i += len;
    }
    return out;
}

// ------------------------------------------------------ text conventions

bool is_line_break(char32_t c) {
    return c == U'\n' || c == U'\r' || c == 0x0B || c == 0x0C || c == 0x1C || c == 0x1D ||
           c == 0x1E || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool is_strip_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 ||
           c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

bool is_russian_letter(char32_t c) {
    return (c >= 0x0410 && c <= 0x044F) || c == 0x0401 || c == 0x0451;
}

bool is_word_letter(char32_t c) {
    return is_russian_letter(c) || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}

bool is_vowel(char32_t c) { return VOWELS.find(c) != std::u32string_view::npos; }

std::u32string_view strip_view(std::u32string_view text) {
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && is_strip_space(text[b])) ++b;
    while (e > b && is_strip_space(text[e - 1])) --e;
    return text.substr(b, e - b);
}

std::u32string strip(std::u32string_view text) { return std::u32string(strip_view(text)); }

bool is_blank(std::u32string_view text) { return strip_view(text).empty(); }

std::u32string to_lower(std::u32string_view text) {
    // Fast path for the letters the word classes accept: one to one.
    bool simple = true;
    std::u32string out(text);
    for (char32_t& c : out) {
        if (c < 0x80) {
            if (c >= U'A' && c <= U'Z') c += 0x20;
        } else if (c >= 0x0410 && c <= 0x042F) {
            c += 0x20;
        } else if (c == 0x0401) {
            c = 0x0451;
        } else if (!(c >= 0x0430 && c <= 0x044F) && c != 0x0451) {
            simple = false;
            break;
        }
    }
    if (simple) return out;

    icu::UnicodeString u = icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(text.data()),
                                                         static_cast<int32_t>(text.size()));
    u.toLower(icu::Locale::getRoot());
    std::u32string lowered(static_cast<std::size_t>(u.countChar32()), U'\0');
    UErrorCode status = U_ZERO_ERROR;
    u.toUTF32(reinterpret_cast<UChar32*>(lowered.data()), static_cast<int32_t>(lowered.size()), status);
    return lowered;
}

char32_t fold_case(char32_t c) {
    if (c < 0x80) return (c >= U'A' && c <= U'Z') ? c + 0x20 : c;
    return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
}

std::size_t find_case_insensitive(std::u32string_view haystack, std::u32string_view needle,
                                  std::size_t from) {
    if (needle.empty() || needle.size() > haystack.size()) return std::u32string_view::npos;
    std::u32string folded_needle(needle);
    for (char32_t& c : folded_needle) c = fold_case(c);
    std::u32string folded(haystack);
    for (char32_t& c : folded) c = fold_case(c);
    return folded.find(folded_needle, from);
}

// ---------------------------------------------------------- primitives

std::vector<std::u32string_view> split_lines(std::u32string_view text) {
    std::vector<std::u32string_view> lines;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (!is_line_break(c)) continue;
        lines.push_back(text.substr(begin, i - begin));
        if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
        begin = i + 1;
    }
    // A break at the very end opens no further line.
    if (begin < text.size()) lines.push_back(text.substr(begin));
    return lines;
}

std::vector<NumberedLine> numbered_lines(std::u32string_view text) {
    std::vector<NumberedLine> out;
    int number = 0;
    for (std::u32string_view line : split_lines(text)) out.emplace_back(++number, std::u32string(line));
    return out;
}

std::vector<std::vector<NumberedLine>> split_stanzas(std::u32string_view text) {
    std::vector<std::vector<NumberedLine>> stanzas;
    std::vector<NumberedLine> current;
    int number = 0;
    for (std::u32string_view line : split_lines(text)) {
        ++number;
        std::u32string_view stripped = strip_view(line);
        if (stripped.empty()) {
            if (!current.empty()) stanzas.push_back(std::move(current));
            current.clear();
        } else {
            current.emplace_back(number, std::u32string(stripped));
        }
    }
    if (!current.empty()) stanzas.push_back(std::move(current));
    return stanzas;
}

int count_syllables(std::u32string_view line) {
    int n = 0;
    for (char32_t c : line) n += is_vowel(c) ? 1 : 0;
    return n;
}

namespace {

template <typename Pred>
std::vector<WordRun> runs_of(std::u32string_view text, Pred in_class) {
    std::vector<WordRun> runs;
    std::size_t i = 0;
    while (i < text.size()) {
        if (!in_class(text[i])) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < text.size() && in_class(text[j])) ++j;
        runs.push_back({i, j});
        i = j;
    }
    return runs;
}

std::vector<std::u32string> lowered_runs(std::u32string_view text, const std::vector<WordRun>& runs) {
    std::vector<std::u32string> words;
    words.reserve(runs.size());
    for (const WordRun& r : runs) words.push_back(to_lower(text.substr(r.start, r.end - r.start)));
    return words;
}

}  // namespace

std::vector<WordRun> word_runs(std::u32string_view text) { return runs_of(text, is_word_letter); }

std::vector<WordRun> russian_word_runs(std::u32string_view text) {
    return runs_of(text, is_russian_letter);
}

int count_words(std::u32string_view line) { return static_cast<int>(word_runs(line).size()); }

std::vector<std::u32string> extract_russian_words(std::u32string_view text) {
    return lowered_runs(text, russian_word_runs(text));
}

std::vector<std::u32string> extract_words(std::u32string_view text) {
    return lowered_runs(text, word_runs(text));
}

std::vector<std::u32string> find_repeated_words(std::u32string_view text) {
    const std::vector<std::u32string> words = extract_words(text);
    std::vector<std::u32string> repeated;
    for (std::size_t i = 1; i < words.size(); ++i)
        if (words[i] == words[i - 1]) repeated.push_back(words[i]);
    return repeated;
}

// ------------------------------------------------------------ formatting

std::u32string to_u32(std::string_view ascii) { return std::u32string(ascii.begin(), ascii.end()); }

std::u32string number_text(long long value) { return to_u32(std::to_string(value)); }

std::u32string format_one_decimal(double value, bool explicit_sign) {
    // to_chars rounds the exact binary value to nearest, ties to even.
    char buf[64];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 1);
    std::string s(buf, ptr);
    if (explicit_sign && !s.empty() && s[0] != '-') s.insert(s.begin(), '+');
    return to_u32(s);
}

long long round_half_even(double value) { return static_cast<long long>(std::nearbyint(value)); }

std::u32string TextPosition::key() const {
    return number_text(line) + U"." + (column ? number_text(static_cast<long long>(*column)) : U"end");
}

namespace {

// At most max_digits decimal digits, nothing else.
std::optional<long long> parse_digits(std::u32string_view digits, std::size_t max_digits) {
    if (digits.empty() || digits.size() > max_digits) return std::nullopt;
    long long value = 0;
    for (const char32_t c : digits) {
        if (c < U'0' || c > U'9') return std::nullopt;
        value = value * 10 + static_cast<long long>(c - U'0');
    }
    return value;
}

}  // namespace

std::optional<TextPosition> TextPosition::parse(std::u32string_view key) {
    const std::size_t dot = key.find(U'.');
    if (dot == std::u32string_view::npos) return std::nullopt;
    const std::optional<long long> line = parse_digits(key.substr(0, dot), 9);
    if (!line) return std::nullopt;
    const std::u32string_view column = key.substr(dot + 1);
    if (column == U"end") return TextPosition{static_cast<int>(*line), std::nullopt};
    const std::optional<long long> number = parse_digits(column, 18);
    if (!number) return std::nullopt;
    return TextPosition{static_cast<int>(*line), static_cast<std::size_t>(*number)};
}

std::u32string text_position(int line, std::size_t column) { return TextPosition{line, column}.key(); }

std::u32string text_position_end(int line) { return TextPosition{line, std::nullopt}.key(); }

}  // namespace tarvelin
