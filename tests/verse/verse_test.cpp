#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "analysis/text_stats.h"
#include "text/case_mapping.h"
#include "text/combining.h"
#include "text/lines.h"
#include "text/utf8.h"
#include "verse/rhyme.h"
#include "verse/stress_lexicon.h"
#include "verse/verse.h"
#include "verse/verse_report.h"

namespace tarvelin::verse {
namespace {

const StressLexicon& lexicon() {
    static const StressLexicon lexicon = StressLexicon::load(TARVELIN_STRESS_LEXICON);
    return lexicon;
}

// The column of the n-th occurrence (from 0) of a letter in a line.
std::size_t column_of(std::u32string_view line, char32_t letter, int nth = 0) {
    std::size_t at = std::u32string_view::npos;
    for (int k = 0; k <= nth; ++k) at = line.find(letter, at == std::u32string_view::npos ? 0 : at + 1);
    return at;
}

struct ScanCase {
    const char* what;
    std::u32string line;
    Metre metre;
    std::u32string scheme;
    int feet;
    Ending ending;
    std::size_t breaks;
};

TEST(VerseScan, LinesOfKnownScansion) {
    const std::vector<ScanCase> cases = {
        {"ямб", U"Мой дядя самых честных правил", Metre::iamb, U"-/-/-/-/-", 4, Ending::feminine, 0},
        {"хорей", U"Буря мглою небо кроет", Metre::trochee, U"/-/-/-/-", 4, Ending::feminine, 0},
        {"дактиль", U"Тучки небесные, вечные странники", Metre::dactyl, U"/--/--/--/--", 4, Ending::dactylic, 0},
        {"амфибрахий", U"По синим волнам океана", Metre::amphibrach, U"-/--/--/-", 3, Ending::feminine, 0},
        {"анапест", U"Мы с тобой бестолковые люди", Metre::anapaest, U"--/--/--/-", 3, Ending::feminine, 0},
        {"пиррихий", U"Когда не в шутку занемог", Metre::iamb, U"-/-/---/", 4, Ending::masculine, 0},
        {"спондей на односложном слове", U"Швед, русский колет, рубит, режет", Metre::iamb, U"//-/-/-/-", 4,
         Ending::feminine, 0},
        {"ударение на предлог", U"И по морю гуляет", Metre::iamb, U"-/---/-", 3, Ending::feminine, 0},
        {"сбой: ударение на слабом месте", U"Красивая девушка шла", Metre::iamb, U"-/--/--/", 4,
         Ending::masculine, 1},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.what);
        const LineScan scan = scan_line(c.line, c.metre, lexicon());
        EXPECT_EQ(to_utf8(scan.scheme), to_utf8(c.scheme));
        ASSERT_TRUE(scan.feet.has_value());
        EXPECT_EQ(*scan.feet, c.feet);
        EXPECT_EQ(scan.ending, c.ending);
        EXPECT_EQ(scan.breaks.size(), c.breaks);
    }
}

TEST(VerseScan, BreakNamesThePlaceAndKind) {
    const std::u32string line = U"Красивая девушка шла";
    const LineScan scan = scan_line(line, Metre::iamb, lexicon());
    ASSERT_EQ(scan.breaks.size(), 1U);
    EXPECT_EQ(scan.breaks[0].column, column_of(line, U'е'));
    EXPECT_EQ(scan.breaks[0].kind, BreakKind::stress_on_weak);

    // A ternary metre hears a stress missing inside a word.
    const std::u32string dactyl = U"Тучки небесные, перелетевшие";
    const LineScan d = scan_line(dactyl, Metre::dactyl, lexicon());
    EXPECT_TRUE(std::any_of(d.breaks.begin(), d.breaks.end(),
                            [](const MetreBreak& b) { return b.kind == BreakKind::missing_stress; }));
}

TEST(VerseScan, MetreSettlesAHomograph) {
    // сло́ва in a trochee, слова́ in an iamb.
    const std::u32string trochee = U"Слова доброго не слышу";
    const std::u32string iamb = U"Твои слова звучат во мне";
    EXPECT_EQ(scan_line(trochee, Metre::trochee, lexicon()).stresses.front(), column_of(trochee, U'о'));
    const LineScan i = scan_line(iamb, Metre::iamb, lexicon());
    EXPECT_NE(std::find(i.stresses.begin(), i.stresses.end(), column_of(iamb, U'а', 0)), i.stresses.end());
    EXPECT_TRUE(i.breaks.empty());
}

TEST(VerseScan, AuthorsMarksYoAndGuesses) {
    // The author's marks win over the lexicon (вью́га).
    const std::u32string capital = U"Шумит вьюгА над головой";
    const LineScan c = scan_line(capital, Metre::iamb, lexicon());
    EXPECT_NE(std::find(c.stresses.begin(), c.stresses.end(), column_of(capital, U'А')), c.stresses.end());
    EXPECT_EQ(std::find(c.stresses.begin(), c.stresses.end(), column_of(capital, U'ю')), c.stresses.end());
    const std::u32string acute = U"Шумит вьюга\u0301 над головой";
    const LineScan a = scan_line(acute, Metre::iamb, lexicon());
    EXPECT_NE(std::find(a.stresses.begin(), a.stresses.end(), column_of(acute, U'а', 0)), a.stresses.end());
    EXPECT_TRUE(a.guessed.empty());

    // ё is stressed even in a word the lexicon lacks.
    const std::u32string yo = U"Идёт зелёноглазый кот";
    const LineScan y = scan_line(yo, Metre::iamb, lexicon());
    EXPECT_NE(std::find(y.stresses.begin(), y.stresses.end(), column_of(yo, U'ё', 1)), y.stresses.end());
    EXPECT_TRUE(y.guessed.empty());

    // An unknown word gets a guessed stress, marked as such.
    const std::u32string unknown = U"Звенят смартфонами в ночи";
    const LineScan u = scan_line(unknown, Metre::iamb, lexicon());
    ASSERT_EQ(u.guessed.size(), 1U);
    EXPECT_EQ(u.guessed[0], column_of(unknown, U'о'));
}

TEST(VerseRhyme, PairsAndTheirQuality) {
    struct Pair {
        std::u32string a, b;
        std::optional<RhymeQuality> quality;
    };
    const std::vector<Pair> pairs = {
        {U"И в сердце пламенем любовь", U"Волнует молодую кровь", RhymeQuality::exact},
        {U"Лежит бревно у речки", U"Горят в окне две свечки", RhymeQuality::exact},
        {U"Как гений чистой красоты", U"Передо мной явилась ты", RhymeQuality::exact},
        {U"Войду я в тихий сад", U"Мне рад мой старший брат", RhymeQuality::exact},     // д at the end is т
        {U"Печально смотрит поэт", U"А ответа нет", RhymeQuality::exact},             // э and е
        {U"Он к нам пришёл и сел за стол", U"Он тихо в сени вёл", RhymeQuality::exact},  // ё and о
        {U"Тянулись тихо дни мои", U"Без слёз, без жизни, без любви", RhymeQuality::approximate},
        {U"Шумели волны", U"Стакан был полный", RhymeQuality::approximate},  // й at the end
        {U"Стоит у речки дом", U"Мне снился сон", RhymeQuality::assonance},
        {U"Стоит у речки дом", U"Шумит зелёный лес", std::nullopt},
        {U"Я помню чудное мгновенье", U"Пришла весна", std::nullopt},  // different endings
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(to_utf8(p.a) + " / " + to_utf8(p.b));
        EXPECT_EQ(rhyme_between(p.a, p.b, lexicon()), p.quality);
    }
}

const std::u32string kAngel =
    U"По небу полуночи ангел летел\n"
    U"И тихую песню он пел;\n"
    U"И месяц, и звёзды, и тучи толпой\n"
    U"Внимали той песне святой.\n"
    U"\n"
    U"Он пел о блаженстве безгрешных духов\n"
    U"Под кущами райских садов;\n"
    U"О боге великом он пел, и хвала\n"
    U"Его непритворна была.\n";

TEST(VersePoem, MetreFeetPatternStanzasAndRhymes) {
    const VerseAnalysis a = analyze_verse(kAngel, lexicon());
    EXPECT_EQ(a.metre, Metre::amphibrach);
    EXPECT_EQ(a.feet, (std::vector<int>{4, 3}));
    EXPECT_EQ(to_utf8(a.name), "Амфибрахий 4/3-стопный");
    ASSERT_EQ(a.lines.size(), 8U);
    EXPECT_EQ(a.lines[4].number, 6);  // numbers as in the text, blank line counted
    ASSERT_EQ(a.stanzas.size(), 2U);
    EXPECT_EQ(to_utf8(a.stanzas[0].rhyme_scheme), "aabb");
    EXPECT_EQ(to_utf8(a.stanzas[1].rhyme_scheme), "ccdd");
    EXPECT_EQ(a.stanzas[1].line_numbers, (std::vector<int>{6, 7, 8, 9}));
    ASSERT_FALSE(a.rhymes.empty());
    EXPECT_EQ(a.rhymes[0].first, 1);
    EXPECT_EQ(a.rhymes[0].second, 2);
    EXPECT_EQ(to_utf8(verse_summary(a)).substr(0, std::string("Амфибрахий 4/3-стопный · рифмовка aabb").size()),
              "Амфибрахий 4/3-стопный · рифмовка aabb");
}

// A line holding only spaces the text layer strips divides stanzas in the
// verse analysis exactly where it does in the analysis (U+3000 once did not).
TEST(VersePoem, StanzasDividedWhereTheAnalysisDividesThem) {
    const std::u32string stanza1 = U"Буря мглою небо кроет,\nВихри снежные крутя;\nТо, как зверь, она завоет,\n";
    const std::u32string stanza2 =
        U"То заплачет, как дитя,\nТо по кровле обветшалой\nВдруг соломой зашумит,\nТо, как путник запоздалый,\n";
    int spaces = 0;
    for (char32_t c = 0; c <= 0x3000; ++c) {
        if (!is_strip_space(c) || is_line_break(c)) continue;
        ++spaces;
        const std::u32string text = stanza1 + std::u32string(2, c) + U"\n" + stanza2;
        std::vector<std::vector<int>> expected;
        for (const auto& stanza : split_stanzas(text)) {
            expected.emplace_back();
            for (const auto& [number, line] : stanza) expected.back().push_back(number);
        }
        ASSERT_EQ(expected, (std::vector<std::vector<int>>{{1, 2, 3}, {5, 6, 7, 8}})) << "U+" << std::hex << int(c);
        std::vector<std::vector<int>> verse_stanzas;
        for (const VerseStanza& stanza : analyze_verse(text, lexicon()).stanzas) verse_stanzas.push_back(stanza.line_numbers);
        EXPECT_EQ(verse_stanzas, expected) << "U+" << std::hex << int(c);
    }
    // Tab, U+001F, space, NBSP, U+1680, U+2000–U+200A, U+202F, U+205F, U+3000.
    EXPECT_EQ(spaces, 19);
}

TEST(VersePoem, FewVerseLinesGiveNoMetre) {
    const VerseAnalysis none = analyze_verse(U"---\n\n12345", lexicon());
    EXPECT_EQ(none.metre, Metre::none);
    EXPECT_TRUE(none.lines.empty());
    EXPECT_TRUE(none.stanzas.empty());
    const VerseAnalysis one = analyze_verse(U"Одна строка", lexicon());
    EXPECT_EQ(one.metre, Metre::none);
    EXPECT_EQ(one.lines.size(), 1U);
    EXPECT_EQ(verse_to_json(one)["metre"], nullptr);
}

TEST(VersePoem, JsonMembersInOrder) {
    const nlohmann::ordered_json j = verse_to_json(analyze_verse(kAngel, lexicon()));
    std::vector<std::string> keys;
    for (const auto& [key, value] : j.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"metre", "name", "feet", "fit", "lines", "stanzas", "rhymes"}));
    EXPECT_EQ(j["metre"], "amphibrach");
    EXPECT_EQ(j["feet"], nlohmann::ordered_json::array({4, 3}));
    const auto& line = j["lines"][0];
    keys.clear();
    for (const auto& [key, value] : line.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"number", "stresses", "guessed", "scheme", "feet", "ending", "rhyme",
                                              "fits", "breaks"}));
    EXPECT_EQ(line["rhyme"], "a");
    EXPECT_EQ(line["ending"], "masculine");
    EXPECT_EQ(line["scheme"], "-/--/--/--/");
    keys.clear();
    for (const auto& [key, value] : j["stanzas"][0].items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"number", "line_numbers", "rhyme_scheme"}));
    keys.clear();
    for (const auto& [key, value] : j["rhymes"][0].items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"lines", "quality"}));
    EXPECT_EQ(j["rhymes"][0]["lines"], nlohmann::ordered_json::array({1, 2}));
}

