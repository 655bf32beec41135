// Two writers at once and saves killed at random moments: nothing an author
// wrote may be lost, and nothing may be left behind. The rounds are few here;
// scripts/stress-storage runs the same tests with many
// (TARVELIN_STRESS_ROUNDS).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli_runner.h"
#include "storage/corpus_manager.h"
#include "storage/decision_log.h"
#include "storage/draft_store.h"
#include "storage/paths.h"
#include "storage/user_dictionary.h"
#include "text/utf8.h"

namespace tarvelin {
namespace {

namespace fs = std::filesystem;

int rounds(int fallback) {
    const char* value = std::getenv("TARVELIN_STRESS_ROUNDS");
    return value ? std::max(1, std::atoi(value)) : fallback;
}

class StorageStress : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tarvelin-stress-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        home = pattern;
        data = home / ".tarvelin";
        paths = data_paths_in(data);
    }
    void TearDown() override { fs::remove_all(home); }

    // Starts tarvelin-check with HOME in the scratch folder and `input` as
    // standard input; returns its pid.
    [[nodiscard]] pid_t start_check(const std::vector<std::string>& args, const fs::path& input) const {
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int in = ::open(input.c_str(), O_RDONLY);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(in, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::setenv("HOME", home.c_str(), 1);
            const std::string program = std::string(TARVELIN_BUILD_DIR) + "/tarvelin-check";
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            _exit(127);
        }
        return pid;
    }

    [[nodiscard]] fs::path text_file(const std::string& name, const std::string& text) const {
        const fs::path file = home / name;
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

    // Names in the data folder that are neither our three files nor the lock.
    [[nodiscard]] std::vector<std::string> strays() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(data)) {
            const std::string name = entry.path().filename().string();
            if (name != ".tarvelin.lock" && name != "author_corpus.json" && name != "feedback.jsonl" &&
                name != "user_dictionary.json")
                names.push_back(name);
        }
        return names;
    }

    [[nodiscard]] std::vector<std::string> corpus_texts() const {
        std::vector<std::string> texts;
        for (const auto& entry : nlohmann::json::parse(testing::read_bytes(paths.corpus)))
            texts.push_back(entry["text"]);
        return texts;
    }

    fs::path home, data;
    DataPaths paths;
};

int exit_status(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Both writers of each round start together; every word, poem and decision
// line of every round must be there at the end.
TEST_F(StorageStress, TwoProcessesWritingAtOnceLoseNothing) {
    const int n = rounds(8);
    const fs::path poem_a = text_file("a.txt", "Стих первого\n"), poem_b = text_file("b.txt", "Стих второго\n");
    for (int round = 0; round < n; ++round) {
        const std::string r = std::to_string(round);
        std::vector<pid_t> writers = {
            start_check({"--add-word=первое" + r}, poem_a),
            start_check({"--add-word=второе" + r}, poem_b),
            start_check({"--spelling=off", "--save-to-corpus"}, poem_a),
            start_check({"--spelling=off", "--save-to-corpus"}, poem_b),
        };
        // Decisions come from the window; two forked writers stand in for two windows.
        for (const char* who : {"первый", "второй"}) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                const DecisionLog log(paths.feedback_log);
                const AppendResult done = log.append_record({{"round", round}, {"who", who}});
                _exit(done.written ? 0 : 1);
            }
            writers.push_back(pid);
        }
        for (const pid_t pid : writers) ASSERT_EQ(exit_status(pid), 0) << "round " << round;
    }

    const WordSet words = UserDictionaryManager(paths.user_dictionary).read_words();
    EXPECT_EQ(words.size(), static_cast<std::size_t>(2 * n));
    const std::vector<std::string> texts = corpus_texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Стих первого"), n);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Стих второго"), n);
    std::ifstream log(paths.feedback_log);
    std::set<std::string> lines;
    for (std::string line; std::getline(log, line);) {
        EXPECT_TRUE(nlohmann::json::accept(line)) << line;
        lines.insert(line);
    }
    EXPECT_EQ(lines.size(), static_cast<std::size_t>(2 * n));
    EXPECT_EQ(strays(), std::vector<std::string>{});
}

// Saves killed at random moments leave the corpus whole; every save that
// finished is in it, and the next start clears what the killed ones left.
TEST_F(StorageStress, KilledSavesLoseNothingAndLeaveNothingBehindAfterTheNextStart) {
    const int n = rounds(8) * 3;
    std::mt19937 random(20240501);
    std::uniform_int_distribution<int> delay_us(0, 40000);
    std::vector<std::string> finished;
    const std::string padding(4000, 'x');  // a larger corpus keeps each save busy longer
    for (int i = 0; i < n; ++i) {
        const std::string text = "Стих номер " + std::to_string(i) + "\n" + padding;
        const pid_t pid = start_check({"--spelling=off", "--save-to-corpus"}, text_file("kill.txt", text));
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
        ::kill(pid, SIGKILL);
        if (exit_status(pid) == 0) finished.push_back(text);
    }
    const pid_t next = start_check({"--add-word=после"}, text_file("empty.txt", ""));
    ASSERT_EQ(exit_status(next), 0);

    EXPECT_EQ(strays(), std::vector<std::string>{});
    const std::vector<std::string> texts = corpus_texts();
    for (const std::string& text : finished)
        EXPECT_EQ(std::count(texts.begin(), texts.end(), text), 1) << text.substr(0, 30);
}

