// What the managers of stored files share in their interfaces: the state of
// a file read, the notice of a damaged file set aside, the lock's wait, the
// StorageError they throw. Apart from json_store.h so that their headers need
// no JSON library.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "storage/file_io.h"
#include "storage/folder_lock.h"

namespace tarvelin {

// refused: a file too large to read, or not a regular file. It is neither
// read nor replaced: writers refuse to touch it (see refuse_unusable_file).
enum class StoredFileState { missing, valid, damaged, refused };

// A damaged file that was renamed so that a new one could take its name.
struct DamagedFileSetAside {
    std::filesystem::path kept_aside;  // where the author's old content now is
    std::filesystem::path new_file;    // the file written in its place
    std::string problem;               // why the old file counted as damaged
};
using SetAsideNotice = std::function<void(const DamagedFileSetAside&)>;

// What the managers of stored files take besides the path and the clock.
struct StoreOptions {
    // How long to wait for another program holding the data folder's lock.
    std::chrono::milliseconds lock_wait = DEFAULT_LOCK_WAIT;
    // Told of every damaged file set aside, after the new file is written.
    SetAsideNotice on_set_aside;
};

}  // namespace tarvelin
