// tarvelin-check with the options that use the author's stored files, run
// with HOME pointing to a scratch folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli_runner.h"

using namespace tarvelin::testing;

namespace {

namespace fs = std::filesystem;

// Sorted so the comparisons do not depend on the order the directory lists its entries in; throws
// if the folder does not exist.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// mkdtemp gives each test a new, unique HOME; `data` is the folder below it where the program
// keeps its files.
class CheckStorageOptions : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tarvelin-cli-home-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        home = pattern;
        data = home / ".tarvelin";
    }
    void TearDown() override { fs::remove_all(home); }

    // Uses the fixture's HOME unless another is given, which lets one test point HOME at a plain
    // file.
    CheckRun run(const std::vector<std::string>& args, const std::string& input = "",
                 const fs::path& home_dir = {}) const {
        return run_check(args, input, home_dir.empty() ? home : home_dir);
    }

    fs::path home;
    fs::path data;
};

TEST_F(CheckStorageOptions, AddWordWithoutFilesPreparesDataFolderAndAnalysesNothing) {
    // The word is padded and starts with a capital Ё; it is stored trimmed and lowercased as
    // "ёлка", and the text on standard input is not analysed.
    const CheckRun added = run({"--add-word= Ёлка "}, "этот текст не читается\n");
    EXPECT_EQ(added.status, 0) << added.err;
    EXPECT_EQ(added.out, "Слово «ёлка» добавлено в локальный словарь.\n");
    EXPECT_EQ(added.err, "");
    // The first write creates all three data files and the lock file; the corpus starts as an
    // empty array.
    EXPECT_EQ(names_in(data), (std::vector<std::string>{".tarvelin.lock", "author_corpus.json", "feedback.jsonl",
                                                        "user_dictionary.json"}));
    EXPECT_EQ(read_bytes(data / "user_dictionary.json"), "{\n  \"words\": [\n    \"ёлка\"\n  ]\n}");
    EXPECT_EQ(read_bytes(data / "author_corpus.json"), "[]");

    // "ЁЛКА" is a duplicate once lowercased, and "  " is empty once trimmed; both give the same
    // message with status 0 and leave the dictionary byte for byte as it was.
    for (const std::string again : {"--add-word=ЁЛКА", "--add-word=  "}) {
        const CheckRun unchanged = run({again});
        EXPECT_EQ(unchanged.status, 0) << again;
        EXPECT_EQ(unchanged.out, "Слово уже есть в словаре или введено пустое значение.\n") << again;
    }
    EXPECT_EQ(read_bytes(data / "user_dictionary.json"), "{\n  \"words\": [\n    \"ёлка\"\n  ]\n}");
}

TEST_F(CheckStorageOptions, SaveToCorpusStoresStrippedTextAndConfirmsWithTitle) {
    // The leading blank line and spaces, the trailing space and the trailing blank lines are
    // stripped, so the stored text is "Ночь, улица, фонарь.\nАптека" and its first line becomes
    // the title.
    const CheckRun saved = run({"--save-to-corpus", "--spelling=off"}, "\n  Ночь, улица, фонарь.\nАптека \n\n");
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_TRUE(saved.out.ends_with("\n\nТекст добавлен в корпус:\nНочь, улица, фонарь.\n")) << saved.out;
    const auto corpus = nlohmann::json::parse(read_bytes(data / "author_corpus.json"));
    ASSERT_EQ(corpus.size(), 1u);
    EXPECT_EQ(corpus[0]["text"], "Ночь, улица, фонарь.\nАптека");
    EXPECT_EQ(corpus[0]["title"], "Ночь, улица, фонарь.");
}

TEST_F(CheckStorageOptions, JsonModeKeepsConfirmationOffStandardOutput) {
    // In JSON mode standard output is exactly one line of valid JSON, so the confirmation goes to
    // standard error.
    const CheckRun saved = run({"--json", "--spelling=off", "--save-to-corpus"}, "Первый стих\n");
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(std::count(saved.out.begin(), saved.out.end(), '\n'), 1);
    EXPECT_TRUE(nlohmann::json::accept(saved.out));
    EXPECT_NE(saved.err.find("Текст добавлен в корпус:\nПервый стих\n"), std::string::npos) << saved.err;
}

TEST_F(CheckStorageOptions, ReadingTheWordListCreatesNothing) {
    // The named list sits in a folder that does not exist; reading it, or the default list, must
    // create neither that folder nor the data folder.
    const fs::path own_list = home / "words" / "mine.json";
    EXPECT_EQ(run({"--spelling=off", "--dictionary=" + own_list.string()}, "Стих\n").status, 0);
    EXPECT_EQ(run({"--spelling=off"}, "Стих\n").status, 0);
    EXPECT_FALSE(fs::exists(own_list.parent_path()));
    EXPECT_FALSE(fs::exists(data));
}

TEST_F(CheckStorageOptions, UnpreparableDataFolderIsReportedAndNothingIsAnalysed) {
    // HOME is a regular file, so the data folder cannot be created below it; the run fails before
    // any analysis, and the message gives the system's reason and the full path.
    const fs::path not_a_folder = home / "file-as-home";
    std::ofstream(not_a_folder) << "x";
    const CheckRun failed = run({"--save-to-corpus", "--spelling=off"}, "Стих\n", not_a_folder);
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.out, "");
    EXPECT_EQ(failed.err,
              "tarvelin-check: не удалось подготовить папку данных: в пути вместо папки стоит файл (Not a directory): " +
                              (not_a_folder / ".tarvelin").string() + "\n");
}

