// The window on the offscreen platform: a whole check (worker, marks, tables,
// maps, summary) against the bare engine, a tab change that marks every
// category, how late a 10 ms timer on the window's thread gets during long
// checks, and the time from process start to the window shown against a bare
// Qt window started the same way. scripts/bench prints the ratios.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QLibraryInfo>
#include <QLocale>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QTranslator>

#include "analysis/pipeline.h"
#include "spelling/spelling_backends.h"
#include "bench_texts.h"
#include "fake_languagetool_server.h"
#include "gui/check_runner.h"
#include "gui/main_window.h"
#include "gui/text_views.h"
#include "storage/paths.h"
#include "verse/stress_lexicon.h"

extern char** environ;

namespace {

using namespace tarvelin;
using namespace tarvelin::bench;
using namespace tarvelin::gui;
using Clock = std::chrono::steady_clock;

class SilentBoxes : public MessageBoxes {
public:
    void information(const QString&, const QString&) override {}
    void warning(const QString&, const QString&) override {}
    void error(const QString&, const QString&) override {}
    bool ask_yes_no(const QString&, const QString&) override { return false; }
    bool warning_with_check_box(const QString&, const QString&, const QString&) override { return false; }
};

// A shown window with its own data folder, the text in its editor.
struct BenchWindow {
    QTemporaryDir data;
    std::unique_ptr<TarvelinApp> app;

