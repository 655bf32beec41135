// tarvelin-check --verse: the verse member and view, and a lexicon that is
// missing or damaged.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/wait.h>

#include "cli_runner.h"

using namespace tarvelin::testing;

namespace {

namespace fs = std::filesystem;

// Four iambic tetrameter lines rhymed AbAb, shared by every test below.
const std::string kPoem =
    "Я помню чудное мгновенье:\n"
    "Передо мной явилась ты,\n"
    "Как мимолетное виденье,\n"
    "Как гений чистой красоты.\n";

// verse must be the last member, right after report, so JSON readers of the other members are
// unaffected.
TEST(CheckCliVerse, JsonCarriesVerseAfterReport) {
    const CheckRun run = run_check("--json --verse --spelling=off -", kPoem);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto j = nlohmann::ordered_json::parse(run.out);
    std::vector<std::string> keys;
    for (const auto& [k, v] : j.items()) keys.push_back(k);
    ASSERT_GE(keys.size(), 2U);
    EXPECT_EQ(keys[keys.size() - 2], "report");
    EXPECT_EQ(keys.back(), "verse");
    const auto& verse = j["verse"];
    EXPECT_EQ(verse["metre"], "iamb");
    EXPECT_EQ(verse["name"], "Ямб 4-стопный");
    EXPECT_EQ(verse["feet"], 4);
    ASSERT_EQ(verse["lines"].size(), 4U);
    EXPECT_EQ(verse["lines"][1]["number"], 2);
    EXPECT_EQ(verse["lines"][1]["rhyme"], "b");
    EXPECT_EQ(verse["lines"][3]["rhyme"], "b");
    EXPECT_EQ(verse["lines"][0]["ending"], "feminine");
}

TEST(CheckCliVerse, WithoutTheOptionNothingChanges) {
    const CheckRun plain = run_check("--json --spelling=off -", kPoem);
    const auto j = nlohmann::ordered_json::parse(plain.out);
    EXPECT_FALSE(j.contains("verse"));
    const CheckRun text = run_check("--spelling=off -", kPoem);
    EXPECT_EQ(text.out.find("Ямб"), std::string::npos);
}

// U+0301 follows each stressed vowel. The scheme has one sign per syllable:
// Я-по-мню-чу-дно-е-мгно-ве-нье is 9 syllables, stressed at 2, 4 and 8, giving -/-/---/-.
TEST(CheckCliVerse, TextShowsStressesSchemeAndSummary) {
    const CheckRun run = run_check("--verse --spelling=off -", kPoem);
    ASSERT_EQ(run.status, 0) << run.err;
    // The stresses marked in the line, then its scheme, feet and rhyme letter.
    EXPECT_NE(run.out.find("Я по\u0301мню чу\u0301дное мгнове\u0301нье:  -/-/---/-  4  A\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("Пере\u0301до мной яви\u0301лась ты\u0301,    -/---/-/   4  b\n"), std::string::npos);
    EXPECT_NE(run.out.find("\nЯмб 4-стопный · рифмовка AbAb · в метре 100 % строк\n"), std::string::npos);
}

// Digits and dashes give no verse lines. metre and feet become null instead of a guess, and the
// run still succeeds.
TEST(CheckCliVerse, NoVerseLinesGiveNullMetre) {
    const CheckRun run = run_check("--json --verse --spelling=off -", "12345\n---\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto verse = nlohmann::ordered_json::parse(run.out)["verse"];
    EXPECT_EQ(verse["metre"], nullptr);
    EXPECT_EQ(verse["feet"], nullptr);
    EXPECT_TRUE(verse["lines"].empty());
    EXPECT_TRUE(verse["stanzas"].empty());
    EXPECT_TRUE(verse["rhymes"].empty());
}

// A copy of the program beside its own share/tarvelin, holding `lexicon`
// (or no lexicon at all when it is empty).
CheckRun run_with_lexicon(const std::string& lexicon, const std::string& args) {
    // A temp dir of its own for each call, removed before returning.
    std::string pattern = (fs::temp_directory_path() / "tarvelin-verse-XXXXXX").string();
    const fs::path dir = ::mkdtemp(pattern.data());
    // The copied binary finds share/tarvelin beside itself, so the lexicon written here is the one
    // it reads.
    fs::copy_file(fs::path(TARVELIN_BUILD_DIR) / "tarvelin-check", dir / "tarvelin-check");
    fs::create_directories(dir / "share" / "tarvelin");
    // An empty argument leaves share/tarvelin without a lexicon, which is how the missing case is
    // made.
    if (!lexicon.empty()) std::ofstream(dir / "share" / "tarvelin" / "stress-lexicon.txt", std::ios::binary) << lexicon;
    const fs::path in = dir / "poem.txt", err = dir / "stderr";
    std::ofstream(in, std::ios::binary) << kPoem;
    // Paths are single-quoted for the shell, and stderr goes to a file while stdout is read from
    // the pipe.
    const std::string command =
        "'" + (dir / "tarvelin-check").string() + "' " + args + " '" + in.string() + "' 2>'" + err.string() + "'";
    CheckRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) run.out.append(buf, n);
    const int raw = ::pclose(pipe);
    // -1 marks a process that did not exit normally, for example one killed by a signal.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.err = read_bytes(err);
    fs::remove_all(dir);
    return run;
}

// A bad lexicon costs only the verse part: the status becomes 1 and verse is null, but the line
// count and the commentary still come out.
TEST(CheckCliVerse, MissingOrDamagedLexiconIsReportedAndTheRestRuns) {
    for (const std::string& lexicon : {std::string(), std::string("0мама2\n9па1\n")}) {
        SCOPED_TRACE(lexicon.empty() ? "missing" : "damaged");
        const CheckRun json = run_with_lexicon(lexicon, "--json --verse --spelling=off");
        EXPECT_EQ(json.status, 1);
        EXPECT_NE(json.err.find(lexicon.empty() ? "словарь ударений не найден" : "словарь ударений повреждён: строка 2"),
                  std::string::npos)
            << json.err;
        const auto j = nlohmann::ordered_json::parse(json.out);
        EXPECT_EQ(j["verse"], nullptr);
        EXPECT_EQ(j["total_lines"], 4);
        const CheckRun text = run_with_lexicon(lexicon, "--verse --spelling=off");
        EXPECT_EQ(text.status, 1);
        EXPECT_NE(text.out.find("РЕДАКТОРСКИЙ КОММЕНТАРИЙ"), std::string::npos);
        EXPECT_NE(text.err.find("анализ стиха пропущен"), std::string::npos);
    }
}

// A lexicon is complete only when it ends with "# конец словаря". Without that line every earlier
// line is valid, yet the file counts as cut and the verse analysis is skipped.
TEST(CheckCliVerse, LexiconCutAtALineEndIsReported) {
    // Whole lines, all of them valid, but not the last line of a lexicon file.
    const CheckRun run = run_with_lexicon("0мама2\n0папа2\n~ма 3 0 0 0\n", "--json --verse --spelling=off");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("словарь ударений повреждён: файл обрезан, нет последней строки «# конец словаря»; "
                           "анализ стиха пропущен"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(nlohmann::ordered_json::parse(run.out)["verse"], nullptr);
    // With its end line the same lexicon is read.
    EXPECT_EQ(run_with_lexicon("0мама2\n0папа2\n~ма 3 0 0 0\n# конец словаря\n", "--json --verse --spelling=off").status, 0);
}

}  // namespace

// The author's stress list: the data folder's, or another with
// --stress-dictionary; only read, and a damaged one named and left out.
class CheckCliStressList : public ::testing::Test {
protected:
    // Each test gets a fresh home with an empty .tarvelin, passed to run_check so that no real
    // user list is read.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tarvelin-stresses-XXXXXX").string();
        home = ::mkdtemp(pattern.data());
        fs::create_directories(home / ".tarvelin");
    }
    void TearDown() override { fs::remove_all(home); }
    // Binary mode writes the bytes exactly as given.
    static void store(const fs::path& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }
    fs::path home;
};

// A user stress moves чудное's accent off the iambic place, so the line gains a weak-place remark.
// The list file is left byte for byte as stored.
TEST_F(CheckCliStressList, TheDataFoldersListAndAnotherFileAreHeard) {
    // чу́дное read as the author says чудно́е: the stress and a break follow.
    store(home / ".tarvelin" / "user_stresses.json", "{\"stresses\": [\"чудно\u0301е\"]}");
    const CheckRun mine = run_check("--verse --spelling=off -", kPoem, home);
    ASSERT_EQ(mine.status, 0) << mine.err;
    EXPECT_NE(mine.out.find("Я по\u0301мню чудно\u0301е мгнове\u0301нье:"), std::string::npos) << mine.out;
    EXPECT_NE(mine.out.find("ударение на слабом месте"), std::string::npos) << mine.out;
    EXPECT_EQ(read_bytes(home / ".tarvelin" / "user_stresses.json"), "{\"stresses\": [\"чудно\u0301е\"]}");

    // Another file instead of the data folder's: here, the shipped reading back.
    const fs::path other = home / "другой.json";
    store(other, "{\"stresses\": [\"мгно\u0301венье\"]}");
    // --stress-dictionary replaces the data folder's list rather than adding to it, so чудное is
    // back to its shipped stress.
    const CheckRun theirs = run_check("--json --verse --spelling=off --stress-dictionary='" + other.string() + "' -",
                                      kPoem, home);
    ASSERT_EQ(theirs.status, 0) << theirs.err;
    // Columns are zero-based vowel indexes: "Я по" puts о at 3, у of чудное at 9, and "Я помню
    // чудное " is 15 characters, so о of мгновенье is at 18.
    const auto first = nlohmann::ordered_json::parse(theirs.out)["verse"]["lines"][0];
    // Я по́мню чу́дное мгно́венье: columns 3, 9 and 18.
    EXPECT_EQ(first["stresses"], nlohmann::ordered_json({3, 9, 18})) << first.dump();

    // A missing file is an empty list, and nothing is created.
    const CheckRun none = run_check("--verse --spelling=off --stress-dictionary='" + (home / "нет.json").string() + "' -",
                                    kPoem, home);
    EXPECT_EQ(none.status, 0);
    EXPECT_NE(none.out.find("Я по\u0301мню чу\u0301дное мгнове\u0301нье:"), std::string::npos) << none.out;
    EXPECT_FALSE(fs::exists(home / "нет.json"));
}

// A truncated list is named on stderr and skipped without failing the run. The shipped stresses
// apply, and the file is not rewritten.
TEST_F(CheckCliStressList, ADamagedListIsNamedAndLeftAsItIs) {
    const fs::path file = home / ".tarvelin" / "user_stresses.json";
    store(file, "{\"stresses\": [\"чудно\u0301е\"");
    const CheckRun run = run_check("--verse --spelling=off -", kPoem, home);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("словарь ударений " + file.string() + " не прочитан"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("Я по\u0301мню чу\u0301дное мгнове\u0301нье:"), std::string::npos) << run.out;
    EXPECT_EQ(read_bytes(file), "{\"stresses\": [\"чудно\u0301е\"");
}
