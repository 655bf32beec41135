/*
 * Runs the built tarvelin-check through run_check on shipped poems, standard input and files made
 * in the temp directory. It checks the exit statuses: 0 when every input was analysed, 1 when any
 * input failed, 2 for a usage error. It also covers the JSON member order, one JSON object per
 * line for each file analysed, and the FILE:LINE:COL remark format. Option parsing, --help and
 * --version are checked next, and last the report maps, checked character for character. Standard
 * input is named "-" in remarks and "стандартный ввод" in messages.
 */
#include <gtest/gtest.h>

#include "cli_runner.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/wait.h>

using namespace tarvelin::testing;

namespace {

namespace fs = std::filesystem;

// Path of a shipped sample poem under TARVELIN_POEMS_DIR.
std::string poem(const std::string& name) { return std::string(TARVELIN_POEMS_DIR) + "/" + name; }

}  // namespace

// Each stdout line is parsed on its own, and ordered_json keeps the members in the order they were
// written. This lets the key list check order as well as presence.
TEST(CheckCli, JsonHasEveryMemberInOrderForRealPoems) {
    const CheckRun run = run_check("--json --spelling=off " + poem("201.txt") + " " + poem("213.txt"));
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    std::string line;
    int objects = 0;
    while (std::getline(lines, line)) {
        const auto j = nlohmann::ordered_json::parse(line);
        std::vector<std::string> keys;
        for (const auto& [k, v] : j.items()) keys.push_back(k);
        EXPECT_EQ(keys, (std::vector<std::string>{
                            "file", "text", "total_lines", "total_words", "total_syllables", "average_syllables",
                            "lines", "long_lines", "short_lines", "stanzas", "repeated_words", "spelling_issues",
                            "style_warnings", "technical_warnings", "checker_status", "editorial_commentary",
                            "highlights", "report"}));
        EXPECT_GT(j["total_lines"].get<int>(), 0);
        // --spelling=off leaves both checkers marked as not available.
        EXPECT_EQ(j["checker_status"].dump(), R"({"LanguageTool":"недоступен","Hunspell":"недоступен"})");
        for (const auto& h : j["highlights"]) EXPECT_GE(h["id"].get<std::string>().size(), 16u);
        ++objects;
    }
    EXPECT_EQ(objects, 2);
    // Cyrillic is written as itself, not as \u escapes.
    EXPECT_EQ(run.out.find("\\u04"), std::string::npos);
}

// In "Да, да, да!" the second "да" starts at column 5: Д 1, а 2, comma 3, space 4.
TEST(CheckCli, TextOutputListsRemarksWithOneBasedColumns) {
    const CheckRun run = run_check("--spelling=off", "Да, да, да!\n");
    ASSERT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("-:1:5: repetition/medium: Повтор подряд — Слово повторяется подряд."), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\n\n=== РЕДАКТОРСКИЙ КОММЕНТАРИЙ ==="), std::string::npos);
    // Even with spelling off, the notice that no spelling check ran still goes to stderr.
    EXPECT_NE(run.err.find("Орфографическая проверка недоступна"), std::string::npos);
}

// One missing, one undecodable and one blank file make the status 1. The shipped poem is still
// analysed and gives the only JSON line.
TEST(CheckCli, BadInputIsReportedPerFileAndTheRestIsStillAnalysed) {
    const fs::path dir = fs::temp_directory_path() / "tarvelin-cli-bad";
    fs::create_directories(dir);
    std::ofstream(dir / "latin1.txt", std::ios::binary) << "ok\n\xE9t\xE9";
    std::ofstream(dir / "blank.txt", std::ios::binary) << " \n\t\n";
    const CheckRun run = run_check("--json --spelling=off " + (dir / "missing.txt").string() + " " +
                              (dir / "latin1.txt").string() + " " + (dir / "blank.txt").string() + " " +
                              poem("202.txt"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("missing.txt: файл не найден"), std::string::npos) << run.err;
    // "ok\n" fills byte positions 0 to 2, so the first \xE9 is reported at position 3, counted
    // from zero.
    EXPECT_NE(run.err.find("latin1.txt: текст не в кодировке UTF-8 (неверный байт на позиции 3)"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("blank.txt: нет текста"), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1);
    EXPECT_NE(run.out.find("202.txt"), std::string::npos);
}

// Four non-UTF-8 bytes in the name become four U+FFFD characters in JSON, which must hold valid
// UTF-8.
TEST(CheckCli, FileNameThatIsNotUtf8IsShownWithReplacementCharacters) {
    const fs::path dir = fs::temp_directory_path() / "tarvelin-cli-name";
    fs::create_directories(dir);
    // "стих" in Windows-1251, as names unpacked from old archives come.
    const fs::path file = dir / "\xF1\xF2\xE8\xF5-1.txt";
    std::ofstream(file, std::ios::binary) << "Да, да, да!\n";
    const CheckRun json = run_check("--json --verse --spelling=off '" + file.string() + "'");
    EXPECT_EQ(json.status, 0) << json.err;
    const auto j = nlohmann::ordered_json::parse(json.out);
    EXPECT_EQ(j["file"], (dir / "\uFFFD\uFFFD\uFFFD\uFFFD-1.txt").string());
    EXPECT_EQ(j["total_lines"], 1);
    // The text output names the file as it is, byte for byte.
    const CheckRun text = run_check("--spelling=off '" + file.string() + "'");
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find(file.string()), std::string::npos);
    fs::remove_all(dir);
}

TEST(CheckCli, UnknownOptionIsAUsageError) {
    const CheckRun run = run_check("--colour");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("Использование: tarvelin-check"), std::string::npos);
}

