
/*
 * Tests CorpusManager, which keeps a JSON array of entries in one file, using a clock fixed at
 * SAVED_AT so ids and timestamps are predictable. The cases check the exact bytes written,
 * escaping and round trips, how poem_title picks a title, how foreign content is normalised, how a
 * damaged file is copied aside before being overwritten, and how write failures surface as
 * StorageError without losing the old file. Each test gets a fresh scratch folder in which the
 * data folder does not yet exist.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/corpus_manager.h"
#include "storage/file_io.h"
#include "storage_test_support.h"

namespace tarvelin {
namespace {

namespace fs = std::filesystem;
using namespace tarvelin::testing;

const LocalDateTime SAVED_AT{2024, 3, 5, 7, 8, 9};

class Corpus : public ::testing::Test {
protected:
    ScratchDir scratch;
    // The data folder is absent at the start, so load and save must create it.
    fs::path file = scratch / "data" / "author_corpus.json";
    CorpusManager corpus{file, fixed_clock(SAVED_AT)};
};

TEST_F(Corpus, FirstSaveWritesExactLayoutAndMatchesLoad) {
    const CorpusEntry entry = corpus.save_text(U"Мороз и солнце;\nдень чудесный!");
    // The id is the save time with dashes in place of colons; created_at keeps the colons.
    EXPECT_EQ(entry.entry_id, U"2024-03-05T07-08-09");
    EXPECT_EQ(entry.created_at, U"2024-03-05T07:08:09");
    EXPECT_EQ(entry.title, U"Мороз и солнце;");
    EXPECT_EQ(entry.notes, U"");
    // Exact layout: two-space indent, one member per line in the order id, title, created_at,
    // text, notes, and no trailing newline.
    EXPECT_EQ(read_bytes(file),
              "[\n"
              "  {\n"
              "    \"id\": \"2024-03-05T07-08-09\",\n"
              "    \"title\": \"Мороз и солнце;\",\n"
              "    \"created_at\": \"2024-03-05T07:08:09\",\n"
              "    \"text\": \"Мороз и солнце;\\nдень чудесный!\",\n"
              "    \"notes\": \"\"\n"
              "  }\n"
              "]");
    EXPECT_EQ(corpus.load_entries(), std::vector<CorpusEntry>{entry});
}

TEST_F(Corpus, TrickyTextIsEscapedOnlyWhereJsonRequiresAndComesBackUnchanged) {
    const std::u32string poem = U"«Кавычки» \"так\" и \\ так\r\n\tотступ\u0001\u001f\u007f\u2028\u2029ё😀";
    corpus.save_text(poem);
    const std::string bytes = read_bytes(file);
    // Only quote, backslash and characters below 0x20 are escaped, with short forms for \r, \n and
    // \t; 0x7F, U+2028, U+2029 and other non-ASCII text are written as raw UTF-8.
    EXPECT_NE(bytes.find("\"text\": \"«Кавычки» \\\"так\\\" и \\\\ так\\r\\n\\tотступ\\u0001\\u001f\x7f\u2028\u2029ё😀\""),
              std::string::npos)
        << bytes;
    ASSERT_EQ(corpus.load_entries().size(), 1u);
    EXPECT_EQ(corpus.load_entries()[0].text, poem);
}

TEST_F(Corpus, TwoSavesInOneSecondShareIdAndKeepOrder) {
    corpus.save_text(U"первое");
    corpus.save_text(U"второе");
    const auto entries = corpus.load_entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].text, U"первое");
    EXPECT_EQ(entries[1].text, U"второе");
    // The id has one-second precision, so both saves share it; the file keeps them in save order.
    EXPECT_EQ(entries[0].entry_id, entries[1].entry_id);
}

TEST_F(Corpus, LoadCreatesMissingFolderAndEmptyFile) {
    EXPECT_TRUE(corpus.load_entries().empty());
    // Loading a missing file writes "[]" rather than only returning nothing.
    EXPECT_EQ(read_bytes(file), "[]");
}

TEST_F(Corpus, ClearLeavesExactlyEmptyArray) {
    corpus.save_text(U"стих");
    corpus.clear();
    EXPECT_EQ(read_bytes(file), "[]");
    EXPECT_TRUE(corpus.load_entries().empty());
    // Clear leaves no temporary or backup file beside the corpus.
    EXPECT_EQ(names_in(file.parent_path()), std::vector<std::string>{"author_corpus.json"});
}

TEST_F(Corpus, ForeignElementsAndMembersAreNormalisedAtNextSave) {
    fs::create_directories(file.parent_path());
    write_bytes(file, R"([42, "строка", {"id": "a", "text": "без заголовка", "extra": true},
                         {"id": "b", "title": 7, "created_at": null, "text": "т", "notes": ["x"]}])");
    const auto loaded = corpus.load_entries();
    ASSERT_EQ(loaded.size(), 2u);
    // A missing title becomes the placeholder, not a title derived from the text, and a missing
    // created_at or notes becomes empty.
    EXPECT_EQ(loaded[0], (CorpusEntry{U"a", U"Без названия", U"", U"без заголовка", U""}));
    // Non-string members are kept as their JSON text: 7 gives "7", null gives "null", ["x"] gives
    // "[\"x\"]".
    EXPECT_EQ(loaded[1], (CorpusEntry{U"b", U"7", U"null", U"т", U"[\"x\"]"}));

    corpus.save_text(U"новый");
    const std::string bytes = read_bytes(file);
    // rfind at position 0 is a starts-with check: the old entries are rewritten in normalised form
    // before the new one.
    EXPECT_EQ(bytes.rfind("[\n  {\n    \"id\": \"a\",\n    \"title\": \"Без названия\",\n    \"created_at\": \"\",\n"
                          "    \"text\": \"без заголовка\",\n    \"notes\": \"\"\n  },\n  {\n    \"id\": \"b\",\n"
                          "    \"title\": \"7\",\n    \"created_at\": \"null\",\n    \"text\": \"т\",\n"
                          "    \"notes\": \"[\\\"x\\\"]\"\n  },\n  {\n",
                          0),
              0u)
        << bytes;
    EXPECT_EQ(bytes.find("extra"), std::string::npos);
    // The non-object element 42 and the unknown member "extra" are gone after the rewrite.
    EXPECT_EQ(bytes.find("42"), std::string::npos);
    EXPECT_EQ(corpus.load_entries().size(), 3u);
}

// ------------------------------------------------------------ title rule

struct TitleCase {
    const char* name;
    std::u32string text;
    std::u32string title;
};

class ExtractTitle : public ::testing::TestWithParam<TitleCase> {};

TEST_P(ExtractTitle, FollowsTitleRule) {
    EXPECT_EQ(poem_title(GetParam().text), GetParam().title);
}

// Example for CutAt80: 79 'ж', two spaces and "хвост" cut to 80 code points leave 79 'ж' and one
// space, and that trailing space is not stripped after the cut.
INSTANTIATE_TEST_SUITE_P(
    Titles, ExtractTitle,
    ::testing::Values(TitleCase{"FirstLine", U"Первая\nвторая", U"Первая"},
                      TitleCase{"SkipsBlankLinesAndStrips", U"\n  \n\t Белеет парус \u00a0\nодинокий", U"Белеет парус"},
                      TitleCase{"OtherLineBreaks", U"\r\u2028  \u0085Строка\u2029дальше", U"Строка"},
                      TitleCase{"CutAt80MayEndInBlank", std::u32string(79, U'ж') + U"  хвост",
                                std::u32string(79, U'ж') + U" "},
                      TitleCase{"Exactly80Kept", std::u32string(80, U'я'), std::u32string(80, U'я')},
                      TitleCase{"BlankOnly", U" \n\t\n\u3000", U"Без названия"},
                      TitleCase{"Empty", U"", U"Без названия"}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------- damaged files

struct DamageCase {
    const char* name;
    std::string bytes;
};

class DamagedCorpus : public Corpus, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedCorpus, LoadsEmptyAndIsKeptAsideBeforeSave) {
    fs::create_directories(file.parent_path());
    write_bytes(file, GetParam().bytes);
    EXPECT_TRUE(corpus.load_entries().empty());
    // Loading alone must not move or rewrite a damaged file; only a save or clear copies it aside.
    EXPECT_EQ(read_bytes(file), GetParam().bytes) << "loading never changes a damaged file";

    corpus.save_text(U"новое");

    // The copy's name is the file name plus ".damaged-" and the dashed form of the save time.
    const fs::path aside = file.parent_path() / "author_corpus.json.damaged-2024-03-05T07-08-09";
    EXPECT_EQ(read_bytes(aside), GetParam().bytes);
    ASSERT_EQ(corpus.load_entries().size(), 1u);
    EXPECT_EQ(corpus.load_entries()[0].text, U"новое");
}

TEST_P(DamagedCorpus, IsKeptAsideBeforeClear) {
    fs::create_directories(file.parent_path());
    write_bytes(file, GetParam().bytes);
    corpus.clear();
    EXPECT_EQ(read_bytes(file.parent_path() / "author_corpus.json.damaged-2024-03-05T07-08-09"), GetParam().bytes);
    EXPECT_EQ(read_bytes(file), "[]");
}

// A truncated array, a leading byte order mark, invalid UTF-8 and a top-level object are each
// treated as damage rather than partly read.
INSTANTIATE_TEST_SUITE_P(Damage, DamagedCorpus,
                         ::testing::Values(DamageCase{"NotJson", "[{\"text\": \"стих\""},
                                           DamageCase{"ByteOrderMark", "\xEF\xBB\xBF[{\"text\": \"стих\"}]"},
                                           DamageCase{"InvalidUtf8", "[{\"text\": \"\xFF\"}]"},
                                           DamageCase{"TopLevelObject", "{\"entries\": [{\"text\": \"стих\"}]}"}),
                         [](const auto& info) { return std::string(info.param.name); });

// -------------------------------------------------------- write failures

TEST_F(Corpus, UncreatableFolderIsReportedToTheCaller) {
    CorpusManager blocked(path_under_regular_file(scratch, "data/author_corpus.json"), fixed_clock(SAVED_AT));
    // Load fails as well as save, because loading must create the folder and an empty file.
    EXPECT_THROW((void)blocked.load_entries(), StorageError);
    EXPECT_THROW(blocked.save_text(U"стих"), StorageError);
}

TEST_F(Corpus, FailedSaveLosesNothing) {
    corpus.save_text(U"сохранённый стих");
    const std::string before = read_bytes(file);
    bool threw = false;
    {
        // Caps the size of written files at the old file's size, so rewriting with one more entry
        // fails partway.
        FileSizeLimit limit(before.size());  // the longer file cannot be written
        try {
            corpus.save_text(U"ещё один стих, который не поместится");
        } catch (const StorageError&) {
            threw = true;
        }
    }
    EXPECT_TRUE(threw);
    EXPECT_EQ(read_bytes(file), before);
    // After the failure, the old bytes are intact and no partial or temporary file remains in the
    // folder.
    EXPECT_EQ(names_in(file.parent_path()), std::vector<std::string>{"author_corpus.json"});
}

}  // namespace
}  // namespace tarvelin
