// The verse analysis beside the ordinary one: on 20,000 lines of large.txt
// it may cost at most as much again, the lexicon's load and Hunspell's for
// the dictionary forms included (as tarvelin-check --verse loads them); the lexicon's load
// alone stays under 0.3 s and 60 MB.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <future>
#include <memory>
#include <string>

#include "spelling/hunspell/hunspell_checker.h"
#include "analysis/pipeline.h"
#include "bench_texts.h"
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
        // As tarvelin-check --verse does: Hunspell, which gives the
        // dictionary forms of the forms the lexicon lacks, loads beside the
        // analysis and is never torn down (here outside the timing).
        auto loading = std::async(std::launch::async, [] { return russian_lemma_source(); });
        const verse::StressLexicon lexicon = verse::StressLexicon::load(TARVELIN_STRESS_LEXICON);
        AnalysisResult r = analyze_poem(text(), analyzer, {});
        auto lemmas = std::make_unique<verse::LemmaSource>(loading.get());
        verse::VerseAnalysis v = verse::analyze_verse(text(), lexicon, lemmas.get());
        benchmark::DoNotOptimize(r);
        benchmark::DoNotOptimize(v);
        state.PauseTiming();
        lemmas.reset();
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
