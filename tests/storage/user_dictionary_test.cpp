/*
 * Tests the user dictionary, a JSON object whose "words" array is kept in a data folder. Loading a
 * missing file creates an empty list, while reading never creates anything. Adding a word trims
 * and lowercases it, refuses blanks and repeats, and rewrites the whole list sorted by code point,
 * escaping only what JSON requires. A damaged file loads as empty, is left untouched until the
 * next add, and is then copied aside under a name stamped by the fixed clock. A failed write
 * throws and keeps the old file whole.
 */
#include "storage/user_dictionary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage_test_support.h"
#include "storage/file_io.h"

namespace tarvelin {
namespace {

namespace fs = std::filesystem;
using namespace tarvelin::testing;

// The exact 17 bytes written for an empty list. list_of with no words gives "[\n  ]", so it cannot
// stand in for this.
const std::string EMPTY_LIST = "{\n  \"words\": []\n}";

// Words are passed already quoted and escaped; each one is indented by four spaces and followed by
// a comma, except the last. Example: {"\"кот\""} gives "{\n  \"words\": [\n    \"кот\"\n  ]\n}",
// with no newline at the end.
std::string list_of(const std::vector<std::string>& words) {
    std::string bytes = "{\n  \"words\": [\n";
    for (std::size_t i = 0; i < words.size(); ++i)
        bytes += "    " + words[i] + (i + 1 < words.size() ? ",\n" : "\n");
    return bytes + "  ]\n}";
}

// The members are built in declaration order, so scratch exists before file is derived from it.
// The fixed clock makes the name of a set-aside copy predictable.
class UserDictionary : public ::testing::Test {
protected:
    ScratchDir scratch;
    fs::path file = scratch / "data" / "user_dictionary.json";
    UserDictionaryManager dictionary{file, fixed_clock({2024, 1, 2, 3, 4, 5})};

    // The data folder does not exist until the manager or this helper creates it.
    void store(const std::string& bytes) {
        fs::create_directories(file.parent_path());
        write_bytes(file, bytes);
    }
};

TEST_F(UserDictionary, MissingFileIsCreatedAsSeventeenByteEmptyList) {
    EXPECT_TRUE(dictionary.load_words().empty());
    EXPECT_EQ(read_bytes(file), EMPTY_LIST);
    EXPECT_EQ(EMPTY_LIST.size(), 17u);
}

TEST_F(UserDictionary, ReadWordsNeverCreatesTheFile) {
    EXPECT_TRUE(dictionary.read_words().empty());
    EXPECT_FALSE(fs::exists(file.parent_path()));
    // The stored word " Кот" must come back trimmed and lowercased.
    store(R"({"words": [" Кот"]})");
    EXPECT_EQ(dictionary.read_words(), WordSet{U"кот"});
}

TEST_F(UserDictionary, AddNormalisesAndSecondSpellingLeavesFileByteForByte) {
    EXPECT_TRUE(dictionary.add_word(U" Ёлка "));
    const std::string after_first = read_bytes(file);
    EXPECT_EQ(after_first, list_of({"\"ёлка\""}));
    // Trimming and case folding make "ЁЛКА" the same word, so add returns false and the file keeps
    // its exact bytes.
    EXPECT_FALSE(dictionary.add_word(U"ЁЛКА"));
    EXPECT_EQ(read_bytes(file), after_first);
    EXPECT_EQ(dictionary.load_words(), WordSet{U"ёлка"});
}

TEST_F(UserDictionary, BlankWordIsRefusedWithoutCreatingFile) {
    EXPECT_FALSE(dictionary.add_word(U""));
    // Tab, no-break space and ideographic space all count as blank. Refusing them creates neither
    // the file nor its folder.
    EXPECT_FALSE(dictionary.add_word(U" \t\u00a0\u3000"));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(file.parent_path()));
}

TEST_F(UserDictionary, LoadNormalisesAndSaveRewritesSortedWithoutDuplicates) {
    // After loading, the unknown "other" member, the duplicate spelling and the empty entries are
    // all gone. The rewrite holds only the normalised words.
    store(R"({"other": 1, "words": ["Кот", "  кот ", "", " "]})");
    EXPECT_EQ(dictionary.load_words(), WordSet{U"кот"});
    EXPECT_TRUE(dictionary.add_word(U"пёс"));
    EXPECT_EQ(read_bytes(file), list_of({"\"кот\"", "\"пёс\""}));
}

TEST_F(UserDictionary, OrderIsByCodePointNotAlphabet) {
    ASSERT_TRUE(dictionary.add_word(U"ёж"));
    ASSERT_TRUE(dictionary.add_word(U"яма"));
    ASSERT_TRUE(dictionary.add_word(U"ель"));
    // е is U+0435, я is U+044F and ё is U+0451, so ёж sorts after яма.
    EXPECT_EQ(read_bytes(file), list_of({"\"ель\"", "\"яма\"", "\"ёж\""}));
}

TEST_F(UserDictionary, TrickyWordsAreEscapedOnlyWhereJsonRequires) {
    ASSERT_TRUE(dictionary.add_word(U"a\"b\\c"));
    ASSERT_TRUE(dictionary.add_word(U"в\tг\u0001д\u007fе\u2028ж\u2029з"));
    ASSERT_TRUE(dictionary.add_word(U"два слова"));
    // The quote, the backslash and control characters below 0x20 are escaped, while DEL and
    // U+2028/U+2029 are written raw. The string literal is split so that \x7f does not swallow the
    // letter after it.
    EXPECT_EQ(read_bytes(file),
              list_of({"\"a\\\"b\\\\c\"", "\"в\\tг\\u0001д\x7f" "е\u2028ж\u2029з\"", "\"два слова\""}));
    EXPECT_EQ(dictionary.load_words(), (WordSet{U"a\"b\\c", U"в\tг\u0001д\u007fе\u2028ж\u2029з", U"два слова"}));
}

TEST_F(UserDictionary, NoNormalisationBeyondCase) {
    ASSERT_TRUE(dictionary.add_word(U"ёж"));
    EXPECT_TRUE(dictionary.add_word(U"еж"));
    EXPECT_EQ(dictionary.load_words(), (WordSet{U"еж", U"ёж"}));
}

TEST_F(UserDictionary, ElementsThatAreNotStringsAreCarriedAsText) {
    store(R"({"words": ["кот", 5, null]})");
    // Non-string elements are kept as their JSON text, and are rewritten from then on as quoted
    // strings.
    EXPECT_EQ(dictionary.load_words(), (WordSet{U"5", U"null", U"кот"}));
    ASSERT_TRUE(dictionary.add_word(U"пёс"));
    EXPECT_EQ(read_bytes(file), list_of({"\"5\"", "\"null\"", "\"кот\"", "\"пёс\""}));
}

TEST_F(UserDictionary, ChangeMadeOutsideIsSeenAtNextLoad) {
    ASSERT_TRUE(dictionary.add_word(U"кот"));
    store(list_of({"\"мышь\""}));
    // Each load reads the file again, so a change made outside the manager replaces the word it
    // had added.
    EXPECT_EQ(dictionary.load_words(), WordSet{U"мышь"});
}

// ------------------------------------------------------- damaged files

struct DamageCase {
    const char* name;
    std::string bytes;
};

// Runs the fixture once per entry of the damage cases listed below.
class DamagedUserDictionary : public UserDictionary, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedUserDictionary, LoadsEmptyAndIsKeptAsideBeforeAddOverwritesIt) {
    store(GetParam().bytes);
    EXPECT_TRUE(dictionary.load_words().empty());
    EXPECT_EQ(read_bytes(file), GetParam().bytes) << "loading never changes a damaged file";

