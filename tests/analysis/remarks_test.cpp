/*
 * Checks how analysis results become Remark records: ids hashed from joined fields, rhythm remarks
 * on syllable deviations, repetition inside a line, punctuation runs, spelling issues placed by a
 * staged search, and repeated opening words. Most tests go through highlights_of, which runs
 * analyze_rhythm, injects spelling issues and calls build_remarks, and then pick remarks out by
 * their Russian title with titled. The last test runs analyze_poem with a default SpellingAnalyzer
 * to show what the pipeline reports when no spelling back end is active.
 */
#include <gtest/gtest.h>

#include <set>

#include "analysis/pipeline.h"
#include "analysis/remarks.h"
#include "analysis/rhythm.h"
#include "text/lines.h"
#include "text/utf8.h"

using namespace tarvelin;

namespace {

// The given issues replace whatever analyze_rhythm left in spelling_issues, so build_remarks sees
// them as if a checker had reported them.
std::vector<Remark> highlights_of(const std::u32string& text, std::vector<SpellingIssue> issues = {}) {
    AnalysisResult r = analyze_rhythm(text);
    r.spelling_issues = std::move(issues);
    return build_remarks(r);
}

// Keeps the order build_remarks produced, so tests can index the matches.
std::vector<Remark> titled(const std::vector<Remark>& all, std::u32string_view title) {
    std::vector<Remark> out;
    for (const auto& h : all)
        if (h.title == title) out.push_back(h);
    return out;
}

// One word of n syllables; lines of the same length differ by their consonant,
// so no other remark than the rhythm ones appears.
std::u32string syllables(int n) {
    // There are twenty consonants; one is taken per call.
    static constexpr std::u32string_view kConsonants = U"бвгджзклмнпрстфхцчшщ";
    // next is static and shared by every call in the test binary, so successive lines cycle
    // through the consonants and two lines of equal length still differ in text. This keeps
    // repetition remarks from firing. The consonant a given call receives depends on every earlier
    // call, so no test relies on a particular one.
    static std::size_t next = 0;
    const char32_t consonant = kConsonants[next++ % kConsonants.size()];
    std::u32string s;
    // Each syllable is the consonant followed by а, so n syllables give one word of 2n characters
    // with exactly n vowels.
    for (int i = 0; i < n; ++i) s += std::u32string{consonant, U'а'};
    return s;
}

}  // namespace

TEST(Remarks, IdHashesTheJoinedFields) {
    Remark remark;
    remark.category = Category::rhythm;
    remark.line_number = 4;
    remark.start = TextPosition::at(4, 0);
    remark.end = TextPosition::line_end(4);
    remark.title = U"Сильное ритмическое отклонение";
    finalize_remark(U"a\nb\nc\n  Ночь тиха  ", remark);
    EXPECT_EQ(remark.fragment, U"Ночь тиха");
    EXPECT_EQ(remark.id, sha1_prefix16(U"rhythm|4|4.0|4.end|Сильное ритмическое отклонение|Ночь тиха"));
    EXPECT_EQ(remark.id.size(), 16u);
    // SHA-1("abc") = a9993e364706816aba3e25717850c26c9cd0d89d
    EXPECT_EQ(sha1_prefix16(U"abc"), U"a9993e364706816a");
}

TEST(Remarks, StrongRhythmMessageAndAbruptCutTriple) {
    const auto all = highlights_of(syllables(8) + U"\n" + syllables(8) + U"\n" + syllables(8) + U"\n" + syllables(14));
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].line_number, 4);
    EXPECT_EQ(all[0].message, U"Строка отличается от средней длины на +4.5 слога. Это может быть намеренным сбивом, но "
                              U"стоит проверить вслух.");

    // Average 5: line 1 is +9, line 2 is -4 (a short line after a long one).
    const auto cut = highlights_of(syllables(14) + U"\n" + syllables(1) + U"\n" + syllables(2) + U"\n" +
                                   syllables(3));
    std::vector<std::u32string> on_line_2;
    std::set<std::u32string> ids;
    for (const auto& h : cut)
        if (h.line_number == 2) {
            on_line_2.push_back(h.title);
            EXPECT_EQ(h.start.key(), U"2.0");
            EXPECT_EQ(h.end.key(), U"2.end");
            ids.insert(h.id);
        }
    EXPECT_EQ(on_line_2, (std::vector<std::u32string>{U"Умеренное ритмическое отклонение",
                                                      U"Резкий обрыв после длинной строки",
                                                      U"Резкий монтажный переход"}));
    EXPECT_EQ(ids.size(), 3u);
}

