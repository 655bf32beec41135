// The charset guess of text files: Russian verse in each single-byte Cyrillic
// charset, in small letters and in capitals, a stanza and a single line; UTF-8
// texts in other scripts that must stay UTF-8; short UTF-8 look-alikes.
#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "storage/text_file.h"
#include "text/utf8.h"

namespace tarvelin {
namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(TARVELIN_TEST_DATA_DIR) / "encodings";

// Four stanzas of the shared public-domain poems (Blok, Tsvetaeva), each
// character present in every charset below.
std::vector<std::string> stanzas() {
    std::ifstream in(kFixtures / "stanzas.txt", std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    std::vector<std::string> out;
    const std::string text = all.str();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\n\n", start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start) + "\n");
        start = end + 2;
    }
    return out;
}

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n') + 1); }

std::string upper(const std::string& utf8) {
    std::u32string text = from_utf8(utf8);
    for (char32_t& c : text) {
        if (c >= U'а' && c <= U'я') c -= 32;
        else if (c == U'ё') c = U'Ё';
    }
    return to_utf8(text);
}

// The UTF-8 text in a charset, by ICU's name; every character must exist there.
std::string encode(const std::string& utf8, const char* icu_name) {
    UErrorCode status = U_ZERO_ERROR;
    std::string out(utf8.size() * 2 + 16, '\0');
    const int32_t length = ucnv_convert(icu_name, "UTF-8", out.data(), static_cast<int32_t>(out.size()),
                                        utf8.data(), static_cast<int32_t>(utf8.size()), &status);
    EXPECT_TRUE(U_SUCCESS(status)) << icu_name;
    out.resize(static_cast<std::size_t>(std::max(length, 0)));
    return out;
}

struct Charset {
    const char* name;  // as decode_text names it
    const char* icu_name;
};
const Charset kCharsets[] = {
    {"Windows-1251", "windows-1251"}, {"KOI8-R", "KOI8-R"},         {"CP866", "ibm-866"},
    {"ISO-8859-5", "ISO-8859-5"},     {"Mac-Cyrillic", "x-mac-cyrillic"},
};

// Two charsets can agree on every byte of a text (all capitals are the same
// bytes in CP866 and Mac-Cyrillic; small letters without «я» in Windows-1251
// and Mac-Cyrillic): either name is right then, the text is what counts.
TEST(EncodingGuess, RussianVerseInEachCharsetCaseAndLength) {
    int stanzas_read = 0;
    for (const std::string& stanza : stanzas()) {
        for (const bool capitals : {false, true}) {
            const std::string whole = capitals ? upper(stanza) : stanza;
            for (const bool short_text : {false, true}) {
                const std::string text = short_text ? first_line(whole) : whole;
                for (const Charset& charset : kCharsets) {
                    const std::string row = std::string(charset.name) + (capitals ? ", capitals" : ", as written") +
                                            (short_text ? ", first line: " : ", stanza: ") + first_line(text);
                    std::string error;
                    const std::optional<DecodedText> read = decode_text(encode(text, charset.icu_name), error);
                    ASSERT_TRUE(read.has_value()) << row << error;
                    EXPECT_EQ(to_utf8(read->text), text) << row << "read as " << read->encoding;
                    // A stanza leaves no doubt (each has an «ё», the one letter
                    // where capitals differ between CP866 and Mac-Cyrillic).
                    if (!short_text) {
                        EXPECT_TRUE(read->certain) << row;
                        EXPECT_EQ(read->encoding, charset.name) << row;
                    }
                    const auto& others = read->alternatives;
                    EXPECT_EQ(std::find(others.begin(), others.end(), read->encoding), others.end()) << row;
                }
            }
        }
        ++stanzas_read;
    }
    EXPECT_EQ(stanzas_read, 4);
}

// Capitals alone cannot tell Windows-1251 from KOI8-R (each is the other's
// small letters): the frequencies of letter pairs must, even on one line.
TEST(EncodingGuess, AllCapitalsAreNotTakenForTheOtherCharset) {
    const char* const lines[] = {"МОРОЗ И СОЛНЦЕ; ДЕНЬ ЧУДЕСНЫЙ!\n", "Я ВАС ЛЮБИЛ\n", "БЕЛЕЕТ ПАРУС ОДИНОКИЙ\n"};
    for (const char* line : lines) {
        for (const Charset& charset : {kCharsets[0], kCharsets[1]}) {
            std::string error;
            const std::optional<DecodedText> read = decode_text(encode(line, charset.icu_name), error);
            ASSERT_TRUE(read.has_value()) << line << error;
            EXPECT_EQ(read->encoding, charset.name) << line;
            EXPECT_EQ(to_utf8(read->text), line);
        }
    }
}

TEST(EncodingGuess, Utf8TextsInAnyScriptStayUtf8) {
    const char* const texts[] = {
        "Мороз и солнце; день чудесный!\n",
        "café, naïve, déjà vu\n",
        "Grüße aus Köln\n",
        "αβγ δέλτα\n",
        "Ὦ ξεῖν᾽, ἀγγέλλειν\n",
        "古池や蛙飛び込む水の音\n",
        "שָׁלוֹם\n",
        "Zażółć gęślą jaźń\n",
        "ёлка\n",
        "🙂\n",
    };
    for (const char* text : texts) {
        std::string error;
        const std::optional<DecodedText> read = decode_text(text, error);
        ASSERT_TRUE(read.has_value()) << text << error;
        EXPECT_EQ(read->encoding, "UTF-8") << text;
        EXPECT_TRUE(read->certain) << text;
        EXPECT_EQ(to_utf8(read->text), text);
    }
}

// «её» in KOI8-R is C5 A3, valid UTF-8 for "ţ"; a CP866 «рап» is E0 A0 AF, a
// Samaritan letter. Read as Russian, but not certain: UTF-8 is offered.
TEST(EncodingGuess, ShortUtf8LookAlikesAreReadAsRussianWithoutCertainty) {
    struct Case {
        const char* utf8;
        const Charset* charset;
    };
    const Case cases[] = {{"её", &kCharsets[1]}, {"её\n", &kCharsets[1]}, {"рап", &kCharsets[2]}};
    for (const Case& c : cases) {
        const std::string bytes = encode(c.utf8, c.charset->icu_name);
        ASSERT_TRUE(decode_utf8(bytes).has_value()) << c.utf8 << " is no UTF-8 look-alike";
        std::string error;
        const std::optional<DecodedText> read = decode_text(bytes, error);
        ASSERT_TRUE(read.has_value()) << c.utf8 << error;
        EXPECT_EQ(read->encoding, c.charset->name) << c.utf8;
        EXPECT_EQ(to_utf8(read->text), c.utf8);
        EXPECT_FALSE(read->certain) << c.utf8;
        ASSERT_FALSE(read->alternatives.empty()) << c.utf8;
        EXPECT_EQ(read->alternatives.front(), "UTF-8") << c.utf8;
    }
}

TEST(EncodingGuess, ShortLineIsNotCertainWhereAnotherCharsetReadsRussianToo) {
    // «Та жизнь прошла,»: in Mac-Cyrillic the Windows-1251 «Т» is a quotation
    // mark, and the rest is the same.
    const std::string bytes = encode("Та жизнь прошла,\n", "windows-1251");
    std::string error;
    const std::optional<DecodedText> read = decode_text(bytes, error);
    ASSERT_TRUE(read.has_value()) << error;
    EXPECT_EQ(read->encoding, "Windows-1251");
    EXPECT_FALSE(read->certain);
    EXPECT_NE(std::find(read->alternatives.begin(), read->alternatives.end(), "Mac-Cyrillic"),
              read->alternatives.end());
}

TEST(EncodingGuess, DecodesInTheEncodingTheAuthorNames) {
    const std::string line = "Я долго странствовал по свету,\n";
    const std::string koi8 = encode(line, "KOI8-R");
    std::string error;
    for (const Charset& charset : kCharsets) {
        const std::optional<std::u32string> read = decode_text_as(encode(line, charset.icu_name), charset.name, error);
        ASSERT_TRUE(read.has_value()) << charset.name << error;
        EXPECT_EQ(to_utf8(*read), line) << charset.name;
    }
    // The wrong one gives the wrong letters, as asked.
    const std::optional<std::u32string> garbled = decode_text_as(koi8, "Windows-1251", error);
    ASSERT_TRUE(garbled.has_value());
    EXPECT_NE(to_utf8(*garbled), line);
    // Byte-order marks are skipped; UTF-16 both ways.
    EXPECT_EQ(decode_text_as("\xEF\xBB\xBF" "ёлка", "UTF-8", error), U"ёлка");
    EXPECT_EQ(decode_text_as(std::string("\xFF\xFE\x51\x04", 4), "UTF-16LE", error), U"ё");
    EXPECT_EQ(decode_text_as(std::string("\x04\x51", 2), "UTF-16BE", error), U"ё");
    // A byte the encoding has no character for, bytes that are not UTF-8, a
    // binary file: a Russian reason.
    struct Bad {
        std::string bytes;
        const char* encoding;
        const char* reason;
    };
    const Bad bad[] = {
        {"\xEF\xF0\x98", "Windows-1251", "нет в кодировке Windows-1251"},
        {koi8, "UTF-8", "нет в кодировке UTF-8"},
        {std::string("\xFF\xFE\x00", 3), "UTF-16LE", "UTF-16LE"},
        {std::string("ELF\x01\x02", 5), "KOI8-R", "не текстовый"},
    };
    for (const Bad& b : bad) {
        error.clear();
        EXPECT_FALSE(decode_text_as(b.bytes, b.encoding, error).has_value()) << b.encoding;
        EXPECT_NE(error.find(b.reason), std::string::npos) << error;
    }
    // Every name offered to the author decodes its own bytes.
    for (const std::string& name : text_encodings()) {
        const char* icu_name = name.c_str();
        for (const Charset& charset : kCharsets)
            if (name == charset.name) icu_name = charset.icu_name;
        EXPECT_EQ(decode_text_as(encode(line, icu_name), name, error), from_utf8(line)) << name << error;
    }
    EXPECT_EQ(text_encodings().size(), 8u);
}

}  // namespace
}  // namespace tarvelin
