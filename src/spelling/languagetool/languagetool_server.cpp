/*
 * Reaches a LanguageTool HTTP server and accepts it only when its /v2/languages answer lists
 * ru-RU. find_languagetool first probes a server that may already run on loopback, then looks for
 * the server jar in the search folders and for java on absolute PATH entries, and starts them
 * through LocalLanguageToolServer::start. start takes a free loopback port, forks and execs java
 * through spawn_process, and polls the languages endpoint until it answers, the child exits or the
 * deadline passes. LocalLanguageToolServer owns the child's pid, and its destructor sends SIGTERM,
 * then SIGKILL after a grace period. Failures surface as BackendError, and find_languagetool joins
 * the reason of each attempt into one message.
 */
#include "spelling/languagetool/languagetool_server.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "spelling/languagetool/languagetool_reply.h"

namespace tarvelin {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

namespace {

// How long stop waits after SIGTERM before it sends SIGKILL.
constexpr milliseconds STOP_GRACE{5'000};
// Pause between probes while a started server is not yet listening.
constexpr milliseconds START_POLL_INTERVAL{250};

std::string system_message(int error) { return std::generic_category().message(error); }

std::string join(const std::vector<std::string>& parts, const std::string& separator) {
    std::string out;
    // No separator goes before the first part; an empty list gives an empty string.
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? separator : std::string()) + parts[i];
    return out;
}

// The server is started on a port that was free a moment ago; another
// program could take it in between, and then the server fails to start and
// says so through its exit.
int free_loopback_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw BackendError("не удалось найти свободный порт: " + system_message(errno));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname then reads back.
    address.sin_port = 0;
    socklen_t size = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        const int error = errno;
        ::close(fd);
        throw BackendError("не удалось найти свободный порт: " + system_message(error));
    }
    ::close(fd);
    // sin_port is in network byte order, hence ntohs.
    return ntohs(address.sin_port);
}

// Adds close-on-exec and keeps the descriptor's other flags.
void set_cloexec(int fd) { ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC); }