TEST(Remarks, RhythmThresholdsAreStrict) {
    // Average 6: deviations +4 (medium), -2 (none), -2 (none).
    const auto all = highlights_of(syllables(10) + U"\n" + syllables(4) + U"\n" + syllables(4));
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].title, U"Умеренное ритмическое отклонение");
    EXPECT_EQ(all[0].severity, Severity::medium);
}

TEST(Remarks, RepetitionWithinALineOnly) {
    const auto all = highlights_of(U"Да, да, да!\nсвет\nСвет ночь");
    const auto rep = titled(all, U"Повтор подряд");
    ASSERT_EQ(rep.size(), 2u);
    EXPECT_EQ(rep[0].start.key(), U"1.4");
    EXPECT_EQ(rep[0].end.key(), U"1.6");
    EXPECT_EQ(rep[1].start.key(), U"1.8");
    EXPECT_EQ(rep[1].end.key(), U"1.10");
    EXPECT_EQ(rep[0].fragment, U"да");
    EXPECT_EQ(rep[1].fragment, U"да");
    // Digits and hyphens between words keep them neighbours.
    EXPECT_EQ(titled(highlights_of(U"кто-кто 5 кто"), U"Повтор подряд").size(), 2u);
}

TEST(Remarks, PunctuationRunsAndDenseLines) {
    struct Case {
        std::u32string line;
        std::vector<std::pair<std::u32string, std::u32string>> expressive;
        bool dense;
    };
    const Case cases[] = {
        {U"Что?!?", {{U"1.3", U"1.6"}}, false},
        {U"?\?\?!", {{U"1.0", U"1.3"}}, false},
        {U"Ну!! Да??", {}, true},
        {U"Да!!! Нет...", {{U"1.2", U"1.5"}, {U"1.9", U"1.12"}}, false},
        {U"т. е. и т. д.", {}, true},
        {U"Так… вот…", {}, false},
        {U"?\?!?", {{U"1.1", U"1.4"}}, false},
    };
    for (const Case& c : cases) {
        const auto all = highlights_of(c.line);
        const auto ex = titled(all, U"Сильная пунктуационная экспрессия");
        ASSERT_EQ(ex.size(), c.expressive.size()) << to_utf8(c.line);
        for (std::size_t i = 0; i < ex.size(); ++i) {
            EXPECT_EQ(ex[i].start.key(), c.expressive[i].first);
            EXPECT_EQ(ex[i].end.key(), c.expressive[i].second);
        }
        EXPECT_EQ(titled(all, U"Плотная пунктуация").size(), c.dense ? 1u : 0u) << to_utf8(c.line);
    }
}

