/*
 * Tests SpellingAnalyzer, which prefers a LanguageToolChecker and falls back to a FallbackChecker,
 * each built by a factory given to its constructor. The test doubles record every text or word
 * handed to them and return scripted matches or dictionary answers. make_rig keeps raw pointers to
 * them as the factories run. The tests cover matches becoming issues with line and column places,
 * skipping matches of personal words, fallback ordering and limits, start-up and runtime warnings,
 * status, and the position helpers find_word_indexes, find_fragment_indexes and
 * get_match_fragment.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "analysis/spelling.h"
#include "position_keys.h"

using namespace tarvelin;

namespace {

// Records each text before it may throw, so a failed check still counts in `texts`. Otherwise it
// returns `matches` unchanged.
class ScriptedLanguageTool : public LanguageToolChecker {
public:
    std::vector<LanguageToolMatch> matches;
    std::optional<std::string> failure;
    std::vector<std::u32string> texts;

    std::vector<LanguageToolMatch> check(const std::u32string& text) override {
        texts.push_back(text);
        if (failure) throw BackendError(*failure);
        return matches;
    }
};

// Reports the words not in `known`, deduplicated and in reverse input order. `handed` keeps every
// word ever passed in, duplicates included.
class DictionaryFallback : public FallbackChecker {
public:
    std::set<std::u32string> known;
    std::map<std::u32string, std::vector<std::u32string>> suggestions;
    std::vector<std::u32string> handed;  // every word ever asked about

    std::vector<std::u32string> unrecognised(const std::vector<std::u32string>& words) override {
        handed.insert(handed.end(), words.begin(), words.end());
        std::set<std::u32string> seen;
        std::vector<std::u32string> out;
        // Reverse order: the analyzer must sort, not rely on ours.
        for (auto it = words.rbegin(); it != words.rend(); ++it)
            if (!known.count(*it) && seen.insert(*it).second) out.push_back(*it);
        return out;
    }
    // Words without an entry in `suggestions` get an empty list.
    std::vector<std::u32string> candidates(const std::u32string& word) override {
        const auto it = suggestions.find(word);
        return it == suggestions.end() ? std::vector<std::u32string>{} : it->second;
    }
};

// The pointers do not own the doubles: the analyzer does. A pointer stays null when its factory
// was not given.
struct Rig {
    ScriptedLanguageTool* tool = nullptr;
    DictionaryFallback* spell = nullptr;
    std::unique_ptr<SpellingAnalyzer> analyzer;
};

// The factories fill rig.tool and rig.spell when the analyzer calls them. The tests use those
// pointers right after make_rig returns, so the calls happen while the analyzer is built.
Rig make_rig(bool with_tool, bool with_spell) {
    Rig rig;
    LanguageToolFactory tool_factory;
    FallbackFactory spell_factory;
    if (with_tool)
        tool_factory = [&rig] {
            auto t = std::make_unique<ScriptedLanguageTool>();
            rig.tool = t.get();
            return t;
        };
    if (with_spell)
        spell_factory = [&rig] {
            auto s = std::make_unique<DictionaryFallback>();
            rig.spell = s.get();
            return s;
        };
    rig.analyzer = std::make_unique<SpellingAnalyzer>(tool_factory, spell_factory);
    return rig;
}

// The expected line and "line.column" keys of a place. NOWHERE, with all fields empty, means no
// place was found.
struct Place {
    std::optional<int> line;
    std::optional<std::u32string> start;
    std::optional<std::u32string> end;
};

const Place NOWHERE{};

void expect_place(const std::optional<int>& line, const std::optional<TextPosition>& start,
                  const std::optional<TextPosition>& end, const Place& want) {
    EXPECT_EQ(line, want.line);
    EXPECT_EQ(tarvelin::testing::key_of(start), want.start);
    EXPECT_EQ(tarvelin::testing::key_of(end), want.end);
}
// An absent span compares as all-empty, so it equals NOWHERE.
void expect_place(const std::optional<TextSpan>& span, const Place& want) {
    if (span)
        expect_place(span->line_number, span->start, span->end, want);
    else
        expect_place(std::nullopt, std::nullopt, std::nullopt, want);
}

// Every runtime failure warning is this prefix followed by the reason.
const std::u32string LT_FAILED_PREFIX =
    U"LanguageTool недоступен во время проверки. Текст был проверен запасным способом, если он доступен. Причина: ";

}  // namespace

// ------------------------------------------------------------ LanguageTool path

TEST(SpellingAnalyzer, EachMatchBecomesTheIssueItsFieldsDescribe) {
    struct Case {
        const char* name;
        std::u32string text;
        LanguageToolMatch match;
        WordSet ignored;
        std::u32string word;
        std::u32string message;
        std::vector<std::u32string> suggestions;
        Place place;
    };
    // Seven replacements, of which only the first five may reach an issue.
    const std::vector<std::u32string> seven = {U"а", U"б", U"в", U"г", U"д", U"е", U"ж"};
    const Case cases[] = {
        {"offset 0 length 3 on one line", U"Кот спит",
         {.matchedText = U"Кот", .offset = 0, .length = 3, .replacements = std::vector<std::u32string>{U"Кит"},
          .message = U"Опечатка"},
         {}, U"Кот", U"Опечатка", {U"Кит"}, {1, U"1.0", U"1.3"}},
        {"offset right after a line feed is column 0", U"раз\nдва три",
         {.matchedText = U"два", .offset = 4, .length = 3}, {}, U"два", U"Требует внимания", {}, {2, U"2.0", U"2.3"}},
        {"end column is not cut at the line break", U"раз\nдва",
         {.matchedText = U"з\nд", .offset = 2, .length = 3}, {}, U"з\nд", U"Требует внимания", {},
         {1, U"1.2", U"1.5"}},
        {"a lone CR before the match is a line break", U"раз\rдва",
         {.matchedText = U"два", .offset = 4, .length = 3}, {}, U"два", U"Требует внимания", {},
         {2, U"2.0", U"2.3"}},
        {"U+2028 before the match is a line break", U"Первая строка\u2028вот ошибко",
         {.matchedText = U"ошибко", .offset = 18, .length = 6}, {}, U"ошибко", U"Требует внимания", {},
         {2, U"2.4", U"2.10"}},
        {"every kind of break counts, CR LF once", U"а\u2029б\r\nв\u0085г\rд\nе кот",
         {.matchedText = U"кот", .offset = 13, .length = 3}, {}, U"кот", U"Требует внимания", {},
         {6, U"6.2", U"6.5"}},
        {"a fragment with one word beyond the personal list", U"Мой кузявый бутявка",
         {.matchedText = U"кузявый бутявка", .offset = 4, .length = 15}, {U"кузявый"}, U"кузявый бутявка",
         U"Требует внимания", {}, {1, U"1.4", U"1.19"}},
        {"Latin words on the personal list do not skip", U"say hello",
         {.matchedText = U"hello", .offset = 4, .length = 5}, {U"hello"}, U"hello", U"Требует внимания", {},
         {1, U"1.4", U"1.9"}},
        {"blank covered text is a fragment placed by offset", U"Кот  спит",
         {.matchedText = U"  ", .offset = 3, .length = 2, .message = U"Два пробела"}, {}, U"фрагмент",
         U"Два пробела", {}, {1, U"1.3", U"1.5"}},
        {"zero length is placed by searching the fragment", U"первая\nвторая строка",
         {.matchedText = U"", .offset = 7, .length = 0, .context = U"Строка"}, {}, U"Строка", U"Требует внимания",
         {}, {2, U"2.7", U"2.13"}},
        {"zero length with a fragment across lines is not placed", U"первая\nвторая",
         {.offset = 1, .length = 0, .context = U"первая\nвторая"}, {}, U"первая\nвторая", U"Требует внимания", {},
         NOWHERE},
        {"zero length with a blank fragment is not placed", U"первая",
         {.offset = 1, .length = 0, .context = U"   "}, {}, U"фрагмент", U"Требует внимания", {}, NOWHERE},
        {"no matchedText: the fragment comes from offset and length", U"Случайный текст",
         {.offset = 10, .length = 5}, {}, U"текст", U"Требует внимания", {}, {1, U"1.10", U"1.15"}},
        {"no matchedText and no offset: the context, found in the text", U"Случайный текст",
         {.length = 5, .context = U"ТЕКСТ"}, {}, U"ТЕКСТ", U"Требует внимания", {}, {1, U"1.10", U"1.15"}},
        {"nothing carried", U"abc", {}, {}, U"не удалось определить фрагмент", U"Требует внимания", {}, NOWHERE},
        {"more than five replacements keep the first five in order", U"абв",
         {.matchedText = U"абв", .offset = 0, .length = 3, .replacements = seven}, {}, U"абв", U"Требует внимания",
         {U"а", U"б", U"в", U"г", U"д"}, {1, U"1.0", U"1.3"}},
        {"an offset past the end takes the context and keeps the columns", U"кот",
         {.offset = 10, .length = 2, .context = U"контекст"}, {}, U"контекст", U"Требует внимания", {},
         {1, U"1.10", U"1.12"}},
        {"the covered text is stripped", U"а кот б", {.matchedText = U" кот\u00A0", .offset = 1, .length = 5}, {},
         U"кот", U"Требует внимания", {}, {1, U"1.1", U"1.6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig = make_rig(true, false);
        rig.tool->matches = {c.match};
        const auto [issues, warnings] = rig.analyzer->analyze(c.text, c.ignored);
        EXPECT_TRUE(warnings.empty());
        ASSERT_EQ(issues.size(), 1u);
        const SpellingIssue& issue = issues[0];
        EXPECT_EQ(issue.word, c.word);
        EXPECT_EQ(issue.message, c.message);
        EXPECT_EQ(issue.suggestions, c.suggestions);
        EXPECT_EQ(issue.source, U"LanguageTool");
        expect_place(issue.line_number, issue.start, issue.end, c.place);
        // The checker must have been asked exactly once, with the whole text.
        EXPECT_EQ(rig.tool->texts, std::vector<std::u32string>{c.text});
    }
}

// A match is skipped only when it has Cyrillic words and all of them are on the personal list,
// compared regardless of case. ", 42!" has no Cyrillic and stays, and "Мой" is not listed, so the
// last match stays too.
TEST(SpellingAnalyzer, MatchesOfPersonalWordsOnlyAreSkipped) {
    Rig rig = make_rig(true, false);
    const std::u32string text = U"Мой кузявый бутявка, 42!";
    rig.tool->matches = {
        {.matchedText = U"Кузявый бутявка", .offset = 4, .length = 15},  // every word on the list: skipped
        {.matchedText = U"кузявый", .offset = 4, .length = 7},          // skipped
        {.matchedText = U", 42!", .offset = 19, .length = 5},           // no Cyrillic: kept
        {.matchedText = U"Мой кузявый", .offset = 0, .length = 11},     // "мой" is not on the list: kept
    };
    const auto [issues, warnings] = rig.analyzer->analyze(text, {U"кузявый", U"бутявка"});
    ASSERT_EQ(issues.size(), 2u);
    EXPECT_EQ(issues[0].word, U", 42!");
    EXPECT_EQ(issues[1].word, U"Мой кузявый");
}

// Offsets run from 149 down to 0. The issues keep that order instead of being sorted by position.
TEST(SpellingAnalyzer, EveryMatchIsKeptInLanguageToolOrder) {
    Rig rig = make_rig(true, false);
    std::u32string text;
    for (int i = 0; i < 150; ++i) {
        LanguageToolMatch match;
        match.offset = 150 - 1 - i;
        match.length = 1;
        rig.tool->matches.push_back(match);
        text += U"ж";
    }
    const auto [issues, warnings] = rig.analyzer->analyze(text, {});
    ASSERT_EQ(issues.size(), 150u);
    EXPECT_EQ(tarvelin::testing::key_of(issues.front().start), U"1.149");
    EXPECT_EQ(tarvelin::testing::key_of(issues.back().start), U"1.0");
}

// The reason thrown by the checker lands after the fixed prefix, both in the returned warnings and
// in last_runtime_warning. When a fallback is present, it checks the text instead: "котт" is
// unknown and reported as Hunspell.
TEST(SpellingAnalyzer, FailedCheckFallsBackWithTheRuntimeWarning) {
    for (const bool with_spell : {true, false}) {
        SCOPED_TRACE(with_spell ? "with fallback" : "without fallback");
        Rig rig = make_rig(true, with_spell);
        rig.tool->failure = "соединение отклонено";
        if (with_spell) rig.spell->known = {U"кот"};
        const auto [issues, warnings] = rig.analyzer->analyze(U"кот котт", {});
        const std::u32string warning = LT_FAILED_PREFIX + U"соединение отклонено";
        EXPECT_EQ(warnings, std::vector<std::u32string>{warning});
        EXPECT_EQ(rig.analyzer->last_runtime_warning(), warning);
        if (with_spell) {
            ASSERT_EQ(issues.size(), 1u);
            EXPECT_EQ(issues[0].word, U"котт");
            EXPECT_EQ(issues[0].source, U"Hunspell");
        } else {
            EXPECT_TRUE(issues.empty());
        }
        // The back-end stays: the next analysis asks it again.
        const CheckerStatus status = rig.analyzer->get_status();
        // A failed check does not mark LanguageTool unavailable.
        EXPECT_EQ(status[0], (std::pair<std::u32string, std::u32string>{U"LanguageTool", U"доступен"}));
        rig.tool->failure.reset();
        const auto [again, no_warnings] = rig.analyzer->analyze(U"кот котт", {});
        EXPECT_TRUE(no_warnings.empty());
        EXPECT_FALSE(rig.analyzer->last_runtime_warning().has_value());
        // Two calls, because the failing first call was recorded before it threw.
        EXPECT_EQ(rig.tool->texts.size(), 2u);
    }
}

// A thrown value that is not an exception is reported with the Russian "unknown error" reason.
TEST(SpellingAnalyzer, AnyThrownValueIsAFailedCheck) {
    struct Thrower : LanguageToolChecker {
        std::vector<LanguageToolMatch> check(const std::u32string&) override { throw 42; }
    };
    SpellingAnalyzer analyzer([] { return std::make_unique<Thrower>(); }, {});
    const auto [issues, warnings] = analyzer.analyze(U"текст", {});
    EXPECT_TRUE(issues.empty());
    EXPECT_EQ(warnings, std::vector<std::u32string>{LT_FAILED_PREFIX + U"неизвестная ошибка"});
}

// ----------------------------------------------------------- start-up and status

TEST(SpellingAnalyzer, StartUpFailureBecomesTheFourLineWarning) {
    // A throwing factory, a null result and a non-exception throw each become the same fixed
    // warning with a different reason, and LanguageTool's status turns unavailable.
    struct Case {
        const char* name;
        LanguageToolFactory factory;
        std::u32string reason;
    };
    const Case cases[] = {
        {"a described failure", []() -> std::unique_ptr<LanguageToolChecker> { throw BackendError("нет java"); },
         U"нет java"},
        {"a factory that gives nothing", []() -> std::unique_ptr<LanguageToolChecker> { return nullptr; },
         U"проверка LanguageTool не была создана"},
        {"something that is not an exception", []() -> std::unique_ptr<LanguageToolChecker> { throw 7; },
         U"неизвестная ошибка"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpellingAnalyzer analyzer(c.factory, {});
        EXPECT_EQ(analyzer.startup_warning(),
                  U"LanguageTool не удалось запустить. Ритмика и локальные проверки останутся доступны.\n\n"
                  U"Техническая причина:\n" +
                      c.reason);
        EXPECT_EQ(analyzer.get_status()[0].second, U"недоступен");
    }
}

// A warning appears only when neither back-end exists. With both present, the fallback is never
// handed a word. With the fallback alone and `known` empty, "котт" gives one issue.
TEST(SpellingAnalyzer, StatusAndWarningsFollowTheBackEndsPresent) {
    struct Case {
        bool tool;
        bool spell;
        std::u32string tool_status;
        std::u32string spell_status;
        std::vector<std::u32string> warnings;
    };
    const Case cases[] = {
        {true, true, U"доступен", U"доступен", {}},
        {true, false, U"доступен", U"недоступен", {}},
        {false, true, U"недоступен", U"доступен", {}},
        {false, false, U"недоступен", U"недоступен",
         {U"Орфографическая проверка недоступна: LanguageTool и Hunspell не активны."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tool) + std::to_string(c.spell));
        Rig rig = make_rig(c.tool, c.spell);
        EXPECT_FALSE(rig.analyzer->startup_warning().has_value());
        const CheckerStatus status = rig.analyzer->get_status();
        ASSERT_EQ(status.size(), 2u);
        EXPECT_EQ(status[0], (std::pair<std::u32string, std::u32string>{U"LanguageTool", c.tool_status}));
        EXPECT_EQ(status[1], (std::pair<std::u32string, std::u32string>{U"Hunspell", c.spell_status}));
        const auto [issues, warnings] = rig.analyzer->analyze(U"котт", {});
        EXPECT_EQ(warnings, c.warnings);
        // With LanguageTool present the fallback is not consulted.
        if (c.tool && c.spell) {
            EXPECT_TRUE(rig.spell->handed.empty());
        }
        if (!c.tool && c.spell) {
            EXPECT_EQ(issues.size(), 1u);
        }
    }
}

// Unlike LanguageTool, a fallback that fails to start gives no start-up warning; only its status
// shows it.
TEST(SpellingAnalyzer, AFallbackThatCannotStartIsSilentlyAbsent) {
    SpellingAnalyzer analyzer({}, []() -> std::unique_ptr<FallbackChecker> { throw BackendError("нет словаря"); });
    EXPECT_FALSE(analyzer.startup_warning().has_value());
    EXPECT_EQ(analyzer.get_status()[1].second, U"недоступен");
}

// -------------------------------------------------------------- fallback path

TEST(SpellingAnalyzer, FallbackGivesAtMostAHundredIssuesInCodePointOrder) {
    // 30 letters times 5 vowels, cut at 150, gives three-letter words. They go into the text in
    // reverse, yet the 100 issues must be the first 100 in plain code-point order.
    Rig rig = make_rig(false, true);
    std::u32string text;
    std::vector<std::u32string> words;
    const std::u32string letters = U"абвгдежзиклмнопрстуфхцчшщыэюяё";
    for (char32_t a : letters)
        for (char32_t b : std::u32string(U"аоуэы"))
            if (words.size() < 150) words.push_back(std::u32string(U"ж") + a + b);
    ASSERT_EQ(words.size(), 150u);
    for (auto it = words.rbegin(); it != words.rend(); ++it) text += *it + U" ";
    const auto [issues, warnings] = rig.analyzer->analyze(text, {});
    ASSERT_EQ(issues.size(), 100u);
    std::vector<std::u32string> sorted = words;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 0; i < 100; ++i) EXPECT_EQ(issues[i].word, sorted[i]);
}

// Words are lowercased. ё (U+0451) sorts after я (U+044F) because the order is by code point, not
// alphabetical.
TEST(SpellingAnalyzer, FallbackSortsYoAfterYa) {
    Rig rig = make_rig(false, true);
    const auto [issues, warnings] = rig.analyzer->analyze(U"ёжик ящик Абв", {});
    ASSERT_EQ(issues.size(), 3u);
    EXPECT_EQ(issues[0].word, U"абв");
    EXPECT_EQ(issues[1].word, U"ящик");
    EXPECT_EQ(issues[2].word, U"ёжик");
}

// Only Russian letters, ё included, extend a word; digits and Latin letters end it. So "котикё"
// hides the first "котик" and the match moves to column 7. Case is ignored, so "Котик" matches
// too.
TEST(SpellingAnalyzer, FallbackIssuesSitAtTheFirstWholeWordOccurrence) {
    struct Case {
        const char* name;
        std::u32string text;
        std::u32string word;
        Place place;
    };
    const Case cases[] = {
        {"inside a longer word first, alone later", U"подкотик и котик", U"котик", {1, U"1.11", U"1.16"}},
        {"followed by a letter first", U"котикё котик", U"котик", {1, U"1.7", U"1.12"}},
        {"capitalised on a later line", U"подкотик\nКотик", U"котик", {2, U"2.0", U"2.5"}},
        {"several lines: the first", U"раз котик\nдва котик", U"котик", {1, U"1.4", U"1.9"}},
        {"digits and Latin letters end a word", U"котик1 котикx", U"котик", {1, U"1.0", U"1.5"}},
        {"no whole-word occurrence", U"котикон подкотик", U"котик", NOWHERE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_place(find_word_indexes(c.text, c.word), c.place);
    }

    Rig rig = make_rig(false, true);
    rig.spell->known = {U"раз", U"два"};
    rig.spell->suggestions[U"котик"] = {U"1", U"2", U"3", U"4", U"5", U"6"};
    // The issue sits at the capitalised first occurrence, and its six suggestions are cut to five.
    const auto [issues, warnings] = rig.analyzer->analyze(U"раз Котик\nдва котик", {});
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0].word, U"котик");
    EXPECT_EQ(issues[0].message, U"Возможная орфографическая неточность");
    EXPECT_EQ(issues[0].source, U"Hunspell");
    EXPECT_EQ(issues[0].suggestions, (std::vector<std::u32string>{U"1", U"2", U"3", U"4", U"5"}));
    expect_place(issues[0].line_number, issues[0].start, issues[0].end, {1, U"1.4", U"1.9"});
}

// Runs of Russian letters are split at the hyphen and at the combining acute accent, then
// lowercased. "Paris" is not handed, and personal words are removed before the fallback sees them.
// All four runs are unknown, so there are four issues.
TEST(SpellingAnalyzer, FallbackIsHandedLetterRunsWithoutPersonalWords) {
    Rig rig = make_rig(false, true);
    const auto [issues, warnings] = rig.analyzer->analyze(U"Кое-как, мо\u0301ре; кузявый Paris кузявый", {U"кузявый"});
    EXPECT_EQ(rig.spell->handed, (std::vector<std::u32string>{U"кое", U"как", U"мо", U"ре"}));
    EXPECT_EQ(issues.size(), 4u);
}

// ------------------------------------------------------------ position helpers

TEST(SpellingAnalyzer, FragmentSearchFoldsCaseAndStaysWithinOneLine) {
    // Fragments are matched as literal, case-folded substrings that must fit within one line. An
    // empty fragment, or one containing a break, is never placed.
    struct Case {
        const char* name;
        std::u32string text;
        std::u32string fragment;
        Place place;
    };
    const Case cases[] = {
        {"case is folded", U"Привет, мир", U"ПРИВЕТ", {1, U"1.0", U"1.6"}},
        {"ё and Ё fold together", U"ещё ЕЩЁ", U"ЕЩЁ", {1, U"1.0", U"1.3"}},
        {"inside a longer word", U"перекресток", U"крест", {1, U"1.4", U"1.9"}},
        {"the first line that holds it", U"а\nб кот\nкот", U"кот", {2, U"2.2", U"2.5"}},
        {"every line break counts", U"а\u2028б\r\nкот", U"кот", {3, U"3.0", U"3.3"}},
        {"pattern characters are literal", U"a.b a*b", U"a*b", {1, U"1.4", U"1.7"}},
        {"a fragment with a line break is never found", U"раз\nдва", U"раз\nдва", NOWHERE},
        {"an empty fragment is not placed", U"раз", U"", NOWHERE},
        {"absent", U"раз", U"два", NOWHERE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_place(find_fragment_indexes(c.text, c.fragment), c.place);
    }
}

TEST(SpellingAnalyzer, AnEmptyWordStandsWhereNoRussianLetterTouchesIt) {
    expect_place(find_word_indexes(U"абв\nx", U""), {2, U"2.0", U"2.0"});
    expect_place(find_word_indexes(U"абв", U""), NOWHERE);
}

// A non-empty matchedText wins. Otherwise the covered text is used, with its length clipped:
// offset 5 with length 10 in the 8-character "один два" gives "два". At the end of the text the
// covered text is empty, so the context is used. Offset or length alone gives the placeholder.
TEST(SpellingAnalyzer, MatchFragmentPrefersMatchedTextThenTheCoveredTextThenTheContext) {
    const std::u32string text = U"один два";
    EXPECT_EQ(get_match_fragment(text, {.matchedText = U"свой", .offset = 0, .length = 4}), U"свой");
    EXPECT_EQ(get_match_fragment(text, {.matchedText = U"", .offset = 5, .length = 10}), U"два");
    EXPECT_EQ(get_match_fragment(text, {.offset = 8, .length = 2, .context = U"ctx"}), U"ctx");
    EXPECT_EQ(get_match_fragment(text, {.offset = 2}), U"не удалось определить фрагмент");
    EXPECT_EQ(get_match_fragment(text, {.length = 3}), U"не удалось определить фрагмент");
}
