#include "storage/draft_store.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "storage/file_io.h"
#include "text/utf8.h"

namespace tarvelin {

DraftStore::DraftStore(std::filesystem::path data_folder)
    : folder_(std::move(data_folder)), path_(folder_ / DRAFT_FILE_NAME) {}

void DraftStore::save(std::u32string_view text, std::chrono::milliseconds lock_wait) {
    if (text.empty()) {
        clear(lock_wait);
        return;
    }
    const DataFolderLock lock(folder_, lock_wait);
    write_file_atomically(path_, to_utf8(text));
}

void DraftStore::clear(std::chrono::milliseconds lock_wait) {
    const DataFolderLock lock(folder_, lock_wait);
    if (::unlink(path_.c_str()) != 0 && errno != ENOENT)
        throw StorageError(std::error_code(errno, std::generic_category()), path_);
}

DraftLoad DraftStore::load() const noexcept {
    DraftLoad result;
    try {
        std::error_code missing;
        if (!std::filesystem::exists(std::filesystem::symlink_status(path_, missing))) return result;
        std::string bytes = read_regular_file(path_);
        // A power cut on some file systems leaves a block of zeros: nothing of the text.
        if (bytes.find('\0') != std::string::npos) {
            result.problem = "черновик повреждён и не восстановлен: " + path_.string();
            return result;
        }
        std::size_t bad = 0;
        if (std::optional<std::u32string> text = decode_utf8(bytes, &bad)) {
            if (!text->empty()) result.text = std::move(*text);
            return result;
        }
        result.text = from_utf8(bytes);
        result.problem = "черновик повреждён: испорченные знаки заменены на «\xEF\xBF\xBD» (" + path_.string() + ")";
    } catch (const StorageError& e) {
        result.text.reset();
        result.problem = "черновик не прочитан: " + e.description() + ": " + path_.string();
    } catch (const std::exception& e) {
        result.text.reset();
        result.problem = std::string("черновик не прочитан: ") + e.what();
    }
    return result;
}

}  // namespace tarvelin
