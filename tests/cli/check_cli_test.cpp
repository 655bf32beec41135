#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

struct CheckRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs tarvelin-check with the arguments (already shell-quoted by the test).
CheckRun run_check(const std::string& args, const std::string& input = "") {
    const fs::path dir = fs::temp_directory_path() / ("tarvelin-cli-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path in = dir / "stdin", err = dir / "stderr";
    std::ofstream(in, std::ios::binary) << input;
    const std::string command = std::string(TARVELIN_BUILD_DIR) + "/tarvelin-check " + args + " <" + in.string() +
                                " 2>" + err.string();
    CheckRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) run.out.append(buf.data(), n);
    const int raw = ::pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream e(err, std::ios::binary);
    run.err.assign(std::istreambuf_iterator<char>(e), {});
    return run;
}

std::string poem(const std::string& name) { return std::string(TARVELIN_POEMS_DIR) + "/" + name; }

}  // namespace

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
                            "highlights"}));
        EXPECT_GT(j["total_lines"].get<int>(), 0);
        EXPECT_EQ(j["checker_status"].dump(), R"({"LanguageTool":"недоступен","Hunspell":"недоступен"})");
        for (const auto& h : j["highlights"]) EXPECT_GE(h["id"].get<std::string>().size(), 16u);
        ++objects;
    }
    EXPECT_EQ(objects, 2);
    // Cyrillic is written as itself, not as \u escapes.
    EXPECT_EQ(run.out.find("\\u04"), std::string::npos);
}

TEST(CheckCli, TextOutputListsRemarksWithOneBasedColumns) {
    const CheckRun run = run_check("--spelling=off", "Да, да, да!\n");
    ASSERT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("-:1:5: repetition/medium: Повтор подряд — Слово повторяется подряд."), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\n\n=== РЕДАКТОРСКИЙ КОММЕНТАРИЙ ==="), std::string::npos);
    EXPECT_NE(run.err.find("Орфографическая проверка недоступна"), std::string::npos);
}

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
    EXPECT_NE(run.err.find("latin1.txt: текст не в кодировке UTF-8 (неверный байт на позиции 3)"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("blank.txt: нет текста"), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1);
    EXPECT_NE(run.out.find("202.txt"), std::string::npos);
}

TEST(CheckCli, UnknownOptionIsAUsageError) {
    const CheckRun run = run_check("--colour");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("Использование: tarvelin-check"), std::string::npos);
}

TEST(CheckCli, TrailingWhitespaceIsRemovedLeadingKept) {
    const CheckRun run = run_check("--json --spelling=off", "\n  Ночь \n\n \t");
    ASSERT_EQ(run.status, 0);
    const auto j = nlohmann::ordered_json::parse(run.out);
    EXPECT_EQ(j["text"], "\n  Ночь");
    EXPECT_EQ(j["lines"][0]["number"], 2);
}
