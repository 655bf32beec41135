/*
 * Runs the LanguageTool HTTP client against a fake server on a background thread. A recorded reply
 * and a crafted reply become issues with line.column positions, and the text is sent whole as a
 * form. Each kind of failed check falls back to the dictionary with its reason. Loopback addresses
 * never go through a proxy, only loopback hosts are allowed unless any_host is chosen, the check
 * timeout grows with the text, and a server without ru-RU is refused at startup. search_for limits
 * server discovery to one URL, short_timeouts keeps the hang case at 300 ms, and SmallFallback
 * plays the dictionary.
 */
#include <gtest/gtest.h>

#include <set>

#include "spelling/languagetool/languagetool_http.h"
#include "spelling/languagetool/languagetool_server.h"
#include "spelling/spelling_backends.h"
#include "fake_languagetool_server.h"
#include "position_keys.h"
#include "text/utf8.h"

using namespace tarvelin;
using namespace tarvelin::testing;
using namespace std::chrono_literals;

namespace {

// Reads the stored reply that the first test expects to flag руусском.
std::string ruusskom_reply() { return read_file(TARVELIN_LT_REPLIES_DIR "/yalafi-ru-RU-lt4.7-ruusskom.json"); }

// Flags every word outside a small list.
class SmallFallback : public FallbackChecker {
public:
    std::vector<std::u32string> unrecognised(const std::vector<std::u32string>& words) override {
        const std::set<std::u32string> known = {U"кот", U"спит"};
        // A set collects the result, so unknown words come back sorted and once each.
        std::set<std::u32string> out;
        for (const auto& w : words)
            if (!known.count(w)) out.insert(w);
        return {out.begin(), out.end()};
    }
    // Every word gets the single suggestion кот.
    std::vector<std::u32string> candidates(const std::u32string&) override { return {U"кот"}; }
};

LanguageToolSearch search_for(const std::string& url) {
    LanguageToolSearch search;
    search.existing_server_url = url;
    return search;  // no jar folders, no PATH: only the running server counts
}

LanguageToolTimeouts short_timeouts() {
    LanguageToolTimeouts t;
    t.connect = 2s;
    t.check = 300ms;
    // The check timeout is a flat 300 ms with nothing added per thousand characters; the hang
    // case's reason names this same figure.
    t.check_per_thousand = 0ms;
    t.probe = 2s;
    return t;
}

}  // namespace

TEST(LanguageToolClient, RecordedReplyGivesTheIssueAndTheRequestIsAsExpected) {
    BackgroundServer lt(languagetool_handler({200, ruusskom_reply()}));
    SpellingAnalyzer analyzer(make_languagetool_factory(search_for(lt.url())), {});
    ASSERT_FALSE(analyzer.startup_warning().has_value()) << to_utf8(*analyzer.startup_warning());

    const std::u32string text = U"Случайный текст на руусском.";
    const auto [issues, warnings] = analyzer.analyze(text, {});
    EXPECT_TRUE(warnings.empty());
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0].word, U"руусском");
    EXPECT_EQ(issues[0].message, U"Найдена орфографическая ошибка");
    EXPECT_EQ(issues[0].suggestions, std::vector<std::u32string>{U"русском"});
    EXPECT_EQ(issues[0].source, U"LanguageTool");
    EXPECT_EQ(issues[0].line_number, 1);
    // Columns count code points from 0: Случайный текст на with its spaces is 19 characters, so
    // руусском runs from 19 to 27.
    EXPECT_EQ(key_of(issues[0].start), U"1.19");
    EXPECT_EQ(key_of(issues[0].end), U"1.27");

    const std::vector<FakeRequest> requests = lt.server().requests();
    // Startup sends GET /v2/languages and the check POSTs /v2/check; nothing else is sent.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/v2/languages");
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].path, "/v2/check");
    EXPECT_EQ(requests[1].form, (std::map<std::string, std::string>{{"language", "ru-RU"}, {"text", to_utf8(text)}}));
}

