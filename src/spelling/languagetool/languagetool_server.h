// Finding LanguageTool on this machine: a server already listening on its
// default port, or a local installation started as a child process.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "spelling/languagetool/languagetool_http.h"

namespace tarvelin {

inline constexpr const char* LANGUAGETOOL_DEFAULT_URL = "http://127.0.0.1:8081";
inline constexpr const char* LANGUAGETOOL_SERVER_JAR = "languagetool-server.jar";

struct LanguageToolSearch {
    // A server that may already be running; it must be on loopback.
    std::string existing_server_url = LANGUAGETOOL_DEFAULT_URL;
    // Folders that may hold languagetool-server.jar, tried in order.
    std::vector<std::filesystem::path> jar_dirs;
    // The search path for `java` (the PATH variable's value).
    std::string java_search_path;
    // How long a started server may take to answer.
    std::chrono::milliseconds start_timeout{60'000};
    LanguageToolTimeouts timeouts;
};

// The data folder first, then the usual installation places of this system.
[[nodiscard]] std::vector<std::filesystem::path> default_languagetool_dirs(const std::filesystem::path& data_dir);
// default_languagetool_dirs and the PATH of this process.
[[nodiscard]] LanguageToolSearch default_languagetool_search(const std::filesystem::path& data_dir);

// The first executable file `name` in the absolute folders of a PATH-style
// list; empty and relative entries are passed over.
[[nodiscard]] std::optional<std::filesystem::path> find_executable(const std::string& name,
                                                                   const std::string& search_path);

// A LanguageTool server that this process started. The child is stopped when
// the object goes (and, on Linux, when this process dies).
class LocalLanguageToolServer {
public:
    // Starts `java -cp <jar> org.languagetool.server.HTTPServer --port <free
    // loopback port>` and waits until /v2/languages lists ru-RU. Throws
    // BackendError with what went wrong; the child is stopped then.
    [[nodiscard]] static std::unique_ptr<LocalLanguageToolServer> start(const std::filesystem::path& java,
                                                                        const std::filesystem::path& jar,
                                                                        std::chrono::milliseconds start_timeout,
                                                                        const LanguageToolTimeouts& timeouts);
    ~LocalLanguageToolServer();
    LocalLanguageToolServer(const LocalLanguageToolServer&) = delete;
    LocalLanguageToolServer& operator=(const LocalLanguageToolServer&) = delete;

    [[nodiscard]] const std::string& url() const { return url_; }
    [[nodiscard]] pid_t pid() const { return pid_; }

private:
    LocalLanguageToolServer(pid_t pid, std::string url) : pid_(pid), url_(std::move(url)) {}
    void stop();

    pid_t pid_;
    std::string url_;
};

// Reaches LanguageTool as `search` says: the running server, else a local
// installation. Throws BackendError describing everything that was tried.
[[nodiscard]] std::unique_ptr<HttpLanguageToolChecker> find_languagetool(const LanguageToolSearch& search);

// A server at a URL the user gave (any host): it must answer /v2/languages
// with ru-RU. Throws BackendError otherwise.
[[nodiscard]] std::unique_ptr<HttpLanguageToolChecker> connect_languagetool(const std::string& url,
                                                                            const LanguageToolTimeouts& timeouts);

}  // namespace tarvelin
