/*
 * Turns one analysis' lines into style warnings, and turns the warnings into a Russian editorial
 * text. analyze_style appends warnings in a fixed order: first the per-line checks of long words,
 * abstract words and punctuation runs, then the abrupt cuts that abrupt_cut_indexes picks, then
 * repeated line openings counted stanza by stanza. build_editorial_commentary reads
 * result.style_warnings, long_lines, short_lines and lines and builds a sequence of headed
 * sections from them. Its output therefore depends on those fields being filled before it is
 * called.
 */
#include "analysis/style_checks.h"

#include <algorithm>
#include <unordered_map>

#include "analysis/rhythm.h"
#include "analysis/text_stats.h"
#include "text/case_mapping.h"
#include "text/numbers.h"

namespace tarvelin {

namespace {

const std::u32string kLongWordsMessage =
    U"В строке скопилось несколько длинных слов. Это может создавать тяжесть. Если тяжесть намеренная, строка "
    U"работает как давление; если нет, стоит проверить звучание.";
const std::u32string kAbstractMessage =
    U"Возможна тяжёлая абстрактная конструкция. Проверьте, не теряется ли телесность образа.";
const std::u32string kPunctuationMessage =
    U"Сильная пунктуационная экспрессия. Проверьте, не заменяет ли знак саму интонацию.";
const std::u32string kAbruptCutMessage =
    U"Резкий обрыв после длинной строки. Может работать как ударная пауза, но требует проверки.";
const std::u32string kOpeningMessage =
    U"Повтор начального слова. Может работать как анафора, но стоит проверить намеренность.";

// Length of the run of `c` starting at i. It is 0 when s[i] is not c or i is at or past the end.
// For "!!!a" at 0 with '!' it gives 3.
std::size_t run_length(std::u32string_view s, std::size_t i, char32_t c) {
    std::size_t j = i;
    while (j < s.size() && s[j] == c) ++j;
    return j - i;
}

// Joins at most the first three words with ", ", so five long words show only as "w1, w2, w3". An
// empty list gives an empty string.
std::u32string join_first_three(const std::vector<std::u32string>& words) {
    std::u32string out;
    for (std::size_t i = 0; i < words.size() && i < 3; ++i) {
        if (i) out += U", ";
        out += words[i];
    }
    return out;
}

}  // namespace

// A plain suffix match with no length check, so a word that is only an ending, such as "изм", also
// counts as abstract. The endings are lower case, so callers must pass lower-cased words, as
// extract_russian_words gives them.
bool is_abstract_word(std::u32string_view word) {
    return std::any_of(ABSTRACT_ENDINGS.begin(), ABSTRACT_ENDINGS.end(),
                       [&](std::u32string_view ending) { return word.ends_with(ending); });
}

std::vector<PunctuationRun> find_punctuation_runs(std::u32string_view line) {
    std::vector<PunctuationRun> runs;
    std::size_t i = 0;
    while (i < line.size()) {
        const char32_t c = line[i];
        // Minimum run length per character: two for ! and ?, three for dots, and zero for
        // everything else, which is passed one column at a time. In "Да.. нет!!" the two dots fall
        // short and are stepped over one by one, while "!!" becomes the run [8, 10).
        const std::size_t needed = c == U'!' || c == U'?' ? 2 : c == U'.' ? 3 : 0;
        const std::size_t n = needed ? run_length(line, i, c) : 0;
        if (needed && n >= needed) {
            runs.push_back({i, i + n});
            // Jumping past the whole run keeps matches from overlapping: "!!!!" is one run [0, 4),
            // not three.
            i += n;
        } else {
            ++i;
        }
    }
    return runs;
}

std::vector<PunctuationRun> find_expressive_punctuation(std::u32string_view line) {
    std::vector<PunctuationRun> runs;
    std::size_t i = 0;
    while (i < line.size()) {
        const char32_t c = line[i];
        std::size_t taken = 0;
        if (c == U'!' || c == U'?' || c == U'.') {
            const std::size_t n = run_length(line, i, c);
            if (n >= 3) {
                taken = n;
            } else if (c == U'?' && line.substr(i, 3) == U"?!?") {
                taken = 3;
            }
        }
        if (taken) {
            runs.push_back({i, i + taken});
            i += taken;
        } else {
            ++i;
        }
    }
    return runs;
}

std::vector<StyleWarning> analyze_style(const AnalysisResult& result) {
    return analyze_style(result, Poem(result.text));
}

std::vector<StyleWarning> analyze_style(const AnalysisResult& result, const Poem& poem) {
    std::vector<StyleWarning> warnings;

    for (const LineAnalysis& line : result.lines) {
        // Words are lower-cased runs of Russian letters only, so Latin words never count as long
        // or abstract.
        const std::vector<std::u32string> words = extract_russian_words(line.text);
        std::vector<std::u32string> long_words;
        std::vector<std::u32string> abstract_words;
        for (const std::u32string& w : words) {
            // Length is counted in code points, since the words are UTF-32. A word of 13 letters
            // counts and one of 12 does not. The same word may land in both lists.
            if (w.size() > 12) long_words.push_back(w);
            if (is_abstract_word(w)) abstract_words.push_back(w);
        }
        // Two qualifying words are needed in one line; a single long or abstract word raises
        // nothing.
        if (long_words.size() >= 2)
            warnings.push_back({line.number, join_first_three(long_words), kLongWordsMessage, Severity::medium, RemarkKind::long_words});
        if (abstract_words.size() >= 2)
            warnings.push_back({line.number, join_first_three(abstract_words), kAbstractMessage, Severity::medium, RemarkKind::abstract_words});
        const auto hits = find_punctuation_runs(line.text);
        const bool long_hit =
            std::any_of(hits.begin(), hits.end(), [](const PunctuationRun& r) { return r.end - r.start >= 3; });
        if (hits.size() >= 2 || long_hit) warnings.push_back({line.number, line.text, kPunctuationMessage, Severity::weak, RemarkKind::expressive_punctuation});
    }

    // Each index from abrupt_cut_indexes is used as a position in result.lines. These warnings
    // carry the strongest severity used in this function.
    for (const std::size_t i : abrupt_cut_indexes(result))
        warnings.push_back({result.lines[i].number, result.lines[i].text, kAbruptCutMessage, Severity::strong, RemarkKind::abrupt_cut});

    // Openings are counted per stanza, so the same first word in two different stanzas is not a
    // repeat.
    for (const auto& stanza : split_stanzas(poem.lines)) {
        std::unordered_map<std::u32string, int> openings;
        for (const auto& [number, line] : stanza) {
            // The opening is read from the text before the first space, or the whole line when
            // there is none. Its first Russian word counts, so "«Снова," counts as снова. A token
            // with no Russian letters, such as a leading dash, adds nothing to the count.
            const std::u32string_view token = std::u32string_view(line).substr(0, line.find(U' '));
            const auto words = extract_russian_words(token);
            if (!words.empty()) ++openings[words.front()];
        }
        // Without a word seen at least twice, the stanza can add no warning, so the second pass is
        // skipped.
        const bool any_repeated =
            std::any_of(openings.begin(), openings.end(), [](const auto& kv) { return kv.second >= 2; });
        if (!any_repeated) continue;
        for (const auto& [number, line] : stanza) {
            // The second pass takes the line's first run of Russian letters anywhere in the line,
            // lower-cases it and looks it up. With "Снова ночь", "Снова день" and "И ветер",
            // openings holds снова: 2 and и: 1, so lines one and two are warned with the word
            // снова.
            const auto runs = russian_word_runs(line);
            if (runs.empty()) continue;
            const std::u32string first = to_lower(std::u32string_view(line).substr(runs[0].start, runs[0].end - runs[0].start));
            const auto it = openings.find(first);
            if (it != openings.end() && it->second >= 2)
                warnings.push_back({number, first, kOpeningMessage, Severity::weak, RemarkKind::repeated_opening});
        }
    }
    return warnings;
}

std::u32string build_editorial_commentary(const AnalysisResult& result) {
    // Lines are collected in out and joined with line feeds only at the returns. The first four
    // lines are the title and the first heading, each followed by a blank line.
    std::vector<std::u32string> out{U"=== РЕДАКТОРСКИЙ КОММЕНТАРИЙ ===", U"", U"ОБЩАЯ КАРТИНА", U""};
    auto join = [&out] {
        std::u32string text;
        for (std::size_t i = 0; i < out.size(); ++i) {
            if (i) text += U'\n';
            text += out[i];
        }
        return text;
    };
    // A zero average syllable count is taken to mean an empty text: only the header and one
    // sentence are returned, with none of the sections.
    if (result.average_syllables == 0.0) {
        out.push_back(U"Текст пока пуст или не содержит строк для наблюдения.");
        return join();
    }
    // Each section is a heading with a blank line on either side.
    auto section = [&out](std::u32string heading) {
        out.push_back(U"");
        out.push_back(std::move(heading));
        out.push_back(U"");
    };
    auto any_of_kind = [&result](RemarkKind kind) {
        return std::any_of(result.style_warnings.begin(), result.style_warnings.end(),
                           [&](const StyleWarning& w) { return w.kind == kind; });
    };
    // One flag chooses the wording of both the overall picture and the first section: any long or
    // short line makes the text count as uneven.
    const bool uneven = !result.long_lines.empty() || !result.short_lines.empty();

    out.push_back(uneven ? U"Текст построен на неровной строке. Это не обязательно ошибка: такая организация может "
                           U"давать ощущение внутреннего сбоя, давления или нервного разговора."
                         : U"По длине строк текст держится довольно ровно. Даже при локальных отклонениях общий "
                           U"рисунок не распадается.");

    section(U"ЧТО ДЕРЖИТСЯ ХОРОШО");
    out.push_back(uneven ? U"Несколько строк заметно выделяются, и это может помогать расставлять акценты."
                         : U"Сильных ритмических выбросов не видно; строка держится устойчиво.");
    // Computed once, because the same flag also decides the first entry of the devices section.
    const bool anaphora = any_of_kind(RemarkKind::repeated_opening);
    if (anaphora) out.push_back(U"Есть повтор начального слова в строфе; это может поддерживать интонационный нажим.");

    section(U"ЧТО ТРЕБУЕТ ВНИМАНИЯ");
    std::vector<std::u32string> attention;
    // Up to three long lines come first, then strong or medium warnings that carry a line number,
    // until there are five entries. With four long lines and four medium warnings, it lists three
    // lines and two warnings. Weak warnings never appear here.
    for (std::size_t i = 0; i < result.long_lines.size() && i < 3; ++i)
        attention.push_back(number_text(result.long_lines[i]) +
                            U". Строка сильно длиннее среднего. Возможно, она работает как смысловой перегруз. "
                            U"Стоит проверить, не становится ли тяжесть случайной.");
    for (const StyleWarning& w : result.style_warnings) {
        if (attention.size() >= 5) break;
        if ((w.severity == Severity::strong || w.severity == Severity::medium) && w.line_number)
            attention.push_back(number_text(*w.line_number) + U". " + w.message);
    }
    if (attention.size() > 5) attention.resize(5);
    // A fallback sentence is added when the list is empty, so this section never stands empty.
    if (attention.empty()) attention.push_back(U"Явных мест, которые настойчиво выбиваются, сейчас немного.");
    out.insert(out.end(), attention.begin(), attention.end());

    section(U"САМЫЕ ТЯЖЁЛЫЕ СТРОКИ");
    if (result.long_lines.empty()) {
        out.push_back(U"Резко перегруженных строк не видно.");
    } else {
        std::vector<const LineAnalysis*> heavy;
        for (const int number : result.long_lines) {
            // Binary search by line number, which requires result.lines to be sorted by number in
            // ascending order. A long-line number missing from result.lines is skipped.
            const auto line = std::lower_bound(result.lines.begin(), result.lines.end(), number,
                                               [](const LineAnalysis& l, int n) { return l.number < n; });
            if (line != result.lines.end() && line->number == number) heavy.push_back(&*line);
        }
        // Heaviest first by syllable count; stable_sort keeps the long_lines order among lines
        // with equal syllables. Only the top three are printed, each as number, period and the
        // line's text.
        std::stable_sort(heavy.begin(), heavy.end(),
                         [](const LineAnalysis* a, const LineAnalysis* b) { return a->syllables > b->syllables; });
        for (std::size_t i = 0; i < heavy.size() && i < 3; ++i)
            out.push_back(number_text(heavy[i]->number) + U". " + heavy[i]->text);
    }

    section(U"САМЫЕ РЕЗКИЕ ОБРЫВЫ");
    std::size_t cuts = 0;
    for (const StyleWarning& w : result.style_warnings) {
        if (cuts >= 3) break;
        if (w.kind != RemarkKind::abrupt_cut) continue;
        out.push_back(number_text(w.line_number.value_or(0)) + U". " + w.message);
        ++cuts;
    }
    if (cuts == 0) out.push_back(U"Сильных обрывов после длинных строк почти нет.");

    section(U"ВОЗМОЖНЫЕ АВТОРСКИЕ ПРИЁМЫ");
    // The size taken before this section tells whether any device line was added. If none was, a
    // general sentence is added instead.
    const std::size_t before = out.size();
    if (anaphora) out.push_back(U"Повтор начального слова может работать как анафора.");
    if (any_of_kind(RemarkKind::long_words)) out.push_back(U"Накопление длинных слов местами создаёт давление и вязкость.");
    if (!result.short_lines.empty()) out.push_back(U"Короткие строки могут работать как паузы или резкие отсечки.");
    if (out.size() == before)
        out.push_back(U"Пока текст скорее держится на общей интонации, чем на одном явном приёме.");
    return join();
}

}  // namespace tarvelin