// The flag usage_on_stdout is true only for a successful --help. The field in_err is the fragment
// stderr must contain, with usage text after it.
TEST(CheckCli, OptionErrorsNameTheFaultAndHelpEndsReading) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        const char* in_err;  // "" when standard error must stay empty
        bool usage_on_stdout;
    };
    const Case cases[] = {
        {"unknown option", {"--colour"}, 2, "неизвестный параметр «--colour»", false},
        {"flag given a value", {"--json=yes"}, 2, "неизвестный параметр «--json=yes»", false},
        {"value option without =", {"--spelling"}, 2, "неизвестный параметр «--spelling»", false},
        {"unknown spelling mode", {"--spelling=maybe"}, 2, "неизвестный способ проверки орфографии «maybe»", false},
        {"empty spelling mode", {"--spelling="}, 2, "неизвестный способ проверки орфографии «»", false},
        {"empty LanguageTool address", {"--languagetool-url="}, 2, "не указан адрес LanguageTool", false},
        {"help", {"--help"}, 0, "", true},
        {"help stops before a later fault", {"--help", "--colour"}, 0, "", true},
        {"a fault before help still counts", {"--colour", "--help"}, 2, "«--colour»", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CheckRun run = run_check(c.args);
        EXPECT_EQ(run.status, c.status);
        // stdout must be empty exactly when no usage text is expected there.
        EXPECT_TRUE(run.out.empty() != c.usage_on_stdout) << run.out;
        if (c.usage_on_stdout) {
            // rfind with position 0 matches only at the start, so the usage text must begin
            // stdout.
            EXPECT_EQ(run.out.rfind("Использование: tarvelin-check", 0), 0u);
        }
        if (*c.in_err) {
            EXPECT_NE(run.err.find(c.in_err), std::string::npos) << run.err;
            EXPECT_NE(run.err.find("Использование: tarvelin-check"), std::string::npos);
        } else {
            EXPECT_TRUE(run.err.empty()) << run.err;
        }
    }
}

