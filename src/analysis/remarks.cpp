/*
 * Turns one analysis result into the list of remarks that the views and the JSON output show.
 * build_remarks runs the builders in a fixed order (rhythm, repetition, spelling, punctuation,
 * style, editorial), each appending to one list. It then fills each remark's fragment from the
 * line it addresses and hashes its filed fields into an id. make takes each kind's category,
 * severity and title from KIND_SPECS. The same remark in the same text gets the same id on every
 * run, and remarks whose hashed fields coincide get numbered suffixes in list order.
 */
#include "analysis/remarks.h"

#include <algorithm>
#include <cmath>
#include <openssl/evp.h>
#include <unordered_map>

#include "analysis/rhythm.h"
#include "analysis/style_checks.h"
#include "analysis/text_stats.h"
#include "text/find_in_lines.h"
#include "text/lines.h"
#include "text/numbers.h"
#include "text/utf8.h"

namespace tarvelin {

namespace {

// What each kind of remark is called and how it is filed: the title is
// wording only, and nothing downstream reads it.
struct KindSpec {
    RemarkKind kind;
    Category category;
    Severity severity;
    std::u32string_view title;
};

// The metre kinds have no row here, so make leaves them Remark's default category, severity and an
// empty title.
constexpr KindSpec KIND_SPECS[] = {
    {RemarkKind::strong_deviation, Category::rhythm, Severity::strong, U"Сильное ритмическое отклонение"},
    {RemarkKind::medium_deviation, Category::rhythm, Severity::medium, U"Умеренное ритмическое отклонение"},
    {RemarkKind::abrupt_cut, Category::rhythm, Severity::strong, U"Резкий обрыв после длинной строки"},
    {RemarkKind::repeated_word, Category::repetition, Severity::medium, U"Повтор подряд"},
    {RemarkKind::possible_misspelling, Category::spelling, Severity::medium, U"Возможная орфографическая ошибка"},
    {RemarkKind::expressive_punctuation, Category::technical, Severity::medium, U"Сильная пунктуационная экспрессия"},
    {RemarkKind::dense_punctuation, Category::technical, Severity::weak, U"Плотная пунктуация"},
    {RemarkKind::long_words, Category::style, Severity::medium, U"Скопление длинных слов"},
    {RemarkKind::abstract_words, Category::style, Severity::medium, U"Тяжёлая абстрактная конструкция"},
    {RemarkKind::repeated_opening, Category::editorial, Severity::weak, U"Повтор начального слова"},
    {RemarkKind::abrupt_transition, Category::editorial, Severity::medium, U"Резкий монтажный переход"},
};

// Scans the whole table without stopping, so for a kind listed twice the last row wins. A kind
// with no row keeps Remark's defaults: technical, medium, no title.
Remark make(RemarkKind kind, int line, TextPosition start, TextPosition end, std::u32string message) {
    Remark remark;
    for (const KindSpec& row : KIND_SPECS) {
        if (row.kind != kind) continue;
        remark.category = row.category;
        remark.severity = row.severity;
        remark.title = row.title;
    }
    remark.kind = kind;
    remark.line_number = line;
    remark.start = start;
    remark.end = end;
    remark.message = std::move(message);
    return remark;
}

// A whole-line span runs from column 0 to the line-end marker, which extract_fragment reads as the
// whole stripped line.
Remark whole_line(RemarkKind kind, int line, std::u32string message) {
    return make(kind, line, TextPosition::at(line, 0), TextPosition::line_end(line), std::move(message));
}

// abrupt_cut_indexes gives indexes into result.lines; these are mapped to the lines' own numbers.
// Both the rhythm and the editorial builders use this, so each cut yields an abrupt_cut and an
// abrupt_transition remark.
std::vector<int> abrupt_cut_lines(const AnalysisResult& result) {
    std::vector<int> out;
    for (const std::size_t i : abrupt_cut_indexes(result)) out.push_back(result.lines[i].number);
    return out;
}

void build_rhythm_remarks(const AnalysisResult& result, std::vector<Remark>& out) {
    const std::vector<int> abrupt_lines = abrupt_cut_lines(result);
    for (const LineAnalysis& line : result.lines) {
        // The absolute deviation picks the case, while the message quotes the signed value. Strong
        // is tested first, so a line beyond STRONG_DEVIATION gets only the strong remark even when
        // it is also beyond MEDIUM_DEVIATION.
        const double a = std::fabs(line.deviation);
        if (a > STRONG_DEVIATION) {
            out.push_back(whole_line(RemarkKind::strong_deviation, line.number,
                                     U"Строка отличается от средней длины на " +
                                         format_one_decimal(line.deviation, true) +
                                         U" слога. Это может быть намеренным сбивом, но стоит проверить вслух."));
        } else if (a > MEDIUM_DEVIATION) {
            out.push_back(whole_line(RemarkKind::medium_deviation, line.number,
                                     U"Строка немного выбивается из средней длины. Проверьте, работает ли это как "
                                     U"интонационный сдвиг."));
        }
    }
    // Abrupt-cut remarks follow all deviation remarks rather than sitting among them by line.
    for (int number : abrupt_lines)
        out.push_back(whole_line(RemarkKind::abrupt_cut, number,
                                 U"После длинной строки идёт короткая. Это может работать как ударная пауза, но "
                                 U"требует проверки."));
}

// Flags each word that, once lowered, equals the word just before it on the same line: in "Да да"
// the second word's columns are marked. previous starts empty on each line, so no repeat is seen
// across a line break.
void build_repetition_remarks(const std::vector<std::u32string_view>& lines, std::vector<Remark>& out) {
    int number = 0;
    for (std::u32string_view line : lines) {
        ++number;
        const auto runs = word_runs(line);
        std::u32string previous;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            std::u32string word = to_lower(line.substr(runs[i].start, runs[i].end - runs[i].start));
            if (i > 0 && word == previous)
                out.push_back(make(RemarkKind::repeated_word, number, TextPosition::at(number, runs[i].start),
                                   TextPosition::at(number, runs[i].end),
                                   U"Слово повторяется подряд. Если это не анафора или намеренный приём, стоит "
                                   U"проверить."));
            // previous is replaced only after the comparison, so "да да да" flags the second and
            // the third word.
            previous = std::move(word);
        }
    }
}

// Joins the message with the suggestions text. When the message, after trailing spaces are
// trimmed, ends in ., !, ? or …, no second full stop is added: "Ошибка." gives "Ошибка. Варианты:
// …". Otherwise ". Варианты: " follows the message as it stands.
std::u32string spelling_message(const SpellingIssue& issue) {
    const std::u32string variants = suggestions_text(issue.suggestions);
    // LanguageTool's messages often end a sentence themselves: a second full
    // stop after theirs would read as a typo of ours.
    std::u32string_view message = issue.message;
    while (!message.empty() && is_strip_space(message.back())) message.remove_suffix(1);
    const bool ends_sentence =
        !message.empty() && std::u32string_view(U".!?…").find(message.back()) != std::u32string_view::npos;
    if (ends_sentence) return std::u32string(message) + U" Варианты: " + variants + U".";
    return issue.message + U". Варианты: " + variants + U".";
}

void build_spelling_remarks(const AnalysisResult& result, const std::vector<std::u32string_view>& lines,
                            std::vector<Remark>& out) {
    for (const SpellingIssue& issue : result.spelling_issues) {
        // The issue's own position is used only when line, start and end are all set. Otherwise
        // locate_fragment searches the lines for the word.
        const TextSpan pos = issue.line_number && issue.start && issue.end
                                 ? TextSpan{*issue.line_number, *issue.start, *issue.end}
                                 : locate_fragment(lines, issue.word);
        Remark& remark = out.emplace_back(make(RemarkKind::possible_misspelling, pos.line_number, pos.start, pos.end,
                                               spelling_message(issue)));
        // All suggestions are kept on the remark; only the message text is cut to
        // SUGGESTIONS_SHOWN.
        remark.suggestions = issue.suggestions;
    }
}

void build_punctuation_remarks(const std::vector<std::u32string_view>& lines, std::vector<Remark>& out) {
    int number = 0;
    for (std::u32string_view line : lines) {
        ++number;
        // Each run of expressive punctuation gets a remark of its own, spanning the run's columns.
        const auto runs = find_expressive_punctuation(line);
        for (const PunctuationRun& r : runs)
            out.push_back(make(RemarkKind::expressive_punctuation, number, TextPosition::at(number, r.start),
                               TextPosition::at(number, r.end),
                               U"Проверьте, не заменяет ли знак саму интонацию."));
        // Only the ASCII ! . ? are counted, so "…" adds nothing. "Ох. Ах. Эх. Ух." counts four.
        const auto marks = std::count_if(line.begin(), line.end(),
                                         [](char32_t c) { return c == U'!' || c == U'.' || c == U'?'; });
        // Dense punctuation is raised only for more than three marks and only when no expressive
        // run was flagged, so the same marks do not yield both remarks.
        if (marks > 3 && runs.empty())
            out.push_back(whole_line(RemarkKind::dense_punctuation, number,
                                     U"В строке много выразительных знаков. Проверьте, держится ли интонация без них."));
    }
}

// Reads each line's text from result.lines. A word longer than 12 code points is long. Two long
// words, or two abstract words, in one line raise a whole-line remark, and one line can get both.
void build_style_remarks(const AnalysisResult& result, std::vector<Remark>& out) {
    for (const LineAnalysis& line : result.lines) {
        const auto words = extract_russian_words(line.text);
        const auto long_words = std::count_if(words.begin(), words.end(), [](const auto& w) { return w.size() > 12; });
        const auto abstract_words = std::count_if(words.begin(), words.end(), [](const auto& w) { return is_abstract_word(w); });
        if (long_words >= 2)
            out.push_back(whole_line(RemarkKind::long_words, line.number,
                                     U"В строке несколько длинных слов. Это может создавать намеренную тяжесть, но "
                                     U"стоит проверить звучание."));
        if (abstract_words >= 2)
            out.push_back(whole_line(RemarkKind::abstract_words, line.number,
                                     U"В строке заметна абстрактная лексика. Проверьте, не теряется ли телесность "
                                     U"образа."));
    }
}

void build_editorial_remarks(const AnalysisResult& result, const std::vector<std::u32string_view>& lines,
                             std::vector<Remark>& out) {
    // Counts each stanza's lowered opening words and flags every line whose opening occurs at
    // least twice in the stanza, the first occurrence included: three lines opening with "И" give
    // three remarks.
    auto opening_repeats = [&](const std::vector<std::pair<int, std::u32string_view>>& stanza) {
        std::vector<std::u32string> openings;
        std::unordered_map<std::u32string, int> counts;
        for (const auto& [number, stripped] : stanza) {
            const auto runs = word_runs(stripped);
            std::u32string opening;
            if (!runs.empty()) opening = to_lower(stripped.substr(runs[0].start, runs[0].end - runs[0].start));
            if (!opening.empty()) ++counts[opening];
            openings.push_back(std::move(opening));
        }
        for (std::size_t i = 0; i < stanza.size(); ++i) {
            if (openings[i].empty() || counts[openings[i]] < 2) continue;
            const int number = stanza[i].first;
            // Words are cut again from the unstripped line, so the remark ends at the first word's
            // column in the author's own line, indentation counted. runs.front() exists because
            // the stripped line had a word.
            const auto runs = word_runs(lines[static_cast<std::size_t>(number - 1)]);
            out.push_back(make(RemarkKind::repeated_opening, number, TextPosition::at(number, 0),
                               TextPosition::at(number, runs.front().end),
                               U"Повтор может работать как анафора. Проверьте, является ли он намеренным."));
        }
    };
    // Stanzas as split_stanzas cuts them, one at a time and as views into the
    // lines: copying a long text's lines here would add to its peak memory.
    std::vector<std::pair<int, std::u32string_view>> stanza;
    // A line that is blank after stripping ends the current stanza. Leading blank lines and runs
    // of blank lines start none. Stanza entries carry 1-based line numbers.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::u32string_view stripped = strip_view(lines[i]);
        if (stripped.empty()) {
            if (!stanza.empty()) opening_repeats(stanza);
            stanza.clear();
        } else {
            stanza.emplace_back(static_cast<int>(i) + 1, stripped);
        }
    }
    // No blank line follows the last stanza, so it is flushed here.
    if (!stanza.empty()) opening_repeats(stanza);
    // The same lines as the abrupt_cut remarks, filed a second time as editorial.
    for (int number : abrupt_cut_lines(result))
        out.push_back(whole_line(RemarkKind::abrupt_transition, number,
                                 U"Короткая строка после длинной создаёт обрыв. Если нужен удар, приём можно "
                                 U"оставить."));
}

}  // namespace

