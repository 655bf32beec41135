// The verse analysis beside the ordinary one: on 20,000 lines of large.txt
// it may cost at most as much again, the lexicon's load and Hunspell's for
// the dictionary forms included (as check_poem() and VerseTools give them to
// the window and tarvelin-check --verse); the lexicon's load
// alone stays under 0.3 s and 60 MB.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <string>

#include "analysis/pipeline.h"
#include "bench_texts.h"
#include "check/check.h"
#include "verse/stress_lexicon.h"
#include "verse/verse.h"

namespace {

using namespace tarvelin;

constexpr int kLines = 20000;

const std::u32string& text() {
    static const std::u32string t = bench::large_lines(TARVELIN_LARGE_POEM, kLines);
    return t;
}

void BM_Analysis(benchmark::State& state) {
    SpellingAnalyzer analyzer;
    for (auto _ : state) {
        AnalysisResult r = analyze_poem(text(), analyzer, {});
        benchmark::DoNotOptimize(r);
    }
    state.counters["lines"] = kLines;
}
BENCHMARK(BM_Analysis)->Unit(benchmark::kMillisecond);

void BM_AnalysisWithVerse(benchmark::State& state) {
    SpellingAnalyzer analyzer;
    for (auto _ : state) {
        // As tarvelin-check --verse and the window load them: the lexicon,
        // then Hunspell's dictionary forms (its entries the lexicon can use)
        // beside the analysis. tarvelin-check never tears them down (here
        // outside the timing).
        std::shared_ptr<const VerseTools> tools = VerseTools::load(TARVELIN_STRESS_LEXICON);
        const CheckedPoem checked = check_poem(text(), analyzer, {}, tools->shipped().get(), tools->lemmas());
        benchmark::DoNotOptimize(checked);
        state.PauseTiming();
        tools.reset();
        state.ResumeTiming();
    }
    state.counters["lines"] = kLines;
}
BENCHMARK(BM_AnalysisWithVerse)->Unit(benchmark::kMillisecond);

void BM_LexiconLoad(benchmark::State& state) {
    double megabytes = 0.0;
    for (auto _ : state) {
        const std::size_t before = mallinfo2().uordblks;
        const verse::StressLexicon lexicon = verse::StressLexicon::load(TARVELIN_STRESS_LEXICON);
        megabytes = static_cast<double>(mallinfo2().uordblks - before) / (1024.0 * 1024.0);
        benchmark::DoNotOptimize(lexicon);
    }
    state.counters["heap_MB"] = megabytes;
}
BENCHMARK(BM_LexiconLoad)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
