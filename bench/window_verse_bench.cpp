// The window's share of a check with the verse analysis, on 20,000 lines of
// large.txt: the engine alone (the analysis and the verse analysis) against a
// check through the window's button, which also fills every tab and the
// table «Метр»; and switching to «Метр» (the verse marks over the editor)
// against switching to «Ритмика» (the remark marks). Spelling finds nothing,
// so that the figures are the window's and the engine's own.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include "analysis/pipeline.h"
#include "bench_texts.h"
#include "gui/check_runner.h"
#include "gui/main_window.h"
#include "gui/text_views.h"
#include "storage/paths.h"
#include "verse/verse.h"

namespace {

using namespace tarvelin;
using namespace tarvelin::gui;

constexpr int kLines = 20000;

class NoMistakes : public FallbackChecker {
public:
    std::vector<std::u32string> unrecognised(const std::vector<std::u32string>&) override { return {}; }
    std::vector<std::u32string> candidates(const std::u32string&) override { return {}; }
};

std::unique_ptr<SpellingAnalyzer> quiet_analyzer() {
    return std::make_unique<SpellingAnalyzer>(LanguageToolFactory{}, [] { return std::make_unique<NoMistakes>(); });
}

const std::u32string& text() {
    static const std::u32string t = bench::large_lines(TARVELIN_LARGE_POEM, kLines);
    return t;
}

template <typename T>
T* child(QWidget* window, const char* name) {
    T* widget = window->findChild<T*>(QString::fromLatin1(name));
    if (!widget) qFatal("no widget named %s", name);
    return widget;
}

// A window in a data folder of its own, holding the text.
struct BenchWindow {
    QTemporaryDir data;
    std::unique_ptr<TarvelinApp> window;

    BenchWindow() {
        TarvelinAppServices services;
        services.make_spelling_analyzer = quiet_analyzer;
        services.data_dir = std::filesystem::path(data.path().toStdString()) / "Tarvelin";
        window = std::make_unique<TarvelinApp>(std::move(services));
        window->show();
        QTextCursor cursor(child<PoemEditor>(window.get(), "text_input")->document());
        cursor.insertText(QString::fromUcs4(text().data(), static_cast<qsizetype>(text().size())));
        // The panels of the tabs not shown are built once the first frame is.
        while (!window->findChild<QLabel*>(QStringLiteral("verse_summary")))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }

    // A check by the button, until it has ended with the tab «Метр» showing
    // its result.
    void check() {
        QLabel* summary = child<QLabel>(window.get(), "verse_summary");
        auto* runner = window->findChild<CheckRunner*>(QStringLiteral("check_runner"));
        summary->clear();
        child<QPushButton>(window.get(), "analyze_button")->click();
        while (summary->text().isEmpty() || runner->running())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }

    int tab_index(const QString& label) {
        QTabWidget* tabs = child<QTabWidget>(window.get(), "report_tabs");
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == label) return i;
        qFatal("no tab");
    }

    // Switches to a tab and paints the editor as the screen would.
    void switch_to(int index) {
        child<QTabWidget>(window.get(), "report_tabs")->setCurrentIndex(index);
        child<PoemEditor>(window.get(), "text_input")->viewport()->repaint();
        QCoreApplication::processEvents();
    }
};

void BM_EngineCheckWithVerse(benchmark::State& state) {
    const std::unique_ptr<SpellingAnalyzer> analyzer = quiet_analyzer();
    const verse::StressLexicon lexicon = verse::StressLexicon::load(TARVELIN_STRESS_LEXICON);
    for (auto _ : state) {
        AnalysisResult result = analyze_poem(text_for_analysis(text()), *analyzer, {});
        verse::VerseAnalysis verse_result = verse::analyze_verse(result.text, lexicon);
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(verse_result);
    }
}
BENCHMARK(BM_EngineCheckWithVerse)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WindowCheckWithVerse(benchmark::State& state) {
    BenchWindow w;
    w.check();  // the lexicon is read once per window, on its first check
    for (auto _ : state) w.check();
}
BENCHMARK(BM_WindowCheckWithVerse)->Unit(benchmark::kMillisecond)->UseRealTime();

void switch_from_summary(benchmark::State& state, const QString& label) {
    BenchWindow w;
    w.check();
    const int summary = w.tab_index(QStringLiteral("Сводка"));
    const int target = w.tab_index(label);
    for (auto _ : state) {
        state.PauseTiming();
        w.switch_to(summary);
        state.ResumeTiming();
        w.switch_to(target);
    }
}

void BM_SwitchToMetre(benchmark::State& state) { switch_from_summary(state, QStringLiteral("Метр")); }
BENCHMARK(BM_SwitchToMetre)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SwitchToRhythm(benchmark::State& state) { switch_from_summary(state, QStringLiteral("Ритмика")); }
BENCHMARK(BM_SwitchToRhythm)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // The window's data folder is its own; the home only has to exist.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
