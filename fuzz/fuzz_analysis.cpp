// The whole analysis and every report builder on arbitrary bytes, decoded as
// tarvelin-check decodes a file. A crash, an escaping exception or a broken
// invariant (a position outside the text, a fragment that is not the text its
// positions name, two remarks with one id) aborts the run.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "spelling/languagetool/languagetool_reply.h"
#include "analysis/pipeline.h"
#include "analysis/records.h"
#include "analysis/spelling.h"
#include "report/explanations.h"
#include "report/maps.h"
#include "report/report_json.h"
#include "report/summary_view.h"
#include "text/lines.h"
#include "text/utf8.h"

namespace {

using namespace tarvelin;

[[noreturn]] void broken(const char* what, const Remark& h) {
    std::fprintf(stderr, "invariant broken: %s (id %s, %s..%s, line %d)\n", what, to_utf8(h.id).c_str(),
                 to_utf8(h.start.key()).c_str(), to_utf8(h.end.key()).c_str(), h.line_number);
    std::abort();
}

// A stand-in LanguageTool whose reply is made from the fuzzed bytes and read
// by the real reply reader, so that the placement of spelling remarks is
// fuzzed too (offsets and lengths out of range included).
class BytesLanguageTool : public LanguageToolChecker {
public:
    explicit BytesLanguageTool(std::string_view seed) : seed_(seed) {}
    std::vector<LanguageToolMatch> check(const std::u32string& text) override {
        std::string body = R"({"matches":[)";
        for (std::size_t i = 0; i + 2 < seed_.size() && i < 60; i += 3) {
            const int a = static_cast<unsigned char>(seed_[i]), b = static_cast<unsigned char>(seed_[i + 1]);
            if (i) body += ',';
            body += '{';
            if (a % 5 != 0) body += R"("offset":)" + std::to_string(a * 7 % (static_cast<int>(text.size()) + 9) - 3) + ',';
            if (b % 3 == 0) body += R"("errorLength":)" + std::to_string(b % 17) + ',';
            else if (b % 3 == 1) body += R"("length":)" + std::to_string(b - 100) + ',';
            if (a % 2 != 0) body += R"("replacements":[{"value":"кот"},{"value":""}],)";
            if (a % 11 == 0) body += R"("matchedText":"слово",)";
            body += R"("message":"сообщение"})";
        }
        body += "]}";
        return read_languagetool_reply(body, text);
    }

private:
    std::string seed_;
};

std::optional<std::size_t> column_of(const TextPosition& position, int line_number) {
    if (position.line != line_number) return std::nullopt;
    return position.column;
}

void check_highlights(const AnalysisResult& result) {
    const std::vector<std::u32string_view> lines = split_lines(result.text);
    std::set<std::u32string> ids;
    for (const Remark& h : result.remarks) {
        if (!ids.insert(h.id).second) broken("duplicate id", h);
        if (h.line_number < 1 || static_cast<std::size_t>(h.line_number) > lines.size()) broken("line outside", h);
        const std::u32string_view line = lines[static_cast<std::size_t>(h.line_number - 1)];
        // Columns count code points of the remark's own line; as in the window,
        // a column past the end of the line names the line's end.
        const std::optional<std::size_t> start = column_of(h.start, h.line_number);
        if (!start) broken("start not on the remark's line", h);
        std::u32string named;
        if (h.end == TextPosition::line_end(h.line_number)) {
            named = strip(line);
        } else {
            const std::optional<std::size_t> end = column_of(h.end, h.line_number);
            if (!end) broken("end not on the remark's line", h);
            const std::size_t from = std::min(*start, line.size()), to = std::min(*end, line.size());
            if (from < to) named = strip(line.substr(from, to - from));
        }
        if (named != h.fragment) broken("fragment is not the text its positions name", h);
    }
}

void run(std::string_view bytes) {
    // As the command line: strict UTF-8, no NUL, trailing whitespace dropped, blank refused.
    const std::optional<std::u32string> decoded = decode_utf8(bytes);
    if (!decoded || bytes.find('\0') != std::string_view::npos) return;
    std::u32string text = *decoded;
    while (!text.empty() && is_strip_space(text.back())) text.pop_back();
    if (is_blank(text)) return;

    const std::string seed(bytes.substr(0, std::min<std::size_t>(bytes.size(), 60)));
    SpellingAnalyzer analyzer([seed] { return std::make_unique<BytesLanguageTool>(seed); }, {});
    const AnalysisResult result = analyze_poem(text, analyzer, WordSet{U"кот"});
    check_highlights(result);

    (void)rhythm_map_text(result);
    (void)style_map_text(result);
    (void)build_report_json(result).dump();
    const VisualSummary summary = build_visual_summary(result);
    (void)format_metrics_block(result, summary);
    (void)format_distribution_bars(summary);
    for (const auto& row : category_table_rows(summary)) (void)cells(row);
    for (const auto& row : top_line_rows(result, summary)) (void)cells(row);
    for (const auto& row : technical_table_rows(result)) (void)cells(row);
    for (int line = 0; line <= result.total_lines + 1; ++line) (void)line_details_text(line, result.remarks);
    (void)line_details_text(std::nullopt, result.remarks);
    for (const Remark& h : result.remarks) {
        (void)cells(issue_table_row(h));
        (void)issue_details_text(h, U"принято");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        run(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (...) {
        std::fprintf(stderr, "an exception escaped the analysis\n");
        std::abort();
    }
    return 0;
}