TEST(LanguageToolClient, TheWholeTextArrivesIntactWhateverItHolds) {
    BackgroundServer lt(languagetool_handler({200, R"({"matches":[]})"}));
    HttpLanguageToolChecker checker(LanguageToolHttp(lt.url(), LanguageToolReach::loopback_only));
    // Form-special characters (&, +, %, =, ?), an emoji outside the BMP, CR LF and a no-break
    // space must all survive the form encoding.
    const std::u32string text = U"Кот & пёс + 100% = 😀;\nвторая строка?a=b&text=x\r\n\u00A0 ";
    EXPECT_TRUE(checker.check(text).empty());
    const std::vector<FakeRequest> requests = lt.server().requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].form, (std::map<std::string, std::string>{{"language", "ru-RU"}, {"text", to_utf8(text)}}));
}

TEST(LanguageToolClient, CraftedReplyWithAnEmojiIsMarkedOnTheRightLetters) {
    // LanguageTool counts the emoji as two units: every offset after it is one
    // more than the code point index.
    const std::string reply = R"({"matches":[
      {"message":"Найдена орфографическая ошибка","offset":22,"length":8,
       "replacements":[{"value":"русском"},{"value":"руском"},{"value":"русско"},{"value":"прусском"},
                       {"value":"русскому"},{"value":"шестой"},{"value":"седьмой"}],
       "context":{"text":"...текст на руусском.","offset":12,"length":8}},
      {"message":"Пустое место","offset":3,"length":0,"context":{"text":"Случайный","offset":0,"length":0}},
      {"message":"Без смещения","length":5,"context":{"text":"текст"}},
      {"message":"Личное слово","offset":19,"length":2}
    ]})";
    BackgroundServer lt(languagetool_handler({200, reply}));
    SpellingAnalyzer analyzer(make_languagetool_factory(search_for(lt.url())), {});
    // The last match covers на, a word in the list passed to analyze, so it gives no issue and
    // three issues remain.
    const auto [issues, warnings] = analyzer.analyze(U"😀 Случайный текст на руусском.", {U"на"});
    EXPECT_TRUE(warnings.empty());

    struct Want {
        std::u32string word;
        std::u32string message;
        std::size_t suggestions;
        std::u32string start;
        std::u32string end;
    };
    // руусском sits at UTF-16 offset 22, which is code point 21. The zero-length match at offset
    // 3, code point 2, is widened to the word Случайный. The match without an offset is placed by
    // its context text, at текст.
    const Want want[] = {
        {U"руусском", U"Найдена орфографическая ошибка", 5, U"1.21", U"1.29"},
        {U"Случайный", U"Пустое место", 0, U"1.2", U"1.11"},
        {U"текст", U"Без смещения", 0, U"1.12", U"1.17"},
    };
    ASSERT_EQ(issues.size(), std::size(want));
    for (std::size_t i = 0; i < issues.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(issues[i].word, want[i].word);
        EXPECT_EQ(issues[i].message, want[i].message);
        EXPECT_EQ(issues[i].suggestions.size(), want[i].suggestions);
        EXPECT_EQ(key_of(issues[i].start), want[i].start);
        EXPECT_EQ(key_of(issues[i].end), want[i].end);
    }
    // Seven replacements are cut to the first five, in the server's order.
    EXPECT_EQ(issues[0].suggestions,
              (std::vector<std::u32string>{U"русском", U"руском", U"русско", U"прусском", U"русскому"}));
}

