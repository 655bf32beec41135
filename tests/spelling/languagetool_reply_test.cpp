/*
 * Tests the reader that turns a LanguageTool JSON reply body into LanguageToolMatch records for
 * one UTF-32 text. Recorded replies from files are checked field by field. Small synthetic replies
 * built by reply_with probe three things: how UTF-16 offsets and lengths become code points cut to
 * the text, which length key wins, and how fields of the wrong type are left empty. Bodies that
 * are not a usable reply must throw BackendError with a Russian reason, and nesting is bounded by
 * MAX_JSON_DEPTH. The capped reader keeps at most a set number of matches and counts the rest, and
 * a separate helper searches a languages list for a code.
 */
#include <gtest/gtest.h>

#include "spelling/languagetool/languagetool_reply.h"
#include "fake_languagetool_server.h"
#include "text/json_depth.h"

using namespace tarvelin;
using tarvelin::testing::read_file;

namespace {

// Reads a recorded reply body from the folder named by the TARVELIN_LT_REPLIES_DIR macro.
std::string reply_file(const std::string& name) { return read_file(std::string(TARVELIN_LT_REPLIES_DIR) + "/" + name); }

// One match inside an otherwise complete reply.
std::string reply_with(const std::string& match_json) { return R"({"software":{},"matches":[)" + match_json + "]}"; }

}  // namespace