TEST(Remarks, SpellingPlacementAndMessage) {
    const std::u32string text = U"Первая строка\n  Вторая Строка";
    // Only the first issue carries a line and both positions, so it is placed as given. The others
    // leave their positions empty and go through the staged search.
    std::vector<SpellingIssue> issues = {
        {U"строка", U"Ошибка", {U"а", U"б", U"в", U"г", U"д", U"е"}, U"LanguageTool", 2, TextPosition::at(2, 9), TextPosition::at(2, 15)},
        {U"СТРОКА", U"Ошибка", {}, U"LanguageTool", std::nullopt, std::nullopt, std::nullopt},
        {U"вторая строка", U"Ошибка", {}, U"LanguageTool", 2, std::nullopt, std::nullopt},
        {U"нигде", U"Ошибка", {}, U"LanguageTool", std::nullopt, std::nullopt, std::nullopt},
        {U"«Вторая» нет", U"Ошибка", {}, U"LanguageTool", std::nullopt, std::nullopt, std::nullopt},
    };
    const auto sp = titled(highlights_of(text, issues), U"Возможная орфографическая ошибка");
    ASSERT_EQ(sp.size(), 5u);
    EXPECT_EQ(sp[0].start.key(), U"2.9");
    EXPECT_EQ(sp[0].message, U"Ошибка. Варианты: а, б, в, г, д.");
    // The remark carries every suggestion; the message names the first five.
    EXPECT_EQ(sp[0].suggestions, (std::vector<std::u32string>{U"а", U"б", U"в", U"г", U"д", U"е"}));
    EXPECT_EQ(sp[0].kind, RemarkKind::possible_misspelling);
    // Stage 1: case-insensitive literal search in the unstripped lines.
    EXPECT_EQ(sp[1].line_number, 1);
    EXPECT_EQ(sp[1].start.key(), U"1.7");
    EXPECT_EQ(sp[1].end.key(), U"1.13");
    EXPECT_EQ(sp[1].message, U"Ошибка. Варианты: вариантов нет.");
    // Empty positions fall back to the search as well.
    EXPECT_EQ(sp[2].start.key(), U"2.2");
    EXPECT_EQ(sp[2].end.key(), U"2.15");
    // Stage 3: nowhere in the text, so the whole of line 1.
    EXPECT_EQ(sp[3].start.key(), U"1.0");
    EXPECT_EQ(sp[3].end.key(), U"1.end");
    EXPECT_EQ(sp[3].fragment, U"Первая строка");
    // Stage 2: the first Russian word, found as a whole run.
    EXPECT_EQ(sp[4].start.key(), U"2.2");
    EXPECT_EQ(sp[4].end.key(), U"2.8");
}

TEST(Remarks, SpellingMessageEndsOneSentenceBeforeTheSuggestions) {
    struct Case {
        const char* name;
        std::u32string message;
        std::vector<std::u32string> suggestions;
        std::u32string want;
    };
    const Case cases[] = {
        {"no sentence end: a full stop is added", U"Возможная орфографическая неточность", {U"кот"},
         U"Возможная орфографическая неточность. Варианты: кот."},
        {"a full stop is not doubled", U"Возможная ошибка в слове.", {U"кот", U"кит"},
         U"Возможная ошибка в слове. Варианты: кот, кит."},
        {"nor after no suggestions", U"Возможная ошибка в слове.", {}, U"Возможная ошибка в слове. Варианты: вариантов нет."},
        {"a question mark ends the sentence", U"Вы имели в виду «кот»?", {U"кот"},
         U"Вы имели в виду «кот»? Варианты: кот."},
        {"an exclamation mark ends the sentence", U"Проверьте слово!", {U"кот"}, U"Проверьте слово! Варианты: кот."},
        {"an ellipsis ends the sentence", U"Слово неизвестно…", {U"кот"}, U"Слово неизвестно… Варианты: кот."},
        {"blanks after the sentence end are dropped", U"Ошибка. \n", {U"кот"}, U"Ошибка. Варианты: кот."},
        {"a closing quote still needs the full stop", U"Неизвестное слово «кот»", {U"кот"},
         U"Неизвестное слово «кот». Варианты: кот."},
    };
    // Each case places one issue over the single word кот with explicit positions, so only the way
    // the message is put together varies.
    for (const Case& c : cases) {
        const auto sp = titled(highlights_of(U"кот", {{U"кот", c.message, c.suggestions, U"LanguageTool", 1,
                                                       TextPosition::at(1, 0), TextPosition::at(1, 3)}}),
                               U"Возможная орфографическая ошибка");
        ASSERT_EQ(sp.size(), 1u) << c.name;
        EXPECT_EQ(sp[0].message, c.want) << c.name;
    }
}

TEST(Remarks, LocateFragmentStagesAndEmptyText) {
    const auto lines = split_lines(U"домовой\nдом");
    auto p = locate_fragment(lines, U"  ДОМ  ");
    EXPECT_EQ(p.start.key(), U"1.0");  // the literal search finds it inside "домовой"
    p = locate_fragment(lines, U"дом!");
    EXPECT_EQ(p.start.key(), U"2.0");  // stage 2 needs a whole run equal to "дом"
    EXPECT_EQ(p.end.key(), U"2.3");
    p = locate_fragment({}, U"дом");
    EXPECT_EQ(p.line_number, 1);
    EXPECT_EQ(p.end.key(), U"1.end");
}

