// The Hunspell fallback: what one suggestion costs, and what the suggestion
// cache saves when the same poem is analysed again.
#include <benchmark/benchmark.h>

#include <hunspell/hunspell.hxx>

#include <fstream>
#include <iterator>
#include <string>

#include "analysis/hunspell_checker.h"
#include "analysis/spelling.h"

namespace {

using namespace tarvelin;

HunspellDictionary russian_dictionary() {
    const auto dictionary = find_hunspell_dictionary(HUNSPELL_RUSSIAN_DICTIONARY, default_hunspell_dirs());
    if (!dictionary) throw std::runtime_error("ru_RU is not installed (hunspell-ru)");
    return *dictionary;
}

// A test poem with every word of five letters or more garbled by swapping
// its second and fourth letters.
std::u32string misspelled_poem() {
    std::ifstream in(std::string(TARVELIN_POEMS_DIR) + "/201.txt", std::ios::binary);
    std::u32string poem = from_utf8(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    for (const WordRun& run : russian_word_runs(poem))
        if (run.end - run.start >= 5) std::swap(poem[run.start + 1], poem[run.start + 3]);
    return poem;
}

void BM_HunspellSuggestOneWord(benchmark::State& state) {
    const HunspellDictionary d = russian_dictionary();
    Hunspell hunspell(d.aff.c_str(), d.dic.c_str());
    const std::string words[] = {"руусском", "превет", "карова", "малако", "сабака", "тишена", "свекта", "зорька"};
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(hunspell.suggest(words[i++ % std::size(words)]));
}
BENCHMARK(BM_HunspellSuggestOneWord)->Unit(benchmark::kMillisecond);

void BM_FallbackFirstAnalysis(benchmark::State& state) {
    const HunspellDictionary d = russian_dictionary();
    const std::u32string poem = misspelled_poem();
    std::size_t issues = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh checker, loaded outside the timing: its cache is empty.
        SpellingAnalyzer analyzer({}, [&] { return std::make_unique<HunspellChecker>(d); });
        state.ResumeTiming();
        issues = analyzer.analyze(poem, {}).first.size();
    }
    state.counters["issues"] = static_cast<double>(issues);
}
BENCHMARK(BM_FallbackFirstAnalysis)->Unit(benchmark::kMillisecond);

void BM_FallbackRepeatedAnalysis(benchmark::State& state) {
    const HunspellDictionary d = russian_dictionary();
    const std::u32string poem = misspelled_poem();
    SpellingAnalyzer analyzer({}, [&] { return std::make_unique<HunspellChecker>(d); });
    std::size_t issues = analyzer.analyze(poem, {}).first.size();
    for (auto _ : state) issues = analyzer.analyze(poem, {}).first.size();
    state.counters["issues"] = static_cast<double>(issues);
}
BENCHMARK(BM_FallbackRepeatedAnalysis)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
