#include "text/utf8.h"

#include <cstdint>
#include <unicode/utf8.h>

namespace tarvelin {

// ICU's one-code-point macros rather than its UTF-16 converters: they go
// straight between UTF-8 and code points, and a bad sequence stops at the
// byte that starts it, which is the offset the error texts name.

std::string to_utf8(std::u32string_view text) {
    // Counted first, so a long text is not held twice over in a spare buffer.
    std::size_t length = 0;
    // The lengths U8_APPEND_UNSAFE writes, whatever the value.
    for (const char32_t c : text) length += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    std::string out(length, '\0');
    auto* bytes = reinterpret_cast<std::uint8_t*>(out.data());
    std::size_t at = 0;
    for (const char32_t c : text) U8_APPEND_UNSAFE(bytes, at, static_cast<UChar32>(c));
    return out;
}

namespace {

// Decodes bytes into out; at each invalid sequence calls on_bad(offset of its
// first byte, out), which may append to out, and goes on at the offset it
// returns (the end stops decoding).
template <typename OnBad>
void decode(std::string_view bytes, std::u32string& out, OnBad on_bad) {
    const auto* s = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto length = static_cast<std::int64_t>(bytes.size());
    // Room for exactly the code points of valid text: a long text is decoded
    // once and kept for the whole analysis, so no spare capacity rides along.
    std::size_t lead_bytes = 0;
    for (std::int64_t k = 0; k < length; ++k) lead_bytes += (s[k] & 0xC0) != 0x80 ? 1 : 0;
    out.reserve(lead_bytes);
    std::int64_t i = 0;
    while (i < length) {
        if (s[i] < 0x80) {
            out.push_back(s[i++]);
            continue;
        }
        const std::int64_t start = i;
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c < 0) {
            i = on_bad(static_cast<std::size_t>(start), out);
            continue;
        }
        out.push_back(static_cast<char32_t>(c));
    }
}

}  // namespace

std::u32string from_utf8(std::string_view bytes) {
    std::u32string out;
    decode(bytes, out, [](std::size_t offset, std::u32string& decoded) {
        decoded.push_back(U'\uFFFD');
        return static_cast<std::int64_t>(offset + 1);
    });
    return out;
}

std::optional<std::u32string> decode_utf8(std::string_view bytes, std::size_t* error_offset) {
    std::u32string out;
    bool bad = false;
    decode(bytes, out, [&](std::size_t offset, std::u32string&) {
        bad = true;
        if (error_offset) *error_offset = offset;
        return static_cast<std::int64_t>(bytes.size());
    });
    if (bad) return std::nullopt;
    return out;
}

std::u32string to_u32(std::string_view ascii) { return std::u32string(ascii.begin(), ascii.end()); }

}  // namespace tarvelin
