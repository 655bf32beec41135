// A LanguageTool HTTP server for tests: listens on loopback, answers each
// request through a handler, and can misbehave on purpose.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tarvelin::testing {

struct FakeRequest {
    std::string method;
    std::string path;
    std::string body;
    std::map<std::string, std::string> form;  // the decoded form fields of a POST
};

struct FakeResponse {
    enum class Kind {
        normal,
        hang,        // never answers (until the server stops)
        cut_short,   // announces more bytes than it sends, then closes
        close_only,  // closes the connection without a word
    };
    int status = 200;
    std::string body;
    Kind kind = Kind::normal;
};

class FakeLanguageToolServer {
public:
    using Handler = std::function<FakeResponse(const FakeRequest&)>;

    // Listens on 127.0.0.1 at `port` (0: any free port).
    explicit FakeLanguageToolServer(Handler handler, int port = 0);
    ~FakeLanguageToolServer();
    FakeLanguageToolServer(const FakeLanguageToolServer&) = delete;
    FakeLanguageToolServer& operator=(const FakeLanguageToolServer&) = delete;

    [[nodiscard]] int port() const { return port_; }
    [[nodiscard]] std::string url() const;
    [[nodiscard]] std::vector<FakeRequest> requests() const;
    // Serves until stop() (from another thread) or forever.
    void run();
    void stop();

private:
    void serve(int connection);

    Handler handler_;
    int listener_ = -1;
    int port_ = 0;
    int stop_pipe_[2] = {-1, -1};
    mutable std::mutex mutex_;
    std::vector<FakeRequest> requests_;
};

// Runs a FakeLanguageToolServer on a thread of its own for the life of the object.
class BackgroundServer {
public:
    explicit BackgroundServer(FakeLanguageToolServer::Handler handler);
    ~BackgroundServer();
    [[nodiscard]] FakeLanguageToolServer& server() { return server_; }
    [[nodiscard]] std::string url() const { return server_.url(); }

private:
    FakeLanguageToolServer server_;
    std::thread thread_;
};

// The body of GET /v2/languages of a server that knows Russian (and English).
[[nodiscard]] std::string languages_with_russian();
// A handler answering /v2/languages with `languages` and /v2/check with `check`.
[[nodiscard]] FakeLanguageToolServer::Handler languagetool_handler(FakeResponse check,
                                                                   std::string languages = languages_with_russian());
[[nodiscard]] std::string read_file(const std::string& path);
// A port on loopback where nothing listens (free a moment ago).
[[nodiscard]] int unused_loopback_port();

}  // namespace tarvelin::testing
