// What the tab «Метр» builds over a finished verse analysis (the summary, the
// table rows, the editor's marks, the text with its stresses) beside the
// analysis itself, on 20,000 lines of large.txt: the window's share must stay
// a small part of the check.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_texts.h"
#include "report/verse_view.h"
#include "verse/stress_lexicon.h"
#include "verse/verse.h"

namespace {

using namespace tarvelin;

constexpr int kLines = 20000;

const std::u32string& text() {
    static const std::u32string t = bench::large_lines(TARVELIN_LARGE_POEM, kLines);
    return t;
}

const verse::StressLexicon& lexicon() {
    static const verse::StressLexicon l = verse::StressLexicon::load(TARVELIN_STRESS_LEXICON);
    return l;
}

void BM_VerseAnalysis(benchmark::State& state) {
    for (auto _ : state) {
        verse::VerseAnalysis v = verse::analyze_verse(text(), lexicon());
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_VerseAnalysis)->Unit(benchmark::kMillisecond);

// Every break decided, half of them ignored: the decision lookups are paid too.
void BM_VerseTabViews(benchmark::State& state) {
    const verse::VerseAnalysis v = verse::analyze_verse(text(), lexicon());
    BreakDecisions decisions;
    bool ignore = false;
    for (const verse::VerseLine& l : v.lines)
        for (const verse::MetreBreak& b : l.scan.breaks) {
            decisions.emplace(verse_break_id(l, b), ignore ? Decision::ignored : Decision::authorial_device);
            ignore = !ignore;
        }
    for (auto _ : state) {
        std::u32string summary = verse_tab_summary(v);
        std::vector<VerseRow> rows = verse_table_rows(v, decisions);
        std::vector<VerseLineMarks> marks = verse_marks(v, decisions);
        benchmark::DoNotOptimize(summary);
        benchmark::DoNotOptimize(rows);
        benchmark::DoNotOptimize(marks);
    }
    state.counters["breaks"] = static_cast<double>(decisions.size());
}
BENCHMARK(BM_VerseTabViews)->Unit(benchmark::kMillisecond);

void BM_CopyWithStresses(benchmark::State& state) {
    const verse::VerseAnalysis v = verse::analyze_verse(text(), lexicon());
    for (auto _ : state) {
        std::u32string copied = text_with_stresses(text(), v);
        benchmark::DoNotOptimize(copied);
    }
}
BENCHMARK(BM_CopyWithStresses)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
