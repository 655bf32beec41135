
/*
 * Tests where the data folder lives on each platform and that the data paths are fixed once per
 * run. They also check which first-run bytes the three stores get and how initialize_user_data_dir
 * combines copying from the legacy folder beside the executable with creating missing files. In
 * the cases shown, a file already in the data folder is left untouched, and a legacy file is
 * copied only when the data folder lacks it. A failed copy becomes a warning on the given stream
 * and initialisation carries on, while a folder or first-run file that cannot be written escapes
 * as StorageError.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "storage/corpus_manager.h"
#include "storage/decision_log.h"
#include "storage/file_io.h"
#include "storage/paths.h"
#include "storage/user_dictionary.h"
#include "storage_test_support.h"

namespace tarvelin {
namespace {

namespace fs = std::filesystem;
using namespace tarvelin::testing;

// The file names in alphabetical order, matching how the listings are compared; any extra or
// temporary file breaks the match.
const std::vector<std::string> THREE_FILES{"author_corpus.json", "feedback.jsonl", "user_dictionary.json"};

// Looks up a file's first-run bytes in DEFAULT_FILES by name. An unknown name throws logic_error,
// so a misspelt name fails the test instead of comparing against nothing.
std::string first_run_content(std::string_view name) {
    for (const auto& [file, content] : DEFAULT_FILES)
        if (file == name) return std::string(content);
    throw std::logic_error("no such default file");
}

// ------------------------------------------------------------- locations

TEST(DataFolder, PerPlatformFromHome) {
    // Each platform's folder is derived only from the given home, so every mapping can be checked
    // on any system.
    const fs::path home = "/home/poet";
    EXPECT_EQ(user_data_dir_for(Platform::macos, home), "/home/poet/Library/Application Support/Tarvelin");
    EXPECT_EQ(user_data_dir_for(Platform::windows, home), "/home/poet/AppData/Roaming/Tarvelin");
    EXPECT_EQ(user_data_dir_for(Platform::other, home), "/home/poet/.tarvelin");
}

TEST(DataFolder, ThisSystemUsesHiddenFolderInHome) {
    // HOME is switched for the call and restored, or unset if it was unset, before any assertion
    // runs, so a failing check cannot leave the environment changed for later tests.
    const char* saved = std::getenv("HOME");
    const std::optional<std::string> old_home = saved ? std::optional<std::string>(saved) : std::nullopt;
    ::setenv("HOME", "/tmp/some home", 1);
    const fs::path folder = get_user_data_dir();
    if (old_home) ::setenv("HOME", old_home->c_str(), 1);
    else ::unsetenv("HOME");
    EXPECT_EQ(current_platform(), Platform::other);
    EXPECT_EQ(folder, "/tmp/some home/.tarvelin");
}

TEST(DataFolder, PathsAreFixedOncePerRun) {
    const DataPaths& first = data_paths();
    // The same object comes back on every call, and all three file paths sit directly in its
    // data_dir.
    EXPECT_EQ(&first, &data_paths());
    EXPECT_EQ(first.user_dictionary, first.data_dir / "user_dictionary.json");
    EXPECT_EQ(first.corpus, first.data_dir / "author_corpus.json");
    EXPECT_EQ(first.feedback_log, first.data_dir / "feedback.jsonl");
}

TEST(LegacyFolder, IsDataFolderBesideTheExecutable) {
    // The test programs are built into the build folder.
    EXPECT_EQ(fs::weakly_canonical(get_legacy_data_dir()), fs::weakly_canonical(fs::path(TARVELIN_BUILD_DIR) / "data"));
}

// ------------------------------------------------------- first-run content

TEST(DefaultFiles, AreWhatTheManagersWriteForAnEmptyStore) {
    // Each manager runs against an empty folder, so its output can be compared byte for byte with
    // DEFAULT_FILES and the two cannot drift apart.
    ScratchDir scratch;
    (void)UserDictionaryManager(scratch / "user_dictionary.json").load_words();
    CorpusManager(scratch / "author_corpus.json").clear();
    DecisionLog(scratch / "feedback.jsonl").ensure_file();
    // The order is fixed: dictionary, corpus, then log. The dictionary default is 17 bytes.
    ASSERT_EQ(DEFAULT_FILES.size(), 3u);
    EXPECT_EQ(DEFAULT_FILES[0].first, "user_dictionary.json");
    EXPECT_EQ(DEFAULT_FILES[1].first, "author_corpus.json");
    EXPECT_EQ(DEFAULT_FILES[2].first, "feedback.jsonl");
    EXPECT_EQ(first_run_content("user_dictionary.json").size(), 17u);
    for (const auto& [name, content] : DEFAULT_FILES) EXPECT_EQ(read_bytes(scratch / name), content) << name;
}

// --------------------------------------------------------- initialisation

class InitializeDataFolder : public ::testing::Test {
protected:
    ScratchDir scratch;
    // Two levels below the scratch root and absent before initialize runs, so each test sees the
    // folder being created.
    fs::path data = scratch / "home" / ".tarvelin";
    // Likewise absent unless a test creates it.
    fs::path legacy = scratch / "install" / "data";
    // Collects the warnings, so tests can require their exact text or silence.
    std::ostringstream errors;

    void initialize() { initialize_user_data_dir(data, legacy, errors); }
};

TEST_F(InitializeDataFolder, FirstRunWritesThreeFilesByteExact) {
    initialize();
    EXPECT_EQ(names_in(data), THREE_FILES);
    for (const auto& [name, content] : DEFAULT_FILES) EXPECT_EQ(read_bytes(data / name), content) << name;
    EXPECT_EQ(errors.str(), "");
}

TEST_F(InitializeDataFolder, SecondRunTouchesNothingAndRecreatesDeletedFile) {
    initialize();
    write_bytes(data / "author_corpus.json", "not even JSON");
    // Setting the time back an hour makes any rewrite visible even where timestamps are coarse.
    const auto written_at = fs::last_write_time(data / "user_dictionary.json") - std::chrono::hours(1);
    fs::last_write_time(data / "user_dictionary.json", written_at);
    fs::remove(data / "feedback.jsonl");

    // The second run must leave the invalid corpus and the dictionary's time alone and recreate
    // only the removed log, empty.
    initialize();

    EXPECT_EQ(read_bytes(data / "author_corpus.json"), "not even JSON");
    EXPECT_EQ(fs::last_write_time(data / "user_dictionary.json"), written_at);
    EXPECT_EQ(read_bytes(data / "feedback.jsonl"), "");
    EXPECT_EQ(names_in(data), THREE_FILES);
}

// A migrated file keeps its bytes, permission bits and both times to the nanosecond, and the
// legacy original remains. The two files absent from the legacy folder get their first-run
// content.
TEST_F(InitializeDataFolder, MigratesFileWithContentTimesAndPermissionBits) {
    fs::create_directories(legacy);
    const std::string corpus = "[\n  {\n    \"id\": \"old\"\n  }\n]";
    write_bytes(legacy / "author_corpus.json", corpus);
    fs::permissions(legacy / "author_corpus.json", fs::perms(0604));
    const timespec times[2] = {{1000000000, 123456789}, {1100000000, 987654321}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (legacy / "author_corpus.json").c_str(), times, 0), 0);

    initialize();

    struct stat copied {};
    ASSERT_EQ(::stat((data / "author_corpus.json").c_str(), &copied), 0);
    EXPECT_EQ(read_bytes(data / "author_corpus.json"), corpus);
    EXPECT_EQ(copied.st_mode & 07777, 0604u);
    EXPECT_EQ(copied.st_atim.tv_sec, 1000000000);
    EXPECT_EQ(copied.st_atim.tv_nsec, 123456789);
    EXPECT_EQ(copied.st_mtim.tv_sec, 1100000000);
    EXPECT_EQ(copied.st_mtim.tv_nsec, 987654321);
    EXPECT_EQ(read_bytes(legacy / "author_corpus.json"), corpus) << "the old file stays";
    EXPECT_EQ(read_bytes(data / "user_dictionary.json"), first_run_content("user_dictionary.json"));
    EXPECT_EQ(read_bytes(data / "feedback.jsonl"), "");
    EXPECT_EQ(names_in(data), THREE_FILES);
    EXPECT_EQ(errors.str(), "");
}

// The data folder's copy wins, and the legacy copy is skipped without a warning.
TEST_F(InitializeDataFolder, FileInBothFoldersStaysAsInDataFolder) {
    fs::create_directories(legacy);
    fs::create_directories(data);
    write_bytes(legacy / "feedback.jsonl", "{\"old\": 1}\n");
    write_bytes(data / "feedback.jsonl", "{\"new\": 2}\n");
    initialize();
    EXPECT_EQ(read_bytes(data / "feedback.jsonl"), "{\"new\": 2}\n");
    EXPECT_EQ(errors.str(), "");
}

// A directory named like a store file makes its copy fail. The warning gives the source, the
// target and the system text, the other legacy file still migrates, and the first-run step then
// fills in the default dictionary.
TEST_F(InitializeDataFolder, FailedCopyWarnsGoesOnAndFirstRunFillsTheGap) {
    fs::create_directories(legacy / "user_dictionary.json");  // cannot be copied as a file
    write_bytes(legacy / "feedback.jsonl", "{\"decision\": \"ignored\"}\n");

    initialize();

    EXPECT_EQ(errors.str(), "Warning: could not migrate " + (legacy / "user_dictionary.json").string() + " to " +
                                (data / "user_dictionary.json").string() + ": Is a directory\n");
    EXPECT_EQ(read_bytes(data / "user_dictionary.json"), first_run_content("user_dictionary.json"));
    EXPECT_EQ(read_bytes(data / "feedback.jsonl"), "{\"decision\": \"ignored\"}\n");
    EXPECT_EQ(names_in(data), THREE_FILES) << "no half-copied or temporary file is left";
}

// A store-named file beside the legacy folder, not inside it, is ignored, so the corpus gets its
// first-run [] content.
TEST_F(InitializeDataFolder, NoLegacyFolderCopiesNothingAndSaysNothing) {
    fs::create_directories(scratch / "install");
    write_bytes(scratch / "install" / "author_corpus.json", "beside, not inside data");
    initialize();
    EXPECT_EQ(read_bytes(data / "author_corpus.json"), "[]");
    EXPECT_EQ(errors.str(), "");
}

// Called alone, migration creates nothing while the legacy folder is absent. Once it exists, an
// empty data folder is made even with nothing to copy.
TEST_F(InitializeDataFolder, MigrationAloneCreatesDataFolderOnlyWhenLegacyExists) {
    migrate_legacy_data(data, legacy, errors);
    EXPECT_FALSE(fs::exists(data));
    fs::create_directories(legacy);
    migrate_legacy_data(data, legacy, errors);
    EXPECT_TRUE(fs::is_directory(data));
    EXPECT_TRUE(names_in(data).empty());
}

TEST_F(InitializeDataFolder, UncreatableFolderIsReportedToTheCaller) {
    // A regular file in the data folder's path makes creating the folder fail; this must reach the
    // caller as StorageError, not a warning.
    data = path_under_regular_file(scratch, ".tarvelin");
    EXPECT_THROW(initialize(), StorageError);
}

TEST_F(InitializeDataFolder, UnwritableFirstRunFileIsReportedToTheCaller) {
    bool threw = false;
    {
        FileSizeLimit limit(5);  // the folder can be made, the 17-byte word list cannot be written
        try {
            initialize();
        } catch (const StorageError&) {
            threw = true;
        }
    }
    EXPECT_TRUE(threw);
    EXPECT_TRUE(fs::is_directory(data));
    // The folder could be made, but the failed 17-byte write leaves neither a partial file nor a
    // temporary behind.
    EXPECT_TRUE(names_in(data).empty()) << "no half-written first-run file";
}

}  // namespace
}  // namespace tarvelin
