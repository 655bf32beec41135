// The author's own text files: read in whatever charset they came in
// (UTF-8, UTF-16 with a byte-order mark, Windows-1251, KOI8-R, CP866,
// ISO-8859-5, Mac-Cyrillic), written back as UTF-8 without ever leaving a
// half-written file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvelin {

struct DecodedText {
    std::u32string text;   // without a byte-order mark
    std::string encoding;  // for the status line: "UTF-8", "Windows-1251", "KOI8-R", "UTF-16LE"…
    // False when the encoding was guessed without a clear lead over another
    // reading of the same bytes: the author should look and may choose.
    bool certain = true;
    // Other encodings that read the bytes as text, the likeliest first.
    std::vector<std::string> alternatives;
};

// The encodings an author can choose from, by the names decode_text gives.
[[nodiscard]] const std::vector<std::string>& text_encodings();

// Decodes the bytes of a text file: UTF-8 (with or without a byte-order mark)
// as it is, UTF-16 by its byte-order mark. Bytes in a single-byte charset are
// decoded in each Cyrillic one and the reading that looks most like Russian
// (pairs of letters as frequent as in Russian verse, words in lower case,
// capitalised or all capitals) wins; a Latin text goes to ICU's detection. A
// short UTF-8 text without a Cyrillic letter that a Cyrillic charset reads as
// Russian words is taken as that charset, not certain. nullopt with a
// Russian reason in `error` for a binary file or bytes no charset explains.
[[nodiscard]] std::optional<DecodedText> decode_text(std::string_view bytes, std::string& error);

// Decodes the bytes in the encoding the author named (one of
// text_encodings(), or another name ICU knows); a byte-order mark of that
// encoding is skipped. nullopt with a Russian reason in `error` for a byte
// the encoding has no character for, or a binary file.
[[nodiscard]] std::optional<std::u32string> decode_text_as(std::string_view bytes, std::string_view encoding,
                                                           std::string& error);

// Reads and decodes a text file of at most MAX_STORED_FILE_BYTES. Throws
// StorageError with a Russian description: the reading failures of
// read_regular_file, and EILSEQ for a binary or undecodable file.
[[nodiscard]] DecodedText read_text_file(const std::filesystem::path& path);

// Writes the text as UTF-8 (no byte-order mark) in place of the file, through
// a temporary file in the same folder that is flushed and renamed, so a
// failure leaves the old file whole. An existing file keeps its permission
// bits; a new one gets the usual bits of a new document (0666 less the
// umask). A symbolic link is written through to the file it names, as an
// editor does. Throws StorageError with a Russian description.
void write_text_file(const std::filesystem::path& path, std::u32string_view text);

}  // namespace tarvelin
