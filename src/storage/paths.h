// Where the program keeps its three files per user, what they hold on the
// first run, and how files of an older installation are carried over.
#pragma once

#include <array>
#include <chrono>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string_view>
#include <utility>

#include "storage/folder_lock.h"

namespace tarvelin {

inline constexpr std::string_view APP_NAME = "Tarvelin";

// File name and first-run content, in the order of migration and creation.
// Each content is what the owning manager itself writes for an empty store.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 3> DEFAULT_FILES{{
    {"user_dictionary.json", "{\n  \"words\": []\n}"},
    {"author_corpus.json", "[]"},
    {"feedback.jsonl", ""},
}};

enum class Platform { macos, windows, other };

[[nodiscard]] Platform current_platform();
// The user's home directory; throws std::runtime_error when there is none.
[[nodiscard]] std::filesystem::path home_directory();
// The data folder for a platform and home directory.
[[nodiscard]] std::filesystem::path user_data_dir_for(Platform platform, const std::filesystem::path& home);

// The data folder of the running platform. Touches nothing on disk.
[[nodiscard]] std::filesystem::path get_user_data_dir();

// The running program's executable; empty when it cannot be found.
[[nodiscard]] std::filesystem::path executable_path();

// A file the program ships (for example the stress lexicon): looked up in
// share/tarvelin beside the executable (a build folder), then in
// ../share/tarvelin (an installed tree). nullopt when it is in neither.
[[nodiscard]] std::optional<std::filesystem::path> find_resource(std::string_view name);

// The folder "data" next to the running program's executable, where older
// installations kept the three files; empty when the executable's location
// cannot be found.
[[nodiscard]] std::filesystem::path get_legacy_data_dir();

struct DataPaths {
    std::filesystem::path data_dir;
    std::filesystem::path user_dictionary;
    std::filesystem::path corpus;
    std::filesystem::path feedback_log;
    // The personal stress list: made at the author's first stress, never at start.
    std::filesystem::path user_stresses;
};

// The data folder and the three file paths, computed at the first call and
// the same for the rest of the run.
[[nodiscard]] const DataPaths& data_paths();
// The paths for a given data folder.
[[nodiscard]] DataPaths data_paths_in(const std::filesystem::path& data_dir);

// Prepares the data folder: creates it, migrates old files, then writes the
// first-run content of every file that does not exist. Throws StorageError
// when the folder cannot be created or a first-run file cannot be written.
void initialize_user_data_dir();
// The preparation runs under the data folder's lock (see folder_lock.h), which
// removes temporary files killed saves left; a folder it creates is private.
void initialize_user_data_dir(const std::filesystem::path& data_dir, const std::filesystem::path& legacy_dir,
                              std::ostream& errors, std::chrono::milliseconds lock_wait = DEFAULT_LOCK_WAIT);

// Copies each file of DEFAULT_FILES that exists in the old folder and not in
// the data folder, with its times and permission bits. A failed copy is
// reported as one warning line on `errors` and the next file is tried.
void migrate_legacy_data();
void migrate_legacy_data(const std::filesystem::path& data_dir, const std::filesystem::path& legacy_dir,
                         std::ostream& errors);

}  // namespace tarvelin
