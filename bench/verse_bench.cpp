// The verse analysis beside the ordinary one: on 20,000 lines of large.txt
// it may cost at most as much again, the lexicon's load included; the load
// alone stays under 0.3 s and 60 MB.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "analysis/pipeline.h"
#include "verse/stress_lexicon.h"
#include "verse/verse.h"

namespace {

using namespace tarvelin;

constexpr int kLines = 20000;

// The first 20,000 lines of large.txt (the shared corpus), or large-2000.txt
// repeated where the corpus is not at hand.
std::u32string text_of_lines(int lines) {
    std::filesystem::path source = TARVELIN_LARGE_POEM;
    if (!std::filesystem::exists(source)) source = std::string(TARVELIN_POEMS_DIR) + "/large-2000.txt";
    std::ifstream in(source, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::u32string decoded = from_utf8(bytes);
    const std::vector<std::u32string_view> all = split_lines(decoded);
    std::u32string text;
    for (int i = 0; i < lines; ++i) {
        text += all[static_cast<std::size_t>(i) % all.size()];
        text += U'\n';
    }
    return text;
}

const std::u32string& text() {
    static const std::u32string t = text_of_lines(kLines);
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
        const verse::StressLexicon lexicon = verse::StressLexicon::load(TARVELIN_STRESS_LEXICON);
        AnalysisResult r = analyze_poem(text(), analyzer, {});
        verse::VerseAnalysis v = verse::analyze_verse(text(), lexicon);
        benchmark::DoNotOptimize(r);
        benchmark::DoNotOptimize(v);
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