TEST(StressLexicon, DamagedOrMissingFileIsARussianError) {
    namespace fs = std::filesystem;
    EXPECT_THROW((void)StressLexicon::load("/nonexistent/stress-lexicon.txt"), LexiconError);
    try {
        (void)StressLexicon::parse("# заголовок\n0мама2\n9па1\n");
        FAIL() << "a damaged file was accepted";
    } catch (const LexiconError& e) {
        EXPECT_NE(std::string(e.what()).find("повреждён: строка 3"), std::string::npos) << e.what();
    }
    EXPECT_THROW((void)StressLexicon::parse("0мама7\n"), LexiconError);  // no seventh vowel
    EXPECT_THROW((void)StressLexicon::parse(""), LexiconError);
    const StressLexicon small = StressLexicon::parse("0замок12\n2мок2\n");
    ASSERT_TRUE(small.find(U"замок").has_value());
    EXPECT_EQ(small.find(U"замок")->count, 2);
    EXPECT_FALSE(small.find(U"зомок").has_value());
    // A form written with ё is found under е as well, with its ё, and first:
    // a text that writes е means it more often (звёзды, not звезды́).
    const StressLexicon yo = StressLexicon::parse("0звезды2\n2ёзды1\n");
    ASSERT_TRUE(yo.find(U"звезды").has_value());
    EXPECT_EQ(yo.find(U"звезды")->count, 2);
    EXPECT_EQ(yo.find(U"звезды")->vowel[0], 0);
    EXPECT_EQ(yo.find(U"звезды")->yo_mask, 1);
    // небо and нёбо stress the same vowel: the word stays небо.
    const StressLexicon same = StressLexicon::parse("0небо1\n1ёбо1\n");
    EXPECT_EQ(same.find(U"небо")->count, 1);
    EXPECT_EQ(same.find(U"небо")->yo_mask, 0);
}

