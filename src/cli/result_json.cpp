/*
 * Writes one analysis as a single JSON object through JsonStreamWriter, member by member. Only one
 * line, stanza, issue or remark at a time is built as an ordered_json tree. Small helpers turn
 * UTF-32 strings, optional values and text positions into Json values. The poem's text is streamed
 * in pieces, and the report and the optional verse analysis are added at the end by their own
 * writers. The member order is fixed by the order of calls in write_result_json.
 */
#include "cli/result_json.h"

#include <nlohmann/json.hpp>

#include "report/json_stream.h"
#include "report/report_json.h"
#include "text/utf8.h"
#include "verse/verse_report.h"

namespace tarvelin {

namespace {

using Json = nlohmann::ordered_json;

Json str(const std::u32string& s) { return to_utf8(s); }

template <typename T>
Json optional_value(const std::optional<T>& v) {
    // An absent value becomes JSON null; a UTF-32 string is converted so that every text in the
    // output is UTF-8.
    if (!v) return nullptr;
    if constexpr (std::is_same_v<T, std::u32string>)
        return to_utf8(*v);
    else
        return *v;
}

// A place as its key ("3.5", "3.end"), null when absent.
Json optional_key(const std::optional<TextPosition>& position) {
    if (!position) return nullptr;
    return to_utf8(position->key());
}

Json strings(const std::vector<std::u32string>& list) {
    Json out = Json::array();
    for (const auto& s : list) out.push_back(to_utf8(s));
    return out;
}


// verse::verse_to_json's bytes, one line of the poem at a time: the whole
// tree of a long poem's verse took several times the text's memory.
void write_verse_json(JsonStreamWriter& out, const verse::VerseAnalysis& a) {
    out.begin_object();
    const Json head = verse::verse_head_to_json(a);
    // The head's members are copied one by one into the open object, so its keys come first and
    // lines, stanzas and rhymes follow in the same object.
    for (const auto& [name, value] : head.items()) out.member(name, value);
    out.key("lines");
    out.begin_array();
    // Each line is converted and written before the next one is built, so memory holds one line's
    // tree rather than the whole array.
    for (const verse::VerseLine& l : a.lines) out.value(verse::verse_line_to_json(l));
    out.end_array();
    out.key("stanzas");
    out.begin_array();
    for (const verse::VerseStanza& s : a.stanzas) out.value(verse::verse_stanza_to_json(s));
    out.end_array();
    out.key("rhymes");
    out.begin_array();
    for (const verse::RhymePair& r : a.rhymes) out.value(verse::rhyme_pair_to_json(r));
    out.end_array();
    out.end_object();
}

}  // namespace

void write_result_json(std::ostream& stream, const std::string& file, const AnalysisResult& r,
                       const std::optional<std::u32string>& startup_warning,
                       std::optional<const verse::VerseAnalysis*> verse) {
    JsonStreamWriter out(stream);
    out.begin_object();
    // A file name is bytes and need not be UTF-8 (a name from an old archive
    // in Windows-1251); JSON must be, so such bytes are shown as U+FFFD.
    out.member("file", to_utf8(from_utf8(file)));
    // The text goes out in pieces: a book-length text is not held a second
    // and third time as UTF-8 and as its escaped form.
    out.key("text");
    out.begin_string();
    // Pieces are cut in code points, not bytes. Each char32_t converts to UTF-8 on its own, so no
    // character is split between pieces. A 40,000-character text goes out in pieces starting at 0,
    // 16,384 and 32,768, the last one 7,232 long; an empty text writes no piece.
    constexpr std::size_t piece = 1 << 14;
    for (std::size_t from = 0; from < r.text.size(); from += piece)
        out.string_piece(to_utf8(std::u32string_view(r.text).substr(from, piece)));
    out.end_string();
    out.member("total_lines", r.total_lines);
    out.member("total_words", r.total_words);
    out.member("total_syllables", r.total_syllables);
    out.member("average_syllables", r.average_syllables);

    out.key("lines");
    out.begin_array();
    for (const LineAnalysis& l : r.lines) {
        // Keys come out in the order they are assigned below because Json is ordered_json, which
        // keeps insertion order.
        Json o;
        o["number"] = l.number;
        o["text"] = str(l.text);
        o["words"] = l.words;
        o["syllables"] = l.syllables;
        o["deviation"] = l.deviation;
        o["comment"] = str(l.comment);
        out.value(o);
    }
    out.end_array();
    out.member("long_lines", r.long_lines);
    out.member("short_lines", r.short_lines);

    out.key("stanzas");
    out.begin_array();
    for (const StanzaAnalysis& s : r.stanzas) {
        Json o;
        o["number"] = s.number;
        o["line_numbers"] = s.line_numbers;
        o["average_syllables"] = s.average_syllables;
        o["min_syllables"] = s.min_syllables;
        o["max_syllables"] = s.max_syllables;
        o["comment"] = str(s.comment);
        out.value(o);
    }
    out.end_array();
    out.member("repeated_words", strings(r.repeated_words));

    out.key("spelling_issues");
    out.begin_array();
    for (const SpellingIssue& i : r.spelling_issues) {
        Json o;
        o["word"] = str(i.word);
        o["message"] = str(i.message);
        o["suggestions"] = strings(i.suggestions);
        o["source"] = str(i.source);
        o["line_number"] = optional_value(i.line_number);
        o["start"] = optional_key(i.start);
        o["end"] = optional_key(i.end);
        out.value(o);
    }
    out.end_array();

    out.key("style_warnings");
    out.begin_array();
    for (const StyleWarning& w : r.style_warnings) {
        Json o;
        o["line_number"] = optional_value(w.line_number);
        o["fragment"] = str(w.fragment);
        o["message"] = str(w.message);
        o["severity"] = to_utf8(style_warning_key(w.severity));
        out.value(o);
    }
    out.end_array();

    out.key("technical_warnings");
    out.begin_array();
    if (startup_warning) out.value(str(*startup_warning));
    for (const std::u32string& w : r.technical_warnings) out.value(str(w));
    out.end_array();

    Json status = Json::object();
    for (const auto& [name, text] : r.checker_status) status[to_utf8(name)] = to_utf8(text);
    out.member("checker_status", status);
    out.member("editorial_commentary", str(r.editorial_commentary));

    out.key("highlights");
    out.begin_array();
    // The array is named "highlights" but is filled from r.remarks. Its start and end are written
    // as position keys, not as numbers.
    for (const Remark& remark : r.remarks) {
        Json o;
        o["id"] = str(remark.id);
        o["category"] = to_utf8(key(remark.category));
        o["severity"] = to_utf8(key(remark.severity));
        o["line_number"] = remark.line_number;
        o["start"] = str(remark.start.key());
        o["end"] = str(remark.end.key());
        o["title"] = str(remark.title);
        o["message"] = str(remark.message);
        o["fragment"] = str(remark.fragment);
        out.value(o);
    }
    out.end_array();
    out.key("report");
    write_report_json(out, r);
    // Three cases: no optional means no "verse" member at all, an optional holding a null pointer
    // writes "verse": null, and anything else writes the full verse object.
    if (verse) {
        out.key("verse");
        if (*verse)
            write_verse_json(out, **verse);
        else
            out.value(nullptr);
    }
    out.end_object();
}

}  // namespace tarvelin
