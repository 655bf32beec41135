/*
 * Renders a verse analysis in two forms: ordered JSON, whose keys keep insertion order, and a
 * plain-text table. verse_to_json builds the head and then the lines, stanzas and rhymes arrays
 * from the per-part functions, which a streaming writer can also call one by one. write_verse_text
 * hands the caller one table row at a time, then the summary from verse_summary, then one piece
 * per metre break. verse_text joins those pieces into a single string.
 */
#include "verse/verse_report.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include <nlohmann/json.hpp>

#include "analysis/text_stats.h"
#include "text/combining.h"

namespace tarvelin::verse {

namespace {

using Json = nlohmann::ordered_json;

// Copies the column indices into a JSON array of numbers, in their given order.
Json columns(const std::vector<std::size_t>& list) {
    Json out = Json::array();
    for (std::size_t c : list) out.push_back(c);
    return out;
}

// An absent rhyme letter becomes JSON null; a present one becomes a one-character UTF-8 string.
Json letter(const std::optional<char32_t>& c) {
    if (!c) return nullptr;
    return to_utf8(std::u32string(1, *c));
}

std::u32string number(long long n) { return number_text(n); }

// A stanza's scheme with its letters renamed from a in order (CdCd -> AbAb).
std::u32string normalised(const std::u32string& scheme) {
    std::map<char32_t, char32_t> names;
    std::u32string out;
    for (char32_t c : scheme) {
        if (c == U'-') {
            out.push_back(c);
            continue;
        }
        // Only Latin A–Z are folded to lower case, so any other character is treated as already
        // lower case.
        const char32_t low = c >= U'A' && c <= U'Z' ? c + 32 : c;
        auto it = names.find(low);
        // A letter not seen before is named by how many distinct letters came before it: in CdCd,
        // c becomes a and d becomes b.
        if (it == names.end()) it = names.emplace(low, static_cast<char32_t>(U'a' + names.size())).first;
        // The input's case is kept, so C yields A and d yields b, giving AbAb.
        out.push_back(c == low ? it->second : it->second - 32);
    }
    return out;
}

// The line with U+0301 after each stressed vowel. The stresses are marked
// through a table of the line's columns: looking each column up in the list
// was quadratic on a line of a whole book.
std::u32string marked(const VerseLine& line) {
    // Builds a per-column flag table; stress columns past the end of the text are ignored.
    std::vector<bool> stressed(line.text.size(), false);
    for (std::size_t c : line.scan.stresses)
        if (c < stressed.size()) stressed[c] = true;
    std::u32string out;
    out.reserve(line.text.size() + line.scan.stresses.size());
    for (std::size_t i = 0; i < line.text.size(); ++i) {
        out.push_back(line.text[i]);
        // An acute already written after this character is not doubled, and ё is never given one.
        const bool already = i + 1 < line.text.size() && line.text[i + 1] == kCombiningAcute;
        if (stressed[i] && !already && line.text[i] != U'ё' && line.text[i] != U'Ё') out.push_back(kCombiningAcute);
    }
    return strip(out);
}

std::size_t width(const std::u32string& s) {
    // Counts display width as characters other than the combining acute, which takes no column of
    // its own.
    return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char32_t c) { return c != kCombiningAcute; }));
}

}  // namespace

Json verse_head_to_json(const VerseAnalysis& a) {
    Json j;
    // Metre::none is written as null rather than as an identifier.
    j["metre"] = a.metre == Metre::none ? Json(nullptr) : Json(std::string(metre_id(a.metre)));
    j["name"] = a.name.empty() ? Json(nullptr) : Json(to_utf8(a.name));
    // With no feet the value is null, with one foot a bare number, and otherwise an array.
    if (a.feet.empty())
        j["feet"] = nullptr;
    else if (a.feet.size() == 1)
        j["feet"] = a.feet[0];
    else
        j["feet"] = a.feet;
    j["fit"] = a.fit;
    return j;
}

Json verse_line_to_json(const VerseLine& l) {
    Json o;
    o["number"] = l.number;
    o["stresses"] = columns(l.scan.stresses);
    o["guessed"] = columns(l.scan.guessed);
    o["scheme"] = to_utf8(l.scan.scheme);
    o["feet"] = l.scan.feet ? Json(*l.scan.feet) : Json(nullptr);
    o["ending"] = std::string(ending_id(l.scan.ending));
    o["rhyme"] = letter(l.rhyme);
    o["fits"] = l.fits;
    Json breaks = Json::array();
    for (const MetreBreak& b : l.scan.breaks) {
        Json x;
        x["column"] = b.column;
        x["kind"] = std::string(break_id(b.kind));
        breaks.push_back(std::move(x));
    }
    o["breaks"] = std::move(breaks);
    return o;
}

Json verse_stanza_to_json(const VerseStanza& s) {
    Json o;
    o["number"] = s.number;
    o["line_numbers"] = s.line_numbers;
    o["rhyme_scheme"] = to_utf8(s.rhyme_scheme);
    return o;
}

Json rhyme_pair_to_json(const RhymePair& r) {
    Json o;
    // The two rhyming line numbers are written as a two-element array, first then second.
    o["lines"] = Json::array({r.first, r.second});
    o["quality"] = std::string(quality_id(r.quality));
    return o;
}