// Every line of the lexicon is whole in itself: only its last line tells a
// file cut at a line's end from a smaller lexicon.
TEST(StressLexicon, FileCutAtALineEndIsRefused) {
    namespace fs = std::filesystem;
    std::ifstream in(TARVELIN_STRESS_LEXICON, std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(whole.ends_with("\n# конец словаря\n"));
    const std::size_t last_form = whole.find("\n~") + 1;  // the suffix model follows the forms
    const std::size_t end_line = whole.rfind("# конец словаря");
    const struct {
        const char* name;
        std::string bytes;
        bool whole;
    } cases[] = {
        {"the file as shipped", whole, true},
        {"without the last line feed", whole.substr(0, whole.size() - 1), true},
        {"cut among the forms", whole.substr(0, whole.rfind('\n', whole.size() / 3) + 1), false},
        {"cut before the suffix model", whole.substr(0, last_form), false},
        {"cut before the end line", whole.substr(0, end_line), false},
        {"the end line cut short", whole.substr(0, whole.size() - 4), false},
    };
    const fs::path file = fs::temp_directory_path() / ("tarvelin-lexicon-" + std::to_string(::getpid()) + ".txt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        if (c.whole) {
            EXPECT_EQ(StressLexicon::load(file).size(), lexicon().size());
            continue;
        }
        try {
            (void)StressLexicon::load(file);
            ADD_FAILURE() << "a cut file was accepted";
        } catch (const LexiconError& e) {
            EXPECT_NE(std::string(e.what()).find("словарь ударений повреждён: файл обрезан"), std::string::npos)
                << e.what();
        }
    }
    fs::remove(file);
}