TEST(LanguageToolClient, EveryFailedCheckFallsBackWithItsReason) {
    const int nobody = unused_loopback_port();
    struct Case {
        const char* name;
        FakeResponse response;
        bool refused;  // talk to a port where nobody listens
        std::string reason;
    };
    const Case cases[] = {
        {"an error status", {500, "Error: Internal trouble\nat line 1"}, false,
         "LanguageTool ответил кодом HTTP 500: Error: Internal trouble"},
        {"text too long", {413, "Error: Your text exceeds the limit"}, false,
         "LanguageTool ответил кодом HTTP 413: Error: Your text exceeds the limit"},
        {"malformed JSON", {200, R"({"matches":[{"offset":)"}, false,
         "ответ LanguageTool не удалось прочитать как JSON (ошибка около байта 23)"},
        {"no matches", {200, R"({"software":{"name":"LanguageTool"}})"}, false,
         "в ответе LanguageTool нет списка «matches»"},
        {"a reply cut short", {200, R"({"matches":[)", FakeResponse::Kind::cut_short}, false,
         "ответ LanguageTool оборван: соединение закрылось до конца ответа"},
        {"a closed connection", {200, "", FakeResponse::Kind::close_only}, false,
         "LanguageTool закрыл соединение, ничего не ответив"},
        {"a hang", {200, "", FakeResponse::Kind::hang}, false, "LanguageTool по адресу {url} не ответил за 300 мс"},
        {"nobody listening", {}, true,
         "не удалось соединиться с LanguageTool по адресу {url}: соединение отклонено, сервер не запущен"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BackgroundServer lt(languagetool_handler(c.response));
        // The refused case points at a port found unused, so the connection is rejected.
        const std::string url = c.refused ? "http://127.0.0.1:" + std::to_string(nobody) : lt.url();
        SpellingAnalyzer analyzer(
            [&] {
                return std::make_unique<HttpLanguageToolChecker>(
                    LanguageToolHttp(url, LanguageToolReach::loopback_only, short_timeouts()));
            },
            [] { return std::make_unique<SmallFallback>(); });
        const auto [issues, warnings] = analyzer.analyze(U"кот спит котт", {});
        std::string reason = c.reason;
        // Fills the URL into the expected reason.
        if (const auto at = reason.find("{url}"); at != std::string::npos) reason.replace(at, 5, url);
        EXPECT_EQ(warnings, std::vector<std::u32string>{
                                U"LanguageTool недоступен во время проверки. Текст был проверен запасным способом, "
                                U"если он доступен. Причина: " +
                                from_utf8(reason)});
        // The fallback flags котт alone, and the issue is labelled Hunspell.
        ASSERT_EQ(issues.size(), 1u);
        EXPECT_EQ(issues[0].word, U"котт");
        EXPECT_EQ(issues[0].source, U"Hunspell");
        // A failed check leaves the first status entry at доступен.
        EXPECT_EQ(analyzer.get_status()[0].second, U"доступен");
    }
}

// A proxy from the environment would carry the poem off the machine: with
// every proxy variable naming a recording stand-in, a check of a loopback
// server in any spelling must never reach it (some spellings may not even
// resolve here; what counts is that the poem did not go to the proxy).
TEST(LanguageToolClient, LoopbackInAnySpellingNeverGoesThroughAProxy) {
    BackgroundServer lt(languagetool_handler({200, R"({"matches":[]})"}));
    BackgroundServer proxy(languagetool_handler({200, R"({"matches":[]})"}));
    const std::string port = std::to_string(lt.server().port());
    const char* variables[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"};
    for (const char* name : variables) ::setenv(name, proxy.url().c_str(), 1);
    ::unsetenv("no_proxy");
    ::unsetenv("NO_PROXY");
    for (const std::string host : {"127.0.0.1", "localhost", "localhost.", "127.0.0.1.", "127.0.0.2", "[::1]",
                                   "[::ffff:127.0.0.1]"}) {
        SCOPED_TRACE(host);
        // any_host is used so that the loopback-only rule is not what keeps these hosts from the
        // proxy.
        const LanguageToolHttp http("http://" + host + ":" + port, LanguageToolReach::any_host, short_timeouts());
        try {
            (void)http.check(U"кот спит");
        } catch (const BackendError&) {
            // Unresolvable or unreachable here: fine, as long as the proxy saw nothing.
        }
        // Checked after each host, so a leak shows up under the host that caused it.
        EXPECT_EQ(proxy.server().requests().size(), 0u);
    }
    // The plain address must really be reachable directly.
    EXPECT_NO_THROW((void)LanguageToolHttp("http://127.0.0.1:" + port, LanguageToolReach::any_host, short_timeouts())
                        .check(U"кот спит"));
    // The stand-in really is in force for other hosts.
    try {
        (void)LanguageToolHttp("http://tarvelin-test.invalid:" + port, LanguageToolReach::any_host, short_timeouts())
            .check(U"кот спит");
    } catch (const BackendError&) {
    }
    // The .invalid host went through the proxy with exactly one request, which shows the variables
    // are honoured for other hosts.
    EXPECT_EQ(proxy.server().requests().size(), 1u);
    // Clears the variables so that later tests run without the proxy.
    for (const char* name : variables) ::unsetenv(name);
}

TEST(LanguageToolClient, OnlyLoopbackIsContactedUnlessTheUserNamedAServer) {
    struct Case {
        const char* url;
        bool loopback;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8081", true},   {"http://127.1.2.3:8081/", true}, {"http://[::1]:8081", true},
        {"http://localhost:8081/v2", true}, {"http://LOCALHOST", true},       {"http://192.0.2.1:8081", false},
        {"https://api.languagetool.org", false}, {"http://127.0.0.1.example.org", false},
        {"http://[::ffff:192.0.2.1]:8081", false}, {"not a url", false},
        // Other spellings of the same loopback host.
        {"http://localhost.:8081", true}, {"http://127.0.0.1.:8081", true}, {"http://[::ffff:127.0.0.1]:8081", true},
        {"http://127.255.0.9:8081", true}, {"http://[0:0:0:0:0:0:0:1]:8081", true}, {"http://localhost.example", false},
        {"http://[::ffff:128.0.0.1]:8081", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(is_loopback_url(c.url), c.loopback);
        // A string that is not a URL is checked only by is_loopback_url.
        if (std::string(c.url) == "not a url") continue;
        if (c.loopback) {
            EXPECT_NO_THROW(LanguageToolHttp(c.url, LanguageToolReach::loopback_only));
        } else {
            // A non-loopback host is refused with BackendError unless any_host is given.
            EXPECT_THROW(LanguageToolHttp(c.url, LanguageToolReach::loopback_only), BackendError);
            EXPECT_NO_THROW(LanguageToolHttp(c.url, LanguageToolReach::any_host));
        }
    }
    // ftp and file URLs are refused even with any_host.
    EXPECT_THROW(LanguageToolHttp("ftp://127.0.0.1/", LanguageToolReach::any_host), BackendError);
    EXPECT_THROW(LanguageToolHttp("file:///etc/passwd", LanguageToolReach::any_host), BackendError);
    // A trailing /v2/ is dropped from the base URL.
    EXPECT_EQ(LanguageToolHttp("http://127.0.0.1:1234/v2/", LanguageToolReach::loopback_only).base_url(),
              "http://127.0.0.1:1234");
}

TEST(LanguageToolClient, LongTextsMayTakeLonger) {
    const LanguageToolHttp http("http://127.0.0.1:1", LanguageToolReach::loopback_only);
    // The timeout is 30 s plus 2 s per started thousand characters: 1 and 1000 both give 32 s, and
    // 20 001 counts as 21 thousands, giving 30 + 42 = 72 s.
    EXPECT_EQ(http.check_timeout(0), 30s);
    EXPECT_EQ(http.check_timeout(1), 32s);
    EXPECT_EQ(http.check_timeout(1000), 32s);
    EXPECT_EQ(http.check_timeout(20'001), 72s);
}

TEST(LanguageToolClient, ServerNamedByTheUserMustKnowRussian) {
    BackgroundServer good(languagetool_handler({200, ruusskom_reply()}));
    // A server that lists ru-RU raises no startup warning and checks normally.
    SpellingAnalyzer analyzer(make_languagetool_url_factory(good.url(), short_timeouts()), {});
    EXPECT_FALSE(analyzer.startup_warning().has_value());
    EXPECT_EQ(analyzer.analyze(U"Случайный текст на руусском.", {}).issues.size(), 1u);

    // The second handler argument is the languages reply, here English only, so startup is refused
    // with a warning naming the URL.
    BackgroundServer english(languagetool_handler({200, "{}"}, R"([{"code":"en","longCode":"en-US"}])"));
    SpellingAnalyzer refused(make_languagetool_url_factory(english.url(), short_timeouts()), {});
    EXPECT_EQ(refused.startup_warning(),
              U"LanguageTool не удалось запустить. Ритмика и локальные проверки останутся доступны.\n\n"
              U"Техническая причина:\nсервер по адресу " +
                  from_utf8(english.url()) + U" отвечает, но не знает языка ru-RU");
}
