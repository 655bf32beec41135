/*
 * Pins the shared text primitives: line splitting and the Poem index-to-line mapping, the
 * whitespace set behind strip and is_blank, full Unicode lower-casing, word and syllable
 * extraction, stanza splitting, one-decimal formatting with ties to even, strict and lenient UTF-8
 * decoding, and TextPosition ordering and key format.
 */
#include <gtest/gtest.h>

#include "analysis/text_stats.h"
#include "text/poem.h"

using namespace tarvelin;

TEST(TextStats, LinesAreCutAtEveryBreakWithCrLfAsOne) {
    struct Case {
        std::u32string text;
        std::vector<std::u32string> lines;
    };
    // Breaks are LF, CR, CR LF as one break, VT, FF, U+001C to U+001E, NEL and the Unicode line
    // and paragraph separators. LF followed by CR is two breaks. A trailing break adds no empty
    // last line. U+001F and the no-break space do not break a line.
    const Case cases[] = {
        {U"", {}},
        {U"\n", {U""}},
        {U"a\n", {U"a"}},
        {U"a\n\n", {U"a", U""}},
        {U"a\r\nb", {U"a", U"b"}},
        {U"a\r\rb", {U"a", U"", U"b"}},
        {U"a\n\rb", {U"a", U"", U"b"}},
        {U"a\u000Bb\u000Cc\u001Cd\u001De\u001Ef\u0085g\u2028h\u2029i", {U"a", U"b", U"c", U"d", U"e", U"f", U"g", U"h", U"i"}},
        {U"a\u001Fb\u00A0c", {U"a\u001Fb\u00A0c"}},
    };
    for (const Case& c : cases) {
        const auto numbered = numbered_lines(c.text);
        ASSERT_EQ(numbered.size(), c.lines.size()) << to_utf8(c.text);
        for (std::size_t i = 0; i < numbered.size(); ++i) {
            EXPECT_EQ(numbered[i].first, static_cast<int>(i + 1));
            EXPECT_EQ(numbered[i].second, c.lines[i]);
        }
    }
}