// After "--" even "--json" is a file name, so it is looked up, not found, and nothing is printed
// on stdout.
TEST(CheckCli, DoubleDashMakesTheRestFiles) {
    const CheckRun run = run_check({"--spelling=off", "--", "--json"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_NE(run.err.find("--json: файл не найден"), std::string::npos) << run.err;
}

// --help and --version win wherever they stand. The missing file and the text on stdin are then
// neither read nor reported.
TEST(CheckCli, HelpAndVersionAnswerOnStandardOutputAndAnalyseNothing) {
    struct Case {
        const char* args;
        std::string want_start;
    };
    const Case cases[] = {
        {"--help", "Использование: tarvelin-check"},
        {"--json --help missing.txt", "Использование: tarvelin-check"},
        {"--version", "tarvelin-check (Tarvelin) " TARVELIN_VERSION "\n"},
        {"missing.txt --version", "tarvelin-check (Tarvelin) " TARVELIN_VERSION "\n"},
    };
    for (const Case& c : cases) {
        const CheckRun run = run_check(c.args, "Ночь\n");
        EXPECT_EQ(run.status, 0) << c.args;
        EXPECT_TRUE(run.out.starts_with(c.want_start)) << c.args << ": " << run.out;
        EXPECT_EQ(run.err, "") << c.args;
    }
    const CheckRun help = run_check("--help");
    // Each option must start a line of the help text, hence the leading "\n".
    for (const char* option : {"--json", "--spelling=", "--languagetool-url=", "--dictionary=", "--save-to-corpus",
                               "--add-word=", "--help", "--version"})
        EXPECT_NE(help.out.find(std::string("\n") + option), std::string::npos) << option << " is not explained";
    EXPECT_EQ(run_check("--version").out, "tarvelin-check (Tarvelin) " TARVELIN_VERSION "\n");
}

// In "\n  Ночь \n\n \t" the trailing space, blank line and tab go, while the first empty line
// stays. The first listed line is therefore number 2.
TEST(CheckCli, TrailingWhitespaceIsRemovedLeadingKept) {
    const CheckRun run = run_check("--json --spelling=off", "\n  Ночь \n\n \t");
    ASSERT_EQ(run.status, 0);
    const auto j = nlohmann::ordered_json::parse(run.out);
    EXPECT_EQ(j["text"], "\n  Ночь");
    EXPECT_EQ(j["lines"][0]["number"], 2);
}

// "Да, да, да!" gives two medium repetition remarks, at columns 5 and 9. Every row and text below
// is built from those two.
TEST(CheckCli, JsonReportHoldsTheWindowsTextsAndRows) {
    const CheckRun run = run_check("--json --spelling=off", "Да, да, да!\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto j = nlohmann::ordered_json::parse(run.out);
    const auto& report = j["report"];
    std::vector<std::string> keys;
    for (const auto& [k, v] : report.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"summary_metrics", "summary_bars", "category_rows", "top_line_rows",
                                              "rhythm_map", "style_map", "technical_rows", "issue_details",
                                              "line_details"}));

    EXPECT_EQ(report["category_rows"].dump(), R"([["повтор",2,0,2,0,"1"]])");
    EXPECT_EQ(report["top_line_rows"].dump(), R"([{"key":"line:1","values":[1,2,"повтор"]}])");
    ASSERT_EQ(report["technical_rows"].size(), 2u);
    // Technical rows follow the highlights one for one, keyed by the same id.
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(report["technical_rows"][i]["key"], j["highlights"][i]["id"]);
        EXPECT_EQ(report["technical_rows"][i]["values"].dump(), R"([1,"повтор","да","не решено","не решено"])");
    }
    EXPECT_EQ(report["rhythm_map"],
              "! сильное   • среднее   ↓ обрыв   ↑ рост   · норма\n\n"
              "№  Карта                          Слоги   Δ     М\n"
              "01 ███                                3  +0.0  ·");
    EXPECT_EQ(report["style_map"],
              "L длинные слова   A абстракция   B обрыв   R повтор начала   P пунктуация\n"
              "L 0   A 0   B 0   R 0   P 0\n"
              "· нет   ░ слабое   ▓ среднее   █ сильное\n\n"
              "01 · ");
    EXPECT_EQ(report["summary_bars"],
              "Категории\nповтор       ██████████████████ 2\n\nСила\nсреднее      ██████████████████ 2");
    ASSERT_EQ(report["issue_details"].size(), 2u);
    EXPECT_TRUE(report["issue_details"][0].get<std::string>().starts_with(
        "Строка: 1\nТип: повтор\nСила: среднее\nМаркер: R\n\nФрагмент:\nда\n"));
    const std::string message = "Слово повторяется подряд. Если это не анафора или намеренный приём, стоит проверить.";
    EXPECT_EQ(report["line_details"].dump(),
              nlohmann::ordered_json({{"1", "Строка 1\n\n1. Повтор подряд\n" + message + "\n\n2. Повтор подряд\n" +
                                                message}})
                  .dump());
}

// The text output goes remarks, then the rhythm map, then the style map, then the commentary.
TEST(CheckCli, TextOutputShowsTheMapsBeforeTheCommentary) {
    const CheckRun run = run_check("--spelling=off", "Да, да, да!\n");
    ASSERT_EQ(run.status, 0);
    const std::string rhythm_map =
        "\n\n! сильное   • среднее   ↓ обрыв   ↑ рост   · норма\n\n"
        "№  Карта                          Слоги   Δ     М\n"
        "01 ███                                3  +0.0  ·\n";
    const std::string style_map =
        "\nL длинные слова   A абстракция   B обрыв   R повтор начала   P пунктуация\n"
        "L 0   A 0   B 0   R 0   P 0\n"
        "· нет   ░ слабое   ▓ среднее   █ сильное\n\n"
        "01 · \n";
    const std::size_t remarks = run.out.find("-:1:9: repetition/medium: Повтор подряд");
    const std::size_t maps = run.out.find(rhythm_map + style_map);
    const std::size_t commentary = run.out.find("\n\n=== РЕДАКТОРСКИЙ КОММЕНТАРИЙ ===");
    ASSERT_NE(remarks, std::string::npos) << run.out;
    ASSERT_NE(maps, std::string::npos) << run.out;
    ASSERT_NE(commentary, std::string::npos) << run.out;
    EXPECT_LT(remarks, maps);
    // style_map ends with "\n" and the commentary pattern begins with "\n\n", so the two share one
    // newline. The commentary must start one character before the maps end.
    EXPECT_EQ(maps + rhythm_map.size() + style_map.size() - 1, commentary) << run.out;
}
