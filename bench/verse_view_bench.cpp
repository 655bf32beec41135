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
            decisions.set(l, b, ignore ? Decision::ignored : Decision::authorial_device);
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

// A poem's first 40 lines, then one line of `chars` characters (its lines
// joined): the table, the marks, the line's explanation and its break names
// as the tab «Метр» makes them, one decision standing on the long line.
// Linear: 5× the line should cost about 5× the time.
verse::VerseAnalysis long_line_analysis(std::size_t chars) {
    std::u32string line;
    for (char32_t c : text()) {
        if (line.size() >= chars) break;
        line.push_back(c == U'\n' ? U' ' : c);
    }
    const std::u32string long_text = bench::large_lines(TARVELIN_LARGE_POEM, 40) + line + U"\n";
    return verse::analyze_verse(long_text, lexicon());
}

void BM_LongLineViews(benchmark::State& state) {
    const verse::VerseAnalysis v = long_line_analysis(static_cast<std::size_t>(state.range(0)));
    const verse::VerseLine& long_line = v.lines.back();
    BreakDecisions decisions;
    if (!long_line.scan.breaks.empty())
        decisions.set(long_line, long_line.scan.breaks[long_line.scan.breaks.size() / 2], Decision::authorial_device);
    for (auto _ : state) {
        std::vector<VerseRow> rows = verse_table_rows(v, decisions);
        std::vector<VerseLineMarks> marks = verse_marks(v, decisions);
        std::u32string explanation = verse_line_explanation(v, v.lines.size() - 1, decisions);
        std::size_t names = 0;
        for (const verse::MetreBreak& b : long_line.scan.breaks) names += break_text(long_line.text, b).size();
        benchmark::DoNotOptimize(rows);
        benchmark::DoNotOptimize(marks);
        benchmark::DoNotOptimize(explanation);
        benchmark::DoNotOptimize(names);
    }
    state.counters["breaks"] = static_cast<double>(long_line.scan.breaks.size());
}
BENCHMARK(BM_LongLineViews)->Arg(100000)->Arg(500000)->Unit(benchmark::kMillisecond);

// For comparison: the ids of every break of the long line, which the views
// used to work out at each showing (each one hashes the whole line).
void BM_LongLineEveryBreakId(benchmark::State& state) {
    const verse::VerseAnalysis v = long_line_analysis(static_cast<std::size_t>(state.range(0)));
    const verse::VerseLine& long_line = v.lines.back();
    for (auto _ : state)
        for (const verse::MetreBreak& b : long_line.scan.breaks) benchmark::DoNotOptimize(verse_break_id(long_line, b));
    state.counters["breaks"] = static_cast<double>(long_line.scan.breaks.size());
}
BENCHMARK(BM_LongLineEveryBreakId)->Arg(100000)->Arg(500000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