// A check cuts its text once into a Poem: its lines must be split_lines', and
// an index of the text (a LanguageTool offset) must land on the line whose
// characters or break it falls on.
TEST(TextStats, APoemHasTheLinesOfSplitLinesAndPlacesEveryIndex) {
    for (const std::u32string text : {U"", U"\n", U"a\n\n", U"a\r\nb", U"a\r\rb", U"a\u2028b\u0085c", U"ab"}) {
        // A Poem's lines equal split_lines on the same text, including texts made only of breaks.
        const Poem poem(text);
        EXPECT_EQ(poem.lines, split_lines(text)) << to_utf8(text);
    }
    struct Case {
        const char* name;
        std::u32string text;
        std::size_t index;
        int line;
        std::size_t line_start;
    };
    // line_of maps a character index to a 1-based line and the index where that line starts. A
    // break belongs to the line it ends, and both halves of CR LF belong to the same line. An
    // index at or past the end lands on the last line, or on the empty line after a trailing
    // break.
    const Case cases[] = {
        {"the empty text", U"", 0, 1, 0},
        {"inside the first line", U"ab\ncd", 1, 1, 0},
        {"a line's break belongs to it", U"ab\ncd", 2, 1, 0},
        {"the next line's first character", U"ab\ncd", 3, 2, 3},
        {"both halves of CR LF", U"a\r\nb", 2, 1, 0},
        {"after CR LF", U"a\r\nb", 3, 2, 3},
        {"two CRs are two breaks", U"a\r\rb", 2, 2, 2},
        {"a paragraph separator", U"a\u2029b", 2, 2, 2},
        {"past a break at the very end", U"a\n", 2, 2, 2},
        {"past the last line", U"a\nb", 9, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::u32string text = c.text;
        const Poem poem(text);
        const auto [line, start] = poem.line_of(c.index);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(start, c.line_start);
    }
}

TEST(TextStats, StripUsesTheConventionWhitespaceSet) {
    // The set takes in ASCII blanks and controls such as U+001F, the no-break spaces U+00A0 and
    // U+202F, the ideographic space and the line separator, but not zero-width characters.
    EXPECT_EQ(strip(U"\u00A0\u3000\t x \u2028\u001F\u202F"), U"x");
    // U+200B (zero width space) and U+FEFF are not whitespace here.
    EXPECT_EQ(strip(U"\u200Bx\uFEFF"), U"\u200Bx\uFEFF");
    EXPECT_TRUE(is_blank(U" \t\u00A0"));
    EXPECT_FALSE(is_blank(U"*"));
}

TEST(TextStats, LowerCasingIsFullUnicode) {
    // Full case mapping can make the result longer than the input, and it picks the final sigma by
    // position.
    EXPECT_EQ(to_lower(U"ЁЛКА Tree"), U"ёлка tree");
    // Full mapping: İ lower-cases to i + combining dot above.
    EXPECT_EQ(to_lower(U"İ"), U"i\u0307");
    EXPECT_EQ(to_lower(U"ΣΑΣ"), U"σας");
}

TEST(TextStats, WordsEndAtStressMarksDigitsHyphensAndOtherCyrillic) {
    // A word is a run of letters. A hyphen, a combining acute, digits and non-Russian Cyrillic
    // such as ї all end it, so stressed мо́ре is two words but still two syllables. Latin letters
    // join Cyrillic ones in extract_words but are dropped by extract_russian_words. Only Russian
    // vowels, ё included, count as syllables.
    EXPECT_EQ(count_words(U"по-русски"), 2);
    EXPECT_EQ(count_words(U"мо\u0301ре"), 2);
    EXPECT_EQ(count_syllables(U"мо\u0301ре"), 2);
    EXPECT_EQ(extract_words(U"Київ 2x"), (std::vector<std::u32string>{U"ки", U"в", U"x"}));
    EXPECT_EQ(extract_words(U"Москваriver"), (std::vector<std::u32string>{U"москваriver"}));
    EXPECT_EQ(extract_russian_words(U"Москваriverдом"), (std::vector<std::u32string>{U"москва", U"дом"}));
    EXPECT_EQ(count_syllables(U"Ёж ёж"), 2);
    EXPECT_EQ(count_syllables(U"Latin 123 ..."), 0);
}

TEST(TextStats, RepeatedWordsCrossLinesAndCase) {
    // Each later occurrence is reported, so three да give two entries; matching ignores case and
    // crosses line breaks.
    EXPECT_EQ(find_repeated_words(U"да да да"), (std::vector<std::u32string>{U"да", U"да"}));
    EXPECT_EQ(find_repeated_words(U"идёт Снег\nснег лежит"), (std::vector<std::u32string>{U"снег"}));
}

TEST(TextStats, StanzasSplitOnBlankLinesOnly) {
    // Blank means whitespace-only, a no-break space and a tab included, so *** stays in the first
    // stanza. Lines keep their original numbers and come out stripped.
    const auto stanzas = split_stanzas(U"\n a \n***\n\u00A0\n\t\nb\n\n");
    ASSERT_EQ(stanzas.size(), 2u);
    EXPECT_EQ(stanzas[0], (std::vector<NumberedLine>{{2, U"a"}, {3, U"***"}}));
    EXPECT_EQ(stanzas[1], (std::vector<NumberedLine>{{6, U"b"}}));
}

TEST(TextStats, OneDecimalRoundsTheExactValueTiesToEven) {
    struct Case {
        double value;
        bool sign;
        std::u32string text;
    };
    // Rounding uses the double's exact binary value. 4.25, 4.75 and 9.25 are exact ties and go to
    // the even digit. 0.15 and 0.35 lie just below their halves, so they round down. -0.04 keeps
    // its minus sign, and sign adds + to non-negative values.
    const Case cases[] = {
        {4.5, true, U"+4.5"},  {4.25, true, U"+4.2"}, {4.75, true, U"+4.8"}, {-4.25, true, U"-4.2"},
        {9.25, false, U"9.2"}, {0.15, false, U"0.1"},  {0.35, false, U"0.3"}, {-0.04, true, U"-0.0"},
        {0.0, true, U"+0.0"},  {12.0, false, U"12.0"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_one_decimal(c.value, c.sign), c.text) << c.value;
    EXPECT_EQ(round_half_even(2.5), 2);
    EXPECT_EQ(round_half_even(3.5), 4);
    EXPECT_EQ(round_half_even(0.49), 0);
}

TEST(TextStats, Utf8DecodingReportsTheFirstBadByte) {
    // at starts at 99, so the test can see it overwritten with the offset of the first bad byte:
    // the cut lead byte at 2.
    std::size_t at = 99;
    EXPECT_FALSE(decode_utf8("ab\xD0", &at));
    EXPECT_EQ(at, 2u);
    EXPECT_FALSE(decode_utf8("\xED\xA0\x80", &at));  // a surrogate
    EXPECT_EQ(decode_utf8("Дом 🌙").value(), U"Дом 🌙");
    EXPECT_EQ(to_utf8(U"Дом 🌙"), "Дом 🌙");
}

TEST(TextStats, Utf8EdgesKeepTheirStrictnessAndReplacementPerByte) {
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<std::size_t> bad_at;  // strict decoding: the first bad byte
        std::u32string lenient;             // from_utf8: one U+FFFD per byte that starts nothing valid
    };
    // Strict decoding refuses overlong forms, values past U+10FFFF, lead bytes F5 and above, stray
    // continuations, cut sequences and surrogates, and reports the offset where the bad sequence
    // starts. Lenient decoding emits one U+FFFD per offending byte. The code points on either side
    // of the surrogate range, and U+10FFFF, round-trip through to_utf8.
    const Case cases[] = {
        {"two-byte overlong", "a\xC0\x80", 1, U"a\uFFFD\uFFFD"},
        {"three-byte overlong", "\xE0\x80\x80z", 0, U"\uFFFD\uFFFD\uFFFDz"},
        {"four-byte overlong", "\xF0\x80\x80\x80", 0, U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", 0, U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"lead byte F5", "я\xF5", 2, U"я\uFFFD"},
        {"stray continuation", "д\x80м", 2, U"д\uFFFDм"},
        {"cut sequence before ASCII", "\xE2\x82" "A", 0, U"\uFFFD\uFFFDA"},
        {"surrogate", "x\xED\xB0\x80", 1, U"x\uFFFD\uFFFD\uFFFD"},
        {"last before the surrogates", "\xED\x9F\xBF", std::nullopt, U"\uD7FF"},
        {"first after the surrogates", "\xEE\x80\x80", std::nullopt, U"\uE000"},
        {"the last code point", "\xF4\x8F\xBF\xBF", std::nullopt, U"\U0010FFFF"},
        {"nothing", "", std::nullopt, U""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t at = 99;
        const std::optional<std::u32string> strict = decode_utf8(c.bytes, &at);
        EXPECT_EQ(strict.has_value(), !c.bad_at);
        if (c.bad_at) {
            EXPECT_EQ(at, *c.bad_at);
        } else {
            EXPECT_EQ(*strict, c.lenient);
            EXPECT_EQ(to_utf8(c.lenient), c.bytes);
        }
        EXPECT_EQ(from_utf8(c.bytes), c.lenient);
    }
}

TEST(TextStats, PositionsAreInReadingOrderWithALinesEndAfterItsColumns) {
    // Comparison is by line, then column. A line's end sorts after every column of that line,
    // however large, and before the next line.
    const TextPosition in_order[] = {TextPosition::at(1, 0),  TextPosition::at(1, 9), TextPosition::at(1, 10),
                                     TextPosition::line_end(1), TextPosition::at(2, 0), TextPosition::line_end(2),
                                     TextPosition::at(10, 3)};
    for (std::size_t i = 0; i < std::size(in_order); ++i)
        for (std::size_t j = 0; j < std::size(in_order); ++j) {
            SCOPED_TRACE(to_utf8(in_order[i].key() + U" / " + in_order[j].key()));
            EXPECT_EQ(in_order[i] < in_order[j], i < j);
            EXPECT_EQ(in_order[i] == in_order[j], i == j);
        }
}

TEST(TextStats, PositionKeysReadBackAndMalformedKeysAreRefused) {
    const TextPosition round_trips[] = {{1, 0}, {3, 5}, {12, std::nullopt}, {0, 0}, {999999999, 123456789012345678}};
    for (const TextPosition& position : round_trips) {
        const std::u32string key = position.key();
        EXPECT_EQ(TextPosition::parse(key), position) << to_utf8(key);
    }
    EXPECT_EQ(TextPosition({3, 5}).key(), U"3.5");
    EXPECT_EQ(TextPosition({7, std::nullopt}).key(), U"7.end");
    EXPECT_EQ(TextPosition::at(2, 10).key(), U"2.10");
    EXPECT_EQ(TextPosition::line_end(2).key(), U"2.end");

    // The refused keys include missing parts, signs, extra dots, upper-case END, blanks and
    // non-ASCII digits. The accepted 9-digit line and 18-digit column sit just inside the refused
    // 10-digit line and 19-digit column.
    const std::u32string_view refused[] = {
        U"",      U"3",     U"3.",        U".5",          U"a.1",  U"3.x",   U"-1.0",
        U"1.-0",  U"1.5.2", U"1.END",     U"1234567890.0", U"1. 5", U"١.٢",
        U"1.1234567890123456789",  // a column of 19 digits
    };
    for (const std::u32string_view key : refused)
        EXPECT_FALSE(TextPosition::parse(key)) << to_utf8(std::u32string(key));
}
