/*
 * Pins the JSON store functions against real files in a scratch folder: the byte-exact indented
 * and one-line layouts the writers produce, how strict reading sorts a file into valid, damaged,
 * missing or refused, and how atomic replacement, setting a damaged file aside and appending
 * behave on success and on failure. Layout cases compare whole strings, so any change to
 * indentation, separators or escaping shows up as a mismatch. The file-writing tests check the
 * folder listing as well as the content, so a temporary file left behind fails them.
 */
#include "storage/json_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/file_io.h"
#include "text/json_depth.h"
#include "storage_test_support.h"

namespace tarvelin {
namespace {

using Json = nlohmann::ordered_json;
using namespace tarvelin::testing;

// ------------------------------------------------------------- layouts

struct LayoutCase {
    // Becomes the generated test name through the suite's name lambda, so it must be unique and
    // hold only characters gtest accepts in test names.
    const char* name;
    Json value;
    // The exact expected bytes: two-space indent, a blank after each colon and no trailing
    // newline.
    std::string stored;
};

class StoredLayout : public ::testing::TestWithParam<LayoutCase> {};

// Comparison is byte for byte, and ordered_json keeps insertion order, so key order is part of the
// expected output.
TEST_P(StoredLayout, IsByteExact) { EXPECT_EQ(to_stored_layout(GetParam().value), GetParam().stored); }

INSTANTIATE_TEST_SUITE_P(
    Layouts, StoredLayout,
    ::testing::Values(
        LayoutCase{"EmptyWordList", Json{{"words", Json::array()}}, "{\n  \"words\": []\n}"},
        LayoutCase{"EmptyArray", Json::array(), "[]"},
        LayoutCase{"NestedObjectsInArray", Json::array({Json{{"id", "1"}, {"title", "a"}}}),
                   "[\n  {\n    \"id\": \"1\",\n    \"title\": \"a\"\n  }\n]"},
        LayoutCase{"QuoteAndBackslashEscaped", Json::array({"a\"b\\c"}), "[\n  \"a\\\"b\\\\c\"\n]"},
        LayoutCase{"ShortEscapesForFiveControls", Json::array({"\b\f\n\r\t"}), "[\n  \"\\b\\f\\n\\r\\t\"\n]"},
        LayoutCase{"OtherControlsAsLowerCaseHex", Json::array({std::string("\x01\x1b\x1f", 3)}),
                   "[\n  \"\\u0001\\u001b\\u001f\"\n]"},
        LayoutCase{"SeparatorsDeleteAndCyrillicRaw", Json::array({"\x7f\u2028\u2029Ёж😀"}),
                   "[\n  \"\x7f\u2028\u2029Ёж😀\"\n]"},
        LayoutCase{"SlashNotEscaped", Json::array({"a/b"}), "[\n  \"a/b\"\n]"}),
    [](const auto& info) { return std::string(info.param.name); });

// The one-line record form: ", " between members, ": " after each key, no line breaks. It uses the
// same escaping as the stored layout, so the embedded newline becomes \n. Non-ASCII text is
// written raw, empty containers appear as {} and [], and keys keep insertion order.
TEST(CompactLine, SeparatesWithCommaBlankAndColonBlank) {
    Json record;
    record["a"] = "x\ny \"q\"";
    record["n"] = 12;
    record["none"] = nullptr;
    record["list"] = Json::array({1, "два"});
    record["empty"] = Json::object();
    record["nested"] = Json{{"k", Json::array()}};
    EXPECT_EQ(to_compact_line(record),
              "{\"a\": \"x\\ny \\\"q\\\"\", \"n\": 12, \"none\": null, \"list\": [1, \"два\"], \"empty\": {}, "
              "\"nested\": {\"k\": []}}");
}

// Replacement is per byte: each of the three encoded-surrogate bytes becomes U+FFFD, giving three
// replacement characters between a and z in both writers.
TEST(StoredLayout, CodePointOutsideUnicodeScalarsIsReplacedNotThrown) {
    // A lone surrogate cannot be written as UTF-8; the save must still succeed.
    const std::string lone_surrogate = "a\xED\xA0\x80z";
    EXPECT_EQ(to_stored_layout(Json::array({lone_surrogate})), "[\n  \"a\uFFFD\uFFFD\uFFFDz\"\n]");
    EXPECT_EQ(to_compact_line(Json{{"m", lone_surrogate}}), "{\"m\": \"a\uFFFD\uFFFD\uFFFDz\"}");
}

// --------------------------------------------------------- strict reading

struct ReadCase {
    const char* name;
    std::string bytes;
    // The expected classification; for a damaged file the test also requires a non-empty problem
    // text.
    StoredFileState state;
};

class StrictRead : public ::testing::TestWithParam<ReadCase> {};

// Each case writes the raw bytes to f.json in a fresh scratch folder and reads them back; the
// problem text is printed if the state differs, to explain the mismatch.
TEST_P(StrictRead, ClassifiesFile) {
    ScratchDir scratch;
    write_bytes(scratch / "f.json", GetParam().bytes);
    const StoredFileRead read = read_json_file(scratch / "f.json");
    EXPECT_EQ(read.state, GetParam().state) << read.problem;
    if (read.state == StoredFileState::damaged) {
        EXPECT_FALSE(read.problem.empty());
    }
}

// Builds depth opening brackets, the number 1, then depth closing brackets; nested_arrays(3) gives
// [[[1]]], three levels.
std::string nested_arrays(int depth) { return std::string(depth, '[') + "1" + std::string(depth, ']'); }

// Reading accepts any JSON whitespace around the value but rejects a byte order mark, a second
// value, invalid UTF-8, an encoded surrogate, a truncated document and an empty file. The depth
// cases place the limit exactly: MAX_JSON_DEPTH + 1 nested arrays pass and one more fails. A
// 200000-deep file must also come back as damaged rather than crash the reader.
INSTANTIATE_TEST_SUITE_P(
    Files, StrictRead,
    ::testing::Values(ReadCase{"IndentedObject", "{\n  \"words\": [\"кот\"]\n}", StoredFileState::valid},
                      ReadCase{"AnyWhitespace", " { \"words\" :[ ] } \n", StoredFileState::valid},
                      // The top-level array and MAX_JSON_DEPTH levels below it.
                      ReadCase{"DepthAtLimit", nested_arrays(MAX_JSON_DEPTH + 1), StoredFileState::valid},
                      ReadCase{"DepthBeyondLimit", nested_arrays(MAX_JSON_DEPTH + 2), StoredFileState::damaged},
                      ReadCase{"AbsurdDepth", nested_arrays(200000), StoredFileState::damaged},
                      ReadCase{"ByteOrderMark", "\xEF\xBB\xBF[]", StoredFileState::damaged},
                      ReadCase{"InvalidUtf8InString", "[\"\xD0\"]", StoredFileState::damaged},
                      ReadCase{"EncodedSurrogate", "[\"\xED\xA0\x80\"]", StoredFileState::damaged},
                      ReadCase{"NotJson", "words: кот", StoredFileState::damaged},
                      ReadCase{"CutShort", "[\n  {\n    \"id\": \"2024", StoredFileState::damaged},
                      ReadCase{"TrailingGarbage", "[] []", StoredFileState::damaged},
                      ReadCase{"EmptyFile", "", StoredFileState::damaged}),
    [](const auto& info) { return std::string(info.param.name); });

// Missing covers three kinds of absence: no file, no parent folder, and a parent component that is
// a regular file.
TEST(StrictRead, MissingFileAndMissingFolderAreMissing) {
    ScratchDir scratch;
    EXPECT_EQ(read_json_file(scratch / "absent.json").state, StoredFileState::missing);
    EXPECT_EQ(read_json_file(scratch / "no-folder" / "absent.json").state, StoredFileState::missing);
    EXPECT_EQ(read_json_file(path_under_regular_file(scratch, "absent.json")).state, StoredFileState::missing);
}

// A directory at the path exists but cannot be read as a file, so it counts as refused, not
// missing or damaged.
TEST(StrictRead, FolderInPlaceOfFileIsRefused) {
    ScratchDir scratch;
    std::filesystem::create_directory(scratch / "f.json");
    EXPECT_EQ(read_json_file(scratch / "f.json").state, StoredFileState::refused);
}

// ------------------------------------------------------ atomic replacement

TEST(AtomicWrite, ReplacesWholeFileKeepsModeAndLeavesNoTemporary) {
    ScratchDir scratch;
    const auto file = scratch / "store.json";
    // The old content is longer than the new, so any leftover tail from a write without truncation
    // would show in the read-back.
    write_bytes(file, "old content that is longer than the new one");
    // Mode 0640 on the old file must carry over to its replacement.
    std::filesystem::permissions(file, std::filesystem::perms(0640));
    write_file_atomically(file, "new");
    EXPECT_EQ(read_bytes(file), "new");
    EXPECT_EQ(permission_bits(file), 0640u);
    EXPECT_EQ(names_in(scratch.path()), std::vector<std::string>{"store.json"});
}

TEST(AtomicWrite, CreatesMissingFolders) {
    ScratchDir scratch;
    // Every missing parent folder is created, and an empty array is stored as [] with no newline.
    write_json_file(scratch / "a" / "b" / "c.json", Json::array());
    EXPECT_EQ(read_bytes(scratch / "a" / "b" / "c.json"), "[]");
}

TEST(AtomicWrite, FailureMidWriteKeepsOldFileAndRemovesTemporary) {
    ScratchDir scratch;
    const auto file = scratch / "store.json";
    const std::string old_content(100, 'o');
    write_bytes(file, old_content);
    bool threw = false;
    {
        FileSizeLimit limit(50);  // the new content cannot be written whole
        try {
            // With writes capped at 50 bytes, the 200-byte content fails partway. The old file
            // must stay whole, and the partial temporary must be removed.
            write_file_atomically(file, std::string(200, 'n'));
        } catch (const StorageError&) {
            threw = true;
        }
    }
    // The checks run after the block ends, outside the limit's scope.
    EXPECT_TRUE(threw);
    EXPECT_EQ(read_bytes(file), old_content);
    EXPECT_EQ(names_in(scratch.path()), std::vector<std::string>{"store.json"});
}

// A folder at the target path makes the final step fail with is_a_directory. The message is the
// description, ": ", then the path, and the folder and its content stay as they were.
TEST(AtomicWrite, FailedRenameKeepsWhatWasThere) {
    ScratchDir scratch;
    const auto occupied = scratch / "store.json";
    std::filesystem::create_directory(occupied);
    write_bytes(occupied / "inside", "kept");
    try {
        write_file_atomically(occupied, "new");
        FAIL() << "a folder in the way must make the write fail";
    } catch (const StorageError& e) {
        EXPECT_EQ(e.code(), std::errc::is_a_directory);
        EXPECT_EQ(std::string(e.what()), e.description() + ": " + occupied.string());
    }
    EXPECT_EQ(read_bytes(occupied / "inside"), "kept");
    EXPECT_EQ(names_in(scratch.path()), std::vector<std::string>{"store.json"});
}

TEST(AtomicWrite, UncreatableFolderCarriesSystemDescription) {
    ScratchDir scratch;
    try {
        // A file stands where a parent folder must be created. system_text keeps the system's own
        // wording, the description wraps it in the Russian reason, and what() follows that with ":
        // " and the path.
        write_file_atomically(path_under_regular_file(scratch, "sub/store.json"), "x");
        FAIL() << "expected a StorageError";
    } catch (const StorageError& e) {
        EXPECT_EQ(e.system_text(), "Not a directory");
        EXPECT_EQ(e.description(), "в пути вместо папки стоит файл (Not a directory)");
        EXPECT_NE(std::string(e.what()).find("(Not a directory): "), std::string::npos);
    }
}

// ------------------------------------------------------------ keeping aside

TEST(KeepDamagedFileAside, RenamesWithLocalTimeAndNeverOverwritesEarlierOne) {
    ScratchDir scratch;
    const auto file = scratch / "author_corpus.json";
    // Passing the same time to both calls forces a name clash. The first copy's suffix is
    // .damaged- plus the time with hyphens in place of colons; the second gets -2 appended instead
    // of overwriting the first.
    const LocalDateTime when{2024, 3, 5, 7, 8, 9};
    write_bytes(file, "first damage");
    const auto first = keep_damaged_file_aside(file, when);
    write_bytes(file, "second damage");
    const auto second = keep_damaged_file_aside(file, when);
    EXPECT_EQ(first, scratch / "author_corpus.json.damaged-2024-03-05T07-08-09");
    EXPECT_EQ(second, scratch / "author_corpus.json.damaged-2024-03-05T07-08-09-2");
    EXPECT_EQ(read_bytes(first), "first damage");
    EXPECT_EQ(read_bytes(second), "second damage");
    // Setting aside is a move, so nothing remains at the original path.
    EXPECT_FALSE(std::filesystem::exists(file));
}

// ------------------------------------------------------------------ append

TEST(AppendToFile, AppendsAndCreates) {
    ScratchDir scratch;
    const auto file = scratch / "log.jsonl";
    // The file is created on the first call and appended to afterwards; no separator is added, so
    // the records carry their own newlines.
    append_to_file(file, "a\n");
    append_to_file(file, "b\n");
    EXPECT_EQ(read_bytes(file), "a\nb\n");
}

TEST(AppendToFile, ShortWriteIsCutBackSoNoTornRecordRemains) {
    ScratchDir scratch;
    const auto file = scratch / "log.jsonl";
    write_bytes(file, "earlier record\n");
    bool threw = false;
    {
        FileSizeLimit limit(20);  // room for 5 more bytes of the 30-byte record
        try {
            // The existing content is 15 bytes, so the 20-byte cap lets only part of the 30-byte
            // record through before the write fails.
            append_to_file(file, std::string(29, 'r') + "\n");
        } catch (const StorageError&) {
            threw = true;
        }
    }
    EXPECT_TRUE(threw);
    // After the failure, the file is cut back to exactly its earlier 15 bytes.
    EXPECT_EQ(read_bytes(file), "earlier record\n");
}

TEST(AppendToFile, FullDeviceReportsSystemDescription) {
    try {
        // /dev/full fails every write with ENOSPC, which must surface as a StorageError with
        // no_space_on_device.
        append_to_file("/dev/full", "x\n");
        FAIL() << "expected a StorageError";
    } catch (const StorageError& e) {
        EXPECT_EQ(e.code(), std::errc::no_space_on_device);
    }
}

}  // namespace
}  // namespace tarvelin
