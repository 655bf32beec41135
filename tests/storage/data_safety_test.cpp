// What keeps an author's files safe beyond the atomic write: the data
// folder's lock, removal of what killed saves left, private permissions, no
// writing through links, bounded reading, damaged files reported when set
// aside, and reasons in Russian.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <filesystem>
#include <string>
#include <vector>

#include "storage/corpus_manager.h"
#include "storage/decision_log.h"
#include "storage/file_io.h"
#include "storage/folder_lock.h"
#include "storage/json_store.h"
#include "storage/paths.h"
#include "storage/user_dictionary.h"
#include "storage_test_support.h"

namespace tarvelin {
namespace {

using namespace std::chrono_literals;
using testing::fixed_clock;
using testing::names_in;
using testing::permission_bits;
using testing::read_bytes;
using testing::ScratchDir;
using testing::write_bytes;
namespace fs = std::filesystem;

// Fixed local time handed to fixed_clock, so every time-stamped name is predictable; the set-aside
// files in DamagedFiles end in "2024-05-01T12-00-00" because of it.
constexpr LocalDateTime NOON{2024, 5, 1, 12, 0, 0};

// Options for a store whose writers give up on a busy data folder after 150 ms, so lock tests
// finish quickly. The "0.15 с" in the first test's expected Russian message is this value. The
// optional notice is called whenever a damaged file is set aside.
StoreOptions quick_lock(SetAsideNotice notice = {}) {
    StoreOptions options;
    options.lock_wait = 150ms;
    options.on_set_aside = std::move(notice);
    return options;
}

// Gives a file a modification time well before this process started.
void age(const fs::path& path) {
    // Access and modification times both get the same fixed second count. AT_SYMLINK_NOFOLLOW
    // makes a link's own times change, not its target's.
    const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// A minimal remark: enough for the decision log to build a record in the lock and link tests.
Remark sample_remark() {
    Remark remark;
    remark.category = Category::style;
    remark.severity = Severity::info;
    remark.line_number = 1;
    remark.fragment = U"тайный фрагмент";
    return remark;
}

// The lock is held by this same process, and every writer must still wait out lock_wait and then
// give up. The dictionary and corpus throw StorageError. The decision log instead reports the
// failure in its AppendResult.
TEST(DataFolderLock, EveryWriterWaitsThenRefusesInRussianWithNothingWritten) {
    ScratchDir scratch;
    const auto paths = data_paths_in(scratch.path());
    initialize_user_data_dir(scratch.path(), {}, std::cerr);
    // Snapshot taken before any write, so the end of the test can show the failed add changed no
    // byte.
    const std::string words_before = read_bytes(paths.user_dictionary);
    const DataFolderLock held(scratch.path());

    const UserDictionaryManager words(paths.user_dictionary, fixed_clock(NOON), quick_lock());
    const CorpusManager corpus(paths.corpus, fixed_clock(NOON), quick_lock());
    const DecisionLog log(paths.feedback_log, fixed_clock(NOON), quick_lock());
    const auto started = std::chrono::steady_clock::now();
    try {
        (void)words.add_word(U"слово");
        FAIL() << "the word was written while another program held the lock";
    } catch (const StorageError& e) {
        EXPECT_EQ(e.code(), std::errc::timed_out);
        EXPECT_NE(e.description().find("папка данных занята другой программой Tarvelin дольше 0.15 с"),
                  std::string::npos)
            << e.description();
    }
    // The refusal may come only after the whole 150 ms wait, not at the first busy attempt.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 150ms);
    EXPECT_THROW(corpus.save_text(U"стих"), StorageError);
    EXPECT_THROW(corpus.clear(), StorageError);
    const AppendResult appended = log.append_decision(Decision::ignored, sample_remark(), U"стих");
    EXPECT_FALSE(appended.written);
    EXPECT_NE(appended.failure.value_or(U"").find(U"занята"), std::u32string::npos);

    EXPECT_EQ(read_bytes(paths.user_dictionary), words_before);
    // What initialize_user_data_dir left: an empty JSON array for the corpus and an empty log.
    EXPECT_EQ(read_bytes(paths.corpus), "[]");
    EXPECT_EQ(read_bytes(paths.feedback_log), "");
}

// A child process takes the lock and writes one byte into the pipe. The parent starts timing only
// after reading that byte, so the lock is surely held by then. With 5 s of patience the add must
// succeed, but not before the child has held the lock for most of its 300 ms.
TEST(DataFolderLock, AnotherProcessHoldingItDelaysTheWriteUntilReleased) {
    ScratchDir scratch;
    const auto paths = data_paths_in(scratch.path());
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        const DataFolderLock held(scratch.path());
        (void)!::write(ready[1], "x", 1);
        ::usleep(300 * 1000);
        // _exit skips the child's destructors, so the test relies on the lock going away when the
        // process ends.
        _exit(0);
    }
    char byte;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    const auto started = std::chrono::steady_clock::now();
    StoreOptions patient;
    patient.lock_wait = 5s;
    // No initialize_user_data_dir here: add_word must create the dictionary file itself.
    EXPECT_TRUE(UserDictionaryManager(paths.user_dictionary, fixed_clock(NOON), patient).add_word(U"кот"));
    EXPECT_GE(std::chrono::steady_clock::now() - started, 200ms);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(UserDictionaryManager(paths.user_dictionary).read_words(), WordSet{U"кот"});
}

// Aged temporaries named after our stores (".<store>.tmp-<number>-<number>") are removed by the
// next write. The kept ones must survive that same write. The first two kept are aged like the
// leftovers, so only their names set them apart.
TEST(Leftovers, OldTemporariesOfOurNamesGoAtTheNextWriteOthersStay) {
    ScratchDir scratch;
    const auto paths = data_paths_in(scratch.path());
    initialize_user_data_dir(scratch.path(), {}, std::cerr);
    const std::vector<std::string> old_leftovers = {".author_corpus.json.tmp-4242-0",
                                                    ".user_dictionary.json.tmp-17-305"};
    const std::vector<std::string> kept = {".author_corpus.json.tmp-4242-new", "notes.tmp-1-1",
                                           ".fresh.json.tmp-1-2"};
    for (const auto& name : old_leftovers) {
        write_bytes(scratch / name, "[\"копия корпуса\"]");
        age(scratch / name);
    }
    for (const auto& name : kept) write_bytes(scratch / name, "x");
    age(scratch / kept[0]);
    age(scratch / kept[1]);
    // ".fresh…" is newer than this process: it may be another program's save in progress.

    CorpusManager(paths.corpus, fixed_clock(NOON), quick_lock()).save_text(U"стих");
    const std::vector<std::string> names = names_in(scratch.path());
    for (const auto& name : old_leftovers) EXPECT_EQ(std::count(names.begin(), names.end(), name), 0) << name;
    for (const auto& name : kept) EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name;
}

TEST(Leftovers, StartUpClearsThem) {
    ScratchDir scratch;
    write_bytes(scratch / ".feedback.jsonl.tmp-1-1", "");
    age(scratch / ".feedback.jsonl.tmp-1-1");
    initialize_user_data_dir(scratch.path(), {}, std::cerr);
    const std::vector<std::string> expected = {"author_corpus.json", "feedback.jsonl", "user_dictionary.json"};
    // Only the three store files remain after start-up, in sorted order.
    EXPECT_EQ(names_in(scratch.path()), expected);
}

// The umask decides nothing: poems and decisions are private.
TEST(Permissions, NewFolderAndFilesArePrivateWhateverTheUmask) {
    // Mask 0 removes nothing, 022 is the usual one, and 0277 even removes the owner's write bit.
    // The folder must still be 0700 and the files 0600 under each of them, so these modes cannot
    // come from the umask alone.
    for (const mode_t mask : {mode_t{0}, mode_t{022}, mode_t{0277}}) {
        SCOPED_TRACE(mask);
        ScratchDir scratch;
        const fs::path folder = scratch / "home" / ".tarvelin";
        // The umask is process-wide, so it is put back at once to keep later tests unaffected.
        const mode_t saved = ::umask(mask);
        initialize_user_data_dir(folder, {}, std::cerr);
        ::umask(saved);
        EXPECT_EQ(permission_bits(folder), 0700u);
        for (const auto& [name, content] : DEFAULT_FILES) EXPECT_EQ(permission_bits(folder / name), 0600u) << name;
        // The lock file is only checked for having no group or other bits.
        EXPECT_EQ(permission_bits(folder / LOCK_FILE_NAME) & 0077u, 0u);
    }
}

// A mode the author set on an existing file must carry over to its replacement. For the corpus
// that happens through an ordinary atomic save. For the dictionary it happens when a BOM-prefixed
// file is set aside and a new file written.
TEST(Permissions, TheAuthorsOwnBitsSurviveReplacementAndSettingAside) {
    ScratchDir scratch;
    const auto paths = data_paths_in(scratch.path());
    initialize_user_data_dir(scratch.path(), {}, std::cerr);
    ::chmod(paths.corpus.c_str(), 0640);
    CorpusManager(paths.corpus, fixed_clock(NOON), quick_lock()).save_text(U"стих");
    EXPECT_EQ(permission_bits(paths.corpus), 0640u);

    write_bytes(paths.user_dictionary, "\xEF\xBB\xBF{\"words\": [\"старое\"]}");
    ::chmod(paths.user_dictionary.c_str(), 0604);
    ASSERT_TRUE(UserDictionaryManager(paths.user_dictionary, fixed_clock(NOON), quick_lock()).add_word(U"новое"));
    EXPECT_EQ(permission_bits(paths.user_dictionary), 0604u);
}

// Whoever asked is told, with both names, every time a damaged file is set aside.
TEST(DamagedFiles, SettingAsideIsReportedWithBothNames) {
    ScratchDir scratch;
    const auto paths = data_paths_in(scratch.path());
    initialize_user_data_dir(scratch.path(), {}, std::cerr);
    // The notice is called once per set-aside. The corpus's list() only reports damage and sets
    // nothing aside, so three calls come from the add, the save and the clear.
    std::vector<DamagedFileSetAside> told;
    const auto notice = [&told](const DamagedFileSetAside& set_aside) { told.push_back(set_aside); };

    write_bytes(paths.user_dictionary, "\xEF\xBB\xBF{\"words\": [\"старое\"]}");
    ASSERT_TRUE(UserDictionaryManager(paths.user_dictionary, fixed_clock(NOON), quick_lock(notice))
                    .add_word(U"новое"));
    write_bytes(paths.corpus, "[{\"text\": ");
    const CorpusManager corpus(paths.corpus, fixed_clock(NOON), quick_lock(notice));
    const CorpusListing listing = corpus.list();
    EXPECT_EQ(listing.state, StoredFileState::damaged);
    EXPECT_FALSE(listing.problem.empty());
    corpus.save_text(U"стих");
    // An object where the corpus expects an array is damage too; clear sets it aside before
    // writing.
    write_bytes(paths.corpus, "{}");
    corpus.clear();

    ASSERT_EQ(told.size(), 3u);
    EXPECT_EQ(told[0].new_file, paths.user_dictionary);
    EXPECT_EQ(told[0].kept_aside, scratch / "user_dictionary.json.damaged-2024-05-01T12-00-00");
    EXPECT_EQ(told[0].problem, "файл начинается с метки порядка байтов (BOM)");
    EXPECT_EQ(read_bytes(told[0].kept_aside), "\xEF\xBB\xBF{\"words\": [\"старое\"]}");
    EXPECT_EQ(told[1].kept_aside, scratch / "author_corpus.json.damaged-2024-05-01T12-00-00");
    EXPECT_EQ(read_bytes(told[1].kept_aside), "[{\"text\": ");
    // The clock is fixed, so the second corpus set-aside in the same second gets "-2" appended
    // instead of overwriting the first copy.
    EXPECT_EQ(told[2].kept_aside, scratch / "author_corpus.json.damaged-2024-05-01T12-00-00-2");
    EXPECT_EQ(told[2].new_file, paths.corpus);
}

// The log is replaced by a link, first dangling and then pointing at a real file. Both appends
// must fail with a Russian reason. The target must not be created or written.
TEST(DecisionLogLinks, NeverWrittenThroughALink) {
    ScratchDir scratch;
    const auto paths = data_paths_in(scratch.path());
    initialize_user_data_dir(scratch.path(), {}, std::cerr);
    const fs::path outside = scratch / "outside.jsonl";
    // initialize_user_data_dir made the log a regular file; it is removed so the link can take its
    // name.
    fs::remove(paths.feedback_log);
    fs::create_symlink(outside, paths.feedback_log);  // dangling
    const DecisionLog log(paths.feedback_log, fixed_clock(NOON), quick_lock());
    AppendResult appended = log.append_decision(Decision::accepted_problem, sample_remark(), U"стих");
    EXPECT_FALSE(appended.written);
    EXPECT_NE(appended.failure.value_or(U"").find(U"символическая ссылка"), std::u32string::npos);
    EXPECT_FALSE(fs::exists(outside));

    write_bytes(outside, "");  // now the link leads to a file
    appended = log.append_decision(Decision::accepted_problem, sample_remark(), U"стих");
    EXPECT_FALSE(appended.written);
    EXPECT_EQ(read_bytes(outside), "");
}

// An errno value and the Russian sentence expected for it.
struct ReasonCase {
    int error;
    const char* sentence;
};

// failure_reason must give "<sentence> (<system message>)". StorageError's what() adds ": <path>"
// after that. EACCES and EPERM share one sentence. An errno without a sentence, such as ENXIO,
// yields only the system's message.
TEST(Reasons, CommonFailuresSpeakRussianWithTheSystemsTextAfter) {
    const ReasonCase cases[] = {
        {ENOSPC, "на диске не осталось места"},  {EROFS, "диск доступен только для чтения"},
        {EACCES, "не хватает прав доступа"},     {EPERM, "не хватает прав доступа"},
        {ENOTDIR, "в пути вместо папки стоит файл"}, {EFBIG, "файл слишком велик"},
    };
    for (const ReasonCase& c : cases) {
        const std::error_code code(c.error, std::generic_category());
        EXPECT_EQ(failure_reason(code), std::string(c.sentence) + " (" + code.message() + ")");
        EXPECT_EQ(StorageError(code, "/x").what(), std::string(c.sentence) + " (" + code.message() + "): /x");
    }
    const std::error_code rare(ENXIO, std::generic_category());
    EXPECT_EQ(failure_reason(rare), rare.message());
}

// Root ignores permissions; a file-size limit fails a write even for root.
TEST(Reasons, AFileSizeLimitIsAFailedWriteNotADeath) {
    ScratchDir scratch;
    const auto paths = data_paths_in(scratch.path());
    initialize_user_data_dir(scratch.path(), {}, std::cerr);
    // The limit lasts while this object lives. Eight bytes is less than the new corpus needs.
    const testing::FileSizeLimit limit(8);
    try {
        CorpusManager(paths.corpus, fixed_clock(NOON), quick_lock()).save_text(U"стих длиннее восьми байтов");
        FAIL() << "the write beyond the limit succeeded";
    } catch (const StorageError& e) {
        EXPECT_EQ(e.code(), std::errc::file_too_large);
        EXPECT_EQ(e.description().rfind("файл слишком велик (", 0), 0u) << e.description();
    }
    // The failed save leaves the corpus's earlier content in place.
    EXPECT_EQ(read_bytes(paths.corpus), "[]");
}

// Special files are refused without a byte read (reading /dev/zero would
// never end, opening a pipe would wait for a writer).
TEST(BoundedReading, SpecialFilesAndFoldersAreRefusedUnread) {
    ScratchDir scratch;
    const fs::path fifo = scratch / "pipe.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(scratch / "folder.json");
    for (const fs::path& path : {fifo, fs::path("/dev/zero"), fs::path("/dev/null"), scratch / "folder.json"}) {
        SCOPED_TRACE(path);
        const StoredFileRead read = read_json_file(path);
        EXPECT_EQ(read.state, StoredFileState::refused);
        EXPECT_FALSE(read.problem.empty());
    }
    EXPECT_EQ(UserDictionaryManager(fifo).read_word_list().state, StoredFileState::refused);
    EXPECT_THROW((void)UserDictionaryManager(fifo, fixed_clock(NOON), quick_lock()).add_word(U"кот"), StorageError);
    EXPECT_TRUE(fs::is_fifo(fifo));
}

// A sparse file costs no disk but looks larger than the limit.
TEST(BoundedReading, FilesAboveTheLimitAreRefusedAndLeftUntouched) {
    ScratchDir scratch;
    const auto paths = data_paths_in(scratch.path());
    initialize_user_data_dir(scratch.path(), {}, std::cerr);
    write_bytes(paths.corpus, "[");
    fs::resize_file(paths.corpus, MAX_STORED_FILE_BYTES + 1);
    const CorpusManager corpus(paths.corpus, fixed_clock(NOON), quick_lock());
    const CorpusListing listing = corpus.list();
    EXPECT_EQ(listing.state, StoredFileState::refused);
    EXPECT_NE(listing.problem.find("64 МБ"), std::string::npos) << listing.problem;
    EXPECT_THROW(corpus.save_text(U"стих"), StorageError);
    EXPECT_THROW(corpus.clear(), StorageError);
    EXPECT_EQ(fs::file_size(paths.corpus), MAX_STORED_FILE_BYTES + 1);
    EXPECT_EQ(names_in(scratch.path()).size(), 3u);  // no file set aside, no copy made

    // At exactly the limit the file is read. A "[" followed by zero bytes is then judged damaged,
    // so the limit is inclusive.
    fs::resize_file(paths.corpus, MAX_STORED_FILE_BYTES);  // at the limit it is read
    EXPECT_EQ(corpus.list().state, StoredFileState::damaged);
}

TEST(BoundedReading, AWriteAboveTheLimitIsRefused) {
    ScratchDir scratch;
    const fs::path file = scratch / "store.json";
    // The oversized content is refused before any file appears.
    EXPECT_THROW(write_file_atomically(file, std::string(MAX_STORED_FILE_BYTES + 1, 'x')), StorageError);
    EXPECT_FALSE(fs::exists(file));
}

}  // namespace
}  // namespace tarvelin