TEST_F(CheckStorageOptions, ADamagedFileSetAsideIsNamedOnStandardError) {
    // The first run creates the data files, then the dictionary is overwritten with JSON prefixed
    // by bytes the program reports as a byte order mark.
    ASSERT_EQ(run({"--add-word=кот"}).status, 0);
    const std::string damaged = "\xEF\xBB\xBF{\"words\": [\"старое\"]}";
    std::ofstream(data / "user_dictionary.json", std::ios::binary | std::ios::trunc) << damaged;
    // The add still succeeds: the old bytes are moved unchanged to a file named
    // user_dictionary.json.damaged-<suffix>, and standard error names both files.
    const CheckRun added = run({"--add-word=новое"});
    EXPECT_EQ(added.status, 0) << added.err;
    const std::vector<std::string> names = names_in(data);
    const auto aside = std::find_if(names.begin(), names.end(),
                                    [](const std::string& n) { return n.starts_with("user_dictionary.json.damaged-"); });
    ASSERT_NE(aside, names.end());
    EXPECT_EQ(read_bytes(data / *aside), damaged);
    EXPECT_EQ(added.err, "tarvelin-check: файл " + (data / "user_dictionary.json").string() +
                             " был повреждён (файл начинается с метки порядка байтов (BOM)); его прежнее содержимое "
                             "сохранено в " +
                             (data / *aside).string() + ", а на его месте записан новый user_dictionary.json\n");
}

// A damaged, special or huge list named by --dictionary is named on standard
// error; the check goes on without it.
TEST_F(CheckStorageOptions, AnUnusableDictionaryIsNamed) {
    const fs::path broken = home / "broken.json";
    std::ofstream(broken) << "{\"words\": [\"кот\"";
    // An unterminated JSON file and an endless special file; either way the check ends with status
    // 0 and names the list.
    for (const fs::path& list : {broken, fs::path("/dev/zero")}) {
        SCOPED_TRACE(list);
        const CheckRun checked = run({"--spelling=off", "--dictionary=" + list.string()}, "Стих\n");
        EXPECT_EQ(checked.status, 0);
        EXPECT_NE(checked.err.find("tarvelin-check: словарь " + list.string() + " не прочитан: "), std::string::npos)
            << checked.err;
    }
}

TEST_F(CheckStorageOptions, InputThatIsNoTextOrTooLargeOrSpecialIsRefused) {
    const fs::path nul = home / "nul.txt";
    // 1000 NUL bytes, so the first NUL is at position 0.
    std::ofstream(nul, std::ios::binary) << std::string(1000, '\0');
    const fs::path huge = home / "huge.txt";
    std::ofstream(huge) << "Стих\n";
    // 64 MiB plus one byte, one byte over the limit the message states.
    fs::resize_file(huge, 64ull * 1024 * 1024 + 1);  // sparse: no disk used
    struct Case {
        fs::path file;
        std::string reason;
    };
    const Case cases[] = {
        {nul, "это не текст — в нём есть нулевой байт (на позиции 0)"},
        {huge, "больше 64 МБ — такой текст программа не читает"},
        {"/dev/zero", "не удаётся прочитать файл: это не обычный файл"},
        {home, "не удаётся прочитать файл: на месте файла стоит папка"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const CheckRun checked = run({"--spelling=off", c.file.string()});
        EXPECT_EQ(checked.status, 1);
        EXPECT_EQ(checked.out, "");
        // rfind(..., 0) == 0 checks only the start of the message: program name, path, then the
        // reason.
        EXPECT_EQ(checked.err.rfind("tarvelin-check: " + c.file.string() + ": " + c.reason, 0), 0u) << checked.err;
    }
    // The explicit length 10 keeps the embedded NUL; "Стих" is four two-byte letters, so the NUL
    // is at byte 8, which shows positions are counted in bytes.
    const CheckRun piped = run({"--spelling=off", "--json"}, std::string("Стих\0\n", 10));
    EXPECT_EQ(piped.status, 1);
    EXPECT_EQ(piped.out, "");
    EXPECT_EQ(piped.err, "tarvelin-check: стандартный ввод: это не текст — в нём есть нулевой байт (на позиции 8)\n");
}

// The shell's file-size limit raises SIGXFSZ; the save fails with a reason
// instead of the program dying mid-save.
TEST_F(CheckStorageOptions, AFileSizeLimitFailsTheSaveWithARussianReason) {
    // This run creates the data files, so the corpus reads "[]" before the limited save.
    ASSERT_EQ(run({"--add-word=кот"}).status, 0);
    // ulimit -f 1 caps the size of files the shell's children may write at one block; only
    // standard error is kept, in home/err.
    const std::string command = "ulimit -f 1; HOME='" + home.string() + "' '" + std::string(TARVELIN_BUILD_DIR) +
                                "/tarvelin-check' --spelling=off --save-to-corpus '" +
                                std::string(TARVELIN_POEMS_DIR) + "/201.txt' >/dev/null 2>'" +
                                (home / "err").string() + "'";
    // std::system returns a wait status; the command is wrapped in double quotes for sh -c, with
    // the paths single-quoted inside it.
    const int raw = std::system(("sh -c \"" + command + "\"").c_str());
    // If the size limit killed the program by a signal instead of failing the save, WIFEXITED is
    // false.
    ASSERT_TRUE(WIFEXITED(raw)) << "the program died of a signal";
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    EXPECT_NE(read_bytes(home / "err").find("не удалось сохранить текст в корпус: файл слишком велик (File too large)"),
              std::string::npos)
        << read_bytes(home / "err");
    // The failed save leaves the corpus exactly as it was.
    EXPECT_EQ(read_bytes(data / "author_corpus.json"), "[]");
}

}  // namespace
