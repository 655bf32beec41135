// The readers of the stored files on arbitrary bytes: the strict JSON reader,
// the word list and the corpus. Each must answer missing, valid, damaged or
// refused; nothing may crash or escape. A valid file must survive a write and
// a second read unchanged (the stored layout is what the program reads back).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "storage/user_dictionary.h"
#include "storage/corpus_manager.h"
#include "storage/json_store.h"

namespace {

using namespace tarvelin;
namespace fs = std::filesystem;

const fs::path& scratch() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "tarvelin-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        return fs::path(pattern);
    }();
    return folder;
}

void put(const fs::path& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path file = scratch() / "store.json";
    try {
        put(file, data, size);
        const StoredFileRead read = read_json_file(file);
        if (read.state == StoredFileState::valid) {
            write_json_file(file, read.value);
            const StoredFileRead again = read_json_file(file);
            if (again.state != StoredFileState::valid || again.value != read.value) {
                std::fprintf(stderr, "a valid file did not read back as written\n");
                std::abort();
            }
            if (to_stored_layout(again.value) != to_stored_layout(read.value)) std::abort();
            (void)to_compact_line(read.value);
        }
        put(file, data, size);
        (void)UserDictionaryManager(file).read_word_list();
        (void)CorpusManager(file).list();
    } catch (...) {
        std::fprintf(stderr, "an exception escaped a stored-file reader\n");
        std::abort();
    }
    return 0;
}
