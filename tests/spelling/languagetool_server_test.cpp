/*
 * Tests how a LanguageTool checker is found: first a server already running at
 * existing_server_url, then a local jar started with a java found on java_search_path.
 * Installation builds a temporary tree. In it the jar's content is a word that steers a fake java
 * (symlinked as bin/java), and that fake records its pid and arguments to fake_java_started.txt.
 * The existing-server URL points at an unused loopback port, so the first step fails with
 * connection refused. Each failed step adds one line to the BackendError message. The tests also
 * check that a started process lives exactly as long as its checker and never outlives a failed
 * search.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <sstream>

#include "spelling/languagetool/languagetool_server.h"
#include "spelling/spelling_backends.h"
#include "fake_languagetool_server.h"
#include "position_keys.h"
#include "text/utf8.h"

using namespace tarvelin;
using namespace tarvelin::testing;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// A scratch folder removed on destruction. The pid and a process-wide counter make its name unique
// across test processes and across instances in one process.
class TempDir {
public:
    TempDir() {
        static std::atomic<int> counter{0};
        path_ = fs::temp_directory_path() /
                ("tarvelin-lt-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Clears anything left under the same name by an earlier run with the same pid.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload keeps a failed cleanup from throwing out of the destructor.
        fs::remove_all(path_, ec);
    }
    [[nodiscard]] const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// The temporary ofstream is flushed and closed at the end of its statement, before the permissions
// change. `executable` adds owner read, write and execute.
void write_file(const fs::path& path, const std::string& content, bool executable = false) {
    std::ofstream(path, std::ios::binary) << content;
    if (executable) fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
}

// A machine with a LanguageTool installation: `jar_word` tells the fake java
// how to behave, and nothing listens where a running server is looked for.
struct Installation {
    // Declared first because jar_dir and bin_dir are built from root.path(), and members are
    // initialised in declaration order.
    TempDir root;
    fs::path jar_dir = root.path() / "languagetool";
    fs::path bin_dir = root.path() / "bin";
    LanguageToolSearch search;

    explicit Installation(const std::string& jar_word) {
        fs::create_directories(jar_dir);
        fs::create_directories(bin_dir);
        write_file(jar_dir / "languagetool-server.jar", jar_word);
        fs::create_symlink(TARVELIN_FAKE_JAVA, bin_dir / "java");
        search.existing_server_url = "http://127.0.0.1:" + std::to_string(unused_loopback_port());
        // The first folder does not exist, so the search must move past it to the folder holding
        // the jar.
        search.jar_dirs = {root.path() / "empty", jar_dir};
        // The relative entry and the empty entry between the two colons are passed over (see
        // JavaIsLookedForInAbsoluteFoldersOnly), so only bin_dir can supply java.
        search.java_search_path = "relative/bin::" + bin_dir.string();
        search.start_timeout = 20s;
    }

    // What the fake java wrote when it started: its pid, then its arguments.
    [[nodiscard]] std::vector<std::string> started() const {
        // If the fake java never started, the file is missing and the result is empty.
        std::ifstream in(jar_dir / "fake_java_started.txt");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

// Signal 0 only probes for the process; ESRCH means no process has that pid.
bool process_gone(pid_t pid) { return ::kill(pid, 0) == -1 && errno == ESRCH; }

// Returns the thrown message, or a marker string so that an unexpected success shows up as a
// mismatch in EXPECT_EQ.
std::string failure_of(const LanguageToolSearch& search) {
    try {
        (void)find_languagetool(search);
    } catch (const BackendError& e) {
        return e.what();
    }
    return "(no failure)";
}

}  // namespace

// The server answers the handler's reply, so it is used directly: no process is started (server()
// is null) and the HTTP base URL is the given one.
TEST(LanguageToolSearch, ARunningServerWithRussianIsUsedAsItIs) {
    BackgroundServer lt(languagetool_handler({200, R"({"matches":[]})"}));
    LanguageToolSearch search;
    search.existing_server_url = lt.url();
    const auto checker = find_languagetool(search);
    EXPECT_EQ(checker->server(), nullptr);
    EXPECT_EQ(checker->http().base_url(), lt.url());
}

TEST(LanguageToolSearch, ALocalInstallationIsStartedOnLoopbackAndStoppedWithTheChecker) {
    Installation machine("serve");
    pid_t pid = 0;
    {
        SpellingAnalyzer analyzer(make_languagetool_factory(machine.search), {});
        ASSERT_FALSE(analyzer.startup_warning().has_value()) << to_utf8(*analyzer.startup_warning());
        const auto [issues, warnings] = analyzer.analyze(U"Случайный текст на руусском.", {});
        ASSERT_EQ(issues.size(), 1u);
        EXPECT_EQ(key_of(issues[0].start), U"1.19");

        const std::vector<std::string> started = machine.started();
        ASSERT_EQ(started.size(), 7u);
        pid = std::stoi(started[0]);
        const std::vector<std::string> args(started.begin() + 1, started.end());
        ASSERT_EQ(args.size(), 6u);
        EXPECT_EQ(args[0], (machine.bin_dir / "java").string());
        EXPECT_EQ(args[1], "-cp");
        EXPECT_EQ(args[2], (machine.jar_dir / "languagetool-server.jar").string());
        EXPECT_EQ(args[3], "org.languagetool.server.HTTPServer");
        EXPECT_EQ(args[4], "--port");
        EXPECT_NE("http://127.0.0.1:" + args[5], machine.search.existing_server_url);
        EXPECT_FALSE(process_gone(pid));
    }
    // Destroying the analyzer must have stopped the process.
    EXPECT_TRUE(process_gone(pid));
}

// Every failure message has two lines: why the running-server step failed (connection refused),
// then why the local installation failed. The fake java's word picks the failure: exit code 3,
// silence past a 500 ms timeout, or no Russian. The process must be gone in every case.
TEST(LanguageToolSearch, FailuresSayEverythingThatWasTried) {
    struct Case {
        const char* name;
        const char* jar_word;
        std::chrono::milliseconds start_timeout;
        std::string last_line;  // {jar} stands for the jar's path
    };
    const Case cases[] = {
        {"the server quits", "exit", 20s,
         "Локальная установка: сервер LanguageTool ({jar}) завершился с кодом 3, не начав отвечать."},
        {"the server never answers", "silent", 500ms,
         "Локальная установка: сервер LanguageTool ({jar}) не ответил за 500 мс."},
        {"the server has no Russian", "no-russian", 20s,
         "Локальная установка: сервер LanguageTool ({jar}) не знает языка ru-RU."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Installation machine(c.jar_word);
        machine.search.start_timeout = c.start_timeout;
        std::string last_line = c.last_line;
        const std::string jar = (machine.jar_dir / "languagetool-server.jar").string();
        // 5 is the length of the "{jar}" placeholder.
        last_line.replace(last_line.find("{jar}"), 5, jar);
        EXPECT_EQ(failure_of(machine.search),
                  "Уже запущенный сервер: не удалось соединиться с LanguageTool по адресу " +
                      machine.search.existing_server_url + ": соединение отклонено, сервер не запущен.\n" + last_line);
        const std::vector<std::string> started = machine.started();
        ASSERT_FALSE(started.empty());
        EXPECT_TRUE(process_gone(std::stoi(started[0])));
    }
}

// An English-only server answers, so the first line says it lacks ru-RU. The second lists both
// searched jar folders, joined by ", ". The third reports java missing, because the bin folder
// does not exist.
TEST(LanguageToolSearch, NothingInstalledListsThePlacesLookedAt) {
    BackgroundServer english(languagetool_handler({200, "{}"}, R"([{"code":"en","longCode":"en-US"}])"));
    TempDir empty;
    LanguageToolSearch search;
    search.existing_server_url = english.url();
    search.jar_dirs = {empty.path() / "a", empty.path() / "b"};
    search.java_search_path = (empty.path() / "bin").string();
    EXPECT_EQ(failure_of(search), "Уже запущенный сервер: сервер по адресу " + english.url() +
                                      " отвечает, но не знает языка ru-RU.\n"
                                      "Локальная установка: файл languagetool-server.jar не найден ни в одной из папок: " +
                                      (empty.path() / "a").string() + ", " + (empty.path() / "b").string() +
                                      ".\nЛокальная установка: программа java не найдена в PATH.");
}

// A languages list the reader cannot use is that step's failure; the search
// goes on to the local installation.
TEST(LanguageToolSearch, AnUnreadableLanguagesListFailsThatStepOnly) {
    // The 1e999 makes the languages list unreadable. That fails the first step only, and the local
    // search still runs and reports its own line.
    BackgroundServer odd(languagetool_handler({200, "{}"}, R"([{"code":"ru-RU","longCode":"ru-RU","n":1e999}])"));
    TempDir empty;
    LanguageToolSearch search;
    search.existing_server_url = odd.url();
    search.jar_dirs = {empty.path() / "a"};
    search.java_search_path = (empty.path() / "bin").string();
    const std::string failure = failure_of(search);
    // rfind with position 0 is a starts-with check.
    EXPECT_EQ(failure.rfind("Уже запущенный сервер: ", 0), 0u) << failure;
    EXPECT_NE(failure.find("\nЛокальная установка: файл languagetool-server.jar не найден"), std::string::npos)
        << failure;
}

TEST(LanguageToolSearch, ARunningServerOffThisMachineIsNeverAsked) {
    LanguageToolSearch search;
    search.existing_server_url = "http://192.0.2.1:8081";
    const std::string failure = failure_of(search);
    EXPECT_EQ(failure.rfind("Уже запущенный сервер: адрес LanguageTool «http://192.0.2.1:8081» ведёт за пределы "
                            "этого компьютера; текст туда не отправляется.\n",
                            0),
              0u)
        << failure;
}

// Replaces the symlink with an executable text file. Starting it fails, and the message names the
// path followed by the system's reason.
TEST(LanguageToolSearch, AJavaThatCannotRunIsReported) {
    Installation machine("serve");
    fs::remove(machine.bin_dir / "java");
    write_file(machine.bin_dir / "java", "not a program at all", true);
    const std::string failure = failure_of(machine.search);
    EXPECT_NE(failure.find("Локальная установка: не удалось запустить " + (machine.bin_dir / "java").string() + ": "),
              std::string::npos)
        << failure;
}

// Entries are tried in order and the first executable file wins. "a" holds a non-executable java
// and is skipped, so a:b:c gives b and c:b gives c.
TEST(LanguageToolSearch, JavaIsLookedForInAbsoluteFoldersOnly) {
    TempDir root;
    for (const char* dir : {"a", "b", "c"}) fs::create_directories(root.path() / dir);
    write_file(root.path() / "a" / "java", "", false);  // not executable
    write_file(root.path() / "b" / "java", "", true);
    write_file(root.path() / "c" / "java", "", true);
    const std::string a = (root.path() / "a").string();
    const std::string b = (root.path() / "b").string();
    const std::string c = (root.path() / "c").string();
    EXPECT_EQ(find_executable("java", a + ":" + b + ":" + c), root.path() / "b" / "java");
    EXPECT_EQ(find_executable("java", c + ":" + b), root.path() / "c" / "java");
    EXPECT_EQ(find_executable("java", a), std::nullopt);
    EXPECT_EQ(find_executable("java", ""), std::nullopt);
    // A relative entry (or an empty one, meaning the current folder) is passed over.
    const fs::path here = fs::current_path();
    // With the working folder at root, "b" and "." would both reach an executable java, so a
    // nullopt proves that relative and empty entries are ignored. The working folder is restored
    // afterwards.
    fs::current_path(root.path());
    EXPECT_EQ(find_executable("java", "b::."), std::nullopt);
    fs::current_path(here);
}

// The given data folder comes first, followed by the three system folders in this order.
TEST(LanguageToolSearch, TheDataFolderIsSearchedFirst) {
    const std::vector<fs::path> dirs = default_languagetool_dirs("/home/author/data");
    ASSERT_GE(dirs.size(), 4u);
    EXPECT_EQ(dirs[0], fs::path("/home/author/data"));
    EXPECT_EQ(dirs[1], fs::path("/usr/share/languagetool"));
    EXPECT_EQ(dirs[2], fs::path("/opt/languagetool"));
    EXPECT_EQ(dirs[3], fs::path("/usr/local/share/languagetool"));
}
