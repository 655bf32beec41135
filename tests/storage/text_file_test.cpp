/*
 * Tests reading text files in several charsets, decoding raw bytes, writing UTF-8 text, and the
 * draft store. Reading gives back the text together with the name of the charset it was found in.
 * A decoding failure comes back as a Russian message, either inside a thrown StorageError or in an
 * error string passed in by the caller. Writing keeps the file's permission bits, writes through
 * symbolic links and leaves no stray files beside the target. DraftStore saves, loads and clears
 * one draft, waits for the data folder's lock, and turns a damaged draft into a note rather than a
 * failure.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <thread>

#include "storage/draft_store.h"
#include "storage/file_io.h"
#include "storage/folder_lock.h"
#include "storage/text_file.h"
#include "storage_test_support.h"
#include "text/utf8.h"

namespace tarvelin {
namespace {

using testing::names_in;
using testing::permission_bits;
using testing::read_bytes;
using testing::ScratchDir;
using testing::write_bytes;
namespace fs = std::filesystem;

// TARVELIN_TEST_DATA_DIR must be defined when this file is compiled; the fixture files named in
// the cases below are read from its encodings subfolder.
const fs::path kFixtures = fs::path(TARVELIN_TEST_DATA_DIR) / "encodings";
const std::u32string kPushkin = U"Мороз и солнце; день чудесный!\nЕщё ты дремлешь, друг прелестный —\n";
// The single-byte charsets have no long dash.
const std::u32string kPushkinHyphen = U"Мороз и солнце; день чудесный!\nЕщё ты дремлешь, друг прелестный -\n";

// One fixture file, the charset name the reader must report for it, and which of the two expected
// texts it holds.
struct FileCase {
    const char* file;
    const char* encoding;
    const std::u32string* text;
};

// The two UTF-8 fixtures expect the same text, so a leading byte-order mark must be dropped rather
// than decoded as a character. The single-byte files expect the hyphen version of the verse.
TEST(TextFile, ReadsEachCharsetAndNamesIt) {
    const FileCase cases[] = {
        {"utf8.txt", "UTF-8", &kPushkin},
        {"utf8-bom.txt", "UTF-8", &kPushkin},  // the mark is not text
        {"utf16le.txt", "UTF-16LE", &kPushkin},
        {"utf16be.txt", "UTF-16BE", &kPushkin},
        {"windows-1251.txt", "Windows-1251", &kPushkinHyphen},
        {"koi8-r.txt", "KOI8-R", &kPushkinHyphen},
    };
    for (const FileCase& c : cases) {
        const DecodedText read = read_text_file(kFixtures / c.file);
        EXPECT_EQ(read.encoding, c.encoding) << c.file;
        // The texts are compared in their UTF-8 form, and the file name is streamed into the
        // message so that a failure shows which case broke.
        EXPECT_EQ(to_utf8(read.text), to_utf8(*c.text)) << c.file;
    }
}

// ICU's detector hesitates on a line of verse (it ties Windows-1251 with
// Greek or Hebrew, or names KOI8-R for it); short texts must still be read in
// the right Cyrillic charset.
TEST(TextFile, ShortCyrillicTextsAreReadInTheRightCharset) {
    // Each line is decoded twice, once encoded as Windows-1251 and once as KOI8-R, and each time
    // the reported charset must match the encoding used.
    const char* const lines[] = {"Ночь", "Шёпот, робкое дыханье.", "Белеет парус одинокий",
                                 "Выхожу один я на дорогу;", "Я вас любил: любовь ещё, быть может,"};
    // Each line, Windows-1251 and KOI8-R, by a table of the two charsets.
    auto encode = [](const std::u32string& text, bool koi8) {
        // The 32 small letters in Unicode order, without ё, so a letter's index is its offset from
        // а. In Windows-1251 a small letter is 0xE0 plus that index and its capital is 0x20 lower.
        // Example: Б becomes б, index 1, so the byte is 0xE1 - 0x20 = 0xC1. For KOI8-R the small
        // letter's byte comes from the table below, and a capital adds 0x20.
        static const std::u32string letters = U"абвгдежзийклмнопрстуфхцчшщъыьэюя";
        static const std::string koi8_small =
            "\xC1\xC2\xD7\xC7\xC4\xC5\xD6\xDA\xC9\xCA\xCB\xCC\xCD\xCE\xCF\xD0\xD2\xD3\xD4\xD5\xC6\xC8\xC3\xDE\xDB\xDD"
            "\xDF\xD9\xD8\xDC\xC0\xD1";
        std::string out;
        for (char32_t c : text) {
            // ASCII has the same bytes in both charsets, so spaces and punctuation pass through
            // unchanged.
            if (c < 0x80) {
                out.push_back(static_cast<char>(c));
                continue;
            }
            // ё lies outside the а–я run, so each charset's byte for it is given directly.
            if (c == U'ё') {
                out.push_back(koi8 ? '\xA3' : '\xB8');
                continue;
            }
            const bool capital = c >= U'А' && c <= U'Я';
            // А–Я sit exactly 32 code points below а–я, so adding 32 turns a capital into its
            // small letter before the index lookup.
            const std::size_t i = letters.find(capital ? c + 32 : c);
            if (koi8)
                out.push_back(static_cast<char>(static_cast<unsigned char>(koi8_small[i]) + (capital ? 0x20 : 0)));
            else
                out.push_back(static_cast<char>(0xE0 + i - (capital ? 0x20 : 0)));
        }
        return out;
    };
    for (const char* line : lines) {
        const std::u32string text = from_utf8(line);
        for (const bool koi8 : {false, true}) {
            std::string error;
            // On failure decode_text returns no value and fills error, which is printed when the
            // assertion fails.
            const std::optional<DecodedText> read = decode_text(encode(text, koi8), error);
            ASSERT_TRUE(read.has_value()) << line << ": " << error;
            EXPECT_EQ(read->encoding, koi8 ? "KOI8-R" : "Windows-1251") << line;
            EXPECT_EQ(to_utf8(read->text), line);
        }
    }
}

// A binary fixture must throw a StorageError with illegal_byte_sequence and a Russian description.
// Each raw byte case must then fail to decode with a message containing its own keyword, and a
// missing file must also throw.
TEST(TextFile, BinaryAndUndecodableFilesAreRussianErrors) {
    try {
        (void)read_text_file(kFixtures / "binary.bin");
        FAIL() << "a binary file was read as text";
    } catch (const StorageError& e) {
        EXPECT_EQ(e.code(), std::errc::illegal_byte_sequence);
        EXPECT_NE(e.description().find("не текстовый файл"), std::string::npos) << e.what();
    }
    struct Bad {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const Bad cases[] = {
        {"control bytes in valid UTF-8", std::string("ELF\x01\x02\x03", 6), "не текстовый"},
        {"UTF-16 cut in half", std::string("\xFF\xFE\x3E\x04\x40", 5), "UTF-16"},
        {"UTF-16 lone surrogate", std::string("\xFF\xFE\x00\xD8\x41\x00", 6), "UTF-16"},
        {"byte-order mark, then not UTF-8", std::string("\xEF\xBB\xBF\xEE\xF7\xFC", 6), "UTF-8"},
        // 0x98 has no character in Windows-1251.
        {"a byte no Cyrillic charset has", std::string("\xEF\xF0\xE8\xE2\xE5\xF2\x98", 7), "кодировку"},
    };
    // Only the error's wording is checked here, through a keyword each case carries, because
    // decode_text reports failures through the string and not through an exception.
    for (const Bad& c : cases) {
        std::string error;
        EXPECT_FALSE(decode_text(c.bytes, error).has_value()) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
    EXPECT_THROW((void)read_text_file(kFixtures / "missing.txt"), StorageError);
}

TEST(TextFile, WritesUtf8AtomicallyKeepingTheFilesBits) {
    ScratchDir scratch;
    const fs::path poem = scratch / "стих.txt";
    write_bytes(poem, "старое");
    // Permission bits that differ from the usual default show whether the write keeps the existing
    // file's mode or creates a new one.
    ASSERT_EQ(::chmod(poem.c_str(), 0640), 0);
    write_text_file(poem, kPushkin);
    EXPECT_EQ(read_bytes(poem), to_utf8(kPushkin));
    EXPECT_EQ(permission_bits(poem), 0640u);
    const DecodedText back = read_text_file(poem);
    EXPECT_EQ(back.encoding, "UTF-8");
    EXPECT_EQ(back.text, kPushkin);

    // A new document gets 0666 less the umask, as any editor's would.
    const mode_t old_mask = ::umask(022);
    // With umask 022 a new file gets 0666 & ~022 = 0644. The mask is put back straight after,
    // because it applies to the whole process.
    write_text_file(scratch / "новый.txt", U"Строка\n");
    ::umask(old_mask);
    EXPECT_EQ(permission_bits(scratch / "новый.txt"), 0644u);

    // A link is written through: the file it names changes, the link stays.
    fs::create_symlink(poem, scratch / "ссылка.txt");
    // Writing through the link must change the linked file and leave the link itself in place. The
    // sorted list of names that follows shows that no temporary file is left behind.
    write_text_file(scratch / "ссылка.txt", U"Через ссылку\n");
    EXPECT_TRUE(fs::is_symlink(scratch / "ссылка.txt"));
    EXPECT_EQ(read_bytes(poem), "Через ссылку\n");
    EXPECT_EQ(names_in(scratch.path()), (std::vector<std::string>{"новый.txt", "ссылка.txt", "стих.txt"}));

    // A file in place of a folder: a Russian error, nothing written.
    try {
        // poem is a regular file, so a path below it cannot be created. The write must fail with
        // the Russian message and must leave poem's content as it was.
        write_text_file(poem / "x.txt", U"текст");
        FAIL() << "wrote under a regular file";
    } catch (const StorageError& e) {
        EXPECT_NE(e.description().find("вместо папки стоит файл"), std::string::npos) << e.what();
    }
    EXPECT_EQ(read_bytes(poem), "Через ссылку\n");
}

// With no draft saved, load returns neither text nor a note. A save goes into a drafts subfolder,
// and the only other entry there is a lock file named after the draft's stem. Clearing removes the
// draft, clearing again does not throw, and saving empty text removes the draft instead of writing
// it.
TEST(DraftStore, SavesLoadsAndClears) {
    ScratchDir scratch;
    DraftStore drafts(scratch.path());
    EXPECT_FALSE(drafts.load().text.has_value());
    EXPECT_FALSE(drafts.load().problem.has_value());

    drafts.save(kPushkin);
    EXPECT_EQ(drafts.path().parent_path(), scratch / "drafts");
    EXPECT_EQ(read_bytes(drafts.path()), to_utf8(kPushkin));
    drafts.save(U"Вторая правка\n");
    EXPECT_EQ(read_bytes(drafts.path()), "Вторая правка\n");
    EXPECT_EQ(names_in(scratch / "drafts"), (std::vector<std::string>{"." + drafts.path().stem().string() + ".lock",
                                                                     drafts.path().filename().string()}));

    drafts.clear();
    EXPECT_FALSE(fs::exists(drafts.path()));
    EXPECT_NO_THROW(drafts.clear());  // nothing to clear is fine
    drafts.save(kPushkin);
    drafts.save(U"");  // an emptied editor leaves no draft to restore
    EXPECT_FALSE(fs::exists(drafts.path()));
}

// Each load reads draft.txt directly inside the data folder, while saves go under drafts. The
// cases are: an invalid byte, which becomes U+FFFD with a note; 4096 zero bytes, which give no
// text but a note; a folder in the file's place, which gives a note without throwing and still
// lets the next save succeed.
TEST(DraftStore, DamagedDraftNeverStopsTheStart) {
    ScratchDir scratch;
    // Bytes that are not UTF-8: what can be read comes back, with a note.
    write_bytes(scratch / "draft.txt", "Мороз \xFF и солнце");
    DraftLoad damaged = DraftStore(scratch.path()).load();
    EXPECT_EQ(damaged.text, U"Мороз \uFFFD и солнце");
    ASSERT_TRUE(damaged.problem.has_value());
    EXPECT_NE(damaged.problem->find("черновик повреждён"), std::string::npos);
    // Zeros from a power cut: nothing to restore, a note.
    write_bytes(scratch / "draft.txt", std::string(4096, '\0'));
    damaged = DraftStore(scratch.path()).load();
    EXPECT_FALSE(damaged.text.has_value());
    EXPECT_TRUE(damaged.problem.has_value());
    // A folder in its place: a note, and the window's own draft is written
    // elsewhere.
    fs::create_directory(scratch / "draft.txt");
    DraftStore drafts(scratch.path());
    DraftLoad unreadable;
    EXPECT_NO_THROW(unreadable = drafts.load());
    EXPECT_FALSE(unreadable.text.has_value());
    ASSERT_TRUE(unreadable.problem.has_value());
    EXPECT_NE(unreadable.problem->find("черновик не прочитан"), std::string::npos) << *unreadable.problem;
    EXPECT_NO_THROW(drafts.save(U"текст"));
    EXPECT_EQ(read_bytes(drafts.path()), "текст");
}

// While another DataFolderLock holds the folder, save and clear wait 50 ms and then throw, save
// with timed_out. The earlier draft must stay as it was. Once the inner scope ends the lock is
// released and the same save succeeds.
TEST(DraftStore, SaveWaitsForTheDataFolderLock) {
    ScratchDir scratch;
    DraftStore drafts(scratch.path());
    drafts.save(U"Прежний черновик\n");
    {
        const DataFolderLock other(scratch.path());
        try {
            drafts.save(U"Новый\n", std::chrono::milliseconds(50));
            FAIL() << "saved while another program held the folder";
        } catch (const StorageError& e) {
            EXPECT_EQ(e.code(), std::errc::timed_out);
        }
        EXPECT_THROW(drafts.clear(std::chrono::milliseconds(50)), StorageError);
    }
    EXPECT_EQ(read_bytes(drafts.path()), "Прежний черновик\n");
    // Once the lock is free the save goes through.
    drafts.save(U"Новый\n", std::chrono::milliseconds(50));
    EXPECT_EQ(read_bytes(drafts.path()), "Новый\n");
}

}  // namespace
}  // namespace tarvelin
