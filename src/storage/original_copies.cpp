/*
 * Saves the author's original bytes once in a given folder, under the file's name plus the time.
 * It takes the first such name that is not already in use.
 */
#include "storage/original_copies.h"

#include <string>
#include <system_error>

#include "storage/file_io.h"
#include "text/utf8.h"

namespace tarvelin {

std::filesystem::path keep_original_copy(const std::filesystem::path& folder, const std::filesystem::path& file_name,
                                         std::string_view bytes, const LocalDateTime& time) {
    make_directories(folder);
    // Only the last component of file_name is used, so a full path contributes just its name.
    const std::string stem = file_name.filename().string() + "-" + to_utf8(iso_local_time_for_names(time));
    for (int n = 1;; ++n) {
        const std::filesystem::path copy = folder / (n == 1 ? stem : stem + "-" + std::to_string(n));
        std::error_code error;
        // A link, even a dangling one, counts as taken. The tries are stem, stem-2, stem-3 and so
        // on.
        if (std::filesystem::exists(std::filesystem::symlink_status(copy, error))) continue;
        write_file_atomically(copy, bytes);
        return copy;
    }
}

}  // namespace tarvelin
