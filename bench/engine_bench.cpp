// The engine, the report builders and the LanguageTool path on long texts:
// the time per line must stay flat as the text grows tenfold (scripts/bench
// prints the 10×/1× ratios).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "analysis/pipeline.h"
#include "spelling/spelling_backends.h"
#include "analysis/text_stats.h"
#include "bench_texts.h"
#include "fake_languagetool_server.h"
#include "report/report_json.h"

namespace {

using namespace tarvelin;
using namespace tarvelin::bench;

void set_line_counters(benchmark::State& state, const std::u32string& text) {
    const auto lines = static_cast<double>(split_lines(text).size());
    state.counters["lines"] = lines;
    state.counters["per_line_us"] = benchmark::Counter(lines, benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
}

// The whole analysis with spelling off.
void BM_Engine(benchmark::State& state) {
    const std::u32string text = large_copies(static_cast<int>(state.range(0)));
    SpellingAnalyzer analyzer;
    for (auto _ : state) {
        AnalysisResult r = analyze_poem(text, analyzer, {});
        benchmark::DoNotOptimize(r);
    }
    set_line_counters(state, text);
}
BENCHMARK(BM_Engine)->ArgName("copies")->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// Every report view of one result (summary, tables, maps, details), as
// --json writes them.
void BM_ReportBuilders(benchmark::State& state) {
    const std::u32string text = large_copies(static_cast<int>(state.range(0)));
    SpellingAnalyzer analyzer;
    const AnalysisResult result = analyze_poem(text, analyzer, {});
    NullBuffer null;
    std::ostream out(&null);
    for (auto _ : state) {
        JsonStreamWriter writer(out);
        write_report_json(writer, result);
    }
    set_line_counters(state, text);
    state.counters["highlights"] = static_cast<double>(result.remarks.size());
}
BENCHMARK(BM_ReportBuilders)->ArgName("copies")->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// UTF-8 at the edges on bench/data/large.txt: strict decoding as files are
// read, and encoding back.
std::string large_bytes() {
    std::ifstream in(TARVELIN_LARGE_POEM, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void BM_DecodeUtf8(benchmark::State& state) {
    const std::string bytes = large_bytes();
    for (auto _ : state) {
        std::optional<std::u32string> text = decode_utf8(bytes);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodeUtf8)->Unit(benchmark::kMillisecond);

void BM_EncodeUtf8(benchmark::State& state) {
    const std::string bytes = large_bytes();
    const std::u32string text = from_utf8(bytes);
    for (auto _ : state) {
        std::string encoded = to_utf8(text);
        benchmark::DoNotOptimize(encoded);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_EncodeUtf8)->Unit(benchmark::kMillisecond);

// The text with an emoji (two UTF-16 units) opening every seventh line, and a
// LanguageTool reply with `matches` matches spread over its words, offsets
// in UTF-16 units as LanguageTool counts them.
struct LanguageToolCase {
    std::u32string text;
    std::string reply;
};

LanguageToolCase languagetool_case(int copies, int matches) {
    LanguageToolCase c;
    int number = 0;
    const std::u32string plain = large_copies(copies);
    for (std::u32string_view line : split_lines(plain)) {
        if (number++ % 7 == 0) c.text += U"🙂 ";
        c.text += line;
        c.text += U'\n';
    }
    const std::vector<WordRun> words = russian_word_runs(c.text);
    nlohmann::json list = nlohmann::json::array();
    const std::size_t step = std::max<std::size_t>(1, words.size() / static_cast<std::size_t>(matches));
    std::size_t astral = 0;
    std::size_t counted_to = 0;
    for (std::size_t i = 0; i < words.size() && list.size() < static_cast<std::size_t>(matches); i += step) {
        for (; counted_to < words[i].start; ++counted_to) astral += c.text[counted_to] > 0xFFFF ? 1 : 0;
        const std::size_t length = words[i].end - words[i].start;
        const std::string word = to_utf8(std::u32string_view(c.text).substr(words[i].start, length));
        list.push_back({{"message", "Возможно, найдена орфографическая ошибка."},
                        {"replacements", nlohmann::json::array({{{"value", word + "а"}}, {{"value", word + "о"}}})},
                        {"offset", words[i].start + astral},
                        {"length", length},
                        {"context", {{"text", word}, {"offset", 0}, {"length", length}}},
                        {"rule", {{"id", "MORFOLOGIK_RULE_RU_RU"}}}});
    }
    c.reply = nlohmann::json{{"software", {{"name", "LanguageTool"}}}, {"matches", list}}.dump();
    return c;
}

// A check through LanguageTool on loopback: the request, the reply reader and
// the placing of every match in the text.
void BM_LanguageToolPath(benchmark::State& state) {
    const LanguageToolCase c = languagetool_case(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    testing::BackgroundServer server(testing::languagetool_handler({200, c.reply}));
    SpellingAnalyzer analyzer(make_languagetool_url_factory(server.url()), {});
    std::size_t issues = 0;
    for (auto _ : state) {
        auto [found, warnings] = analyzer.analyze(c.text, {});
        if (!warnings.empty()) state.SkipWithError(to_utf8(warnings.front()).c_str());
        issues = found.size();
    }
    set_line_counters(state, c.text);
    state.counters["issues"] = static_cast<double>(issues);
}
BENCHMARK(BM_LanguageToolPath)
    ->ArgNames({"copies", "matches"})
    ->Args({1, 500})
    ->Args({10, 5000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
