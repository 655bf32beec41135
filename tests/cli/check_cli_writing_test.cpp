// tarvelin-check --rhymes, --synonyms (--fit-line) and --yo: their output,
// their options, and the analysis without them left as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "cli_runner.h"

using namespace tarvelin::testing;

namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// Fixture whose HOME folder is named after the process id and created fresh in SetUp; TearDown
// removes it with everything the program wrote there, so no stored words or texts pass from one
// test to the next.
class CheckCliWriting : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = fs::temp_directory_path() / ("tarvelin-writing-home-" + std::to_string(::getpid()));
        fs::create_directories(home_);
    }
    void TearDown() override { fs::remove_all(home_); }
    fs::path home_;
};

const std::string kPoem =
    "Я помню чудное мгновенье:\n"
    "Передо мной явилась ты,\n"
    "Как мимолетное виденье,\n"
    "Как гений чистой красоты.\n";

TEST_F(CheckCliWriting, RhymesInJsonAndText) {
    // The word has no stress mark, and the test expects two readings, each with exactly --limit=3
    // rhymes.
    const CheckRun run = run_check(Args{"--rhymes=замок", "--limit=3", "--json"}, "", home_);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto j = nlohmann::ordered_json::parse(run.out);
    EXPECT_EQ(j["word"], "замок");
    ASSERT_EQ(j["readings"].size(), 2U);
    for (const auto& reading : j["readings"]) {
        ASSERT_EQ(reading["rhymes"].size(), 3U);
        std::vector<std::string> keys;
        // ordered_json keeps keys in the order they were parsed, so this checks the field order
        // the program prints, not just which fields exist.
        for (const auto& [k, v] : reading["rhymes"][0].items()) keys.push_back(k);
        EXPECT_EQ(keys, (std::vector<std::string>{"word", "stressed", "syllables", "ending", "quality", "grammatical",
                                                  "guessed"}));
        // Every rhyme of a reading must share that reading's ending.
        for (const auto& rhyme : reading["rhymes"]) EXPECT_EQ(rhyme["ending"], reading["ending"]);
    }
    // With a combining acute on "о" the stress is fixed; rfind(..., 0) == 0 checks that the text
    // output starts with the word and its rhyme type.
    const CheckRun text = run_check(Args{"--rhymes=замо́к", "--syllables=2", "--limit=2"}, "", home_);
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out.rfind("замо́к — мужская рифма\n", 0), 0U) << text.out;
    EXPECT_NE(text.out.find("2 слога"), std::string::npos) << text.out;
    // Not a Russian word: a message and status 1.
    const CheckRun latin = run_check(Args{"--rhymes=castle"}, "", home_);
    EXPECT_EQ(latin.status, 1);
    EXPECT_NE(latin.err.find("не русское слово"), std::string::npos) << latin.err;
}

TEST_F(CheckCliWriting, YoInJsonAndText) {
    // Only "Еще" and "черный" are replaced; "все" can be "все" or "всё", so it goes to the author
    // as a choice.
    const std::string text = "Еще черный ворон\nИ все молчит.\n";
    const CheckRun run = run_check(Args{"--yo", "--json"}, text, home_);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto j = nlohmann::ordered_json::parse(run.out);
    EXPECT_EQ(j["text"], "Ещё чёрный ворон\nИ все молчит.");
    ASSERT_EQ(j["replaced"].size(), 2U);
    // Positions count from 1 and in characters: "черный" on the first line starts at character 5
    // of "Еще черный", while in bytes it would start at 8.
    EXPECT_EQ(j["replaced"][1], (nlohmann::ordered_json{{"line", 1}, {"column", 5}, {"from", "черный"}, {"to", "чёрный"}}));
    ASSERT_EQ(j["choices"].size(), 1U);
    EXPECT_EQ(j["choices"][0]["options"], (nlohmann::ordered_json{"все", "всё"}));
    // The test expects no metre-based pick for this choice.
    EXPECT_TRUE(j["choices"][0]["metre_choice"].is_null());
    const CheckRun plain = run_check(Args{"--yo"}, text, home_);
    ASSERT_EQ(plain.status, 0) << plain.err;
    // The plain output ends the text with a newline, then a blank line and the choices; "все" on
    // the second line begins at character 3 of "И все молчит.".
    EXPECT_EQ(plain.out, "Ещё чёрный ворон\nИ все молчит.\n\nВыбор за автором:\nстрока 2, столбец 3: все или всё\n");
}

TEST_F(CheckCliWriting, SynonymsJudgedInALineOfAFile) {
    // Skips when the mythes-ru thesaurus index is not installed.
    if (!fs::exists("/usr/share/mythes/th_ru_RU_v2.idx")) GTEST_SKIP() << "нет словаря синонимов mythes-ru";
    const fs::path poem = home_ / "poem.txt";
    std::ofstream(poem) << kPoem;
    const CheckRun run = run_check(Args{"--synonyms=чудное", "--fit-line=1", "--json", poem.string()}, "", home_);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto j = nlohmann::ordered_json::parse(run.out);
    // The inflected form asked for is reported under its lemma.
    EXPECT_EQ(j["lemma"], "чудный");
    bool divine = false;
    for (const auto& s : j["synonyms"])
        if (s["word"] == "дивное") {
            divine = true;
            EXPECT_EQ(s["stressed"], "ди́вное");
            EXPECT_EQ(s["scheme"], "/--");
            EXPECT_EQ(s["fits"], true);
        }
    EXPECT_TRUE(divine) << run.out;
    const CheckRun missing = run_check(Args{"--synonyms=чудное", "--fit-line=3", poem.string()}, "", home_);
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("в строке 3 нет слова «чудное»"), std::string::npos) << missing.err;
    // Without --fit-line there is no line to measure against, so "fits" is null.
    const CheckRun free_word = run_check(Args{"--synonyms=чудный", "--json"}, "", home_);
    ASSERT_EQ(free_word.status, 0) << free_word.err;
    EXPECT_TRUE(nlohmann::ordered_json::parse(free_word.out)["synonyms"][0]["fits"].is_null());
}

// Each set of arguments is a usage error: status 2 and the usage text on standard error.
TEST_F(CheckCliWriting, OptionsThatDoNotGoTogether) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--rhymes=луна", "--yo"},
             {"--syllables=2"},
             {"--rhymes=луна", "--syllables=0"},
             {"--rhymes=луна", "--limit=x"},
             {"--fit-line=2", "file.txt"},
             {"--rhymes=луна", "file.txt"},
             {"--yo", "--verse"},
         }) {
        const CheckRun run = run_check(args, "", home_);
        // The first and last arguments are enough to tell the cases apart in a failure message.
        EXPECT_EQ(run.status, 2) << args.front() << " " << args.back();
        EXPECT_NE(run.err.find("Использование"), std::string::npos);
    }
}

}  // namespace