// The verse view of a line as long as a book marks every stress where the
// analysis put it, as on a short line.
TEST(VersePoem, LongLineViewMarksEveryStress) {
    std::u32string line;
    const std::u32string stanza = U"Я помню чудное мгновенье: Передо мной явилась ты, Как мимолетное виденье, Как гений чистой красоты. ";
    while (line.size() < 200000) line += stanza;
    const VerseAnalysis a = analyze_verse(std::u32string_view(U"Я помню чудное мгновенье:\n" + line + U"\n"), lexicon());
    ASSERT_EQ(a.lines.size(), 2U);
    const VerseLine& l = a.lines[1];
    ASSERT_GT(l.scan.stresses.size(), 10000U);
    // The line with an acute after each stressed vowel (none after ё, none twice).
    std::u32string expected = l.text;
    std::vector<std::size_t> stresses = l.scan.stresses;
    std::sort(stresses.rbegin(), stresses.rend());
    for (std::size_t c : stresses)
        if (l.text[c] != U'ё' && l.text[c] != U'Ё') expected.insert(c + 1, 1, U'\u0301');
    while (!expected.empty() && expected.back() == U' ') expected.pop_back();
    const std::u32string view = verse_text(a);
    const std::size_t second = view.find(U'\n') + 1;
    EXPECT_EQ(view.substr(second, expected.size()), expected);
    EXPECT_EQ(view.substr(second + expected.size(), 2), U"  ");
}

