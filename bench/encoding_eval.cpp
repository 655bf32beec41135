// Not a benchmark: the charset guess on files named one a line on standard
// input, printed as "path<TAB>encoding<TAB>certain|uncertain" for
// scripts/encoding-eval.
#include <iostream>
#include <string>

#include "storage/file_io.h"
#include "storage/text_file.h"

namespace {

// "-" where the engine does not say (built against an older text_file.h to
// measure the guess before a change).
template <class Decoded>
const char* certainty(const Decoded& decoded) {
    if constexpr (requires { decoded.certain; })
        return decoded.certain ? "certain" : "uncertain";
    else
        return "-";
}

}  // namespace

int main() {
    std::string path;
    while (std::getline(std::cin, path)) {
        std::string error;
        const auto decoded = tarvelin::decode_text(tarvelin::read_regular_file(path), error);
        if (decoded)
            std::cout << path << '\t' << decoded->encoding << '\t' << certainty(*decoded) << '\n';
        else
            std::cout << path << "\terror: " << error << "\t-\n";
    }
}