TEST(Remarks, OpeningWordSpansIncludeIndentation) {
    // Columns start at the beginning of the unstripped line, so the indented repeat spans 2.0–2.6,
    // covering both spaces, while fragment holds only Ночь. День repeats only across blank lines,
    // in another stanza, so it yields nothing. The English pair shows that the match ignores case
    // and is not limited to Cyrillic.
    const auto all = highlights_of(U"Ночь тиха\n  Ночь тиха\n\nДень\n\nДень");
    const auto op = titled(all, U"Повтор начального слова");
    ASSERT_EQ(op.size(), 2u);
    EXPECT_EQ(op[0].start.key(), U"1.0");
    EXPECT_EQ(op[0].end.key(), U"1.4");
    EXPECT_EQ(op[1].start.key(), U"2.0");
    EXPECT_EQ(op[1].end.key(), U"2.6");
    EXPECT_EQ(op[1].fragment, U"Ночь");
    EXPECT_EQ(titled(highlights_of(U"Hello world\nhello there"), U"Повтор начального слова").size(), 2u);
}

TEST(Remarks, ExtractFragmentRules) {
    Remark remark;
    remark.line_number = 1;
    remark.start = TextPosition::at(1, 2);
    remark.end = TextPosition::at(1, 99);
    // An end past the line is clamped to the line's end, and the result is stripped: from column 2
    // of "ab cd " this leaves cd.
    EXPECT_EQ(fragment_in_text(U"ab cd ", remark), U"cd");
    remark.end = TextPosition::at(1, 1);
    // An end before the start gives an empty fragment.
    EXPECT_EQ(fragment_in_text(U"ab cd ", remark), U"");
    remark.end = TextPosition::line_end(1);
    // An end at the line end takes the whole stripped line whatever the start column; a start at
    // column 2 would otherwise cut into ab.
    EXPECT_EQ(fragment_in_text(U" ab cd ", remark), U"ab cd");
    remark.line_number = 5;
    // A line number beyond the text gives an empty fragment.
    EXPECT_EQ(fragment_in_text(U"ab", remark), U"");
}

TEST(Remarks, CoincidingIdsGetRowsOfTheirOwnStableAcrossRuns) {
    const std::vector<SpellingIssue> issues = {
        {U"нигде", U"Первое", {}, U"LanguageTool", std::nullopt, std::nullopt, std::nullopt},
        {U"никогда", U"Второе", {}, U"LanguageTool", std::nullopt, std::nullopt, std::nullopt},
        {U"нигде", U"Третье", {}, U"LanguageTool", std::nullopt, std::nullopt, std::nullopt},
    };
    const auto first = highlights_of(U"строка", issues);
    const auto second = highlights_of(U"строка", issues);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].id.size(), 16u);
    EXPECT_EQ(first[1].id, first[0].id + U"-2");
    EXPECT_EQ(first[2].id, first[0].id + U"-3");
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].id, second[i].id);
}

TEST(Pipeline, WithoutBackEndsReportsTheCheckUnavailable) {
    SpellingAnalyzer analyzer;
    // A default-constructed SpellingAnalyzer has no active back end. The result has no issues, one
    // technical warning and both checkers marked unavailable, yet rhythm and repetition remarks
    // still appear, and the blank line splits the text into two stanzas.
    const AnalysisResult r = analyze_poem(U"Ночь тиха, тиха.\n\nДень", analyzer, {});
    EXPECT_TRUE(r.spelling_issues.empty());
    EXPECT_EQ(r.technical_warnings,
              (std::vector<std::u32string>{U"Орфографическая проверка недоступна: LanguageTool и Hunspell не активны."}));
    EXPECT_EQ(r.checker_status, (CheckerStatus{{U"LanguageTool", U"недоступен"}, {U"Hunspell", U"недоступен"}}));
    EXPECT_EQ(r.stanzas.size(), 2u);
    EXPECT_FALSE(r.remarks.empty());
    // A second run over the same text gives the same ids, so ids depend only on the text and the
    // remarks.
    const AnalysisResult again = analyze_poem(U"Ночь тиха, тиха.\n\nДень", analyzer, {});
    ASSERT_EQ(again.remarks.size(), r.remarks.size());
    for (std::size_t i = 0; i < r.remarks.size(); ++i) EXPECT_EQ(again.remarks[i].id, r.remarks[i].id);
}
