// The texts the benchmarks share: large-2000.txt and copies of it.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

#include "analysis/text_stats.h"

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

// Discards what is written: the benchmarks time building output, not a disk.
class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

}  // namespace tarvelin::bench
