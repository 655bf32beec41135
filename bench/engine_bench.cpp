// The analysis engine on long texts: the time per line must stay flat as the
// text grows (nothing quadratic in lines or remarks).
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "analysis/pipeline.h"

namespace {

using namespace tarvelin;

// large-2000.txt repeated until the text has at least `lines` lines.
std::u32string text_of_lines(int lines) {
    std::ifstream in(std::string(TARVELIN_POEMS_DIR) + "/large-2000.txt", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::u32string base = from_utf8(bytes);
    const auto per_copy = static_cast<int>(split_lines(base).size());
    std::u32string text;
    for (int have = 0; have < lines; have += per_copy) text += base + U"\n";
    return text;
}

void BM_AnalyzePoem(benchmark::State& state) {
    const std::u32string text = text_of_lines(static_cast<int>(state.range(0)));
    SpellingAnalyzer analyzer;
    std::size_t highlights = 0;
    for (auto _ : state) {
        AnalysisResult r = analyze_poem(text, analyzer, {});
        highlights = r.remarks.size();
        benchmark::DoNotOptimize(r);
    }
    state.counters["lines"] = static_cast<double>(split_lines(text).size());
    state.counters["highlights"] = static_cast<double>(highlights);
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(split_lines(text).size()));
}
BENCHMARK(BM_AnalyzePoem)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
