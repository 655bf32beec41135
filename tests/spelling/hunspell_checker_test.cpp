/*
 * Tests the Hunspell fallback with the installed Russian dictionary and with a small KOI8-R one
 * written to a temporary folder. It covers which words are recognised, caching of suggestions, the
 * analyzer's cap of a hundred whole-word issues in code-point order with their positions, worker
 * checkers feeding one cache, and behaviour without a dictionary. russian() holds one checker for
 * the whole test program, so its cache grows from test to test and is measured by differences.
 * Garbled texts are made by swapping the second and fourth letters of each word of five letters or
 * more.
 */
#include <gtest/gtest.h>
#include <unicode/ucnv.h>
#include <unistd.h>

#include <fstream>

#include "spelling/hunspell/hunspell_checker.h"
#include "spelling/spelling_backends.h"
#include "analysis/text_stats.h"
#include "fake_languagetool_server.h"
#include "text/case_mapping.h"
#include "text/lines.h"
#include "text/utf8.h"

using namespace tarvelin;
namespace fs = std::filesystem;

namespace {

HunspellChecker& russian() {
    // Built on the first call and kept for later tests; it throws if the dictionary named
    // HUNSPELL_RUSSIAN_DICTIONARY is not found in the default folders.
    static HunspellChecker checker = [] {
        const auto dictionary = find_hunspell_dictionary(HUNSPELL_RUSSIAN_DICTIONARY, default_hunspell_dirs());
        if (!dictionary) throw std::runtime_error("ru_RU is not installed (hunspell-ru)");
        return HunspellChecker(*dictionary);
    }();
    return checker;
}

std::string to_koi8r(const std::string& utf8) {
    // KOI8-R needs one byte per character, never more than the UTF-8 bytes, so the buffer has
    // room. The length ucnv_convert returns then trims it: мир, 6 bytes in UTF-8, becomes 3.
    std::string out(utf8.size() * 2 + 8, '\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = ucnv_convert("KOI8-R", "UTF-8", out.data(), static_cast<int32_t>(out.size()), utf8.data(),
                                   static_cast<int32_t>(utf8.size()), &status);
    if (U_FAILURE(status)) throw std::runtime_error("KOI8-R");
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// The poems of the test set with every longer word garbled by swapping two
// inner letters: far more than a hundred distinct unknown words.
std::u32string misspelled_poems() {
    std::u32string text;
    // Reads poems 201 to 215 from TARVELIN_POEMS_DIR and joins them with a blank line between
    // each.
    for (int number = 201; number <= 215; ++number) {
        std::u32string poem = from_utf8(
            tarvelin::testing::read_file(std::string(TARVELIN_POEMS_DIR) + "/" + std::to_string(number) + ".txt"));
        for (const WordRun& run : russian_word_runs(poem))
            if (run.end - run.start >= 5) std::swap(poem[run.start + 1], poem[run.start + 3]);
        text += poem + U"\n\n";
    }
    return text;
}

}  // namespace

TEST(Hunspell, TheRussianDictionaryIsFoundAndRead) {
    EXPECT_EQ(russian().encoding(), "UTF-8");
}

TEST(Hunspell, LowerCaseWordsCountWhenRightAsWrittenOrCapitalised) {
    struct Case {
        std::u32string word;
        bool recognised;
    };
    const Case cases[] = {
        {U"кот", true},     {U"ещё", true},    {U"еще", true},     {U"москва", true},
        {U"пушкин", true},  {U"грузии", true}, {U"руусском", false}, {U"днесь", false},
        {U"котт", false},   {U"ёж", true},
    };
    for (const Case& c : cases) EXPECT_EQ(russian().recognised(c.word), c.recognised) << to_utf8(c.word);
    // Unknown words come back once each, in the order first met and not sorted: руусском before
    // котт.
    EXPECT_EQ(russian().unrecognised({U"кот", U"руусском", U"москва", U"руусском", U"котт"}),
              (std::vector<std::u32string>{U"руусском", U"котт"}));
}

TEST(Hunspell, SuggestionsComeInHunspellsOrderAndAreAskedOnce) {
    // The shared checker may already hold suggestions cached by earlier tests, so only the growth
    // is checked.
    const std::size_t before = russian().cached_suggestions();
    const std::vector<std::u32string> first = russian().candidates(U"руусском");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first[0], U"русском");
    EXPECT_EQ(russian().cached_suggestions(), before + 1);
    // The second request is served from the cache, which does not grow.
    EXPECT_EQ(russian().candidates(U"руусском"), first);
    EXPECT_EQ(russian().cached_suggestions(), before + 1);
}

TEST(Hunspell, AMisspelledPoemGivesAtMostAHundredWholeWordIssuesInCodePointOrder) {
    const std::u32string text = misspelled_poems();
    SpellingAnalyzer analyzer({}, [] { return std::make_unique<HunspellChecker>(*find_hunspell_dictionary(
                                           HUNSPELL_RUSSIAN_DICTIONARY, default_hunspell_dirs())); });
    const auto [issues, warnings] = analyzer.analyze(text, {});
    EXPECT_TRUE(warnings.empty());
    ASSERT_EQ(issues.size(), 100u);  // there are more unknown words than that

    const auto lines = numbered_lines(text);
    for (std::size_t i = 0; i < issues.size(); ++i) {
        const SpellingIssue& issue = issues[i];
        SCOPED_TRACE(to_utf8(issue.word));
        if (i > 0) {
            // Strictly increasing, so the issues are in code-point order and free of duplicates.
            EXPECT_LT(issues[i - 1].word, issue.word);
        }
        // Suggestions are capped at five.
        EXPECT_LE(issue.suggestions.size(), 5u);
        ASSERT_TRUE(issue.line_number.has_value());
        // Line numbers are 1-based, so 1 is subtracted to index lines.
        const std::u32string& line = lines[static_cast<std::size_t>(*issue.line_number - 1)].second;
        ASSERT_TRUE(issue.start && issue.end);
        ASSERT_EQ(issue.start->line, *issue.line_number);
        ASSERT_EQ(issue.end->line, *issue.line_number);
        ASSERT_TRUE(issue.start->column && issue.end->column);
        const std::size_t start = *issue.start->column;
        const std::size_t end = *issue.end->column;
        ASSERT_LE(end, line.size());
        // The marked span, lower-cased, is the word itself, and the characters on either side are
        // not Russian letters, so the span is a whole word.
        EXPECT_EQ(to_lower(line.substr(start, end - start)), issue.word);
        EXPECT_TRUE(start == 0 || !is_russian_letter(line[start - 1]));
        EXPECT_TRUE(end == line.size() || !is_russian_letter(line[end]));
    }
}

