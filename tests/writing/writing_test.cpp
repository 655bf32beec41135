// Help while writing: rhymes to a word, synonyms that keep the metre, ё.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "text/utf8.h"
#include "verse/stress_lexicon.h"
#include "spelling/hunspell/hunspell_word_forms.h"
#include "writing/rhymes.h"
#include "writing/synonyms.h"
#include "writing/thesaurus.h"
#include "writing/yo.h"

using namespace tarvelin;
using namespace tarvelin::writing;

namespace {

namespace fs = std::filesystem;

// Function-local static, so the stress lexicon is loaded from the TARVELIN_STRESS_LEXICON path
// once, on first use, and every test then shares it.
const verse::StressLexicon& lexicon() {
    static const verse::StressLexicon lexicon = verse::StressLexicon::load(TARVELIN_STRESS_LEXICON);
    return lexicon;
}

// Shared index over the shared lexicon; tests that need word frequencies or added words build
// their own RhymeIndex so this one is never changed.
const RhymeIndex& index() {
    static const RhymeIndex index(lexicon());
    return index;
}

// Linear search for an exact word match. The returned pointer points into reading.rhymes, so it is
// valid only while that reading lives; it is nullptr when the word is absent.
const Rhyme* find_rhyme(const RhymeReading& reading, std::u32string_view word) {
    const auto it = std::find_if(reading.rhymes.begin(), reading.rhymes.end(),
                                 [&](const Rhyme& r) { return r.word == word; });
    return it == reading.rhymes.end() ? nullptr : &*it;
}

// Position of the word in the sorted list, with an absent word ranked at size(), after every
// present one. For a list of 10 rhymes without the word this gives 10, so EXPECT_LT(rank(present),
// rank(absent)) still holds.
std::size_t rank(const RhymeReading& reading, std::u32string_view word) {
    const Rhyme* r = find_rhyme(reading, word);
    return r == nullptr ? reading.rhymes.size() : static_cast<std::size_t>(r - reading.rhymes.data());
}

TEST(WritingRhymes, QualityOfKnownPairs) {
    struct Case {
        std::u32string word, partner;
        RhymeGrade quality;
    };
    // The partner may turn up under any reading of the word, so each case checks only that the
    // grade is right wherever the partner is found.
    const Case cases[] = {
        {U"стол", U"престол", RhymeGrade::rich},       // т before the vowel in both
        {U"стол", U"пришёл", RhymeGrade::exact},       // т / ш
        {U"любовь", U"кровь", RhymeGrade::exact},
        {U"ветер", U"вечер", RhymeGrade::approximate}, // one consonant changed
        {U"руки", U"звуки", RhymeGrade::exact},
        {U"мгновенье", U"виденье", RhymeGrade::exact},
    };
    for (const Case& c : cases) {
        const auto readings = index().rhymes(c.word);
        ASSERT_TRUE(readings && !readings->empty()) << to_utf8(c.word);
        const Rhyme* r = nullptr;
        // Readings are searched in order and the first match is kept; later readings cannot
        // overwrite it.
        for (const RhymeReading& reading : *readings)
            if (!r) r = find_rhyme(reading, c.partner);
        ASSERT_NE(r, nullptr) << to_utf8(c.word) << " / " << to_utf8(c.partner);
        EXPECT_EQ(r->quality, c.quality) << to_utf8(c.word) << " / " << to_utf8(c.partner);
    }
}

TEST(WritingRhymes, OrderQualityThenUngrammaticalThenFrequencyThenAlphabet) {
    // Lines starting with # are skipped, and each other line gives a word and its count. морковь
    // has no count here, so it must sort after вновь, which has 7.
    WordFrequencies frequencies = WordFrequencies::parse("# comment\nкровь 30\nвновь 7\n");
    const RhymeIndex counted(lexicon(), &frequencies);
    const auto readings = counted.rhymes(U"любовь");
    ASSERT_TRUE(readings);
    ASSERT_EQ(readings->size(), 1U);
    const RhymeReading& r = readings->front();
    EXPECT_EQ(r.stressed, U"любо́вь");
    EXPECT_EQ(r.ending, verse::Ending::masculine);
    EXPECT_LT(rank(r, U"кровь"), rank(r, U"вновь"));  // more common first
    EXPECT_LT(rank(r, U"вновь"), rank(r, U"морковь"));
    // Checks the whole sort key on each neighbouring pair: quality never decreasing, then
    // ungrammatical (false) before grammatical, then higher frequency first, then strictly
    // alphabetical. The strict comparison also means no word repeats among equal keys.
    for (std::size_t i = 1; i < r.rhymes.size(); ++i) {
        const Rhyme& a = r.rhymes[i - 1];
        const Rhyme& b = r.rhymes[i];
        ASSERT_LE(a.quality, b.quality) << i;
        if (a.quality == b.quality) {
            ASSERT_LE(a.grammatical, b.grammatical) << i;
        }
        if (a.quality == b.quality && a.grammatical == b.grammatical) {
            ASSERT_GE(a.frequency, b.frequency) << i;
            if (a.frequency == b.frequency) {
                ASSERT_LT(a.word, b.word) << i;
            }
        }
    }
    // The word itself and its own forms are left out.
    EXPECT_EQ(find_rhyme(r, U"любовь"), nullptr);
    // Forms of the word itself, such as говорит for говорить, must be excluded along with the
    // word.
    const auto talk = index().rhymes(U"говорить");
    ASSERT_TRUE(talk);
    EXPECT_EQ(find_rhyme(talk->front(), U"говорит"), nullptr);
    EXPECT_EQ(find_rhyme(talk->front(), U"говорить"), nullptr);
}

TEST(WritingRhymes, ReadingsMarksFiltersAndAuthorsWords) {
    // Two readings of a homograph, each with its own ending.
    const auto castle = index().rhymes(U"замок");
    ASSERT_TRUE(castle);
    // With no stress mark, both dictionary stresses of замок give separate readings, each with its
    // own rhyme list.
    ASSERT_EQ(castle->size(), 2U);
    std::vector<std::u32string> stressed;
    for (const RhymeReading& r : *castle) stressed.push_back(r.stressed);
    EXPECT_NE(std::find(stressed.begin(), stressed.end(), U"за́мок"), stressed.end());
    EXPECT_NE(std::find(stressed.begin(), stressed.end(), U"замо́к"), stressed.end());
    // An accent or a capital vowel fixes the stress.
    for (std::u32string_view marked : {std::u32string_view(U"замо́к"), std::u32string_view(U"замОк")}) {
        const auto one = index().rhymes(marked);
        ASSERT_TRUE(one);
        ASSERT_EQ(one->size(), 1U) << to_utf8(marked);
        EXPECT_EQ(one->front().stressed, U"замо́к");
        EXPECT_EQ(one->front().ending, verse::Ending::masculine);
        // Each rhyme offered for a masculine reading must itself have a masculine ending.
        for (const Rhyme& r : one->front().rhymes) ASSERT_EQ(r.ending, verse::Ending::masculine) << to_utf8(r.word);
    }
    // Syllables and the count.
    RhymeFilter filter;
    // The filter keeps only three-syllable rhymes and at most five per reading; the limit applies
    // to each reading separately.
    filter.syllables = 3;
    filter.limit = 5;
    const auto three = index().rhymes(U"луна", filter);
    ASSERT_TRUE(three);
    for (const RhymeReading& r : *three) {
        EXPECT_LE(r.rhymes.size(), 5U);
        for (const Rhyme& rhyme : r.rhymes) EXPECT_EQ(rhyme.syllables, 3) << to_utf8(rhyme.word);
    }
    // A Latin word and a string with no vowel both yield an empty result rather than an empty
    // list.
    EXPECT_FALSE(index().rhymes(U"word"));
    EXPECT_FALSE(index().rhymes(U"вств"));
    // An author's word the lexicon lacks joins, its stress guessed.
    RhymeIndex own(lexicon());
    own.add_words({U"тарвелина"});
    const auto spring = own.rhymes(U"це́лина");
    ASSERT_TRUE(spring);
    const Rhyme* r = find_rhyme(spring->front(), U"тарвелина");
    ASSERT_NE(r, nullptr);
    // The added word has no lexicon entry, so its stress is guessed and the rhyme carries that
    // flag.
    EXPECT_TRUE(r->guessed);
}

TEST(WritingRhymes, GrammaticalRhymes) {
    struct Case {
        std::u32string a;
        std::size_t a_stressed;
        std::u32string b;
        std::size_t b_stressed;
        bool grammatical;
    };
    // The numbers are zero-based positions of the stressed vowel in the word. For example,
    // дорогого has its stress on the о at index 5 (д0 о1 р2 о3 г4 о5), and родного on the о at
    // index 4.
    const Case cases[] = {
        {U"читать", 3, U"играть", 3, true},       // infinitives
        {U"читает", 3, U"играет", 3, true},       // the same person and number
        {U"дорогого", 5, U"родного", 4, true},    // adjectives
        {U"ночами", 3, U"лучами", 3, true},       // the instrumental plural
        {U"любовь", 3, U"кровь", 2, false},
        {U"гул", 1, U"уснул", 3, false},          // гул has no stem before -ул
        {U"ветер", 1, U"вечер", 1, false},
        {U"читать", 3, U"играет", 3, false},      // different inflections
    };
    for (const Case& c : cases)
        EXPECT_EQ(grammatical_rhyme(c.a, c.a_stressed, c.b, c.b_stressed), c.grammatical)
            << to_utf8(c.a) << " / " << to_utf8(c.b);
    // The same judgement must also show up in the index's own results as the grammatical flag.
    const auto readings = index().rhymes(U"читать");
    ASSERT_TRUE(readings);
    const Rhyme* play = find_rhyme(readings->front(), U"играть");
    ASSERT_NE(play, nullptr);
    EXPECT_TRUE(play->grammatical);
}

TEST(WritingInflection, HunspellStemsAndGeneratesForms) {
    // A null result means no Russian hunspell dictionary is available, and the test is skipped
    // instead of failing.
    const std::unique_ptr<WordForms> forms = russian_word_forms();
    if (!forms) GTEST_SKIP() << "нет словаря hunspell-ru";
    const std::vector<std::u32string> stems = forms->stems(U"печальные");
    EXPECT_NE(std::find(stems.begin(), stems.end(), U"печальный"), stems.end());
    // generate applies the change from sample lemma to sample (печальный → печальные, ый → ые) to
    // the new word, giving грустные.
    EXPECT_EQ(forms->generate(U"грустный", U"печальные", U"печальный"), std::vector<std::u32string>{U"грустные"});
    EXPECT_EQ(forms->generate(U"унылый", U"печальными", U"печальный"), std::vector<std::u32string>{U"унылыми"});
    // Nothing made when the lemma does not end as the sample's lemma does.
    EXPECT_TRUE(forms->generate(U"идти", U"шагали", U"шагать").empty());
}

// A thesaurus in MyThes' format, written for the test.
class SmallThesaurus : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel test runs from sharing one directory.
        dir_ = fs::temp_directory_path() / ("tarvelin-thesaurus-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        const std::string entries[][2] = {
            {"мгновение", "(синоним)|миг|момент|секунда|минута\n(антоним)|вечность\n"},
            {"чудный", "(синоним)|дивный|волшебный|чудесный\n"},
        };
        // The index holds the encoding, the entry count (2), then word|offset lines, where the
        // offset is the byte position in dat at which that word's entry starts. The first offset
        // is 6, the size of "UTF-8\n". dat.size() counts UTF-8 bytes, so Cyrillic letters count
        // two each.
        std::string dat = "UTF-8\n", idx = "UTF-8\n2\n";
        for (const auto& [word, meanings] : entries) {
            idx += std::string(word) + "|" + std::to_string(dat.size()) + "\n";
            // Each dat entry header gives the number of meaning lines that follow: 2 for
            // мгновение, 1 for чудный.
            const int lines = static_cast<int>(std::count(meanings.begin(), meanings.end(), '\n'));
            dat += std::string(word) + "|" + std::to_string(lines) + "\n" + meanings;
        }
        // Binary mode stops newline translation from shifting the byte offsets. Each temporary
        // stream is flushed and closed at the end of its statement, so both files are complete
        // before any test reads them.
        std::ofstream(dir_ / "th_ru_RU_v2.dat", std::ios::binary) << dat;
        std::ofstream(dir_ / "th_ru_RU_v2.idx", std::ios::binary) << idx;
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(SmallThesaurus, SynonymsJudgedInAKnownLine) {
    // The first candidate directory does not exist, so the files must be found in the second.
    const std::optional<ThesaurusFiles> files = find_russian_thesaurus({dir_ / "none", dir_});
    ASSERT_TRUE(files);
    const Thesaurus thesaurus(*files);
    // Only the (синоним) line is returned; the antonym вечность is not.
    EXPECT_EQ(thesaurus.synonyms(U"мгновение"), (std::vector<std::u32string>{U"миг", U"момент", U"секунда", U"минута"}));
    const std::u32string poem =
        U"Я помню чудное мгновенье:\nПередо мной явилась ты,\nКак мимолетное виденье,\nКак гений чистой красоты.\n";
    std::string error;
    // Lines are counted from 1, and the word must occur in the chosen line; on failure the result
    // is empty and error explains why.
    const std::optional<FitLine> line = prepare_fit_line(poem, 1, U"чудное", lexicon(), error);
    ASSERT_TRUE(line) << error;
    EXPECT_EQ(line->metre, verse::Metre::iamb);
    // Without a dictionary of forms the dictionary form is shown, marked.
    const SynonymResult wonder = find_synonyms(U"чудное", thesaurus, nullptr, lexicon(), &*line);
    // Without a WordForms the synonyms cannot be put into the word's form, so no lemma is
    // reported.
    EXPECT_TRUE(wonder.lemma.empty());
    const std::unique_ptr<WordForms> forms = russian_word_forms();
    if (!forms) GTEST_SKIP() << "нет словаря hunspell-ru";
    const SynonymResult r = find_synonyms(U"чудное", thesaurus, forms.get(), lexicon(), &*line);
    EXPECT_EQ(r.lemma, U"чудный");
    ASSERT_EQ(r.synonyms.size(), 3U);
    // Я по́мню ди́вное мгнове́нье keeps the iamb; волше́бное and чуде́сное put
    // a stress on a weak place. Those that fit come first.
    EXPECT_EQ(r.synonyms[0].word, U"дивное");
    EXPECT_EQ(r.synonyms[0].stressed, U"ди́вное");
    // In the scheme, / marks the stressed syllable and - an unstressed one: ди́вное is stress,
    // then two unstressed syllables.
    EXPECT_EQ(r.synonyms[0].scheme, U"/--");
    EXPECT_EQ(r.synonyms[0].syllables, 3);
    EXPECT_TRUE(r.synonyms[0].inflected);
    EXPECT_EQ(r.synonyms[0].fits, true);
    for (std::size_t i = 1; i < r.synonyms.size(); ++i) EXPECT_EQ(r.synonyms[i].fits, false) << to_utf8(r.synonyms[i].word);
    // мгновенье (-ье) finds мгновение; a masculine миг would change the line's ending.
    std::optional<FitLine> last = prepare_fit_line(poem, 1, U"мгновенье", lexicon(), error);
    ASSERT_TRUE(last) << error;
    const SynonymResult moment = find_synonyms(U"мгновенье", thesaurus, forms.get(), lexicon(), &*last);
    EXPECT_EQ(moment.lemma, U"мгновение");
    for (const Synonym& s : moment.synonyms) {
        EXPECT_NE(s.word, U"вечность");  // no antonyms
        // In the first line only секунда and минута are expected to fit; миг would change the
        // line's ending, and момент is expected to fail too.
        EXPECT_EQ(s.fits, s.word == U"секунда" || s.word == U"минута") << to_utf8(s.word);
    }
    // Without a line nothing is judged.
    for (const Synonym& s : find_synonyms(U"чудный", thesaurus, forms.get(), lexicon()).synonyms) EXPECT_FALSE(s.fits);
    EXPECT_FALSE(prepare_fit_line(poem, 9, U"чудное", lexicon(), error));
    EXPECT_NE(error.find("нет строки 9"), std::string::npos) << error;
    EXPECT_FALSE(prepare_fit_line(poem, 2, U"чудное", lexicon(), error));
    EXPECT_NE(error.find("нет слова «чудное»"), std::string::npos) << error;
}

TEST_F(SmallThesaurus, MissingThesaurusSaysSoInRussianAndRhymesStillWork) {
    // No candidate directory holds the files, so the search finds nothing instead of throwing.
    EXPECT_FALSE(find_russian_thesaurus({dir_ / "none"}));
    try {
        const Thesaurus missing(ThesaurusFiles{dir_ / "none.idx", dir_ / "none.dat"});
        // Reached only if the constructor did not throw.
        FAIL() << "a missing thesaurus was opened";
    } catch (const ThesaurusError& e) {
        EXPECT_NE(std::string(e.what()).find("не удаётся прочитать словарь синонимов"), std::string::npos) << e.what();
    }
    // The rhyme index does not depend on the thesaurus, so it keeps working after the failure.
    const auto readings = index().rhymes(U"любовь");
    ASSERT_TRUE(readings);
    EXPECT_NE(find_rhyme(readings->front(), U"кровь"), nullptr);
}

TEST(WritingYo, SafeReplacementsAndChoices) {
    // Only words whose ё reading is unambiguous are rewritten; все could be все or всё, so it
    // stays as written and becomes a choice.
    const YoResult r = place_yo(U"Еще черный ворон\nИ все молчит, ее не слышит.", lexicon());
    EXPECT_EQ(r.text, U"Ещё чёрный ворон\nИ все молчит, её не слышит.");
    ASSERT_EQ(r.replaced.size(), 3U);
    EXPECT_EQ(r.replaced[0].line, 1);
    EXPECT_EQ(r.replaced[0].column, 1);
    EXPECT_EQ(r.replaced[0].from, U"Еще");
    EXPECT_EQ(r.replaced[0].to, U"Ещё");
    EXPECT_EQ(r.replaced[1].to, U"чёрный");
    EXPECT_EQ(r.replaced[2].line, 2);
    // Lines and columns count characters from 1. In "И все молчит, её не слышит." the letter е of
    // её is the 15th character, and все starts at column 3.
    EXPECT_EQ(r.replaced[2].column, 15);
    EXPECT_EQ(r.replaced[2].to, U"её");
    ASSERT_EQ(r.choices.size(), 1U);
    EXPECT_EQ(r.choices[0].line, 2);
    EXPECT_EQ(r.choices[0].column, 3);
    EXPECT_EQ(r.choices[0].options, (std::vector<std::u32string>{U"все", U"всё"}));
    // metre_choice is empty because both readings stress the same vowel, so the metre cannot
    // decide between them.
    EXPECT_FALSE(r.choices[0].metre_choice);  // все and всё stress the same vowel
    // An author's accent leaves the word as written; a text with ё is kept.
    EXPECT_TRUE(place_yo(U"че́рный и чёрный", lexicon()).replaced.empty());
}

TEST(WritingYo, TheMetreChoosesWhereTheStressesDiffer) {
    // слёзы / слезы́: the iamb of the poem wants the first syllable.
    const std::u32string poem =
        U"Я помню чудное мгновенье:\nПередо мной явилась ты,\nИ слезы капали из глаз,\nКак гений чистой красоты.\n";
    const YoResult r = place_yo(poem, lexicon());
    ASSERT_EQ(r.choices.size(), 1U);
    EXPECT_EQ(r.choices[0].word, U"слезы");
    EXPECT_EQ(r.choices[0].options, (std::vector<std::u32string>{U"слезы", U"слёзы"}));
    // The iamb puts the stress on the first syllable of the third line, so the metre points to
    // слёзы, the reading stressed there.
    EXPECT_EQ(r.choices[0].metre_choice, U"слёзы");
    // The suggestion is only reported; the returned text still reads слезы.
    EXPECT_EQ(r.text.find(U"слёзы"), std::u32string::npos);  // a choice is never made for the author
}

}  // namespace
