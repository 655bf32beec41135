#include "cli/result_json.h"

#include "report/report_json.h"

namespace tarvelin {

namespace {

using Json = nlohmann::ordered_json;

Json str(const std::u32string& s) { return to_utf8(s); }

template <typename T>
Json optional_value(const std::optional<T>& v) {
    if (!v) return nullptr;
    if constexpr (std::is_same_v<T, std::u32string>)
        return to_utf8(*v);
    else
        return *v;
}

Json strings(const std::vector<std::u32string>& list) {
    Json out = Json::array();
    for (const auto& s : list) out.push_back(to_utf8(s));
    return out;
}

Json line_numbers(const std::vector<LineAnalysis>& lines) {
    Json out = Json::array();
    for (const LineAnalysis& l : lines) out.push_back(l.number);
    return out;
}

}  // namespace

Json result_to_json(const std::string& file, const AnalysisResult& r) {
    Json j;
    j["file"] = file;
    j["text"] = str(r.text);
    j["total_lines"] = r.total_lines;
    j["total_words"] = r.total_words;
    j["total_syllables"] = r.total_syllables;
    j["average_syllables"] = r.average_syllables;

    Json lines = Json::array();
    for (const LineAnalysis& l : r.lines) {
        Json o;
        o["number"] = l.number;
        o["text"] = str(l.text);
        o["words"] = l.words;
        o["syllables"] = l.syllables;
        o["deviation"] = l.deviation;
        o["comment"] = str(l.comment);
        lines.push_back(std::move(o));
    }
    j["lines"] = std::move(lines);
    j["long_lines"] = line_numbers(r.long_lines);
    j["short_lines"] = line_numbers(r.short_lines);

    Json stanzas = Json::array();
    for (const StanzaAnalysis& s : r.stanzas) {
        Json o;
        o["number"] = s.number;
        o["line_numbers"] = s.line_numbers;
        o["average_syllables"] = s.average_syllables;
        o["min_syllables"] = s.min_syllables;
        o["max_syllables"] = s.max_syllables;
        o["comment"] = str(s.comment);
        stanzas.push_back(std::move(o));
    }
    j["stanzas"] = std::move(stanzas);
    j["repeated_words"] = strings(r.repeated_words);

    Json issues = Json::array();
    for (const SpellingIssue& i : r.spelling_issues) {
        Json o;
        o["word"] = str(i.word);
        o["message"] = str(i.message);
        o["suggestions"] = strings(i.suggestions);
        o["source"] = str(i.source);
        o["line_number"] = optional_value(i.line_number);
        o["start"] = optional_value(i.start);
        o["end"] = optional_value(i.end);
        issues.push_back(std::move(o));
    }
    j["spelling_issues"] = std::move(issues);

    Json warnings = Json::array();
    for (const StyleWarning& w : r.style_warnings) {
        Json o;
        o["line_number"] = optional_value(w.line_number);
        o["fragment"] = str(w.fragment);
        o["message"] = str(w.message);
        o["severity"] = str(w.severity);
        warnings.push_back(std::move(o));
    }
    j["style_warnings"] = std::move(warnings);
    j["technical_warnings"] = strings(r.technical_warnings);

    Json status = Json::object();
    for (const auto& [name, text] : r.checker_status) status[to_utf8(name)] = to_utf8(text);
    j["checker_status"] = std::move(status);
    j["editorial_commentary"] = str(r.editorial_commentary);

    Json highlights = Json::array();
    for (const Remark& h : r.remarks) {
        Json o;
        o["id"] = str(h.id);
        o["category"] = str(h.category);
        o["severity"] = str(h.severity);
        o["line_number"] = h.line_number;
        o["start"] = str(h.start);
        o["end"] = str(h.end);
        o["title"] = str(h.title);
        o["message"] = str(h.message);
        o["fragment"] = str(h.fragment);
        highlights.push_back(std::move(o));
    }
    j["highlights"] = std::move(highlights);
    j["report"] = build_report_json(r);
    return j;
}

}  // namespace tarvelin