// Starts the program args[0] with the arguments as given (no shell), its
// standard streams on /dev/null and its working folder at workdir.
pid_t spawn_process(const std::vector<std::string>& args, const fs::path& workdir) {
    // Everything the child needs is prepared before fork: after it, the child
    // may only make async-signal-safe calls.
    std::vector<char*> argv;
    // const_cast only fits execv's signature; execv does not write through argv.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::string dir = workdir.string();
    const long open_max = ::sysconf(_SC_OPEN_MAX);
    // Bound for the descriptor-closing loop in the child, clamped to 256..65536 so a very large or
    // unlimited limit does not make the loop long; sysconf returning -1 gives 256.
    const int max_fd = static_cast<int>(open_max < 256 ? 256 : open_max > 65536 ? 65536 : open_max);
    // Read before fork so the child can tell whether its parent is already gone.
    const pid_t parent = ::getpid();

    // The report pipe carries exec's errno from child to parent; both ends are close-on-exec, so a
    // successful exec closes the write end and the parent's read sees end of file.
    int report[2];
    if (::pipe(report) != 0) throw BackendError("не удалось запустить " + args[0] + ": " + system_message(errno));
    set_cloexec(report[0]);
    set_cloexec(report[1]);
    // When /dev/null cannot be opened, the child keeps the standard streams it inherits.
    const int devnull = ::open("/dev/null", O_RDWR | O_CLOEXEC);

    const pid_t pid = ::fork();
    if (pid == 0) {
#ifdef __linux__
        // The server must not outlive this program, even when it crashes.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died between fork and prctl, the death signal would never arrive, so the
        // child exits at once.
        if (::getppid() != parent) ::_exit(127);
#else
        (void)parent;
#endif
        // The signal mask and SIGPIPE's disposition survive exec; resetting them gives java the
        // defaults.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::signal(SIGPIPE, SIG_DFL);
        if (devnull >= 0)
            for (int fd = 0; fd <= 2; ++fd) ::dup2(devnull, fd);
        // Closes every inherited descriptor except the report pipe, so the server holds no files
        // or sockets of this program.
        for (int fd = 3; fd < max_fd; ++fd)
            if (fd != report[1]) ::close(fd);
        if (::chdir(dir.c_str()) != 0) {
            // The server finds its files beside the jar; the folder is
            // only a convenience, so going on is fine.
        }
        ::execv(argv[0], argv.data());
        // Reached only when execv failed; its errno is sent to the parent before exiting with 127.
        const int error = errno;
        [[maybe_unused]] const ssize_t written = ::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    // errno is kept before close calls can change it.
    const int fork_error = errno;
    ::close(report[1]);
    if (devnull >= 0) ::close(devnull);
    if (pid < 0) {
        ::close(report[0]);
        throw BackendError("не удалось запустить " + args[0] + ": " + system_message(fork_error));
    }
    int child_error = 0;
    ssize_t got;
    // Blocks until exec succeeds (end of file, 0 bytes) or the child reports an errno (a full
    // int); EINTR is retried.
    do {
        got = ::read(report[0], &child_error, sizeof child_error);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    // A full errno means exec failed and the child is exiting, so it is reaped here to leave no
    // zombie.
    if (got == static_cast<ssize_t>(sizeof child_error)) {
        ::waitpid(pid, nullptr, 0);
        throw BackendError("не удалось запустить " + args[0] + ": " + system_message(child_error));
    }
    return pid;
}

// Empty for a status that neither exited nor was ended by a signal.
std::string describe_exit(int status) {
    if (WIFEXITED(status)) return "с кодом " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "по сигналу " + std::to_string(WTERMSIG(status));
    return "";
}

// Empty when the server at `http` answers and knows ru-RU; else the reason.
std::optional<std::string> probe_failure(const LanguageToolHttp& http, milliseconds timeout) {
    std::string body;
    try {
        // A BackendError from the request becomes the reason string.
        body = http.languages(timeout);
    } catch (const BackendError& e) {
        return e.what();
    }
    if (!languagetool_languages_list(body, "ru-RU"))
        return "сервер по адресу " + http.base_url() + " отвечает, но не знает языка ru-RU";
    return std::nullopt;
}

}  // namespace

std::vector<fs::path> default_languagetool_dirs(const fs::path& data_dir) {
    std::vector<fs::path> dirs;
    // An empty data_dir is left out instead of being searched as the current folder.
    if (!data_dir.empty()) dirs.push_back(data_dir);
    for (const char* dir : {"/usr/share/languagetool", "/opt/languagetool", "/usr/local/share/languagetool"})
        dirs.emplace_back(dir);
#ifdef __APPLE__
    for (const char* dir : {"/opt/homebrew/opt/languagetool/libexec", "/usr/local/opt/languagetool/libexec"})
        dirs.emplace_back(dir);
#endif
    return dirs;
}

LanguageToolSearch default_languagetool_search(const fs::path& data_dir) {
    LanguageToolSearch search;
    search.jar_dirs = default_languagetool_dirs(data_dir);
    // Without PATH the search path stays empty and find_executable finds nothing.
    if (const char* path = std::getenv("PATH")) search.java_search_path = path;
    return search;
}

std::optional<fs::path> find_executable(const std::string& name, const std::string& search_path) {
    std::size_t begin = 0;
    // The <= lets a trailing colon yield a last empty entry, which is skipped; after the last
    // entry begin passes size() and the loop ends. Example: "/usr/bin:/bin" gives "/usr/bin", then
    // "/bin", then stops.
    while (begin <= search_path.size()) {
        std::size_t end = search_path.find(':', begin);
        if (end == std::string::npos) end = search_path.size();
        const fs::path dir(search_path.substr(begin, end - begin));
        begin = end + 1;
        // An empty or relative entry means the current folder: never run a
        // program from wherever this one happened to be started.
        if (dir.empty() || !dir.is_absolute()) continue;
        const fs::path candidate = dir / name;
        std::error_code ec;
        // The error_code overload keeps a missing or unreadable folder from throwing; access
        // checks execute permission for this process.
        if (fs::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

std::unique_ptr<LocalLanguageToolServer> LocalLanguageToolServer::start(const fs::path& java, const fs::path& jar,
                                                                        milliseconds start_timeout,
                                                                        const LanguageToolTimeouts& timeouts) {
    const std::string port = std::to_string(free_loopback_port());
    const std::string url = std::string("http://127.0.0.1:") + port;
    // The jar's own folder becomes the server's working folder.
    const pid_t pid = spawn_process(
        {java.string(), "-cp", jar.string(), "org.languagetool.server.HTTPServer", "--port", port},
        jar.parent_path());
    // From here on the destructor stops the child on every way out.
    std::unique_ptr<LocalLanguageToolServer> server(new LocalLanguageToolServer(pid, url));
    const LanguageToolHttp http(url, LanguageToolReach::loopback_only, timeouts);
    const std::string what = "сервер LanguageTool (" + jar.string() + ")";

    const Clock::time_point deadline = Clock::now() + start_timeout;
    while (true) {
        int status = 0;
        // The exited child is reaped here; pid_ = -1 keeps the destructor from signalling or
        // waiting for a pid that may since belong to another process.
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            server->pid_ = -1;
            throw BackendError(what + " завершился " + describe_exit(status) + ", не начав отвечать");
        }
        const auto remaining = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
        if (remaining <= milliseconds::zero())
            throw BackendError(what + " не ответил за " + describe_duration(start_timeout));
        std::string body;
        try {
            // Each probe waits at most the time left, and each sleep below does too, so polling
            // stays within start_timeout.
            body = http.languages(std::min(remaining, timeouts.probe));
        } catch (const BackendError&) {
            // Not listening yet.
            std::this_thread::sleep_for(std::min(remaining, START_POLL_INTERVAL));
            continue;
        }
        // A server that answers without ru-RU fails at once instead of being polled again;
        // unwinding the unique_ptr stops it.
        if (!languagetool_languages_list(body, "ru-RU")) throw BackendError(what + " не знает языка ru-RU");
        return server;
    }
}

LocalLanguageToolServer::~LocalLanguageToolServer() { stop(); }

void LocalLanguageToolServer::stop() {
    // pid_ is -1 after a completed stop or a reaped exit, so a second call does nothing.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    const Clock::time_point deadline = Clock::now() + STOP_GRACE;
    int status = 0;
    while (Clock::now() < deadline) {
        const pid_t r = ::waitpid(pid_, &status, WNOHANG);
        // ECHILD means there is no such child left to wait for.
        if (r == pid_ || (r < 0 && errno == ECHILD)) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(milliseconds(20));
    }
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}

std::unique_ptr<HttpLanguageToolChecker> find_languagetool(const LanguageToolSearch& search) {
    std::vector<std::string> tried;
    // A BackendError from building the client or from probing is recorded as this attempt's
    // reason.
    try {
        LanguageToolHttp http(search.existing_server_url, LanguageToolReach::loopback_only, search.timeouts);
        const std::optional<std::string> failure = probe_failure(http, search.timeouts.probe);
        if (!failure) return std::make_unique<HttpLanguageToolChecker>(std::move(http));
        tried.push_back("Уже запущенный сервер: " + *failure + ".");
    } catch (const BackendError& e) {
        tried.push_back("Уже запущенный сервер: " + std::string(e.what()) + ".");
    }

    std::optional<fs::path> jar;
    for (const fs::path& dir : search.jar_dirs) {
        std::error_code ec;
        // The first folder holding the jar wins; error_code keeps unreadable folders from
        // throwing.
        if (fs::is_regular_file(dir / LANGUAGETOOL_SERVER_JAR, ec)) {
            jar = dir / LANGUAGETOOL_SERVER_JAR;
            break;
        }
    }
    // java is searched even without a jar so the message can name every missing piece.
    const std::optional<fs::path> java = find_executable("java", search.java_search_path);
    if (!jar) {
        std::vector<std::string> dirs;
        for (const fs::path& dir : search.jar_dirs) dirs.push_back(dir.string());
        tried.push_back(std::string("Локальная установка: файл ") + LANGUAGETOOL_SERVER_JAR +
                        " не найден ни в одной из папок: " + join(dirs, ", ") + ".");
    }
    if (!java) tried.push_back("Локальная установка: программа java не найдена в PATH.");
    if (jar && java) {
        try {
            std::unique_ptr<LocalLanguageToolServer> server =
                LocalLanguageToolServer::start(*java, *jar, search.start_timeout, search.timeouts);
            LanguageToolHttp http(server->url(), LanguageToolReach::loopback_only, search.timeouts);
            // The started server is moved into the checker together with its client.
            return std::make_unique<HttpLanguageToolChecker>(std::move(http), std::move(server));
        } catch (const BackendError& e) {
            tried.push_back("Локальная установка: " + std::string(e.what()) + ".");
        }
    }
    // Reached only when every attempt failed; each reason stands on its own line.
    throw BackendError(join(tried, "\n"));
}

std::unique_ptr<HttpLanguageToolChecker> connect_languagetool(const std::string& url,
                                                              const LanguageToolTimeouts& timeouts) {
    // Unlike find_languagetool, any host is allowed and nothing is started locally; a failed probe
    // throws its reason as it is.
    LanguageToolHttp http(url, LanguageToolReach::any_host, timeouts);
    if (const std::optional<std::string> failure = probe_failure(http, timeouts.probe)) throw BackendError(*failure);
    return std::make_unique<HttpLanguageToolChecker>(std::move(http));
}

}  // namespace tarvelin
