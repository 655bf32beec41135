// UTF-8 at the edges. Inside the engine a text is a std::u32string, one
// element per code point; files, the command line, JSON and the window's
// boundary speak UTF-8.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tarvelin {

[[nodiscard]] std::string to_utf8(std::u32string_view text);
// Decodes UTF-8; each byte that starts no valid sequence becomes one U+FFFD.
// For trusted input only.
[[nodiscard]] std::u32string from_utf8(std::string_view bytes);
// Strict decoding: nullopt on invalid UTF-8, with the offset of the first bad
// byte in *error_offset when given.
[[nodiscard]] std::optional<std::u32string> decode_utf8(std::string_view bytes,
                                                        std::size_t* error_offset = nullptr);
// ASCII text (digits, keys, the library's messages) as code points.
[[nodiscard]] std::u32string to_u32(std::string_view ascii);

}  // namespace tarvelin