// Gives at most SUGGESTIONS_SHOWN words separated by commas, or "вариантов нет" when the list is
// empty.
std::u32string suggestions_text(const std::vector<std::u32string>& suggestions) {
    std::u32string text;
    for (std::size_t i = 0; i < suggestions.size() && i < SUGGESTIONS_SHOWN; ++i) {
        if (i) text += U", ";
        text += suggestions[i];
    }
    return text.empty() ? std::u32string(U"вариантов нет") : text;
}

TextSpan locate_fragment(const std::vector<std::u32string_view>& lines, const std::u32string& fragment) {
    const std::u32string f = strip(fragment);
    if (!f.empty())
        if (const std::optional<TextSpan> found = find_in_lines(lines, f)) return *found;
    const auto words = extract_russian_words(f);
    if (!words.empty()) {
        // A whole word: a maximal run of word letters that lowers to it.
        const std::u32string& w = words.front();
        // A candidate slice [s, e) counts only when no word letter touches it on either side:
        // "кот" is not found inside "котёнок".
        const auto whole_word = [&w](std::u32string_view line, std::size_t s, std::size_t e) {
            return (s == 0 || !is_word_letter(line[s - 1])) && (e >= line.size() || !is_word_letter(line[e])) &&
                   to_lower(line.substr(s, e - s)) == w;
        };
        if (const std::optional<TextSpan> found = find_in_lines(lines, w, whole_word)) return *found;
    }
    return {1, TextPosition::at(1, 0), TextPosition::line_end(1)};
}

