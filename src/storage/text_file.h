// The author's own text files: read in whatever charset they came in
// (UTF-8, UTF-16 with a byte-order mark, Windows-1251, KOI8-R), written back
// as UTF-8 without ever leaving a half-written file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tarvelin {

struct DecodedText {
    std::u32string text;   // without a byte-order mark
    std::string encoding;  // for the status line: "UTF-8", "Windows-1251", "KOI8-R", "UTF-16LE"…
};

// Decodes the bytes of a text file: UTF-8 (with or without a byte-order mark)
// as it is, UTF-16 by its byte-order mark, anything else by ICU's charset
// detection, a Cyrillic charset preferred where the detection hesitates.
// nullopt with a Russian reason in `error` for a binary file or bytes no
// charset explains.
[[nodiscard]] std::optional<DecodedText> decode_text(std::string_view bytes, std::string& error);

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
