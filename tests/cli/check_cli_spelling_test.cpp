/*
 * Runs tarvelin-check against a BackgroundServer playing LanguageTool, or against a loopback
 * address where nothing listens, and checks which spelling checker is used and how each outcome is
 * reported. Each server answers with the fixed status and body given to languagetool_handler. The
 * program reaches it only through --languagetool-url. Text runs report on stdout and warn on
 * stderr. JSON runs put the same warnings into technical_warnings and leave stderr empty. Bad
 * spelling options end with status 2 and the usage text.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "cli_runner.h"
#include "fake_languagetool_server.h"

using namespace tarvelin::testing;

namespace {

namespace fs = std::filesystem;

// One misspelled word. Its "р" is character 20 of the line, counting from one as the text output
// does ("Случайный " 10, "текст " 16, "на " 19), which is 19 in the JSON "1.19" form.
const std::string POEM = "Случайный текст на руусском.\n";
// The reason ends with the 500 body that the server in the fallback test sends, so the two must
// change together.
const std::string RUNTIME_WARNING =
    "LanguageTool недоступен во время проверки. Текст был проверен запасным способом, если он доступен. Причина: "
    "LanguageTool ответил кодом HTTP 500: Error: internal";

// A recorded LanguageTool reply that flags "руусском" and suggests "русском".
std::string ruusskom_reply() { return read_file(TARVELIN_LT_REPLIES_DIR "/yalafi-ru-RU-lt4.7-ruusskom.json"); }

}  // namespace

// With --spelling=languagetool only, Hunspell reports as not available even though the check
// succeeds, and no warning is written anywhere.
TEST(CheckCliSpelling, LanguageToolAtAGivenAddressFindsTheMisspelling) {
    BackgroundServer lt(languagetool_handler({200, ruusskom_reply()}));
    const CheckRun text = run_check("--spelling=languagetool --languagetool-url=" + lt.url(), POEM);
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("-:1:20: spelling/"), std::string::npos) << text.out;
    EXPECT_EQ(text.err, "");

    const CheckRun json = run_check("--json --spelling=languagetool --languagetool-url=" + lt.url(), POEM);
    ASSERT_EQ(json.status, 0) << json.err;
    const auto j = nlohmann::ordered_json::parse(json.out);
    ASSERT_EQ(j["spelling_issues"].size(), 1u);
    EXPECT_EQ(j["spelling_issues"][0]["word"], "руусском");
    EXPECT_EQ(j["spelling_issues"][0]["suggestions"].dump(), R"(["русском"])");
    EXPECT_EQ(j["spelling_issues"][0]["start"], "1.19");
    EXPECT_EQ(j["technical_warnings"].dump(), "[]");
    EXPECT_EQ(j["checker_status"].dump(), R"({"LanguageTool":"доступен","Hunspell":"недоступен"})");
}

// Without --spelling the text run behaves like --spelling=auto: the HTTP 500 becomes a warning and
// Hunspell still finds the word, so the exit status stays 0.
TEST(CheckCliSpelling, AFailingCheckFallsBackToHunspellWithTheWarning) {
    BackgroundServer lt(languagetool_handler({500, "Error: internal"}));
    const CheckRun text = run_check("--languagetool-url=" + lt.url(), POEM);
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.err, "tarvelin-check: стандартный ввод: " + RUNTIME_WARNING + "\n");
    EXPECT_NE(text.out.find("-:1:20: spelling/"), std::string::npos) << text.out;

    const CheckRun json = run_check("--json --spelling=auto --languagetool-url=" + lt.url(), POEM);
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.err, "");
    const auto j = nlohmann::ordered_json::parse(json.out);
    EXPECT_EQ(j["technical_warnings"], nlohmann::ordered_json::array({RUNTIME_WARNING}));
    ASSERT_EQ(j["spelling_issues"].size(), 1u);
    EXPECT_EQ(j["spelling_issues"][0]["source"], "Hunspell");
    EXPECT_EQ(j["spelling_issues"][0]["word"], "руусском");
}

// unused_loopback_port gives a port where nothing listens, so the connection is refused. The
// start-up failure comes first, then the notice that no checker is active.
TEST(CheckCliSpelling, AServerThatCannotBeReachedGivesTheStartUpWarning) {
    const std::string url = "http://127.0.0.1:" + std::to_string(unused_loopback_port());
    const std::string startup =
        "LanguageTool не удалось запустить. Ритмика и локальные проверки останутся доступны.\n\n"
        "Техническая причина:\nне удалось соединиться с LanguageTool по адресу " +
        url + ": соединение отклонено, сервер не запущен";
    const std::string unavailable = "Орфографическая проверка недоступна: LanguageTool и Hunspell не активны.";

    const CheckRun text = run_check("--spelling=languagetool --languagetool-url=" + url, POEM);
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.err, "tarvelin-check: " + startup + "\ntarvelin-check: стандартный ввод: " + unavailable + "\n");

    const CheckRun json = run_check("--json --spelling=languagetool --languagetool-url=" + url, POEM);
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.err, "");
    const auto j = nlohmann::ordered_json::parse(json.out);
    EXPECT_EQ(j["technical_warnings"], nlohmann::ordered_json::array({startup, unavailable}));
}

// Port 1 is given but never contacted in Hunspell mode, so no start-up warning appears.
TEST(CheckCliSpelling, HunspellAloneNeedsNoServer) {
    const CheckRun json = run_check("--json --spelling=hunspell --languagetool-url=http://127.0.0.1:1", POEM);
    ASSERT_EQ(json.status, 0) << json.err;
    const auto j = nlohmann::ordered_json::parse(json.out);
    EXPECT_EQ(j["checker_status"].dump(), R"({"LanguageTool":"недоступен","Hunspell":"доступен"})");
    EXPECT_EQ(j["technical_warnings"].dump(), "[]");
    ASSERT_EQ(j["spelling_issues"].size(), 1u);
    EXPECT_EQ(j["spelling_issues"][0]["start"], "1.19");
}

// The empty mode and the empty address are rejected as well as an unknown mode.
TEST(CheckCliSpelling, BadSpellingOptionsAreUsageErrors) {
    for (const char* args : {"--spelling=maybe", "--spelling=", "--languagetool-url="}) {
        SCOPED_TRACE(args);
        const CheckRun run = run_check(args, POEM);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("Использование: tarvelin-check"), std::string::npos) << run.err;
    }
}