TEST(Hunspell, WorkersGiveTheSuggestionsOfOneAndFillOneCache) {
    std::u32string poem = from_utf8(tarvelin::testing::read_file(std::string(TARVELIN_POEMS_DIR) + "/201.txt"));
    for (const WordRun& run : russian_word_runs(poem))
        if (run.end - run.start >= 5) std::swap(poem[run.start + 1], poem[run.start + 3]);
    const HunspellDictionary dictionary =
        *find_hunspell_dictionary(HUNSPELL_RUSSIAN_DICTIONARY, default_hunspell_dirs());

    SpellingAnalyzer alone({}, [&] { return std::make_unique<HunspellChecker>(dictionary); });
    alone.set_suggestion_workers(1);
    const auto [expected, no_warnings] = alone.analyze(poem, {});
    ASSERT_GT(expected.size(), 10u);

    // Overwritten on each call of the factory, so it ends up pointing at the last checker that
    // factory made.
    HunspellChecker* first = nullptr;
    SpellingAnalyzer shared({}, [&] {
        auto checker = std::make_unique<HunspellChecker>(dictionary);
        first = checker.get();
        return checker;
    });
    shared.set_suggestion_workers(3);
    const auto [issues, warnings] = shared.analyze(poem, {});
    ASSERT_EQ(issues.size(), expected.size());
    for (std::size_t i = 0; i < issues.size(); ++i) {
        EXPECT_EQ(issues[i].word, expected[i].word);
        EXPECT_EQ(issues[i].suggestions, expected[i].suggestions);
    }
    // What the other workers found is in the cache of the first checker too.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->cached_suggestions(), issues.size());
}

TEST(Hunspell, NamesWrittenInTheirOwnCaseAreNotFlagged) {
    SpellingAnalyzer analyzer({}, make_hunspell_factory());
    // The names are written capitalised, as the dictionary has them, so none is flagged.
    EXPECT_TRUE(analyzer.analyze(U"На холмах Грузии, в Москве, у Пушкина", {}).issues.empty());
}

TEST(Hunspell, ADictionaryInAnEightBitEncodingIsConvertedBothWays) {
    // The process id in the name keeps concurrent runs of this test apart.
    const fs::path dir = fs::temp_directory_path() / ("tarvelin-koi8-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The affix file declares KOI8-R with SET and gives a TRY string in that encoding; the word
    // file starts with its word count, 3.
    std::ofstream(dir / "ru_RU.aff", std::ios::binary) << "SET KOI8-R\nTRY " << to_koi8r("оеаинтсрвлкмдпуяё") << "\n";
    std::ofstream(dir / "ru_RU.dic", std::ios::binary) << "3\n" << to_koi8r("привет\nмир\nёлка\n");

    {
        // The first folder does not exist, so the dictionary must be found in the second.
        SpellingAnalyzer analyzer({}, make_hunspell_factory({dir / "missing", dir}));
        // The second status entry belongs to the fallback.
        ASSERT_EQ(analyzer.get_status()[1].second, U"доступен");
        // Привет, мир and Ёлка are found after conversion; only Превет is flagged, lower-cased,
        // with привет as its one suggestion.
        const auto [issues, warnings] = analyzer.analyze(U"Привет, мир! Ёлка. Превет", {});
        ASSERT_EQ(issues.size(), 1u);
        EXPECT_EQ(issues[0].word, U"превет");
        EXPECT_EQ(issues[0].suggestions, std::vector<std::u32string>{U"привет"});
    }
    const HunspellChecker checker(HunspellDictionary{dir / "ru_RU.aff", dir / "ru_RU.dic"});
    EXPECT_EQ(checker.encoding(), "KOI8-R");
    // recognised() and candidates() are not const, hence the cast.
    HunspellChecker& mutable_checker = const_cast<HunspellChecker&>(checker);
    // A character that KOI8-R lacks makes the word unknown, never a look-alike.
    EXPECT_FALSE(mutable_checker.recognised(U"приветі"));
    // Such a word gets no suggestions either.
    EXPECT_TRUE(mutable_checker.candidates(U"приветі").empty());
    fs::remove_all(dir);
}

TEST(Hunspell, WithoutADictionaryTheFallbackIsAbsent) {
    const fs::path nowhere = fs::temp_directory_path() / "tarvelin-no-dictionary-here";
    try {
        (void)make_hunspell_factory({nowhere})();
        ADD_FAILURE() << "created without a dictionary";
    } catch (const BackendError& e) {
        EXPECT_STREQ(e.what(), "словарь Hunspell ru_RU не найден");
    }
    // The analyzer is still built with such a factory and reports the fallback as недоступен.
    SpellingAnalyzer analyzer({}, make_hunspell_factory({nowhere}));
    EXPECT_EQ(analyzer.get_status()[1].second, U"недоступен");
}
