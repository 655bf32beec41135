/*
 * Sends text to a LanguageTool server over libcurl and hands back the reply body. LanguageToolHttp
 * normalises the base URL once and refuses a non-http(s) URL, or a host off this machine under
 * loopback_only. check() and languages() each build a Request and pass it to perform(), which uses
 * a fresh curl handle per call, caps the reply size, maps curl failures to BackendError or
 * CheckCancelled, and returns only the body of a 200 reply. HttpLanguageToolChecker turns that
 * body into matches and keeps a note when some matches were left out. The same loopback test
 * decides whether proxies are bypassed.
 */
#include "spelling/languagetool/languagetool_http.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <memory>

#include "spelling/languagetool/languagetool_reply.h"
#include "spelling/languagetool/languagetool_server.h"
#include "text/lines.h"
#include "text/utf8.h"

namespace tarvelin {

namespace {

// A reply larger than this is not LanguageTool talking.
constexpr std::size_t MAX_REPLY_BYTES = 64u * 1024 * 1024;

// These deleters let unique_ptr free curl objects on every exit path, including the throws in
// perform().
struct CurlUrlDeleter {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct CurlFree {
    void operator()(char* p) const { curl_free(p); }
};

struct ParsedUrl {
    std::string scheme;
    std::string host;
};

std::optional<ParsedUrl> parse_url(const std::string& url) {
    std::unique_ptr<CURLU, CurlUrlDeleter> handle(curl_url());
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return std::nullopt;
    ParsedUrl parsed;
    for (auto [part, out] : {std::pair{CURLUPART_SCHEME, &parsed.scheme}, std::pair{CURLUPART_HOST, &parsed.host}}) {
        char* value = nullptr;
        if (curl_url_get(handle.get(), part, &value, 0) != CURLUE_OK) return std::nullopt;
        // Takes ownership only after the copy below; curl_free runs when each loop pass ends.
        std::unique_ptr<char, CurlFree> owned(value);
        *out = value;
    }
    std::transform(parsed.scheme.begin(), parsed.scheme.end(), parsed.scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::transform(parsed.host.begin(), parsed.host.end(), parsed.host.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return parsed;
}

// Takes the host by value so it can be trimmed. "[::1]" becomes "::1"; size > 2 leaves a bare "[]"
// unchanged.
bool is_loopback_host(std::string host) {
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    // A final dot names the same host ("localhost.", "127.0.0.1.").
    if (!host.empty() && host.back() == '.') host.pop_back();
    if (host == "localhost") return true;
    in_addr v4{};
    // inet_aton also reads the short and hexadecimal forms ("127.1", "0x7f.1").
    if (inet_aton(host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) {
        if (IN6_IS_ADDR_LOOPBACK(&v6)) return true;
        // ::ffff:127.x.x.x is IPv4 loopback written as IPv6.
        return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
    }
    return false;
}

std::string normalised_base(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    if (url.size() >= 3 && url.compare(url.size() - 3, 3, "/v2") == 0) url.resize(url.size() - 3);
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

// curl's write callback. The cap is checked before appending, so the body never exceeds
// MAX_REPLY_BYTES; perform() maps the resulting write error to "too large".
std::size_t collect_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    const std::size_t bytes = size * count;
    if (body->size() + bytes > MAX_REPLY_BYTES) return 0;  // makes curl fail with a write error
    body->append(data, bytes);
    return bytes;
}

// The start of an error body, as one readable line.
std::string body_excerpt(const std::string& body) {
    // An empty or whitespace body gives an empty excerpt. Otherwise text stops at the first line
    // break and is cut to 200 characters plus "…".
    std::u32string text = strip(from_utf8(body));
    const std::size_t line_end = std::find_if(text.begin(), text.end(), is_line_break) - text.begin();
    text.resize(line_end);
    constexpr std::size_t MAX_EXCERPT = 200;
    if (text.size() > MAX_EXCERPT) text = text.substr(0, MAX_EXCERPT) + U"…";
    return to_utf8(text);
}

// Field order matters: check() and languages() fill this by aggregate initialisation.
struct Request {
    std::string url;
    std::optional<std::string> form;  // POST body; GET when absent
    std::chrono::milliseconds connect_timeout;
    std::chrono::milliseconds timeout;
    std::stop_token stop{};  // a check stopped by the author ends the transfer
};

// curl asks about once a second, and whenever data moves.
int abort_when_stopped(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A nonzero return aborts the transfer with CURLE_ABORTED_BY_CALLBACK, which perform() turns
    // into CheckCancelled.
    return static_cast<const std::stop_token*>(stop)->stop_requested() ? 1 : 0;
}

// Performs one request and returns the body of a 200 reply.
std::string perform(const std::string& base_url, const Request& request) {
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) throw BackendError("не удалось подготовить запрос к LanguageTool (libcurl)");
    CURL* c = curl.get();
    std::string body;
    // curl fills this on failure; the default case uses it, or falls back to curl_easy_strerror
    // when it stayed empty.
    char error_text[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
    // Only http and https, and no redirects, so the request stays with the host that was vetted.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps curl from using signals for its timeouts, which matters when several threads run
    // transfers.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connect_timeout.count()));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect_body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error_text);
    // A proxy would carry the poem off this machine.
    if (is_loopback_url(request.url)) curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
    // A default stop_token, as check() without a stop passes, has stop_possible() false, so no
    // progress callback is installed.
    if (request.stop.stop_possible()) {
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, abort_when_stopped);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &request.stop);
    }

    // The header list must outlive curl_easy_perform because curl keeps the pointer. release() and
    // reset() re-own the list head that append returns.
    std::unique_ptr<curl_slist, SlistDeleter> headers(curl_slist_append(nullptr, "Accept: application/json"));
    if (request.form) {
        // Without this a long poem would first wait for "100 Continue".
        headers.reset(curl_slist_append(headers.release(), "Expect:"));
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        // POSTFIELDS is not copied by curl; the form lives in the caller's Request until perform()
        // returns.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.form->data());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.form->size()));
    }
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

    const CURLcode code = curl_easy_perform(c);
    switch (code) {
    case CURLE_OK:
        break;
    case CURLE_ABORTED_BY_CALLBACK:
        throw CheckCancelled();
    case CURLE_COULDNT_CONNECT:
        throw BackendError("не удалось соединиться с LanguageTool по адресу " + base_url +
                           ": соединение отклонено, сервер не запущен");
    case CURLE_OPERATION_TIMEDOUT:
        throw BackendError("LanguageTool по адресу " + base_url + " не ответил за " +
                           describe_duration(request.timeout));
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
        throw BackendError("ответ LanguageTool оборван: соединение закрылось до конца ответа");
    case CURLE_GOT_NOTHING:
        throw BackendError("LanguageTool закрыл соединение, ничего не ответив");
    case CURLE_WRITE_ERROR:
        throw BackendError("ответ LanguageTool слишком велик");
    case CURLE_COULDNT_RESOLVE_HOST:
        throw BackendError("не удалось найти сервер LanguageTool по адресу " + base_url);
    default:
        throw BackendError("ошибка связи с LanguageTool по адресу " + base_url + ": " +
                           (error_text[0] ? std::string(error_text) : std::string(curl_easy_strerror(code))));
    }

    // Read only after a successful transfer. A 404 with body "Not found" gives "…кодом HTTP 404:
    // Not found".
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (status != 200) {
        const std::string excerpt = body_excerpt(body);
        throw BackendError("LanguageTool ответил кодом HTTP " + std::to_string(status) +
                           (excerpt.empty() ? std::string() : ": " + excerpt));
    }
    return body;
}

}  // namespace

bool is_loopback_url(const std::string& url) {
    const std::optional<ParsedUrl> parsed = parse_url(url);
    return parsed && is_loopback_host(parsed->host);
}

std::string describe_duration(std::chrono::milliseconds duration) {
    const long long ms = duration.count();
    // 30000 ms gives "30 с"; 1500 gives "1500 мс"; 0 gives "0 мс".
    if (ms >= 1000 && ms % 1000 == 0) return std::to_string(ms / 1000) + " с";
    return std::to_string(ms) + " мс";
}

// The URL is normalised before it is checked, so the error messages and every request use the
// trimmed base.
LanguageToolHttp::LanguageToolHttp(std::string base_url, LanguageToolReach reach, LanguageToolTimeouts timeouts)
    : base_url_(normalised_base(std::move(base_url))), timeouts_(timeouts) {
    const std::optional<ParsedUrl> parsed = parse_url(base_url_);
    if (!parsed || (parsed->scheme != "http" && parsed->scheme != "https"))
        throw BackendError("адрес LanguageTool «" + base_url_ + "» не является адресом http:// или https://");
    if (reach == LanguageToolReach::loopback_only && !is_loopback_host(parsed->host))
        throw BackendError("адрес LanguageTool «" + base_url_ +
                           "» ведёт за пределы этого компьютера; текст туда не отправляется");
}

std::chrono::milliseconds LanguageToolHttp::check_timeout(std::size_t characters) const {
    // Rounds up to whole thousands: 0 characters count 0, 1000 count 1, 1001 count 2. With the
    // defaults, 2500 characters allow 30000 + 2000 × 3 = 36000 ms.
    const auto thousands = static_cast<long long>((characters + 999) / 1000);
    return timeouts_.check + timeouts_.check_per_thousand * thousands;
}

std::string LanguageToolHttp::check(const std::u32string& text, std::stop_token stop) const {
    const std::string utf8 = to_utf8(text);
    // Percent-encodes the UTF-8 text so '&' or '=' in a poem cannot break the form fields.
    std::unique_ptr<char, CurlFree> escaped(curl_easy_escape(nullptr, utf8.data(), static_cast<int>(utf8.size())));
    if (!escaped) throw BackendError("не удалось подготовить текст для LanguageTool");
    // The timeout scales with text.size() in code points, not in UTF-8 bytes.
    Request request{base_url_ + "/v2/check", "language=ru-RU&text=" + std::string(escaped.get()),
                    timeouts_.connect, check_timeout(text.size()), std::move(stop)};
    return perform(base_url_, request);
}

std::string LanguageToolHttp::languages(std::chrono::milliseconds timeout) const {
    // The connect timeout is capped by the whole timeout. No stop token is given, so this request
    // cannot be cancelled.
    Request request{base_url_ + "/v2/languages", std::nullopt, std::min(timeouts_.connect, timeout), timeout};
    return perform(base_url_, request);
}

// Members are destroyed in reverse order, so the transport goes before the server it may be
// talking to.
HttpLanguageToolChecker::HttpLanguageToolChecker(LanguageToolHttp http, std::unique_ptr<LocalLanguageToolServer> server)
    : server_(std::move(server)), http_(std::move(http)) {}

HttpLanguageToolChecker::~HttpLanguageToolChecker() = default;

// Passes an empty token, so this check cannot be stopped.
std::vector<LanguageToolMatch> HttpLanguageToolChecker::check(const std::u32string& text) {
    return check_stoppable(text, {});
}

std::vector<LanguageToolMatch> HttpLanguageToolChecker::check_stoppable(const std::u32string& text,
                                                                        std::stop_token stop) {
    // Cleared first, so a check that throws leaves no note from an earlier check.
    last_note_.reset();
    LanguageToolReply reply = read_languagetool_reply_capped(http_.check(text, std::move(stop)), text);
    if (reply.left_out > 0) last_note_ = left_out_matches_note(reply.matches.size(), reply.left_out);
    return std::move(reply.matches);
}

}  // namespace tarvelin
