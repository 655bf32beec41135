// tarvelin-check on input that is no poem or would harm the terminal: texts
// of invisible characters, a byte-order mark, control characters in a text or
// a file name, and more lines than a check takes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "analysis/pipeline.h"
#include "cli_runner.h"

using namespace tarvelin::testing;

namespace {

namespace fs = std::filesystem;

constexpr const char* kNoText = "нет текста — файл пуст или содержит только пробелы";

// The lines of a text output that hold a remark (FILE:LINE:COL: ...).
int remark_lines(const std::string& out, const std::string& shown_name) {
    std::istringstream lines(out);
    int count = 0;
    for (std::string line; std::getline(lines, line);) count += line.starts_with(shown_name + ":") ? 1 : 0;
    return count;
}

TEST(CheckCliInput, InvisibleCharactersAloneAreNoTextLikeAnEmptyFile) {
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"byte-order mark only", "\xEF\xBB\xBF"},
        {"byte-order mark and a line feed", "\xEF\xBB\xBF\n"},
        {"zero-width spaces and joiners", "\u200B\u200B\n\u200D\u200C"},
        {"mark, word joiner, soft hyphen and spaces", "\xEF\xBB\xBF \u2060\n\t\u00AD\uFEFF"},
    };
    for (const auto& c : cases) {
        for (const char* mode : {"", "--json --verse "}) {
            SCOPED_TRACE(std::string(c.name) + " / " + mode);
            const CheckRun run = run_check(std::string(mode) + "--spelling=off -", c.text);
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, std::string("tarvelin-check: стандартный ввод: ") + kNoText + "\n");
        }
    }
    // A zero-width space beside a word is part of a text like any other.
    EXPECT_EQ(run_check("--spelling=off -", "\u200BЯ помню чудное мгновенье\n").status, 0);
}

TEST(CheckCliInput, ByteOrderMarkShiftsNoColumn) {
    // Remarks on the first line and a verse whose stresses stand on it.
    const std::string poem =
        "Да, да, да! Я помню чудное мгновенье:\n"
        "Передо мной явилась ты,\n"
        "Как мимолетное виденье,\n"
        "Как гений чистой красоты.\n";
    for (const char* mode : {"--verse", "--json --verse"}) {
        SCOPED_TRACE(mode);
        const CheckRun plain = run_check(std::string(mode) + " --spelling=off -", poem);
        const CheckRun marked = run_check(std::string(mode) + " --spelling=off -", "\xEF\xBB\xBF" + poem);
        ASSERT_EQ(plain.status, 0) << plain.err;
        EXPECT_EQ(marked.status, 0);
        EXPECT_EQ(marked.out, plain.out);
    }
    const auto j = nlohmann::ordered_json::parse(run_check("--json --verse --spelling=off -", "\xEF\xBB\xBF" + poem).out);
    EXPECT_FALSE(j["text"].get<std::string>().starts_with("\xEF\xBB\xBF"));
    EXPECT_FALSE(j["verse"]["lines"][0]["stresses"].empty());
}

