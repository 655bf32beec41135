// The verse analysis as the tab «Метр» shows it: the summary line, the table
// rows, a line's explanation, the marks the editor paints over the text, the
// text copied with its stresses, and the author's decisions on breaks of the
// metre. No Qt here: the window only puts these into widgets.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/records.h"
#include "verse/verse.h"

namespace tarvelin {

// The author's decisions on breaks, by break id (verse_break_id): decisions
// such as authorial_device, ignored, accepted_problem. The window keeps them
// across checks; ids are stable, so a decision outlives re-analysis of the
// same text. An id hashes its break's whole line, so beside each id the
// line's number, the column and the kind are kept: a break is hashed only
// where a decision stands at its place, and a line as long as a book, with
// thousands of breaks, is not hashed once per break at every view.
class BreakDecisions {
public:
    // Records the decision on the break, replacing an earlier one.
    void set(const verse::VerseLine& line, const verse::MetreBreak& metre_break, Decision decision);
    // The decision on the break, nullopt when there is none; with `id`, the
    // break's id is put there when a decision is found.
    [[nodiscard]] std::optional<Decision> find(const verse::VerseLine& line, const verse::MetreBreak& metre_break,
                                               std::u32string* id = nullptr) const;
    [[nodiscard]] bool empty() const { return by_place_.empty(); }
    void clear() { by_place_.clear(); }
    [[nodiscard]] std::size_t size() const;

private:
    struct Place {
        int line = 0;
        std::size_t column = 0;
        verse::BreakKind kind = verse::BreakKind::stress_on_weak;
        auto operator<=>(const Place&) const = default;
    };
    // The ids at one place: the same place in another text of the line.
    std::map<Place, std::map<std::u32string, Decision>> by_place_;
};

// «Ямб 4-стопный · в метре 97 % строк · рифмовка aBaB cDcD», or a plain
// sentence when the text has fewer than two verse lines.
[[nodiscard]] std::u32string verse_tab_summary(const verse::VerseAnalysis& analysis);

// One row of the verse table, keyed by the line's number.
struct VerseRow {
    int line = 0;             // Строка
    std::u32string scheme;    // Схема: -/-/-/-
    std::u32string feet;      // Стопы: "4", or "–" when the metre counts none
    std::u32string ending;    // Окончание: мужское, женское, дактилическое, гипердактилическое
    std::u32string rhyme;     // Рифма: the letter, or "–"
    std::u32string in_metre;  // В метре: «да», «–» without a metre, else the breaks with their decisions
};

[[nodiscard]] std::vector<VerseRow> verse_table_rows(const verse::VerseAnalysis& analysis,
                                                     const BreakDecisions& decisions = {});
// The same row for analysis.lines[index] alone; place: the line's place in
// its stanza (from 0), as verse_line_places gives it.
[[nodiscard]] VerseRow verse_table_row(const verse::VerseAnalysis& analysis, std::size_t index, int place,
                                       const BreakDecisions& decisions = {});
// Per verse line, its place in its stanza (from 0).
[[nodiscard]] std::vector<int> verse_line_places(const verse::VerseAnalysis& analysis);
[[nodiscard]] std::vector<std::u32string> cells(const VerseRow& row);

// The index into analysis.lines of the verse line with that number; nullopt
// for a blank line or a line without vowels (a click there selects no row).
[[nodiscard]] std::optional<std::size_t> verse_line_index(const verse::VerseAnalysis& analysis, int line_number);

// The explanation panel's text for analysis.lines[index]: the line with its
// stresses, scheme, feet and ending, each break with its place and meaning
// (and the decision on it), the lines it rhymes with and the rhymes' quality.
// A non-empty confirmation adds an empty line and itself.
[[nodiscard]] std::u32string verse_line_explanation(const verse::VerseAnalysis& analysis, std::size_t index,
                                                    const BreakDecisions& decisions = {},
                                                    const std::optional<std::u32string>& confirmation = std::nullopt);

// ---------------------------------------------------------------- breaks

// The syllable a break falls on, as the text writes it, and its word.
struct BreakPlace {
    std::u32string syllable;
    std::u32string word;
    std::size_t word_start = 0;  // columns [word_start, word_end) in the line
    std::size_t word_end = 0;
};

[[nodiscard]] BreakPlace break_place(std::u32string_view line, std::size_t column);

// «ударение на слабом месте» or «нет ударения на сильном месте».
[[nodiscard]] std::u32string break_kind_text(verse::BreakKind kind);
// «ударение на слабом месте: слог «де» в слове «девушка»».
[[nodiscard]] std::u32string break_text(std::u32string_view line, const verse::MetreBreak& metre_break);

// A stable id of a break: the first 16 hex digits of the SHA-1 of the
// category, the line's number, the column, the kind and the line's text.
[[nodiscard]] std::u32string verse_break_id(const verse::VerseLine& line, const verse::MetreBreak& metre_break);

// The break as a remark, for the decision log: category "metre", its word as
// the fragment and its span, the kind as the title, the explanation as the
// message. DecisionLog::append_decision writes it in the usual layout.
[[nodiscard]] Remark verse_break_remark(const verse::VerseLine& line, const verse::MetreBreak& metre_break,
                                              const BreakDecisions& decisions = {});

// ---------------------------------------------------------- editor marks

struct StressMark {
    std::size_t column = 0;
    bool guessed = false;  // painted in the muted colour
    bool yo = false;       // an е heard as ё: its two dots, not an accent
};

struct BreakMark {
    std::size_t column = 0;
    verse::BreakKind kind = verse::BreakKind::stress_on_weak;
    // The break's id where a decision stands for it, else empty: working it
    // out hashes the whole line (verse_break_id gives it when needed).
    std::u32string id;
    std::optional<Decision> decision;
};

// What the editor paints over one verse line; columns count characters
// within the line, as everywhere else.
struct VerseLineMarks {
    int line_number = 0;
    std::vector<StressMark> stresses;
    std::vector<BreakMark> breaks;  // ignored breaks are left out
    std::optional<char32_t> rhyme;  // the margin's letter
    // Lines that rhyme with one another share a group (numbered from 0 in the
    // order of their first line) and are tinted alike; nullopt when unrhymed.
    std::optional<int> rhyme_group;
    // The rhyming ending: from the last stressed vowel to the end of the last
    // word, columns [ending_start, ending_end); empty when unstressed.
    std::size_t ending_start = 0;
    std::size_t ending_end = 0;
};

[[nodiscard]] std::vector<VerseLineMarks> verse_marks(const verse::VerseAnalysis& analysis,
                                                      const BreakDecisions& decisions = {});

// ------------------------------------------------------------------ copy

// The text with U+0301 after each stressed vowel of the verse lines (none
// after ё, none where the author already put one); every other character,
// line break and space as it was. A line that no longer reads as analysed
// is copied unmarked.
[[nodiscard]] std::u32string text_with_stresses(std::u32string_view text, const verse::VerseAnalysis& analysis);

}  // namespace tarvelin
