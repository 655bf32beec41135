// The texts the benchmarks share: large-2000.txt, copies of it, and the
// first lines of bench/data/large.txt.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "text/lines.h"
#include "text/utf8.h"

namespace tarvelin::bench {

inline std::u32string large_2000() {
    std::ifstream in(std::string(TARVELIN_POEMS_DIR) + "/large-2000.txt", std::ios::binary);
    return from_utf8(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
}

// large-2000.txt `copies` times, one after another: the 1× and 10× texts.
inline std::u32string large_copies(int copies) {
    const std::u32string base = large_2000();
    std::u32string text;
    for (int i = 0; i < copies; ++i) text += base + U"\n";
    return text;
}

// The first `lines` lines of `source` (bench/data/large.txt), from its
// start again after its last line.
inline std::u32string large_lines(const std::filesystem::path& source, int lines) {
    std::ifstream in(source, std::ios::binary);
    const std::u32string decoded =
        from_utf8(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    const std::vector<std::u32string_view> all = split_lines(decoded);
    std::u32string text;
    for (int i = 0; i < lines; ++i) {
        text += all[static_cast<std::size_t>(i) % all.size()];
        text += U'\n';
    }
    return text;
}

// Discards what is written: the benchmarks time building output, not a disk.
class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

}  // namespace tarvelin::bench