TEST(StressLexicon, SuffixModelComesWithTheFile) {
    // ~ending, then how many forms stress the last, second-last... vowel.
    const StressLexicon model = StressLexicon::parse("0мама1\n~ка 5 1 0 0\n~ика 0 0 4 0\n");
    EXPECT_EQ(model.guess(U"бука", 2), 1);     // -ка: the last vowel
    EXPECT_EQ(model.guess(U"черника", 3), 0);  // the longer -ика wins: the third from the end
    EXPECT_EQ(model.guess(U"дыра", 2), 0);     // no ending known: the second from the end
    // Counts under three never decide.
    EXPECT_EQ(StressLexicon::parse("0мама1\n~ка 2 0 0 0\n").guess(U"бука", 2), 0);
    for (const char* damaged : {"0мама1\n~ка 5 1 0\n", "0мама1\n~ка 5 1 0 x\n", "0мама1\n~ 5 1 0 0\n",
                                "0мама1\n~абвгде 1 1 1 1\n", "0мама1\n~ка 5 1 0 0 7\n"})
        EXPECT_THROW((void)StressLexicon::parse(damaged), LexiconError) << damaged;
}

}  // namespace
}  // namespace tarvelin::verse

namespace tarvelin::verse {
namespace {

// The column of the k-th vowel (from 0) of the first occurrence of `word` in `line`.
std::size_t vowel_column(std::u32string_view line, std::u32string_view word, int k) {
    const std::size_t at = line.find(word);
    if (at == std::u32string_view::npos) return std::u32string_view::npos;
    for (std::size_t i = at; i < at + word.size(); ++i) {
        const char32_t c = line[i];
        if (std::u32string_view(U"аеёиоуыэюяАЕЁИОУЫЭЮЯ").find(c) == std::u32string_view::npos) continue;
        if (k-- == 0) return i;
    }
    return std::u32string_view::npos;
}

bool stressed_at(const LineScan& scan, std::size_t column) {
    return std::find(scan.stresses.begin(), scan.stresses.end(), column) != scan.stresses.end();
}

struct StressCase {
    const char* what;
    std::u32string line;  // lines of the public-domain poems in ../shared/poems
    Metre metre;
    std::u32string word;
    int vowel;  // the stressed one, from 0
};

// Each kind of wrong stress the lexicon gave, on the line where it showed.
TEST(VerseStress, LexiconReadingsOfRealLines) {
    const std::vector<StressCase> cases = {
        // A plain error of the source, corrected in scripts/stress-corrections.txt.
        {"коне́, не ко́не", U"Князь по полю едет на верном коне.", Metre::amphibrach, U"коне", 1},
        {"сбу́дется", U"Что сбудется в жизни со мною?", Metre::amphibrach, U"сбудется", 0},
        {"по́мни", U"Прощай, утешайся – да помни меня.", Metre::amphibrach, U"помни", 0},
        {"дымо́к", U"Люблю дымок спаленной жнивы,", Metre::iamb, U"дымок", 1},
        // A second reading the source lacked: a noun's form beside a verb's.
        {"бу́ри (бу́ря), не бури́ (бури́ть)", U"А он, мятежный, просит бури,", Metre::iamb, U"бури", 0},
        {"корми́те, не ко́рмите", U"Купайте; кормите отборным зерном;", Metre::amphibrach, U"кормите", 1},
        // A word the source lacks.
        {"ядови́т", U"С его ветвей, уж ядовит,", Metre::iamb, U"ядовит", 2},
        // A preposition takes the stress only in a fixed phrase.
        {"по́ полю: устойчивое сочетание", U"Князь по полю едет на верном коне.", Metre::amphibrach, U"по ", 0},
        {"на холма́х, не на́ холмах", U"На холмах Грузии лежит ночная мгла;", Metre::iamb, U"холмах", 1},
    };
    for (const StressCase& c : cases) {
        SCOPED_TRACE(c.what);
        const LineScan scan = scan_line(c.line, c.metre, lexicon());
        const std::size_t column = vowel_column(c.line, c.word, c.vowel);
        ASSERT_NE(column, std::u32string_view::npos);
        EXPECT_TRUE(stressed_at(scan, column)) << to_utf8(scan.scheme);
    }
    // The preposition of «на холма́х» stays unstressed.
    const std::u32string hills = U"На холмах Грузии лежит ночная мгла;";
    EXPECT_FALSE(stressed_at(scan_line(hills, Metre::iamb, lexicon()), 1));
}

// The author's stress list has the last word: over the lexicon's readings,
// over the metre, for forms the lexicon lacks, and for every caller of find().
TEST(VerseStress, TheAuthorsStressListWinsEverywhere) {
    const std::shared_ptr<const StressLexicon> shipped(&lexicon(), [](const StressLexicon*) {});
    PersonalStresses personal;
    for (const std::u32string& marked : {std::u32string(U"сто\u0301ит"), std::u32string(U"ды\u0301мок"),
                                         std::u32string(U"пирова\u0301л")}) {
        auto form = read_marked_form(marked);
        ASSERT_TRUE(form.has_value()) << to_utf8(marked);
        personal[form->first] = form->second;
    }
    const StressLexicon mine = StressLexicon::with_personal(shipped, personal);
    EXPECT_EQ(mine.size(), lexicon().size()) << "the shipped forms are shared, not lost";

    // Лермонтов's amphibrach reads стои́т; the author who says сто́ит is heard,
    // even though the metre then breaks.
    const std::u32string pine = U"На севере диком стоит одиноко";
    const std::size_t first_o = vowel_column(pine, U"стоит", 0);
    const std::size_t second_i = vowel_column(pine, U"стоит", 1);
    EXPECT_TRUE(stressed_at(scan_line(pine, Metre::amphibrach, lexicon()), second_i));
    const LineScan heard = scan_line(pine, Metre::amphibrach, mine);
    EXPECT_TRUE(stressed_at(heard, first_o)) << to_utf8(heard.scheme);
    EXPECT_FALSE(stressed_at(heard, second_i)) << to_utf8(heard.scheme);
    EXPECT_FALSE(heard.breaks.empty());

    // The lexicon's own corrected reading (дымо́к) gives way too, and a form it
    // lacks is read as the author says, not as the ending model guesses.
    const std::u32string smoke = U"Люблю дымок спаленной жнивы,";
    EXPECT_TRUE(stressed_at(scan_line(smoke, Metre::iamb, mine), vowel_column(smoke, U"дымок", 0)));
    const std::u32string feast = U"Пировал у ней Дадон";
    const LineScan feasting = scan_line(feast, Metre::trochee, mine);
    EXPECT_TRUE(stressed_at(feasting, vowel_column(feast, U"Пировал", 2))) << to_utf8(feasting.scheme);
    EXPECT_TRUE(std::find(feasting.guessed.begin(), feasting.guessed.end(), vowel_column(feast, U"Пировал", 2)) ==
                feasting.guessed.end())
        << "the author's stress is no guess";

    // find(), which the rhyme search asks, gives the author's reading alone.
    const std::optional<StressCandidates> found = mine.find(U"стоит");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->count, 1);
    EXPECT_EQ(found->vowel[0], 0);
    EXPECT_EQ(lexicon().find(U"стоит")->count, 2) << "the shipped lexicon is unchanged";
}

TEST(VerseStress, MarkedFormsOfTheStressList) {
    struct Case {
        const char* what;
        std::u32string marked;
        std::optional<std::u32string> form;
        int vowel;
    };
    const std::vector<Case> cases = {
        {"lower case", U"сто\u0301ит", U"стоит", 0},
        {"capitals folded", U"СтоИ\u0301т", U"стоит", 1},
        {"ё kept", U"чёрне\u0301ет", U"чёрнеет", 1},
        {"no accent", U"стоит", std::nullopt, 0},
        {"accent after a consonant", U"ст\u0301оит", std::nullopt, 0},
        {"a Latin letter", U"stoи\u0301т", std::nullopt, 0},
        {"a space inside", U"сто\u0301ит дом", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto read = read_marked_form(c.marked);
        ASSERT_EQ(read.has_value(), c.form.has_value());
        if (!read) continue;
        EXPECT_EQ(to_utf8(read->first), to_utf8(*c.form));
        EXPECT_EQ(read->second.count, 1);
        EXPECT_EQ(read->second.vowel[0], c.vowel);
    }
}

// A form the lexicon lacks takes its stress from its dictionary form.
TEST(VerseStress, FormsOfKnownWordsThroughTheirLemma) {
    // Hunspell's answers for these forms, so that the rule is tested without
    // the system's dictionary.
    const LemmaSource lemmas = [](std::u32string_view form, std::vector<std::u32string>& out) {
        if (form == U"увеличит") out.push_back(U"увеличить");
        if (form == U"оживишь") out.push_back(U"оживить");
        if (form == U"пировал") out.push_back(U"пировать");
    };
    struct Case {
        std::u32string line;  // lines of the shared public-domain poems
        Metre metre;
        std::u32string word;
        int vowel;
        bool guess_differs;  // the ending model alone, with the metre, reads it otherwise
    };
    const std::vector<Case> cases = {
        {U"Пусть увеличит во сто крат", Metre::iamb, U"увеличит", 2, false},  // увели́чить: the stem keeps it
        {U"Не ты ли душу оживишь?", Metre::iamb, U"оживишь", 2, true},        // оживи́ть
        {U"Пировал у ней Дадон", Metre::trochee, U"Пировал", 2, true},        // пирова́ть
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(to_utf8(c.line));
        ASSERT_FALSE(lexicon().find(to_lower(c.word)).has_value()) << "the lexicon knows the form: pick another";
        const LineScan with = scan_line(c.line, c.metre, lexicon(), &lemmas);
        EXPECT_TRUE(stressed_at(with, vowel_column(c.line, c.word, c.vowel))) << to_utf8(with.scheme);
        if (!c.guess_differs) continue;
        const LineScan without = scan_line(c.line, c.metre, lexicon());
        EXPECT_FALSE(stressed_at(without, vowel_column(c.line, c.word, c.vowel))) << to_utf8(without.scheme);
    }
}

// A combining mark belongs to its letter: a decomposed ё is ё, a secondary
// stress neither parts a word nor stresses it.
TEST(VerseStress, CombiningMarksStayInsideTheWord) {
    const std::u32string composed = U"Идёт зелёноглазый кот";
    const std::u32string decomposed = U"Иде\u0308т зеле\u0308ноглазый кот";
    const LineScan a = scan_line(composed, Metre::iamb, lexicon());
    const LineScan b = scan_line(decomposed, Metre::iamb, lexicon());
    EXPECT_EQ(to_utf8(b.scheme), to_utf8(a.scheme));
    EXPECT_TRUE(stressed_at(b, decomposed.find(U'е')));
    EXPECT_TRUE(b.guessed.empty());

    // From the RIFMA fragments (MIT, tests/data/verse/rifma-dev.LICENSE): the
    // grave marks a secondary stress of нѐизме́нной.
    // The grave as a mark of its own and as NFC composes it (ѐ, U+0450).
    for (const std::u32string grave : {U"С тех пор в душе пребудет не\u0300изменной?",
                                       U"С тех пор в душе пребудет н\u0450изменной?"}) {
        const LineScan g = scan_line(grave, Metre::iamb, lexicon());
        EXPECT_EQ(g.scheme, U"-/-/-/---/-");  // неизме́нной: one word of four syllables, not two
        const std::size_t first = grave.rfind(U' ') + 2;  // н, then the е with the grave
        EXPECT_FALSE(stressed_at(g, first));
        EXPECT_TRUE(g.guessed.empty());
    }
    EXPECT_EQ(letters_without_marks(U"Е\u0308ж и\u0306од ра\u0300зночи\u0301нство"), U"Ёж йод разночинство");
}

// Rhymes of real lines under the rules of rhyme.cpp.
TEST(VerseRhyme, OpenTruncatedAndInexactEndings) {
    struct Pair {
        std::u32string a, b;
        std::optional<RhymeQuality> quality;
    };
    const std::vector<Pair> pairs = {
        // An open ending needs the consonant before its vowel.
        {U"Как гений чистой красоты", U"Передо мной явилась ты", RhymeQuality::exact},
        {U"Одиноко плыла по лазури луна,", U"И неземная тишина...", RhymeQuality::exact},
        {U"Пролилась  весна.", U"То в созвездиях коса.", std::nullopt},
        // A е written for ё rhymes as ё.
        {U"Здесь дух мой, злобный и упорный,", U"И, откликаясь, ворон черный", RhymeQuality::exact},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(to_utf8(p.a) + " / " + to_utf8(p.b));
        EXPECT_EQ(rhyme_between(p.a, p.b, lexicon()), p.quality);
    }
    // Sounds: a truncated masculine rhyme and an inexact feminine one.
    const std::u32string scraped = U"скрестил", scrape = U"скрести";
    EXPECT_EQ(compare_rhyme(rhyme_sound(scraped, 5), rhyme_sound(scrape, 5)), RhymeQuality::approximate);
    const std::u32string sage = U"шалфеем", manage = U"успею";
    EXPECT_EQ(compare_rhyme(rhyme_sound(sage, 4), rhyme_sound(manage, 3)), RhymeQuality::approximate);
    // Not every pair of endings after the same vowel: a changed consonant
    // right after it is only an assonance (шалфе́ем / успе́ли).
    const std::u32string managed = U"успели";
    EXPECT_EQ(compare_rhyme(rhyme_sound(sage, 4), rhyme_sound(managed, 3)), RhymeQuality::assonance);
}

std::u32string read_poem(const std::string& name) {
    std::ifstream in(std::string(TARVELIN_POEMS_DIR) + "/" + name, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return from_utf8(bytes);
}

// A name for the metre only where the poem shows it.
TEST(VersePoem, MetreNamesFollowTheRules) {
    // Four lines of 4, 4, 3, 4 feet: a pattern seen once is no pattern (Блок).
    const VerseAnalysis once = analyze_verse(U"Между страданьями  земными\n"
                                             U"Одна земная благодать;\n"
                                             U"Жив заботами чужими,\n"
                                             U"Своих не видеть и не знать.\n",
                                             lexicon());
    ASSERT_EQ(once.metre, Metre::iamb);
    EXPECT_TRUE(once.feet.empty());
    EXPECT_EQ(to_utf8(once.name), "Вольный ямб");
    // Пушкин, «Деревня»: most lines have six feet, many four: вольный ямб.
    const VerseAnalysis village = analyze_verse(std::u32string_view(read_poem("more/064.txt")), lexicon());
    EXPECT_EQ(village.metre, Metre::iamb);
    EXPECT_EQ(to_utf8(village.name), "Вольный ямб");
    // Лермонтов, «Ангел»: 4/3 repeated is named so (see MetreFeetPatternStanzasAndRhymes).
}

// At a line's end the reading that rhymes wins; elsewhere the usual one.
TEST(VersePoem, RhymeAndUseChooseBetweenReadings) {
    // Цветаева: ру́ки, not руки́, rhymes with разлу́ки.
    const std::u32string text = U"Цыганская страсть разлуки!\n"
                                U"Чуть встретишь – уж рвешься прочь!\n"
                                U"Я лоб уронила в руки,\n"
                                U"И думаю, глядя в ночь:\n";
    const VerseAnalysis a = analyze_verse(text, lexicon());
    ASSERT_EQ(a.lines.size(), 4U);
    const std::u32string& hands = a.lines[2].text;
    EXPECT_TRUE(stressed_at(a.lines[2].scan, vowel_column(hands, U"руки", 0)));
    EXPECT_EQ(to_utf8(a.stanzas[0].rhyme_scheme), "AbAb");
    // Both homographs read usual first: му́ки / ру́ки (Цветаева).
    const VerseAnalysis b = analyze_verse(U"Да, я изведала все муки,\n"
                                          U"Мечтала жадно о конце...\n"
                                          U"Но нет! Остановились руки,\n"
                                          U"Живу – с печалью на лице...\n",
                                          lexicon());
    ASSERT_EQ(b.lines.size(), 4U);
    EXPECT_TRUE(stressed_at(b.lines[0].scan, vowel_column(b.lines[0].text, U"муки", 0)));
    EXPECT_TRUE(stressed_at(b.lines[2].scan, vowel_column(b.lines[2].text, U"руки", 0)));
    EXPECT_EQ(to_utf8(b.stanzas[0].rhyme_scheme), "AbAb");
}

}  // namespace
}  // namespace tarvelin::verse
