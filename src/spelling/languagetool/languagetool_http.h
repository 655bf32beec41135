// Talking to a LanguageTool HTTP server: the transport (libcurl) and the
// checker that the spelling analyzer holds.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <stop_token>
#include <string>

#include "analysis/spelling.h"

namespace tarvelin {

class LocalLanguageToolServer;

struct LanguageToolTimeouts {
    std::chrono::milliseconds connect{5'000};
    // A check may take this long, plus check_per_thousand for every 1000
    // characters of the text: LanguageTool needs longer for long texts.
    std::chrono::milliseconds check{30'000};
    std::chrono::milliseconds check_per_thousand{2'000};
    // Asking a server which languages it knows.
    std::chrono::milliseconds probe{5'000};
};

// Which hosts the transport may contact. Poems never leave the machine unless
// the user named a server himself.
enum class LanguageToolReach { loopback_only, any_host };

// Whether the URL's host is a loopback address (127.0.0.0/8, ::1, localhost).
[[nodiscard]] bool is_loopback_url(const std::string& url);

class LanguageToolHttp {
public:
    // base_url is the server's root, for example "http://127.0.0.1:8081"; a
    // trailing "/" or "/v2" is accepted. Throws BackendError when the URL is
    // not http(s) or, with loopback_only, names a host off this machine.
    LanguageToolHttp(std::string base_url, LanguageToolReach reach, LanguageToolTimeouts timeouts = {});

    // POST /v2/check with language=ru-RU and the text; returns the body of a
    // 200 reply. Throws BackendError on any other outcome, and CheckCancelled
    // within about a second of a stop being requested.
    [[nodiscard]] std::string check(const std::u32string& text, std::stop_token stop = {}) const;
    // GET /v2/languages; returns the body of a 200 reply or throws BackendError.
    [[nodiscard]] std::string languages(std::chrono::milliseconds timeout) const;

    [[nodiscard]] const std::string& base_url() const { return base_url_; }
    [[nodiscard]] const LanguageToolTimeouts& timeouts() const { return timeouts_; }
    [[nodiscard]] std::chrono::milliseconds check_timeout(std::size_t characters) const;

private:
    std::string base_url_;
    LanguageToolTimeouts timeouts_;
};

// The LanguageTool back-end: a transport, the reply reader, and the server
// process when this program started one (stopped when the checker goes).
class HttpLanguageToolChecker : public LanguageToolChecker {
public:
    explicit HttpLanguageToolChecker(LanguageToolHttp http, std::unique_ptr<LocalLanguageToolServer> server = {});
    ~HttpLanguageToolChecker() override;

    [[nodiscard]] std::vector<LanguageToolMatch> check(const std::u32string& text) override;
    [[nodiscard]] std::vector<LanguageToolMatch> check_stoppable(const std::u32string& text,
                                                                 std::stop_token stop) override;
    [[nodiscard]] std::optional<std::u32string> last_check_note() const override { return last_note_; }
    [[nodiscard]] const LanguageToolHttp& http() const { return http_; }
    [[nodiscard]] const LocalLanguageToolServer* server() const { return server_.get(); }

private:
    std::unique_ptr<LocalLanguageToolServer> server_;
    LanguageToolHttp http_;
    std::optional<std::u32string> last_note_;
};

// A duration as the warnings write it: "30 с", or "200 мс" below whole seconds.
[[nodiscard]] std::string describe_duration(std::chrono::milliseconds duration);

}  // namespace tarvelin
