// Help while writing: a rhyme query over all forms once the index exists
// (≤ 20 ms), the index built (≤ 150 ms, ≤ 40 MB), a synonym query with the
// scansion of every synonym in a line (≤ 30 ms) and the thesaurus loaded
// (≤ 100 ms).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "verse/stress_lexicon.h"
#include "spelling/hunspell/hunspell_word_forms.h"
#include "writing/rhymes.h"
#include "writing/synonyms.h"
#include "writing/thesaurus.h"
#include "writing/yo.h"

namespace {

using namespace tarvelin;
using namespace tarvelin::writing;

const verse::StressLexicon& lexicon() {
    static const verse::StressLexicon l = verse::StressLexicon::load(TARVELIN_STRESS_LEXICON);
    return l;
}

const WordFrequencies& frequencies() {
    static const WordFrequencies f = WordFrequencies::load(TARVELIN_WORD_FREQUENCIES);
    return f;
}

const std::u32string kPoem =
    U"Я помню чудное мгновенье:\nПередо мной явилась ты,\nКак мимолетное виденье,\nКак гений чистой красоты.\n";

void BM_RhymeIndexBuild(benchmark::State& state) {
    lexicon();
    std::size_t bytes = 0, size = 0;
    for (auto _ : state) {
        RhymeIndex index(lexicon(), &frequencies());
        bytes = index.memory();
        size = index.size();
        benchmark::DoNotOptimize(index);
    }
    state.counters["MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    state.counters["entries"] = static_cast<double>(size);
}
BENCHMARK(BM_RhymeIndexBuild)->Unit(benchmark::kMillisecond);

// Every reading of a word with a long list and the usual limit of 50, and
// all rhymes of a masculine and of a feminine ending.
void BM_RhymeQuery(benchmark::State& state) {
    static const RhymeIndex index(lexicon(), &frequencies());
    const char32_t* words[] = {U"любовь", U"замок", U"мгновенье", U"читать", U"луна", U"дорогой"};
    const std::u32string word = words[state.range(0)];
    RhymeFilter filter;
    filter.limit = state.range(1) != 0 ? 50 : 0;
    std::size_t found = 0;
    for (auto _ : state) {
        const auto readings = index.rhymes(word, filter);
        found = 0;
        for (const RhymeReading& r : *readings) found += r.rhymes.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["rhymes"] = static_cast<double>(found);
}
BENCHMARK(BM_RhymeQuery)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void BM_ThesaurusLoad(benchmark::State& state) {
    for (auto _ : state) {
        std::unique_ptr<Thesaurus> t = Thesaurus::open_russian();
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(BM_ThesaurusLoad)->Unit(benchmark::kMillisecond);

// The synonyms of a word of a line, each put into the line and scanned.
void BM_SynonymQueryInLine(benchmark::State& state) {
    static const std::unique_ptr<Thesaurus> thesaurus = Thesaurus::open_russian();
    static const std::unique_ptr<WordForms> forms = russian_word_forms();
    const char32_t* words[] = {U"чудное", U"мгновенье", U"чистой"};
    const int lines[] = {1, 1, 4};
    const std::u32string word = words[state.range(0)];
    std::string error;
    const std::optional<FitLine> line = prepare_fit_line(kPoem, lines[state.range(0)], word, lexicon(), error);
    std::size_t count = 0;
    for (auto _ : state) {
        const SynonymResult r = find_synonyms(word, *thesaurus, forms.get(), lexicon(), &*line);
        count = r.synonyms.size();
        benchmark::DoNotOptimize(count);
    }
    state.counters["synonyms"] = static_cast<double>(count);
}
BENCHMARK(BM_SynonymQueryInLine)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_YoPoem(benchmark::State& state) {
    lexicon();
    for (auto _ : state) {
        YoResult r = place_yo(kPoem, lexicon());
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_YoPoem)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
