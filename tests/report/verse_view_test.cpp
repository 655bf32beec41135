
/*
 * Tests the layer that turns a verse analysis into the report's views: the tab summary, table
 * rows, per-line explanations, editor marks, break ids, decision lookups, decision-log records and
 * a copy of the text with stress accents. Some tests run the analysis engine on poem files with
 * one shared stress lexicon. Others use the hand-made reading from sample(), whose columns come
 * from col() instead of being counted by hand. One BreakDecisions object, keyed by break id, is
 * passed to verse_table_rows, verse_line_explanation and verse_marks, so each view can be checked
 * for the same stored decision. Most expected strings are compared as UTF-8 so that a failure
 * prints readable text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "../storage/storage_test_support.h"
#include "report/verse_view.h"
#include "storage/decision_log.h"
#include "text/utf8.h"
#include "verse/stress_lexicon.h"

namespace tarvelin {
namespace {

using verse::BreakKind;
using verse::Ending;
using verse::Metre;
using verse::MetreBreak;
using verse::RhymeQuality;
using verse::VerseAnalysis;
using verse::VerseLine;

// Shared by every test: the lexicon is loaded once, on the first call, into a function-local
// static. TARVELIN_STRESS_LEXICON is a path defined at build time.
const verse::StressLexicon& lexicon() {
    static const verse::StressLexicon lexicon = verse::StressLexicon::load(TARVELIN_STRESS_LEXICON);
    return lexicon;
}

// Reads a poem from TARVELIN_POEMS_DIR in binary mode, so CR and other line breaks reach from_utf8
// untouched, then decodes the bytes into code points.
std::u32string poem(const std::string& name) {
    std::ifstream in(std::filesystem::path(TARVELIN_POEMS_DIR) / name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return from_utf8(bytes.str());
}

// The column of the letter at `offset` within the first occurrence of `fragment`.
std::size_t col(std::u32string_view line, std::u32string_view fragment, std::size_t offset = 0) {
    // Columns are code-point indices, because the search runs on a u32string_view. Example: in
    // U"Над рекою мгла легла", "ре" starts at 4, so col(line, U"ре", 1) is 5. A missing fragment
    // records a test failure, but the function still returns.
    const std::size_t at = line.find(fragment);
    EXPECT_NE(at, std::u32string_view::npos) << to_utf8(fragment);
    return at + offset;
}

// Only number, text, stresses, feet and rhyme are filled in. The scheme, guessed stresses, breaks
// and fits flag keep their defaults until the caller sets them.
VerseLine verse_line(int number, std::u32string text, std::vector<std::size_t> stresses, std::optional<int> feet,
                     std::optional<char32_t> rhyme) {
    VerseLine l;
    l.number = number;
    l.text = std::move(text);
    l.scan.stresses = std::move(stresses);
    l.scan.feet = feet;
    l.rhyme = rhyme;
    return l;
}

// A hand-made reading of three lines in a 4-foot iamb: a stress on a weak
// place, a missing stress with a guessed word, a short line without breaks.
VerseAnalysis sample() {
    VerseAnalysis a;
    a.metre = Metre::iamb;
    a.name = U"Ямб 4-стопный";
    a.feet = {4};
    a.fit = 0.0;

    // The two leading blanks shift every column by two. "си" starts at 5 and "де" at 11, so the
    // stresses sit at 6 and 12, and "шла" puts its vowel at 21.
    const std::u32string first = U"  Красивая девушка шла,";
    VerseLine l1 = verse_line(1, first, {col(first, U"си", 1), col(first, U"де", 1), col(first, U"шла", 2)}, 4, U'a');
    l1.scan.scheme = U"-/--/--/";
    // The break shares column 12 with a stress, which makes it a stress on a weak place. In the
    // decision log it is shown one-based, as "столбец 13".
    l1.scan.breaks = {{col(first, U"де", 1), BreakKind::stress_on_weak}};
    l1.fits = false;

    const std::u32string third = U"Над рекою мгла легла";
    VerseLine l3 = verse_line(3, third, {col(third, U"ко", 1), col(third, U"мгла", 3), col(third, U"легла", 4)}, 4,
                              U'a');
    l3.scan.scheme = U"--/-//";
    // Column 13 is the "а" of "мгла": the word starts at 10, after "Над рекою ", plus 3. The test
    // of marks expects that stress to be flagged as guessed.
    l3.scan.guessed = {col(third, U"мгла", 3)};
    l3.scan.breaks = {{col(third, U"ре", 1), BreakKind::missing_stress}};
    l3.fits = false;

    const std::u32string fourth = U"Шумит камыш!";
    // Two feet against the metre's four, and no rhyme letter. The row and the explanation are
    // expected to say so, and the stanza scheme shows it as "-".
    VerseLine l4 = verse_line(4, fourth, {col(fourth, U"ми", 1), col(fourth, U"мыш", 1)}, 2, std::nullopt);
    l4.scan.scheme = U"-/-/";
    l4.fits = false;

    a.lines = {l1, l3, l4};
    a.stanzas = {{1, {1, 3, 4}, U"aa-"}};
    a.rhymes = {{1, 3, RhymeQuality::approximate}};
    return a;
}

// ------------------------------------------------------------ the tab's texts

TEST(VerseTab, SummaryInTheAuthorsWords) {
    // Thirteen two-line stanzas, all in rhymed couplets. The summary is expected to list only
    // twelve schemes and then end with "…".
    std::u32string many_stanzas;
    for (int i = 0; i < 13; ++i) many_stanzas += U"Мой дядя самых честных правил\nОн уважать себя заставил\n\n";
    const struct {
        const char* what;
        std::u32string text;
        std::u32string summary;
    } cases[] = {
        // Both as the verse labels give them: iamb of 5 feet, AbAb CdCd; anapaest of 3, ABAB CDCD EFEF.
        {"Пушкин, «Я вас любил»", poem("more/040.txt"), U"Ямб 5-стопный · в метре 100 % строк · рифмовка AbAb CdCd"},
        // One break left: «так по́лно, так не́жно» keeps the anapaest.
        {"Некрасов, один сбой метра", poem("202.txt"), U"Анапест 3-стопный · в метре 92 % строк · рифмовка ABAB CDCD EFEF"},
        {"без рифмы", U"Мой дядя самых честных правил,\nКогда не в шутку занемог",
         U"Ямб 4-стопный · в метре 100 % строк · без рифмы"},
        {"схемы первых двенадцати строф", many_stanzas,
         U"Ямб 4-стопный · в метре 100 % строк · рифмовка AA AA AA AA AA AA AA AA AA AA AA AA …"},
        {"нет строк стиха", U"\n— 12, 34 —\n\n", U"В тексте нет строк стиха, поэтому метр и рифмы не определены."},
        {"пустой текст", U"", U"В тексте нет строк стиха, поэтому метр и рифмы не определены."},
        {"одна строка стиха", U"Мой дядя самых честных правил\n\n",
         U"В тексте одна строка стиха: метр и рифмы определяются по двум строкам и больше."},
    };
    // Every case goes through the real engine and the shared lexicon. This covers empty text, text
    // with no verse lines and a single verse line, each of which gets its own sentence in place of
    // the metre summary.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(to_utf8(verse_tab_summary(verse::analyze_verse(c.text, lexicon()))), to_utf8(c.summary));
    }
}

TEST(VerseTab, RowsOfKnownPoems) {
    // A known poem of eight lines in a 5-foot iamb. Its rows give the endings alternating feminine
    // and masculine and the rhyme letters in AbAbCdCd order.
    const VerseAnalysis pushkin = verse::analyze_verse(std::u32string_view(poem("more/040.txt")), lexicon());
    const std::vector<VerseRow> rows = verse_table_rows(pushkin);
    ASSERT_EQ(rows.size(), 8U);
    const std::u32string letters = U"AbAbCdCd";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].line, static_cast<int>(i) + 1);
        EXPECT_EQ(rows[i].feet, U"5");
        EXPECT_EQ(rows[i].ending, i % 2 == 0 ? U"женское" : U"мужское");
        EXPECT_EQ(rows[i].rhyme, std::u32string(1, letters[i]));
        EXPECT_EQ(rows[i].in_metre, U"да");
    }
    // cells() lays a row out as line number, stress scheme, feet, ending, rhyme letter and
    // in-metre text, in that order.
    EXPECT_EQ(cells(rows[0]), (std::vector<std::u32string>{U"1", U"---/-/-///-", U"5", U"женское", U"A", U"да"}));

    // The line of Некрасов's poem that breaks the anapaest names its break;
    // «После ссоры так полно, так нежно» keeps it with по́лно.
    const std::vector<VerseRow> nekrasov = verse_table_rows(verse::analyze_verse(std::u32string_view(poem("202.txt")), lexicon()));
    ASSERT_EQ(nekrasov.size(), 12U);
    EXPECT_EQ(cells(nekrasov[9]), (std::vector<std::u32string>{U"10", U"/-/--//-/-", U"3", U"женское", U"F",
                                                                U"ударение на слабом месте «до»"}));
    EXPECT_EQ(nekrasov[10].in_metre, U"да");
}

TEST(VerseTab, RowsShowDecisionsFeetAndFreeVerse) {
    VerseAnalysis a = sample();
    BreakDecisions decisions;
    // An authorial-device decision is appended to the break text after " — " in the row's last
    // cell.
    decisions.set(a.lines[0], a.lines[0].scan.breaks[0], Decision::authorial_device);
    const std::vector<VerseRow> rows = verse_table_rows(a, decisions);
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_EQ(cells(rows[0]), (std::vector<std::u32string>{U"1", U"-/--/--/", U"4", U"мужское", U"a",
                                                            U"ударение на слабом месте «де» — авторский приём"}));
    EXPECT_EQ(rows[1].in_metre, U"нет ударения на сильном месте «ре»");
    // Without a rhyme the cell shows "–". A line whose feet differ from the metre's gets "стоп 2
    // вместо 4" in place of a break.
    EXPECT_EQ(cells(rows[2]),
              (std::vector<std::u32string>{U"4", U"-/-/", U"2", U"мужское", U"–", U"стоп 2 вместо 4"}));

    // Free verse, with no feet on the metre or the lines, shows "–" in both the feet and the
    // in-metre cells of every row.
    a.metre = Metre::free;
    a.name = U"Свободный стих";
    a.feet.clear();
    for (VerseLine& l : a.lines) l.scan.feet.reset();
    for (const VerseRow& row : verse_table_rows(a)) {
        EXPECT_EQ(row.feet, U"–");
        EXPECT_EQ(row.in_metre, U"–");
    }
}

TEST(VerseTab, LineExplanation) {
    const VerseAnalysis a = sample();
    BreakDecisions decisions;
    decisions.set(a.lines[1], a.lines[1].scan.breaks[0], Decision::ignored);
    // The second argument is an index into a.lines, not a line number, so 1 means "Строка 3".
    // Stressed vowels carry U+0301 in the echoed text. The break column is shown one-based (5
    // becomes 6). The last argument is appended after a blank line.
    EXPECT_EQ(to_utf8(verse_line_explanation(a, 1, decisions, U"Решение сохранено: игнорируется.")),
              to_utf8(U"Строка 3\n"
                      U"Над реко́ю мгла́ легла́\n"
                      U"\n"
                      U"Схема: --/-//\n"
                      U"Метр: Ямб 4-стопный\n"
                      U"Стопы: 4\n"
                      U"Окончание: мужское\n"
                      U"В метре: нет\n"
                      U"Ударение угадано, слова нет в словаре: «мгла».\n"
                      U"\n"
                      U"Сбои метра:\n"
                      U"1. Столбец 6: нет ударения на сильном месте: слог «ре» в слове «рекою».\n"
                      U"Метр ждёт здесь ударение, а слог безударный: ритм провисает.\n"
                      U"Решение: игнорируется\n"
                      U"\n"
                      U"Рифма a — со строкой 1 «Красивая девушка шла,»: рифма приблизительная.\n"
                      U"\n"
                      U"Решение сохранено: игнорируется."));

    // A line off the metre's feet says so; an unrhymed line says so.
    EXPECT_EQ(to_utf8(verse_line_explanation(a, 2)), to_utf8(U"Строка 4\n"
                                                             U"Шуми́т камы́ш!\n"
                                                             U"\n"
                                                             U"Схема: -/-/\n"
                                                             U"Метр: Ямб 4-стопный\n"
                                                             U"Стопы: 2\n"
                                                             U"Окончание: мужское\n"
                                                             U"В метре: нет: стоп 2, а метр ждёт 4\n"
                                                             U"\n"
                                                             U"Рифмы нет."));
    // An index past the end of a.lines gives an empty explanation.
    EXPECT_EQ(verse_line_explanation(a, 3), U"");
}

TEST(VerseTab, LineIndexOfEditorLines) {
    const VerseAnalysis a = sample();
    EXPECT_EQ(verse_line_index(a, 1), std::optional<std::size_t>(0));
    EXPECT_EQ(verse_line_index(a, 4), std::optional<std::size_t>(2));
    EXPECT_EQ(verse_line_index(a, 2), std::nullopt);  // the blank line between
    EXPECT_EQ(verse_line_index(a, 5), std::nullopt);
}

// ---------------------------------------------------------------- breaks

TEST(VerseBreaks, SyllableAndWordOfTheBreak) {
    // Each column points at the fragment's last letter, which is its vowel. The syllable then
    // takes in the consonants that follow it before the next syllable ("по" becomes "пол", "па"
    // becomes "паль"). One-syllable words ("Яд", "Швед") leave out the "в слове" part, and a
    // hyphenated word is named whole.
    const struct {
        std::u32string line;
        std::u32string fragment;  // the vowel is the fragment's last letter
        std::u32string syllable;
        std::u32string text;
    } cases[] = {
        {U"Красивая девушка шла", U"де", U"де", U"ударение на слабом месте: слог «де» в слове «девушка»"},
        {U"так полно, так нежно", U"по", U"пол", U"ударение на слабом месте: слог «пол» в слове «полно»"},
        {U"так полно, так нежно", U"полно", U"но", U"ударение на слабом месте: слог «но» в слове «полно»"},
        {U"Была война", U"во", U"вой", U"ударение на слабом месте: слог «вой» в слове «война»"},
        {U"в пальто", U"па", U"паль", U"ударение на слабом месте: слог «паль» в слове «пальто»"},
        {U"Я вас люби́л", U"люби", U"бил", U"ударение на слабом месте: слог «бил» в слове «люби́л»"},
        {U"Я́д ка́плет", U"Я", U"Яд", U"ударение на слабом месте: слог «Яд»"},
        {U"Швед, русский", U"Шве", U"Швед", U"ударение на слабом месте: слог «Швед»"},
        {U"Когда-нибудь", U"нибу", U"будь", U"ударение на слабом месте: слог «будь» в слове «Когда-нибудь»"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(to_utf8(c.line + U" / " + c.fragment));
        const std::size_t column = col(c.line, c.fragment, c.fragment.size() - 1);
        EXPECT_EQ(to_utf8(break_place(c.line, column).syllable), to_utf8(c.syllable));
        EXPECT_EQ(to_utf8(break_text(c.line, {column, BreakKind::stress_on_weak})), to_utf8(c.text));
    }
    // Column 7 lies beyond the two-letter line, so no word is found.
    EXPECT_EQ(break_place(U"да", 7).word, U"");
}

TEST(VerseBreaks, IdsStableAcrossAnalysesAndDistinct) {
    // Блок: three breaks of the metre, each with its own id.
    const std::u32string text = poem("224.txt");
    // Analysing the same text twice must give the same id for each break, and each id has 16
    // characters. Decisions stored in one session therefore still match the breaks found in the
    // next.
    const VerseAnalysis first = verse::analyze_verse(text, lexicon());
    const VerseAnalysis again = verse::analyze_verse(text, lexicon());
    std::vector<std::u32string> ids;
    for (std::size_t i = 0; i < first.lines.size(); ++i)
        for (std::size_t k = 0; k < first.lines[i].scan.breaks.size(); ++k) {
            ids.push_back(verse_break_id(first.lines[i], first.lines[i].scan.breaks[k]));
            EXPECT_EQ(ids.back(), verse_break_id(again.lines[i], again.lines[i].scan.breaks[k]));
            EXPECT_EQ(ids.back().size(), 16U);
        }
    ASSERT_EQ(ids.size(), 3U);
    EXPECT_EQ(std::set<std::u32string>(ids.begin(), ids.end()).size(), ids.size());

    // Each of the line's number, its text, the column and the kind tells breaks apart.
    const VerseLine base = verse_line(3, U"Красивая девушка шла", {}, 4, std::nullopt);
    const MetreBreak b{10, BreakKind::stress_on_weak};
    VerseLine moved = base;
    moved.number = 4;
    VerseLine edited = base;
    edited.text = U"Красивая девушка шла.";
    const std::set<std::u32string> variants{
        verse_break_id(base, b), verse_break_id(moved, b), verse_break_id(edited, b),
        verse_break_id(base, {11, BreakKind::stress_on_weak}), verse_break_id(base, {10, BreakKind::missing_stress})};
    EXPECT_EQ(variants.size(), 5U);
}

// Stored decisions refer to break ids: their value is fixed, the SHA-1 of
// "metre|line|column|kind|text" (16 hex digits), whatever keeps them.
TEST(VerseBreaks, IdValueIsFixedAndDecisionsFollowTheWholeBreak) {
    const VerseLine base = verse_line(3, U"Красивая девушка шла", {}, 4, std::nullopt);
    const MetreBreak b{10, BreakKind::stress_on_weak};
    // Pins the exact id. Any change to how the id is formed would detach every decision already
    // stored under the old ids.
    EXPECT_EQ(verse_break_id(base, b), U"2e5e96c01bb9785e");

    BreakDecisions decisions;
    EXPECT_TRUE(decisions.empty());
    decisions.set(base, b, Decision::check_later);
    decisions.set(base, b, Decision::authorial_device);  // replaces, not adds
    EXPECT_EQ(decisions.size(), 1U);
    std::u32string id;
    // When a decision is found, its id is written through the pointer, so the caller can see which
    // key it matched.
    EXPECT_EQ(decisions.find(base, b, &id), std::optional<Decision>(Decision::authorial_device));
    EXPECT_EQ(id, verse_break_id(base, b));

    // The same place in an edited line, another line, column or kind: no decision.
    VerseLine edited = base;
    edited.text = U"Красивая девушка шла.";
    VerseLine moved = base;
    moved.number = 4;
    const struct {
        const char* name;
        const VerseLine& line;
        MetreBreak metre_break;
    } others[] = {
        {"edited text", edited, b},
        {"other line", moved, b},
        {"other column", base, {11, BreakKind::stress_on_weak}},
        {"other kind", base, {10, BreakKind::missing_stress}},
    };
    for (const auto& other : others) {
        SCOPED_TRACE(other.name);
        std::u32string none;
        EXPECT_EQ(decisions.find(other.line, other.metre_break, &none), std::nullopt);
        // A miss leaves the out-parameter untouched, which here means empty.
        EXPECT_TRUE(none.empty());
    }
    // A decision on the edited text stands beside the first one.
    decisions.set(edited, b, Decision::ignored);
    EXPECT_EQ(decisions.size(), 2U);
    EXPECT_EQ(decisions.find(edited, b), std::optional<Decision>(Decision::ignored));
    EXPECT_EQ(decisions.find(base, b), std::optional<Decision>(Decision::authorial_device));
}

// A line as long as a book, in a metre: its marks, row and explanation carry
// every stress and break, and a decision on one of its thousands of breaks.
TEST(VerseMarks, LongLineKeepsEveryStressBreakAndDecision) {
    std::u32string text = poem("202.txt");
    std::u32string joined;
    // Joins copies of the poem, with newlines turned into spaces, until the line reaches at least
    // 100000 code points. Appended as the last line of the text, it yields thousands of breaks in
    // a known metre.
    while (joined.size() < 100000)
        for (char32_t c : poem("202.txt")) joined.push_back(c == U'\n' ? U' ' : c);
    text += U"\n" + joined + U"\n";
    const VerseAnalysis a = verse::analyze_verse(text, lexicon());
    ASSERT_TRUE(a.metre != Metre::none && a.metre != Metre::free);
    const VerseLine& long_line = a.lines.back();
    ASSERT_GT(long_line.scan.breaks.size(), 100U);
    // The decision is put on the middle break, so a view that truncates or samples the breaks
    // would lose it.
    const MetreBreak& decided = long_line.scan.breaks[long_line.scan.breaks.size() / 2];
    BreakDecisions decisions;
    decisions.set(long_line, decided, Decision::authorial_device);

    const std::vector<VerseLineMarks> marks = verse_marks(a, decisions);
    const VerseLineMarks& m = marks.back();
    ASSERT_EQ(m.stresses.size(), long_line.scan.stresses.size());
    std::size_t guessed = 0;
    for (std::size_t i = 0; i < m.stresses.size(); ++i) {
        EXPECT_EQ(m.stresses[i].column, long_line.scan.stresses[i]);
        guessed += m.stresses[i].guessed ? 1 : 0;
    }
    EXPECT_EQ(guessed, long_line.scan.guessed.size());
    ASSERT_EQ(m.breaks.size(), long_line.scan.breaks.size());
    std::size_t with_decision = 0;
    // Only the decided break may carry a decision, and it must report the same column and id as
    // the break that was decided.
    for (const BreakMark& mark : m.breaks) {
        if (!mark.decision) continue;
        ++with_decision;
        EXPECT_EQ(mark.column, decided.column);
        EXPECT_EQ(mark.id, verse_break_id(long_line, decided));
    }
    EXPECT_EQ(with_decision, 1U);

    const std::u32string explanation = verse_line_explanation(a, a.lines.size() - 1, decisions);
    EXPECT_NE(explanation.find(U"Решение: авторский приём"), std::u32string::npos);
    const VerseRow row = verse_table_rows(a, decisions).back();
    EXPECT_NE(row.in_metre.find(U" — авторский приём"), std::u32string::npos);
}

TEST(VerseBreaks, DecisionLogLineExactBytes) {
    testing::ScratchDir scratch;
    const std::filesystem::path file = scratch / "feedback.jsonl";
    // The fixed clock makes created_at predictable, so the whole line can be compared byte for
    // byte.
    const DecisionLog log(file, testing::fixed_clock({2026, 12, 16, 15, 4, 5}));
    const VerseAnalysis a = sample();
    const Remark remark = verse_break_remark(a.lines[0], a.lines[0].scan.breaks[0]);
    EXPECT_EQ(remark.id, verse_break_id(a.lines[0], a.lines[0].scan.breaks[0]));
    // The remark covers the word "девушка": it starts at column 11 and its seven letters end at
    // 18. The break's own column, 12, is shown one-based as "столбец 13" in the message.
    EXPECT_EQ(remark.start, TextPosition::at(1, 11));
    EXPECT_EQ(remark.end, TextPosition::at(1, 18));
    ASSERT_TRUE(log.append_decision(Decision::authorial_device, remark, U"Прогулка").written);
    ASSERT_TRUE(log.append_decision(Decision::accepted_problem,
                                    verse_break_remark(a.lines[1], a.lines[1].scan.breaks[0]), U"Прогулка")
                    .written);
    // Each append writes one JSON object followed by "\n". The severity depends on the kind
    // (stress on a weak place is medium, a missing stress is weak), and poem_id is null because
    // only a title was given.
    EXPECT_EQ(testing::read_bytes(file),
              "{\"created_at\": \"2026-12-16T15:04:05\", \"decision\": \"authorial_device\", \"category\": \"metre\", "
              "\"severity\": \"medium\", \"line_number\": 1, \"fragment\": \"девушка\", "
              "\"title\": \"Ударение на слабом месте\", "
              "\"message\": \"Ударение на слабом месте: слог «де» в слове «девушка», столбец 13. Метр ждёт здесь "
              "безударный слог, а слово несёт на нём ударение: ритм спотыкается.\", "
              "\"poem_title\": \"Прогулка\", \"poem_id\": null, \"note\": \"\"}\n"
              "{\"created_at\": \"2026-12-16T15:04:05\", \"decision\": \"accepted_problem\", \"category\": \"metre\", "
              "\"severity\": \"weak\", \"line_number\": 3, \"fragment\": \"рекою\", "
              "\"title\": \"Нет ударения на сильном месте\", "
              "\"message\": \"Нет ударения на сильном месте: слог «ре» в слове «рекою», столбец 6. Метр ждёт здесь "
              "ударение, а слог безударный: ритм провисает.\", "
              "\"poem_title\": \"Прогулка\", \"poem_id\": null, \"note\": \"\"}\n");
}

// ---------------------------------------------------------- editor marks

TEST(VerseMarks, StressesBreaksAndRhymeGroups) {
    VerseAnalysis a = sample();
    const std::u32string kept = verse_break_id(a.lines[1], a.lines[1].scan.breaks[0]);
    BreakDecisions decisions;
    decisions.set(a.lines[0], a.lines[0].scan.breaks[0], Decision::ignored);
    decisions.set(a.lines[1], a.lines[1].scan.breaks[0], Decision::check_later);
    const std::vector<VerseLineMarks> marks = verse_marks(a, decisions);
    ASSERT_EQ(marks.size(), 3U);

    EXPECT_EQ(marks[0].line_number, 1);
    // An ignored decision hides the break from the editor. A check-later decision keeps the mark
    // and carries the decision with it.
    EXPECT_TRUE(marks[0].breaks.empty());  // ignored: its mark is dropped
    ASSERT_EQ(marks[1].breaks.size(), 1U);
    // Column 5 is the vowel of "ре" in "Над рекою", found by col(third, U"ре", 1).
    EXPECT_EQ(marks[1].breaks[0].column, 5U);
    EXPECT_EQ(marks[1].breaks[0].kind, BreakKind::missing_stress);
    EXPECT_EQ(marks[1].breaks[0].id, kept);
    EXPECT_EQ(marks[1].breaks[0].decision, std::optional<Decision>(Decision::check_later));

    ASSERT_EQ(marks[1].stresses.size(), 3U);
    EXPECT_EQ(marks[1].stresses[1].column, 13U);
    EXPECT_TRUE(marks[1].stresses[1].guessed);
    EXPECT_FALSE(marks[1].stresses[0].guessed);

    EXPECT_EQ(marks[0].rhyme, std::optional<char32_t>(U'a'));
    EXPECT_EQ(marks[0].rhyme_group, std::optional<int>(0));
    EXPECT_EQ(marks[1].rhyme_group, std::optional<int>(0));
    EXPECT_EQ(marks[2].rhyme_group, std::nullopt);
    // The ending runs from the last stressed vowel over the last word, not its punctuation.
    EXPECT_EQ(marks[0].ending_start, 21U);
    EXPECT_EQ(marks[0].ending_end, 22U);
    EXPECT_EQ(marks[2].ending_start, 9U);
    EXPECT_EQ(marks[2].ending_end, 11U);

    // Groups follow the rhymes, not the letters (which repeat after z): 1–3
    // and 3–4 chain into one group.
    a.rhymes.push_back({3, 4, RhymeQuality::exact});
    for (const VerseLineMarks& m : verse_marks(a)) EXPECT_EQ(m.rhyme_group, std::optional<int>(0));
}

TEST(VerseMarks, KnownPoemGroupsAlternate) {
    const std::vector<VerseLineMarks> marks = verse_marks(verse::analyze_verse(std::u32string_view(poem("more/040.txt")), lexicon()));
    std::vector<int> groups;
    for (const VerseLineMarks& m : marks) groups.push_back(m.rhyme_group.value_or(-1));
    // Groups are numbered in order of first appearance. AbAb CdCd gives 0,1,0,1 for the first
    // quatrain and 2,3,2,3 for the second.
    EXPECT_EQ(groups, (std::vector<int>{0, 1, 0, 1, 2, 3, 2, 3}));
}

TEST(VerseMarks, AnEReadAsYoIsMarkedSo) {
    // Некрасов: «с нее» is read «с неё» (its only reading has ё); возьмем keeps its е.
    const std::u32string text = poem("202.txt");
    const VerseAnalysis a = verse::analyze_verse(text, lexicon());
    const std::vector<VerseLineMarks> marks = verse_marks(a);
    ASSERT_EQ(marks.size(), 12U);
    const std::u32string& line = a.lines[9].text;
    // her points at the second "е" of "нее". take points at the "е" before the final "м" of
    // "возьмем": "воз" plus "ьм" is five letters.
    const std::size_t her = line.find(U"нее") + 2, take = line.find(U"возьмем") + 5;
    std::optional<bool> her_yo, take_yo;
    for (const StressMark& m : marks[9].stresses) {
        if (m.column == her) her_yo = m.yo;
        if (m.column == take) take_yo = m.yo;
    }
    EXPECT_EQ(her_yo, std::optional<bool>(true));
    EXPECT_EQ(take_yo, std::optional<bool>(false));
}

// ------------------------------------------------------------------ copy

TEST(CopyWithStresses, AccentsOnlyTheStressedVowels) {
    // One verse line read with three stresses, put into different surroundings.
    const auto analysis_of = [](std::u32string line, int number, std::vector<std::size_t> stresses) {
        // Each case sees one verse line, numbered 2. Only text whose second line is exactly that
        // line gets accents; otherwise the text comes back unchanged.
        VerseAnalysis a;
        a.lines.push_back(verse_line(number, std::move(line), std::move(stresses), std::nullopt, std::nullopt));
        return a;
    };
    // The stresses fall on "ё" (twice), on an "и" that already has an accent and on "Вью". Only
    // "Вьюга" should gain U+0301, and the no-break space must survive unchanged.
    const std::u32string line = U"Ещё люби́л\u00A0её, Вьюга!";
    const VerseAnalysis a = analysis_of(line, 2, {col(line, U"щё", 1), col(line, U"би", 1), col(line, U"её", 1),
                                                  col(line, U"Вью", 2)});
    const struct {
        const char* what;
        std::u32string text;
        std::u32string copied;
    } cases[] = {
        {"LF, ё и авторское ударение не удваиваются", U"Ночь\n" + line + U"\n",
         U"Ночь\nЕщё люби́л\u00A0её, Вью́га!\n"},
        {"CR LF", U"Ночь\r\n" + line + U"\r\n\r\n", U"Ночь\r\nЕщё люби́л\u00A0её, Вью́га!\r\n\r\n"},
        {"U+2028 и CR", U"Ночь\u2028" + line + U"\r", U"Ночь\u2028Ещё люби́л\u00A0её, Вью́га!\r"},
        {"без разрыва в конце", U"\n" + line, U"\nЕщё люби́л\u00A0её, Вью́га!"},
        {"строка изменилась после проверки", U"Ночь\n" + line + U" ", U"Ночь\n" + line + U" "},
        {"строка стиха сдвинулась", line + U"\nНочь", line + U"\nНочь"},
        {"пустой текст", U"", U""},
    };
    // LF, CR LF, U+2028 and a lone CR all end a line, and the original breaks are kept in the
    // copy. A trailing space, or the verse line standing first instead of second, turns off the
    // accents for that line.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(to_utf8(text_with_stresses(c.text, a)), to_utf8(c.copied));
    }
}

TEST(CopyWithStresses, KnownPoemFromTheEngine) {
    const std::u32string text = poem("more/040.txt");
    const std::u32string copied = text_with_stresses(text, verse::analyze_verse(text, lexicon()));
    EXPECT_TRUE(copied.starts_with(U"Я вас люби́л: любо́вь еще́, бы́ть мо́жет,\nВ душе́ мое́й уга́сла не совсе́м;\n"))
        << to_utf8(copied);
    // Stripping every U+0301 from the copy gives back the input exactly, which shows the copy only
    // inserts accents.
    std::u32string bare = copied;
    std::erase(bare, U'\u0301');
    EXPECT_EQ(bare, text);
}

}  // namespace
}  // namespace tarvelin