// The drafts of windows that are gone, each taken by a window of the next
// start (as the program opens one for each) and then cleared, as when the
// author saves it; their texts.
std::multiset<std::string> take_back_drafts(const fs::path& data) {
    std::multiset<std::string> texts;
    for (int guard = 0; guard < 64 && DraftStore::unclaimed_drafts(data) > 0; ++guard) {
        DraftStore window(data);
        if (const std::optional<std::u32string> text = window.load().text) texts.insert(to_utf8(*text));
        window.clear();
    }
    return texts;
}

// A window's draft process: once both windows are open (`go`), saves "окно W,
// раунд R, правка I" again and again, telling the parent after the first
// save; with `close_after_first` it ends normally after it, else it saves
// until killed.
pid_t start_draft_window(const fs::path& data, int window, int round, bool close_after_first, int report_fd,
                         int go_fd) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    {
        DraftStore store(data);
        char signal = 1;
        if (::write(report_fd, &signal, 1) != 1 || ::read(go_fd, &signal, 1) != 1) _exit(2);
        for (int edit = 0;; ++edit) {
            store.save(from_utf8("окно " + std::to_string(window) + ", раунд " + std::to_string(round) + ", правка " +
                                 std::to_string(edit)));
            if (edit == 0) {
                if (::write(report_fd, &signal, 1) != 1) _exit(2);
                if (close_after_first) break;
            }
        }
    }
    _exit(0);
}

bool is_edit_of(const std::string& text, int window, int round) {
    const std::string start = "окно " + std::to_string(window) + ", раунд " + std::to_string(round) + ", правка ";
    return text.rfind(start, 0) == 0 && text.size() > start.size() &&
           text.find_first_not_of("0123456789", start.size()) == std::string::npos;
}

// Two windows typing, killed at random moments while their drafts are
// written, and two closing normally: every draft comes back whole, one
// window each, and nothing is left behind once they are taken back.
TEST_F(StorageStress, DraftsOfTwoWindowsKilledOrClosedAllComeBackWhole) {
    const int n = rounds(8) * 3;
    std::mt19937 random(20261217);
    std::uniform_int_distribution<int> delay_us(0, 20000);
    for (int round = 0; round < n; ++round) {
        const bool killed = round % 2 == 0;
        int report[2], go[2];
        ASSERT_EQ(::pipe(report), 0);
        ASSERT_EQ(::pipe(go), 0);
        const std::vector<pid_t> windows = {start_draft_window(data, 1, round, !killed, report[1], go[0]),
                                            start_draft_window(data, 2, round, !killed, report[1], go[0])};
        // Both open, then both typing; a window that started after the other
        // closed would rightly take its draft over.
        char signals[2];
        for (char& signal : signals) ASSERT_EQ(::read(report[0], &signal, 1), 1);
        ASSERT_EQ(::write(go[1], signals, 2), 2);
        for (char& signal : signals) ASSERT_EQ(::read(report[0], &signal, 1), 1);
        for (const int fd : {report[0], report[1], go[0], go[1]}) ::close(fd);
        if (killed) {
            std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
            for (const pid_t pid : windows) ::kill(pid, SIGKILL);
        }
        for (const pid_t pid : windows) exit_status(pid);

        const std::multiset<std::string> back = take_back_drafts(data);
        ASSERT_EQ(back.size(), 2u) << "round " << round;
        EXPECT_TRUE(is_edit_of(*back.begin(), 1, round)) << *back.begin();
        EXPECT_TRUE(is_edit_of(*std::next(back.begin()), 2, round)) << *std::next(back.begin());
        if (!killed) {
            // Closed normally after the first save: exactly that text.
            EXPECT_EQ(back.count("окно 1, раунд " + std::to_string(round) + ", правка 0"), 1u);
            EXPECT_EQ(back.count("окно 2, раунд " + std::to_string(round) + ", правка 0"), 1u);
        }
    }
    // The taken drafts went with their locks; what killed writes left goes
    // at the next start of a program.
    const pid_t next = start_check({"--add-word=после"}, text_file("empty.txt", ""));
    ASSERT_EQ(exit_status(next), 0);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(data / std::string(DRAFTS_FOLDER_NAME)))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{});
}

}  // namespace
}  // namespace tarvelin