    EXPECT_TRUE(dictionary.add_word(U"кот"));

    // The damaged bytes are copied beside the file under its name plus ".damaged-" and the fixed
    // clock's time. The new list then holds only the added word.
    EXPECT_EQ(read_bytes(file.parent_path() / "user_dictionary.json.damaged-2024-01-02T03-04-05"), GetParam().bytes);
    EXPECT_EQ(read_bytes(file), list_of({"\"кот\""}));
}

// The byte-order mark counts as damage here. Each case's name becomes the suffix of its test name.
INSTANTIATE_TEST_SUITE_P(Damage, DamagedUserDictionary,
                         ::testing::Values(DamageCase{"NotJson", "{\"words\": [\"кот\""},
                                           DamageCase{"ByteOrderMark", "\xEF\xBB\xBF{\"words\": [\"кот\"]}"},
                                           DamageCase{"InvalidUtf8", "{\"words\": [\"\xD0\"]}"},
                                           DamageCase{"TopLevelArray", "[\"кот\", \"пёс\"]"},
                                           DamageCase{"WordsIsString", "{\"words\": \"кот пёс\"}"}),
                         [](const auto& info) { return std::string(info.param.name); });

// An object without "words" counts as an empty list rather than as damage, so no copy is set
// aside.
TEST_F(UserDictionary, ObjectWithoutWordsIsEmptyAndNotKeptAside) {
    store("{}");
    EXPECT_TRUE(dictionary.load_words().empty());
    EXPECT_TRUE(dictionary.add_word(U"кот"));
    EXPECT_EQ(names_in(file.parent_path()), std::vector<std::string>{"user_dictionary.json"});
}

// -------------------------------------------------------- write failures

TEST_F(UserDictionary, UncreatableFolderIsReportedToTheCaller) {
    UserDictionaryManager blocked(path_under_regular_file(scratch, "data/user_dictionary.json"));
    EXPECT_THROW((void)blocked.add_word(U"кот"), StorageError);
}

// The limit is the current file size, so the longer list cannot be written in full. The add must
// throw, and the old bytes must survive with no temporary file left beside them.
TEST_F(UserDictionary, FailedAddLosesNoWord) {
    ASSERT_TRUE(dictionary.add_word(U"кот"));
    const std::string before = read_bytes(file);
    bool threw = false;
    {
        FileSizeLimit limit(before.size());
        try {
            (void)dictionary.add_word(U"длинноеслово");
        } catch (const StorageError&) {
            threw = true;
        }
    }
    EXPECT_TRUE(threw);
    EXPECT_EQ(read_bytes(file), before);
    EXPECT_EQ(names_in(file.parent_path()), std::vector<std::string>{"user_dictionary.json"});
}

}  // namespace
}  // namespace tarvelin