// Each recorded file is read against the text it was produced for, and only its first match is
// compared.
TEST(LanguageToolReply, RecordedRepliesReadAsTheirMatches) {
    struct Case {
        const char* file;
        std::u32string text;
        std::size_t matches;
        long long offset;
        long long length;
        std::u32string matched;
        std::vector<std::u32string> replacements;
        std::u32string message;
        std::u32string context;
    };
    // In the first case the offset is 19 because it counts code points: "Случайный" (9) plus a
    // space, "текст" (5) plus a space, and "на" (2) plus a space sum to 19. The umlaut case keeps
    // offset 10 because ä is a single UTF-16 unit. The expected context keeps its trailing space.
    const Case cases[] = {
        {"yalafi-ru-RU-lt4.7-ruusskom.json", U"Случайный текст на руусском.", 1, 19, 8, U"руусском", {U"русском"},
         U"Найдена орфографическая ошибка", U"Случайный текст на руусском. "},
        {"yalafi-en-GB-lt4.7-testx.json", U"This is a testx.", 1, 10, 5, U"testx",
         {U"test", U"tests", U"testy", U"test x"}, U"Possible spelling mistake found", U"This is a testx. "},
        {"yalafi-en-GB-lt4.7-umlaut-testx.json", U"This is ä testx.", 1, 10, 5, U"testx",
         {U"test", U"tests", U"testy", U"test x"}, U"Possible spelling mistake found", U"This is ä testx. "},
        {"yalafi-en-GB-lt4.7-no-matches.json", U"Anything at all.", 0, 0, 0, U"", {}, U"", U""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::vector<LanguageToolMatch> matches = read_languagetool_reply(reply_file(c.file), c.text);
        ASSERT_EQ(matches.size(), c.matches);
        // A reply without matches has nothing to index; the ASSERT above has already checked that
        // the count is zero.
        if (c.matches == 0) continue;
        const LanguageToolMatch& m = matches[0];
        EXPECT_EQ(m.offset, c.offset);
        EXPECT_EQ(m.length, c.length);
        EXPECT_EQ(m.matchedText, c.matched);
        EXPECT_EQ(m.replacements, c.replacements);
        EXPECT_EQ(m.message, c.message);
        EXPECT_EQ(m.context, c.context);
    }
}

// Offsets and lengths arrive in UTF-16 units. For example, "😀 руусском" has a 2-unit emoji plus a
// space, so offset 3 becomes code point 2. In "𝒞𝒞 was akronym", 4 units for the letters plus 5 for
// " was " give 9 units, which is 7 code points. An offset that lands in the middle of a pair moves
// back to the pair's start. Values outside the text are clamped, and the huge number saturates to
// the end instead of wrapping. When offset and length are both known, the text's own slice
// replaces the reply's matchedText.
TEST(LanguageToolReply, Utf16CountsBecomeCodePointsCutToTheText) {
    struct Case {
        const char* name;
        std::u32string text;
        std::string match;
        std::optional<long long> offset;
        std::optional<long long> length;
        std::optional<std::u32string> matched;
    };
    const Case cases[] = {
        {"an emoji before the match", U"😀 руусском", R"({"offset":3,"length":8})", 2, 8, U"руусском"},
        {"two mathematical letters before", U"𝒞𝒞 was akronym", R"({"offset":9,"length":7})", 7, 7, U"akronym"},
        {"a non-BMP character inside the match", U"a𝒞b", R"({"offset":1,"length":2})", 1, 1, U"𝒞"},
        {"an offset inside a surrogate pair takes the whole character", U"𝒞x", R"({"offset":1,"length":2})", 0, 2,
         U"𝒞x"},
        {"zero length stays zero, even inside a pair", U"a𝒞", R"({"offset":2,"length":0})", 1, 0, U""},
        {"a negative offset is cut to the start", U"абв", R"({"offset":-4,"length":2})", 0, 2, U"аб"},
        {"a negative length is cut to nothing", U"абв", R"({"offset":1,"length":-2})", 1, 0, U""},
        {"an offset past the end is cut to the end", U"абв", R"({"offset":10,"length":2})", 3, 0, U""},
        {"a length past the end is cut to the end", U"абв", R"({"offset":1,"length":99})", 1, 2, U"бв"},
        {"a huge number is cut, not wrapped", U"абв", R"({"offset":18446744073709551615,"length":1})", 3, 0, U""},
        {"a string offset is not carried", U"абв", R"({"offset":"1","length":1,"matchedText":"б"})", std::nullopt, 1,
         U"б"},
        {"a fractional length is not carried", U"абв", R"({"offset":1,"length":1.0})", 1, std::nullopt, std::nullopt},
        {"no offset and no matchedText", U"абв", R"({"length":2})", std::nullopt, 2, std::nullopt},
        {"matchedText of the reply yields to the text's own piece", U"абв",
         R"({"offset":0,"length":1,"matchedText":"zzz"})", 0, 1, U"а"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<LanguageToolMatch> matches = read_languagetool_reply(reply_with(c.match), c.text);
        // Each case builds exactly one match, so indexing [0] below needs this check first.
        ASSERT_EQ(matches.size(), 1u);
        EXPECT_EQ(matches[0].offset, c.offset);
        EXPECT_EQ(matches[0].length, c.length);
        EXPECT_EQ(matches[0].matchedText, c.matched);
    }
}

// Precedence is errorLength, then error_length, then length. Over "😀😀ab", 4 units cover both emoji
// (2 code points) and 2 units cover one. Offset 4 is therefore code point 2, which with length 2
// gives "ab". With no length, the reply's matchedText "x" is carried unchanged.
TEST(LanguageToolReply, TheFirstCarriedLengthNameIsTheLength) {
    struct Case {
        const char* name;
        std::string match;
        std::optional<long long> length;
        std::u32string matched;
    };
    // In UTF-16 units over "😀😀ab": 4 units are the two emoji, 2 units one.
    const Case cases[] = {
        {"errorLength before the others", R"({"offset":0,"errorLength":4,"error_length":2,"length":1})", 2, U"😀😀"},
        {"error_length before length", R"({"offset":0,"error_length":2,"length":1})", 1, U"😀"},
        {"length alone", R"({"offset":4,"length":2})", 2, U"ab"},
        {"no length", R"({"offset":0,"matchedText":"x"})", std::nullopt, U"x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reads the single match that reply_with builds.
        const auto m = read_languagetool_reply(reply_with(c.match), U"😀😀ab")[0];
        EXPECT_EQ(m.length, c.length);
        EXPECT_EQ(m.matchedText, c.matched);
    }
}

// A field of the wrong type is absent (nullopt), which is different from an empty value. An empty
// list and empty strings are carried as present. Only replacement items that are objects with a
// string "value" are kept, and the rest are skipped one by one. No cap applies to replacements at
// this stage.
TEST(LanguageToolReply, FieldsOfTheWrongTypeAreNotCarried) {
    struct Case {
        const char* name;
        std::string match;
        std::optional<std::vector<std::u32string>> replacements;
        std::optional<std::u32string> message;
        std::optional<std::u32string> context;
    };
    const Case cases[] = {
        {"all absent", "{}", std::nullopt, std::nullopt, std::nullopt},
        {"wrong types", R"({"replacements":"x","message":42,"context":"text"})", std::nullopt, std::nullopt,
         std::nullopt},
        {"context text of the wrong type", R"({"context":{"text":5}})", std::nullopt, std::nullopt, std::nullopt},
        {"replacements without usable values are skipped one by one",
         R"({"replacements":[{"value":"а"},"б",{"value":3},{},{"value":"в"}]})", std::vector<std::u32string>{U"а", U"в"},
         std::nullopt, std::nullopt},
        {"an empty list is carried", R"({"replacements":[],"message":"","context":{"text":""}})",
         std::vector<std::u32string>{}, U"", U""},
        {"more than five replacements are all read", R"({"replacements":[{"value":"1"},{"value":"2"},{"value":"3"},)"
                                                     R"({"value":"4"},{"value":"5"},{"value":"6"},{"value":"7"}]})",
         std::vector<std::u32string>{U"1", U"2", U"3", U"4", U"5", U"6", U"7"}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto m = read_languagetool_reply(reply_with(c.match), U"текст")[0];
        EXPECT_EQ(m.replacements, c.replacements);
        EXPECT_EQ(m.message, c.message);
        EXPECT_EQ(m.context, c.context);
        // No case gives an offset, so it must stay absent.
        EXPECT_FALSE(m.offset.has_value());
    }
}

// Each malformed body must raise BackendError whose text contains the expected Russian reason, not
// the JSON library's message.
TEST(LanguageToolReply, ABodyThatIsNotAReplyIsAFailureWithAReadableReason) {
    struct Case {
        const char* name;
        std::string body;
        std::string reason;
    };
    // The body opens 1000 arrays inside "matches" and never closes them, so the nesting reason
    // must be reported rather than a plain parse failure.
    std::string deep = R"({"matches":[)";
    for (int i = 0; i < 1000; ++i) deep += "[";
    const Case cases[] = {
        {"empty body", "", "пустой ответ"},
        {"plain-text error", "Error: Missing 'text' or 'data' parameter", "не удалось прочитать как JSON"},
        {"cut short", R"({"matches":[{"offset":1,)", "не удалось прочитать как JSON"},
        {"invalid UTF-8", "{\"matches\":[],\"x\":\"\xff\"}", "не удалось прочитать как JSON"},
        {"an array", "[]", "не является объектом JSON"},
        {"no matches", R"({"software":{}})", "нет списка «matches»"},
        {"matches not a list", R"({"matches":{}})", "нет списка «matches»"},
        {"a match that is not an object", R"({"matches":[1]})", "не является объектом"},
        {"nested without end", deep, "вложенность"},
        // The JSON library's own English error must not reach the author.
        {"number too large in a match", R"({"matches":[{"offset":1e999}]})", "слишком большое число"},
        {"number too large elsewhere", R"({"software":{"v":-1e999},"matches":[]})", "слишком большое число"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)read_languagetool_reply(c.body, U"текст");
            // Reached only when the reader returned normally.
            ADD_FAILURE() << "no failure";
        } catch (const BackendError& e) {
            // Matches by substring, so the reason may sit inside a longer message.
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

// The same nesting rule as for stored files: a container may open at most
// MAX_JSON_DEPTH levels below the reply object.
TEST(LanguageToolReply, NestingUpToTheSharedLimitIsRead) {
    // Puts `levels` nested arrays under "x": levels = 2 gives {"matches":[],"x":[[1]]}. Exactly
    // MAX_JSON_DEPTH levels is accepted and one more is rejected.
    const auto reply_nesting = [](int levels) {
        return R"({"matches":[],"x":)" + std::string(levels, '[') + "1" + std::string(levels, ']') + "}";
    };
    EXPECT_NO_THROW((void)read_languagetool_reply(reply_nesting(MAX_JSON_DEPTH), U"текст"));
    EXPECT_THROW((void)read_languagetool_reply(reply_nesting(MAX_JSON_DEPTH + 1), U"текст"), BackendError);
}

// The list must be a JSON array with an entry whose "code" equals the wanted code. A bare "ru"
// does not match "ru-RU". An object, non-JSON text, or a list the reader cannot parse (1e999) all
// yield false rather than an exception.
TEST(LanguageToolReply, LanguagesListIsSearchedForRussian) {
    EXPECT_TRUE(languagetool_languages_list(tarvelin::testing::languages_with_russian(), "ru-RU"));
    EXPECT_TRUE(languagetool_languages_list(R"([{"code":"ru-RU"}])", "ru-RU"));
    EXPECT_FALSE(languagetool_languages_list(R"([{"name":"Russian","code":"ru"}])", "ru-RU"));
    EXPECT_FALSE(languagetool_languages_list(R"({"longCode":"ru-RU"})", "ru-RU"));
    EXPECT_FALSE(languagetool_languages_list("<html>ru-RU</html>", "ru-RU"));
    EXPECT_FALSE(languagetool_languages_list(R"([{"code":"ru-RU","n":1e999}])", "ru-RU"));
}

// A reply far beyond any poem's remarks is read only up to the cap; the
// matches past it are counted, never kept.
TEST(LanguageToolReply, MatchesPastTheCapAreCountedNotRead) {
    // Offsets cycle through i % 5, so the last kept match, at index cap−1, must have offset
    // (cap−1) % 5. The trailing "language" object has its own "matches" key after the real list,
    // and that key must not be taken as the list.
    std::string body = R"({"software":{"name":"x"},"matches":[)";
    const int total = 12345;
    for (int i = 0; i < total; ++i) {
        if (i) body += ',';
        body += R"({"offset":)" + std::to_string(i % 5) + R"(,"length":1,"replacements":[{"value":"a"}],"context":{"text":"t"}})";
    }
    body += R"(],"language":{"matches":[1,2,3]}})";
    const std::u32string text = U"текст";
    const LanguageToolReply read = read_languagetool_reply_capped(body, text);
    ASSERT_EQ(read.matches.size(), MAX_LANGUAGETOOL_MATCHES);
    EXPECT_EQ(read.left_out, total - MAX_LANGUAGETOOL_MATCHES);
    EXPECT_EQ(read.matches.back().offset, (MAX_LANGUAGETOOL_MATCHES - 1) % 5);
    // An explicit cap overrides MAX_LANGUAGETOOL_MATCHES, and a cap equal to the total leaves
    // nothing out.
    EXPECT_EQ(read_languagetool_reply_capped(body, text, 3).matches.size(), 3u);
    EXPECT_EQ(read_languagetool_reply_capped(body, text, total).left_out, 0u);
    // Elements past the cap are still checked as JSON: a damaged tail fails.
    EXPECT_THROW((void)read_languagetool_reply_capped(body.substr(0, body.size() - 40), text, 3), BackendError);
    // The total shown in the note, 12345, is the sum of the read count (10000) and the left-out
    // count (2345).
    EXPECT_EQ(left_out_matches_note(10000, 2345),
              U"LanguageTool прислал слишком много замечаний (12345): прочитаны первые 10000, остальные 2345 не "
              U"показаны.");
}
