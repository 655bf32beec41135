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

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class CheckStorageOptions : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tarvelin-cli-home-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        home = pattern;
        data = home / ".tarvelin";
    }
    void TearDown() override { fs::remove_all(home); }

    CheckRun run(const std::vector<std::string>& args, const std::string& input = "",
                 const fs::path& home_dir = {}) const {
        return run_check(args, input, home_dir.empty() ? home : home_dir);
    }

    fs::path home;
    fs::path data;
};

TEST_F(CheckStorageOptions, AddWordWithoutFilesPreparesDataFolderAndAnalysesNothing) {
    const CheckRun added = run({"--add-word= Ёлка "}, "этот текст не читается\n");
    EXPECT_EQ(added.status, 0) << added.err;
    EXPECT_EQ(added.out, "Слово «ёлка» добавлено в локальный словарь.\n");
    EXPECT_EQ(added.err, "");
    EXPECT_EQ(names_in(data), (std::vector<std::string>{"author_corpus.json", "feedback.jsonl", "user_dictionary.json"}));
    EXPECT_EQ(read_bytes(data / "user_dictionary.json"), "{\n  \"words\": [\n    \"ёлка\"\n  ]\n}");
    EXPECT_EQ(read_bytes(data / "author_corpus.json"), "[]");

    for (const std::string again : {"--add-word=ЁЛКА", "--add-word=  "}) {
        const CheckRun unchanged = run({again});
        EXPECT_EQ(unchanged.status, 0) << again;
        EXPECT_EQ(unchanged.out, "Слово уже есть в словаре или введено пустое значение.\n") << again;
    }
    EXPECT_EQ(read_bytes(data / "user_dictionary.json"), "{\n  \"words\": [\n    \"ёлка\"\n  ]\n}");
}

TEST_F(CheckStorageOptions, SaveToCorpusStoresStrippedTextAndConfirmsWithTitle) {
    const CheckRun saved = run({"--save-to-corpus", "--spelling=off"}, "\n  Ночь, улица, фонарь.\nАптека \n\n");
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_TRUE(saved.out.ends_with("\n\nТекст добавлен в корпус:\nНочь, улица, фонарь.\n")) << saved.out;
    const auto corpus = nlohmann::json::parse(read_bytes(data / "author_corpus.json"));
    ASSERT_EQ(corpus.size(), 1u);
    EXPECT_EQ(corpus[0]["text"], "Ночь, улица, фонарь.\nАптека");
    EXPECT_EQ(corpus[0]["title"], "Ночь, улица, фонарь.");
}

TEST_F(CheckStorageOptions, JsonModeKeepsConfirmationOffStandardOutput) {
    const CheckRun saved = run({"--json", "--spelling=off", "--save-to-corpus"}, "Первый стих\n");
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(std::count(saved.out.begin(), saved.out.end(), '\n'), 1);
    EXPECT_TRUE(nlohmann::json::accept(saved.out));
    EXPECT_NE(saved.err.find("Текст добавлен в корпус:\nПервый стих\n"), std::string::npos) << saved.err;
}

TEST_F(CheckStorageOptions, ReadingTheWordListCreatesNothing) {
    const fs::path own_list = home / "words" / "mine.json";
    EXPECT_EQ(run({"--spelling=off", "--dictionary=" + own_list.string()}, "Стих\n").status, 0);
    EXPECT_EQ(run({"--spelling=off"}, "Стих\n").status, 0);
    EXPECT_FALSE(fs::exists(own_list.parent_path()));
    EXPECT_FALSE(fs::exists(data));
}

TEST_F(CheckStorageOptions, UnpreparableDataFolderIsReportedAndNothingIsAnalysed) {
    const fs::path not_a_folder = home / "file-as-home";
    std::ofstream(not_a_folder) << "x";
    const CheckRun failed = run({"--save-to-corpus", "--spelling=off"}, "Стих\n", not_a_folder);
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.out, "");
    EXPECT_EQ(failed.err, "tarvelin-check: не удалось подготовить папку данных: Not a directory: " +
                              (not_a_folder / ".tarvelin").string() + "\n");
}

}  // namespace
