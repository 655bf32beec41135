// The Hunspell fallback: what one suggestion costs, a first check of a poem
// with a hundred distinct unknown words on one worker and on all of them,
// and the same check again, answered from the suggestion cache.
#include <benchmark/benchmark.h>

#include <hunspell/hunspell.hxx>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "spelling/hunspell/hunspell_checker.h"
#include "analysis/spelling.h"
#include "analysis/text_stats.h"
#include "text/utf8.h"

namespace {

using namespace tarvelin;

HunspellDictionary russian_dictionary() {
    const auto dictionary = find_hunspell_dictionary(HUNSPELL_RUSSIAN_DICTIONARY, default_hunspell_dirs());
    if (!dictionary) throw std::runtime_error("ru_RU is not installed (hunspell-ru)");
    return *dictionary;
}

// Test poems with every word of five letters or more garbled by swapping its
// second and fourth letters: more than a hundred distinct unknown words, of
// which a check takes the first hundred.
std::u32string misspelled_poems() {
    std::u32string text;
    for (int number = 201; number <= 215; ++number) {
        std::ifstream in(std::string(TARVELIN_POEMS_DIR) + "/" + std::to_string(number) + ".txt", std::ios::binary);
        std::u32string poem =
            from_utf8(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
        for (const WordRun& run : russian_word_runs(poem))
            if (run.end - run.start >= 5) std::swap(poem[run.start + 1], poem[run.start + 3]);
        text += poem + U"\n\n";
    }
    return text;
}

std::size_t all_workers() { return std::max(1u, std::thread::hardware_concurrency()); }

void BM_HunspellSuggestOneWord(benchmark::State& state) {
    const HunspellDictionary d = russian_dictionary();
    Hunspell hunspell(d.aff.c_str(), d.dic.c_str());
    const std::string words[] = {"руусском", "превет", "карова", "малако", "сабака", "тишена", "свекта", "зорька"};
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(hunspell.suggest(words[i++ % std::size(words)]));
}
BENCHMARK(BM_HunspellSuggestOneWord)->Unit(benchmark::kMillisecond);

// A first check: a fresh checker (loaded outside the timing) with an empty
// cache; the further workers' dictionaries load inside it, as they would.
void BM_FirstCheck(benchmark::State& state) {
    const HunspellDictionary d = russian_dictionary();
    const std::u32string text = misspelled_poems();
    const std::size_t workers = state.range(0) == 0 ? all_workers() : static_cast<std::size_t>(state.range(0));
    std::size_t issues = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SpellingAnalyzer analyzer({}, [&] { return std::make_unique<HunspellChecker>(d); });
        analyzer.set_suggestion_workers(workers);
        state.ResumeTiming();
        issues = analyzer.analyze(text, {}).issues.size();
    }
    state.counters["issues"] = static_cast<double>(issues);
    state.counters["workers"] = static_cast<double>(workers);
}
// workers:0 stands for as many as the machine has cores.
BENCHMARK(BM_FirstCheck)->ArgName("workers")->Arg(1)->Arg(0)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same two first checks in turns, one worker then all of them, each pair
// a moment apart: the ratio of their sums is the figure, so that a slower
// minute of a shared machine weighs on both sides alike.
void BM_FirstCheckInTurns(benchmark::State& state) {
    const HunspellDictionary d = russian_dictionary();
    const std::u32string text = misspelled_poems();
    double one_worker = 0;
    double every_worker = 0;
    for (auto _ : state) {
        double pair = 0;
        for (const std::size_t workers : {std::size_t{1}, all_workers()}) {
            SpellingAnalyzer analyzer({}, [&] { return std::make_unique<HunspellChecker>(d); });
            analyzer.set_suggestion_workers(workers);
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(analyzer.analyze(text, {}));
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            (workers == 1 ? one_worker : every_worker) += seconds;
            pair += seconds;
        }
        state.SetIterationTime(pair);
    }
    state.counters["one_worker_ms"] = 1000 * one_worker / static_cast<double>(state.iterations());
    state.counters["all_workers_ms"] = 1000 * every_worker / static_cast<double>(state.iterations());
    state.counters["all_over_one"] = every_worker / one_worker;
    state.counters["workers"] = static_cast<double>(all_workers());
}
BENCHMARK(BM_FirstCheckInTurns)->Iterations(2)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_SecondCheck(benchmark::State& state) {
    const HunspellDictionary d = russian_dictionary();
    const std::u32string text = misspelled_poems();
    SpellingAnalyzer analyzer({}, [&] { return std::make_unique<HunspellChecker>(d); });
    std::size_t issues = analyzer.analyze(text, {}).issues.size();
    for (auto _ : state) issues = analyzer.analyze(text, {}).issues.size();
    state.counters["issues"] = static_cast<double>(issues);
}
BENCHMARK(BM_SecondCheck)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
