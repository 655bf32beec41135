/*
 * Works out where the program's data lives and prepares that folder. current_platform and
 * home_directory feed user_data_dir_for. data_paths caches its result together with the stored
 * files' names. executable_path locates bundled resources and a legacy data folder beside the
 * program. initialize_user_data_dir takes the folder's lock, copies legacy files the folder lacks,
 * then writes defaults for any name still free; an existing name, even a link, is never
 * overwritten.
 */
#include "storage/paths.h"

#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif
#if defined(__APPLE__)
#include <mach-o/dyld.h>
#include <cstdint>
#endif

#include "storage/file_io.h"
#include "storage/folder_lock.h"
#include "text/case_mapping.h"
#include "text/utf8.h"

namespace tarvelin {

namespace {

namespace fs = std::filesystem;

// A link counts as present even when its target is missing.
bool exists_no_follow(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    // A name the system cannot tell about counts as present: it is never overwritten.
    if (error && status.type() != fs::file_type::not_found) return true;
    return fs::exists(status);
}

std::string env_text(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// "." and the name lower-cased with blanks as "_": ".tarvelin".
std::string hidden_folder_name(std::string_view app_name) {
    std::u32string name = to_lower(from_utf8(app_name));
    for (char32_t& c : name)
        if (c == U' ') c = U'_';
    return "." + to_utf8(name);
}

}  // namespace

Platform current_platform() {
#if defined(__APPLE__)
    return Platform::macos;
#elif defined(_WIN32)
    return Platform::windows;
#else
    return Platform::other;
#endif
}

fs::path home_directory() {
#if defined(_WIN32)
    std::string home = env_text("USERPROFILE");
    // The HOMEDRIVE and HOMEPATH pair is used only when USERPROFILE is empty and HOMEPATH is set.
    if (home.empty() && !env_text("HOMEPATH").empty()) home = env_text("HOMEDRIVE") + env_text("HOMEPATH");
#else
    std::string home = env_text("HOME");
    if (home.empty()) {
        // Without HOME (a service or a stripped environment), ask the user database.
        struct passwd entry {};
        struct passwd* found = nullptr;
        std::string buffer(16384, '\0');
        // found stays null when the user has no entry. A buffer too small for the entry makes the
        // call fail, leaving home empty so the function throws.
        if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
            home = found->pw_dir;
    }
#endif
    if (home.empty()) throw std::runtime_error("the home directory of the user is unknown");
    return fs::path(home);
}

fs::path user_data_dir_for(Platform platform, const fs::path& home) {
    const std::string app_name(APP_NAME);
    switch (platform) {
        case Platform::macos:
            return home / "Library" / "Application Support" / app_name;
        case Platform::windows:
            return home / "AppData" / "Roaming" / app_name;
        case Platform::other:
            break;
    }
    // Reached only for Platform::other, which uses a hidden folder in the home directory.
    return home / hidden_folder_name(APP_NAME);
}

fs::path get_user_data_dir() { return user_data_dir_for(current_platform(), home_directory()); }

fs::path executable_path() {
#if defined(__APPLE__)
    std::uint32_t size = 0;
    // The first call, with no buffer, only reports the size needed in size.
    _NSGetExecutablePath(nullptr, &size);
    std::string buffer(size, '\0');
    if (_NSGetExecutablePath(buffer.data(), &size) != 0) return {};
    buffer.resize(buffer.find('\0') == std::string::npos ? buffer.size() : buffer.find('\0'));
    std::error_code error;
    // Resolves links in the path; if that fails, the unresolved path is kept.
    fs::path found = fs::weakly_canonical(fs::path(buffer), error);
    return error ? fs::path(buffer) : found;
#elif defined(_WIN32)
    std::wstring buffer(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    // A length equal to the buffer size means the name was cut off, so no path is returned.
    if (length == 0 || length >= buffer.size()) return {};
    buffer.resize(length);
    return fs::path(buffer);
#else
    std::error_code error;
    // Where /proc is absent the result is empty. find_resource and get_legacy_data_dir then find
    // nothing.
    fs::path found = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : found;
#endif
}

std::optional<fs::path> find_resource(std::string_view name) {
    const fs::path executable = executable_path();
    if (executable.empty()) return std::nullopt;
    const fs::path folder = executable.parent_path();
    // A build folder keeps its programs beside share/; an installed tree keeps
    // them in bin/, beside share/.
    for (const fs::path& candidate : {folder / "share" / "tarvelin" / fs::path(name),
                                      folder.parent_path() / "share" / "tarvelin" / fs::path(name)}) {
        std::error_code error;
        // Follows links; an error counts as not found, and the next candidate is tried.
        if (fs::is_regular_file(candidate, error)) return candidate;
    }
    return std::nullopt;
}

fs::path get_legacy_data_dir() {
    const fs::path executable = executable_path();
    if (executable.empty()) return {};
    return executable.parent_path() / "data";
}

DataPaths data_paths_in(const fs::path& data_dir) {
    return {data_dir, data_dir / "user_dictionary.json", data_dir / "author_corpus.json", data_dir / "feedback.jsonl",
            data_dir / "user_stresses.json"};
}

const DataPaths& data_paths() {
    // Computed once, on the first call. If home_directory throws, the exception reaches the caller
    // and the next call tries again.
    static const DataPaths paths = data_paths_in(get_user_data_dir());
    return paths;
}

void migrate_legacy_data(const fs::path& data_dir, const fs::path& legacy_dir, std::ostream& errors) {
    std::error_code error;
    // Without an executable path or a legacy folder there is nothing to migrate.
    if (legacy_dir.empty() || !fs::exists(legacy_dir, error)) return;
    make_directories(data_dir);
    for (const auto& [name, content] : DEFAULT_FILES) {
        const fs::path old_path = legacy_dir / name;
        const fs::path new_path = data_dir / name;
        // Skipped when the old file is absent or the new name is taken by anything, links
        // included.
        if (!fs::exists(old_path, error) || exists_no_follow(new_path)) continue;
        try {
            copy_file_with_metadata(old_path, new_path);
        } catch (const StorageError& failure) {
            errors << "Warning: could not migrate " << old_path.string() << " to " << new_path.string() << ": "
                   << failure.system_text() << '\n';
            errors.flush();
        }
    }
}

void migrate_legacy_data() { migrate_legacy_data(data_paths().data_dir, get_legacy_data_dir(), std::cerr); }

void initialize_user_data_dir(const fs::path& data_dir, const fs::path& legacy_dir, std::ostream& errors,
                              std::chrono::milliseconds lock_wait) {
    make_directories(data_dir);
    // Another program may be preparing the same folder; taking the lock also
    // clears what killed saves left behind.
    const DataFolderLock lock(data_dir, lock_wait);
    // Migration runs before the defaults, so a legacy file takes the place of the default content.
    migrate_legacy_data(data_dir, legacy_dir, errors);
    for (const auto& [name, content] : DEFAULT_FILES) {
        const fs::path path = data_dir / name;
        // Defaults fill only names still free after migration, all under the lock taken above.
        if (!exists_no_follow(path)) write_file_atomically(path, content);
    }
}

void initialize_user_data_dir() { initialize_user_data_dir(data_paths().data_dir, get_legacy_data_dir(), std::cerr); }

}  // namespace tarvelin