Json verse_to_json(const VerseAnalysis& a) {
    Json j = verse_head_to_json(a);
    Json lines = Json::array();
    for (const VerseLine& l : a.lines) lines.push_back(verse_line_to_json(l));
    j["lines"] = std::move(lines);
    Json stanzas = Json::array();
    for (const VerseStanza& s : a.stanzas) stanzas.push_back(verse_stanza_to_json(s));
    j["stanzas"] = std::move(stanzas);
    Json rhymes = Json::array();
    for (const RhymePair& r : a.rhymes) rhymes.push_back(rhyme_pair_to_json(r));
    j["rhymes"] = std::move(rhymes);
    return j;
}

std::u32string verse_summary(const VerseAnalysis& a) {
    // Without a metre only this fixed message is returned, with no scheme or fit.
    if (a.metre == Metre::none) return U"Стих не определён: меньше двух строк стиха";
    std::u32string out = a.name;
    // The most frequent stanza scheme; of equals, the one met first.
    std::vector<std::pair<std::u32string, int>> schemes;
    bool any_rhyme = false;
    for (const VerseStanza& s : a.stanzas) {
        const std::u32string scheme = normalised(s.rhyme_scheme);
        const auto it = std::find_if(schemes.begin(), schemes.end(), [&](const auto& x) { return x.first == scheme; });
        if (it == schemes.end())
            schemes.emplace_back(scheme, 1);
        else
            ++it->second;
        // A stanza whose scheme is all '-' has no rhyme; one real letter in any stanza is enough
        // to report a scheme.
        any_rhyme = any_rhyme || s.rhyme_scheme.find_first_not_of(U'-') != std::u32string::npos;
    }
    out += U" · ";
    if (!any_rhyme) {
        out += U"без рифмы";
    } else {
        // The comparison is strict, so of equally frequent schemes the one met first wins.
        const auto best = std::max_element(schemes.begin(), schemes.end(),
                                           [](const auto& x, const auto& y) { return x.second < y.second; });
        // The scheme is named only if it covers at least half the stanzas: 2 of 4 passes (4 >= 4),
        // but 2 of 5 reads as mixed (4 < 5).
        out += 2 * best->second >= static_cast<int>(a.stanzas.size()) ? U"рифмовка " + best->first
                                                                      : std::u32string(U"рифмовка смешанная");
    }
    // Free verse gets no share of lines in metre; otherwise fit is rounded to a whole percent,
    // e.g. 0.923 gives 92.
    if (a.metre != Metre::free)
        out += U" · в метре " + number(std::llround(a.fit * 100.0)) + U" % строк";
    return out;
}

void write_verse_text(const VerseAnalysis& a, const std::function<void(std::u32string_view)>& write) {
    // The widths first, without the marked lines: a long poem's lines are
    // marked and written one at a time, never held together.
    std::size_t widest = 0;
    std::size_t widest_scheme = 0;
    for (const VerseLine& l : a.lines) {
        const std::u32string_view shown = strip_view(l.text);
        widest = std::max(widest, static_cast<std::size_t>(std::count_if(
                                      shown.begin(), shown.end(), [](char32_t c) { return c != kCombiningAcute; })));
        widest_scheme = std::max(widest_scheme, l.scan.scheme.size());
    }
    std::u32string out;
    for (std::size_t i = 0; i < a.lines.size(); ++i) {
        const VerseLine& l = a.lines[i];
        out.clear();
        // A jump in line numbers between neighbouring rows is shown as a blank line.
        if (i > 0 && a.lines[i - 1].number + 1 < l.number) out += U"\n";
        const std::u32string text = marked(l);
        // Pads each marked line to the widest line plus two spaces, so the scheme column lines up.
        out += text + std::u32string(widest - width(text) + 2, U' ');
        out += l.scan.scheme + std::u32string(widest_scheme - l.scan.scheme.size() + 2, U' ');
        // An en dash stands for an unknown foot count here, and for a missing rhyme letter below.
        out += l.scan.feet ? number(*l.scan.feet) : U"–";
        out += U"  ";
        out += l.rhyme ? std::u32string(1, *l.rhyme) : U"–";
        out += U"\n";
        write(out);
    }
    out.clear();
    // The blank line before the summary is added only when there were table rows.
    if (!a.lines.empty()) out += U"\n";
    out += verse_summary(a);
    write(out);
    bool any_break = false;
    for (const VerseLine& l : a.lines)
        for (const MetreBreak& b : l.scan.breaks) {
            out.clear();
            // The heading is put in front of the first break only, so it appears once or not at
            // all.
            if (!any_break) out += U"\nСбои метра:";
            any_break = true;
            // Columns are stored 0-based but printed 1-based.
            out += U"\n  строка " + number(l.number) + U", столбец " + number(static_cast<long long>(b.column) + 1) +
                   U": " +
                   (b.kind == BreakKind::stress_on_weak ? U"ударение на слабом месте"
                                                        : U"нет ударения на сильном месте") +
                   U" («" + std::u32string(1, l.text[b.column]) + U"» в «";
            // Widens from the break's column in both directions over Russian letters, acutes and
            // hyphens, to quote the whole word around it.
            std::size_t s = b.column, e = b.column;
            auto letter_at = [&](std::size_t k) { return is_russian_letter(l.text[k]) || l.text[k] == kCombiningAcute || l.text[k] == U'-'; };
            while (s > 0 && letter_at(s - 1)) --s;
            while (e < l.text.size() && letter_at(e)) ++e;
            out += l.text.substr(s, e - s) + U"»)";
            write(out);
        }
}

std::u32string verse_text(const VerseAnalysis& a) {
    std::u32string out;
    // Appends every piece that write_verse_text produces, in order, so the result matches the
    // streamed output exactly.
    write_verse_text(a, [&out](std::u32string_view piece) { out += piece; });
    return out;
}

}  // namespace tarvelin::verse