    explicit BenchWindow(std::function<std::unique_ptr<SpellingAnalyzer>()> make_analyzer, const std::u32string& text) {
        TarvelinAppServices services;
        services.make_spelling_analyzer = std::move(make_analyzer);
        services.message_boxes = std::make_unique<SilentBoxes>();
        services.data_dir = std::filesystem::path(data.path().toStdString()) / "Tarvelin";
        app = std::make_unique<TarvelinApp>(std::move(services));
        app->show();
        if (!runner()->analyzer_ready()) QSignalSpy(runner(), &CheckRunner::analyzerReady).wait(120'000);
        QTextCursor cursor(app->findChild<PoemEditor*>(QStringLiteral("text_input"))->document());
        cursor.insertText(QString::fromStdU32String(text));
        QCoreApplication::processEvents();
    }
    [[nodiscard]] CheckRunner* runner() const {
        return app->findChild<CheckRunner*>(QStringLiteral("check_runner"));
    }
    [[nodiscard]] QPushButton* button() const { return app->findChild<QPushButton*>(QStringLiteral("analyze_button")); }
    [[nodiscard]] QTabWidget* tabs() const { return app->findChild<QTabWidget*>(QStringLiteral("report_tabs")); }
    // Presses "Проверить текст" and returns once the result is shown.
    void check() const {
        QSignalSpy ended(runner(), &CheckRunner::checkEnded);
        button()->click();
        if (!ended.wait(600'000)) std::fprintf(stderr, "a check did not end\n");
        QCoreApplication::processEvents();  // and painted
    }
};

std::unique_ptr<SpellingAnalyzer> analyzer_without_spelling() { return std::make_unique<SpellingAnalyzer>(); }

void set_line_counters(benchmark::State& state, const std::u32string& text) {
    const auto lines = static_cast<double>(split_lines(text).size());
    state.counters["lines"] = lines;
    state.counters["per_line_us"] = benchmark::Counter(lines, benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
}

// The engine alone, as the window's worker calls it (the analysis and the
// verse analysis), spelling off.
void BM_BareEngine(benchmark::State& state) {
    const std::u32string text = large_copies(static_cast<int>(state.range(0)));
    SpellingAnalyzer analyzer;
    const std::shared_ptr<const VerseTools> tools = VerseTools::load(TARVELIN_STRESS_LEXICON);
    for (auto _ : state) {
        CheckOutput output =
            run_check(CheckInput{text_for_analysis(text), {}, tools->shipped(), tools}, analyzer, CheckControl{});
        benchmark::DoNotOptimize(output);
    }
    set_line_counters(state, text);
}
BENCHMARK(BM_BareEngine)->ArgName("copies")->Arg(1)->Arg(10)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// "Проверить текст" to the result shown: the worker, the tabs, the tables,
// the maps, the summary and the editor's marks (the tab "Замечания" marks
// every category).
void BM_WindowCheck(benchmark::State& state) {
    const std::u32string text = large_copies(static_cast<int>(state.range(0)));
    BenchWindow w(&analyzer_without_spelling, text);
    w.tabs()->setCurrentIndex(static_cast<int>(ReportTab::Issues));
    w.check();  // the stress lexicon is read once per window, on its first check
    for (auto _ : state) w.check();
    set_line_counters(state, text);
}
BENCHMARK(BM_WindowCheck)->ArgName("copies")->Arg(1)->Arg(10)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// From the tab "Сводка" (no marks) to "Замечания" (every category marked).
void BM_TabChange(benchmark::State& state) {
    const std::u32string text = large_copies(static_cast<int>(state.range(0)));
    BenchWindow w(&analyzer_without_spelling, text);
    w.check();
    for (auto _ : state) {
        state.PauseTiming();
        w.tabs()->setCurrentIndex(static_cast<int>(ReportTab::Summary));
        QCoreApplication::processEvents();
        state.ResumeTiming();
        w.tabs()->setCurrentIndex(static_cast<int>(ReportTab::Issues));
        QCoreApplication::processEvents();
    }
    set_line_counters(state, text);
}
BENCHMARK(BM_TabChange)->ArgName("copies")->Arg(1)->Arg(10)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// Ticks of a 10 ms timer on the window's thread; the largest delay past
// 10 ms between two ticks is how long the window did not answer.
class TickRecorder {
public:
    TickRecorder() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { ticks_.push_back(Clock::now()); });
        ticks_.push_back(Clock::now());
        timer_.start();
    }
    void stop() {
        timer_.stop();
        ticks_.push_back(Clock::now());
    }
    // The largest lateness in ms, over the gaps from `first` to `end - skip_last`.
    [[nodiscard]] double max_late_ms(std::size_t skip_last = 0) const {
        double worst = 0;
        for (std::size_t i = 1; i + skip_last < ticks_.size(); ++i) {
            const double gap = std::chrono::duration<double, std::milli>(ticks_[i] - ticks_[i - 1]).count();
            worst = std::max(worst, gap - 10.0);
        }
        return worst;
    }
    // The longest of the last `count` gaps, in ms.
    [[nodiscard]] double longest_last_gap_ms(std::size_t count) const {
        double longest = 0;
        for (std::size_t i = ticks_.size() > count ? ticks_.size() - count : 1; i < ticks_.size(); ++i)
            longest = std::max(longest, std::chrono::duration<double, std::milli>(ticks_[i] - ticks_[i - 1]).count());
        return longest;
    }

private:
    QTimer timer_;
    std::vector<Clock::time_point> ticks_;
};

// The 20,000-line text with 100 distinct words no dictionary knows, one at
// the end of every 200th line.
std::u32string text_with_unknown_words() {
    const std::u32string base = large_copies(10);
    const std::vector<std::u32string_view> lines = split_lines(base);
    const std::u32string letters = U"бвгджзклмнпрстфхцчшщ";
    std::u32string text;
    int unknown = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += lines[i];
        if (i % 200 == 100 && unknown < 100) {
            // Consonant clusters with a vowel between: Russian letters, no word.
            std::u32string word = U" ";
            word += letters[unknown % 20];
            word += U"ы";
            word += letters[(unknown / 20 + 3) % 20];
            word += letters[(unknown / 20 + 7) % 20];
            word += U"ъю";
            word += letters[(unknown * 7 + 11) % 20];
            word += U"эщ";
            text += word;
            ++unknown;
        }
        text += U"\n";
    }
    return text;
}

// During a check of 20,000 lines with 100 unknown words (Hunspell, its
// suggestions on all cores): the timer's worst delay while the worker runs,
// and the one gap in which the result is put into the window.
void BM_ResponsiveDuringCheck(benchmark::State& state) {
    const std::u32string text = text_with_unknown_words();
    BenchWindow w([] { return std::make_unique<SpellingAnalyzer>(LanguageToolFactory{}, make_hunspell_factory()); },
                  text);
    double worst = 0;
    double apply = 0;
    for (auto _ : state) {
        TickRecorder ticks;
        w.check();
        ticks.stop();
        // The last two gaps: the result put into the window, then the paint.
        worst = std::max(worst, ticks.max_late_ms(2));
        apply = std::max(apply, ticks.longest_last_gap_ms(2));
    }
    state.counters["max_late_ms"] = worst;
    state.counters["result_shown_ms"] = apply;
}
BENCHMARK(BM_ResponsiveDuringCheck)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// During a check whose LanguageTool server never answers: two seconds of
// waiting, then «Остановить»; the timer's worst delay over all of it, and how
// long the stop took.
void BM_ResponsiveWithSilentServer(benchmark::State& state) {
    tarvelin::testing::BackgroundServer server(
        tarvelin::testing::languagetool_handler({200, "", tarvelin::testing::FakeResponse::Kind::hang}));
    const std::string url = server.url();
    BenchWindow w(
        [url] {
            return std::make_unique<SpellingAnalyzer>([url] {
                return std::make_unique<HttpLanguageToolChecker>(
                    LanguageToolHttp(url, LanguageToolReach::loopback_only));
            });
        },
        large_copies(1));
    double worst = 0;
    double stop_ms = 0;
    for (auto _ : state) {
        TickRecorder ticks;
        QSignalSpy ended(w.runner(), &CheckRunner::checkEnded);
        w.button()->click();
        QSignalSpy(w.runner(), &CheckRunner::checkEnded).wait(2000);
        QElapsedTimer stopping;
        stopping.start();
        w.button()->click();
        if (ended.isEmpty()) ended.wait(60'000);
        stop_ms = std::max(stop_ms, static_cast<double>(stopping.elapsed()));
        ticks.stop();
        worst = std::max(worst, ticks.max_late_ms());
    }
    state.counters["max_late_ms"] = worst;
    state.counters["stop_ms"] = stop_ms;
}
BENCHMARK(BM_ResponsiveWithSilentServer)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// ------------------------------------------------------------------ start-up

const char* const PROBE_OPTION = "--startup-probe=";

// Reports the window shown once its first frame has been painted, then ends
// the process without waiting for the search still running in the background.
class FirstFrame : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            // Queued: runs after the paint of every child and the flush.
            QMetaObject::invokeMethod(
                this,
                [] {
                    std::fputs("shown\n", stdout);
                    std::fflush(stdout);
                    _exit(0);
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool seen_ = false;
};

// The child: the program's start-up (Qt with its Russian texts, the window
// with LanguageTool and Hunspell searched in the background) or the same with
// a bare QMainWindow; prints a line once the first frame is painted, then ends
// at once.
int startup_probe(const std::string& kind, int argc, char** argv) {
    QApplication app(argc, argv);
    QTranslator qt_translation;
    if (qt_translation.load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                            QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qt_translation);
    std::unique_ptr<QMainWindow> window;
    if (kind == "window") {
        TarvelinAppServices services;
        services.make_spelling_analyzer = [] { return make_default_spelling_analyzer(data_paths().data_dir); };
        window = std::make_unique<TarvelinApp>(std::move(services));
    } else {
        window = std::make_unique<QMainWindow>();
    }
    // "Shown" is the first frame painted: the window's paint event, and once
    // the whole frame (every child painted and flushed) has returned, the line.
    FirstFrame first_frame;
    window->installEventFilter(&first_frame);
    window->show();
    return QApplication::exec();
}

// Spawns the probe and returns the seconds until it reports the window shown.
double time_to_window(const std::string& kind, const std::string& home) {
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string self = "/proc/self/exe";
    std::string option = std::string(PROBE_OPTION) + kind;
    char* child_argv[] = {self.data(), option.data(), nullptr};
    std::vector<std::string> env_strings;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "HOME=", 5) != 0) env_strings.emplace_back(*e);
    env_strings.push_back("HOME=" + home);
    env_strings.push_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> child_env;
    for (std::string& s : env_strings) child_env.push_back(s.data());
    child_env.push_back(nullptr);

    const auto start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, child_argv, child_env.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return -1;
    }
    char line[16] = {};
    const ssize_t got = read(out[0], line, sizeof line - 1);
    const auto shown = Clock::now();
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (got <= 0) return -1;
    return std::chrono::duration<double>(shown - start).count();
}

void BM_Startup(benchmark::State& state, const char* kind) {
    QTemporaryDir home;
    for (auto _ : state) {
        const double seconds = time_to_window(kind, home.path().toStdString());
        if (seconds < 0) {
            state.SkipWithError("the probe did not start");
            break;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK_CAPTURE(BM_Startup, bare, "bare")->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Startup, window, "window")->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strncmp(argv[1], PROBE_OPTION, std::strlen(PROBE_OPTION)) == 0)
        return startup_probe(argv[1] + std::strlen(PROBE_OPTION), 1, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qt_argc = 1;
    char* qt_argv[] = {argv[0], nullptr};
    QApplication app(qt_argc, qt_argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