// The first 8 bytes of the SHA-1 of the text's UTF-8, written as 16 lowercase hex digits, so the
// same text always gives the same id.
std::u32string sha1_prefix16(std::u32string_view text) {
    const std::string bytes = to_utf8(text);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha1(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::u32string id;
    for (unsigned int i = 0; i < 8; ++i) {
        id.push_back(static_cast<char32_t>(kHex[digest[i] >> 4]));
        id.push_back(static_cast<char32_t>(kHex[digest[i] & 0x0F]));
    }
    return id;
}

namespace {

// The fields are joined with "|". Because the title is among them, changing a kind's title in
// KIND_SPECS changes the ids of that kind's remarks.
std::u32string remark_id(const Remark& remark) {
    return sha1_prefix16(std::u32string(key(remark.category)) + U"|" + number_text(remark.line_number) + U"|" +
                         remark.start.key() + U"|" + remark.end.key() + U"|" + remark.title + U"|" + remark.fragment);
}

// A line number outside 1 to lines.size() reads as an empty line. If either end is at the line-end
// marker, the whole stripped line is taken. Otherwise both columns are read and clamped to the
// line, and an empty or inverted span gives an empty fragment: columns 3 to 20 on a 10-character
// line take columns 3 to 10.
std::u32string extract_fragment(const std::vector<std::u32string_view>& lines, const Remark& remark) {
    std::u32string_view line;
    if (remark.line_number >= 1 && static_cast<std::size_t>(remark.line_number) <= lines.size())
        line = lines[static_cast<std::size_t>(remark.line_number - 1)];
    if (remark.start.is_line_end() || remark.end.is_line_end()) return strip(line);
    const std::size_t s = std::min(*remark.start.column, line.size());
    const std::size_t e = std::min(*remark.end.column, line.size());
    return s >= e ? std::u32string() : strip(line.substr(s, e - s));
}

}  // namespace

// Cuts the whole text into lines on each call; build_remarks avoids this for its own list.
std::u32string fragment_in_text(const std::u32string& text, const Remark& remark) {
    return extract_fragment(split_lines(text), remark);
}

// The fragment must be set before the id, because the id hashes it. No duplicate suffix is added
// here.
Remark& finalize_remark(const std::u32string& text, Remark& remark) {
    remark.fragment = fragment_in_text(text, remark);
    remark.id = remark_id(remark);
    return remark;
}

// Cuts a Poem from result.text itself for callers that hold none.
std::vector<Remark> build_remarks(const AnalysisResult& result) { return build_remarks(result, Poem(result.text)); }

std::vector<Remark> build_remarks(const AnalysisResult& result, const Poem& poem) {
    const std::vector<std::u32string_view>& lines = poem.lines;
    // One list with room for two remarks a line: growing it by doubling would
    // hold two copies of a long text's remarks at once, while room that is
    // never written costs no memory.
    std::vector<Remark> all;
    // Room for one remark per text line plus one per analysed line.
    all.reserve(lines.size() + result.lines.size());
    build_rhythm_remarks(result, all);
    build_repetition_remarks(lines, all);
    build_spelling_remarks(result, lines, all);
    build_punctuation_remarks(lines, all);
    build_style_remarks(result, all);
    build_editorial_remarks(result, lines, all);

    // Finalise against the lines cut once: cutting the text per remark would
    // be quadratic on long texts.
    // Keyed by views of the first remark's own id with each hash: that id is
    // never changed and the list no longer grows, so no id is held twice.
    std::unordered_map<std::u32string_view, int> seen;
    seen.reserve(all.size());
    for (Remark& remark : all) {
        // The fragment comes first because remark_id hashes it.
        remark.fragment = extract_fragment(lines, remark);
        remark.id = remark_id(remark);
        // Remarks whose hashed fields coincide keep rows of their own: the first
        // keeps the plain hash, the n-th gets "-n" appended, stable from one
        // analysis of the same text to the next.
        const int n = ++seen[remark.id];
        // The second remark with the same hash becomes "<hash>-2", the third "<hash>-3".
        if (n > 1) remark.id += U"-" + number_text(n);
    }
    return all;
}

}  // namespace tarvelin