TEST(CheckCliInput, ControlCharactersOfAFileNameAreShownOnTheLineTheyWouldSplit) {
    std::string pattern = (fs::temp_directory_path() / "tarvelin-names-XXXXXX").string();
    const fs::path dir = ::mkdtemp(pattern.data());
    const std::string name = (dir / "стих\nвторой\x1b[31m.txt").string();
    const std::string shown = (dir / "стих␊второй␛[31m.txt").string();
    std::ofstream(name, std::ios::binary) << "Да, да, да!\nИ нет, нет, нет.\n";

    const CheckRun run = run_check(std::vector<std::string>{"--spelling=off", name});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
    const auto json = nlohmann::ordered_json::parse(run_check(std::vector<std::string>{"--json", "--spelling=off", name}).out);
    EXPECT_EQ(json["file"], name);  // JSON carries the name itself, escaped by JSON
    ASSERT_GE(json["highlights"].size(), 2U);
    EXPECT_EQ(remark_lines(run.out, shown), static_cast<int>(json["highlights"].size())) << run.out;
    EXPECT_NE(run.out.find(shown + ":1:5: repetition/medium: "), std::string::npos) << run.out;
    // The messages on standard error name it the same way, on one line.
    EXPECT_NE(run.err.find("tarvelin-check: " + shown + ": "), std::string::npos) << run.err;

    const CheckRun missing = run_check(std::vector<std::string>{"--spelling=off", (dir / "нет\tтакого\r").string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "tarvelin-check: " + (dir / "нет␉такого␍").string() + ": файл не найден\n");
    fs::remove_all(dir);
}

TEST(CheckCliInput, ControlCharactersOfTheTextNeverReachTheTerminalRaw) {
    // A title change (OSC ... BEL), a colour (CSI), a C1 CSI and DEL in a poem.
    const std::string poem =
        "Я помню \x1b]0;взлом\x07 чудное \x1b[31mмгновенье:\n"
        "Передо мной \u009b2J явилась ты,\x7f\n"
        "Как мимолетное виденье, мимолетное\n"
        "Как гений\tчистой красоты.\n";
    for (const char* mode : {"--verse", ""}) {
        SCOPED_TRACE(mode);
        const CheckRun run = run_check(std::string(mode) + " --spelling=off -", poem);
        ASSERT_EQ(run.status, 0) << run.err;
        for (const std::string raw : {"\x1b", "\x07", "\x7f", "\u009b"})
            EXPECT_EQ(run.out.find(raw), std::string::npos) << "raw control in: " << run.out;
    }
    // Each control is shown by a stand-in of one character; a tab is no danger and stays.
    const CheckRun verse = run_check("--verse --spelling=off -", poem);
    for (const std::string stand_in : {"␛]0;", "␇", "␛[31m", "\uFFFD2J", "␡", "ний\tчи"})
        EXPECT_NE(verse.out.find(stand_in), std::string::npos) << stand_in << " not in: " << verse.out;

    // JSON escapes controls itself and keeps the text as it is.
    const CheckRun json = run_check("--json --spelling=off -", poem);
    ASSERT_EQ(json.status, 0);
    EXPECT_NE(json.out.find("\\u001b[31m"), std::string::npos);
    EXPECT_EQ(nlohmann::ordered_json::parse(json.out)["text"], poem.substr(0, poem.size() - 1));
}

TEST(CheckCliInput, ATitleSavedToTheCorpusIsShownWithoutItsControls) {
    std::string pattern = (fs::temp_directory_path() / "tarvelin-cli-home-XXXXXX").string();
    const fs::path home = ::mkdtemp(pattern.data());
    const CheckRun run = run_check("--save-to-corpus --spelling=off -", "Заглавие \x1b[2J\x1b]0;взлом\x07\nИ строка.\n", home);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
    EXPECT_NE(run.out.find("Текст добавлен в корпус:\nЗаглавие ␛[2J␛]0;взлом␇\n"), std::string::npos) << run.out;
    fs::remove_all(home);
}

TEST(CheckCliInput, MoreLinesThanACheckTakesAreRefusedBeforeTheAnalysis) {
    std::string many;
    for (std::size_t i = 0; i <= tarvelin::MAX_ANALYSED_LINES; ++i) many += "а\n";
    for (const char* mode : {"", "--json --verse "}) {
        SCOPED_TRACE(mode);
        const CheckRun run = run_check(std::string(mode) + "--spelling=off -", many);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "tarvelin-check: стандартный ввод: слишком много строк (" +
                               std::to_string(tarvelin::MAX_ANALYSED_LINES + 1) +
                               ") — программа проверяет текст не длиннее " +
                               std::to_string(tarvelin::MAX_ANALYSED_LINES) + " строк\n");
    }
}

}  // namespace
