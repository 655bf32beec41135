// The tab «Метр»: the verse analysis made with every check, the overlay of
// stresses, breaks and rhymes over the editor while the tab is shown, a line
// chosen in the table or in the editor, decisions on breaks of the metre and
// the text copied with its stresses.
#include <algorithm>
#include <exception>
#include <utility>

#include <QGuiApplication>
#include <QClipboard>

#include "gui/check_runner.h"
#include "gui/editor_marks.h"
#include "gui/explanation_panel.h"
#include "gui/file_dialogs.h"
#include "gui/main_window.h"
#include "gui/messages.h"
#include "gui/qt_text.h"
#include "gui/text_views.h"
#include "gui/verse_overlay.h"
#include "gui/verse_panel.h"
#include "report/vocabulary.h"
#include "storage/decision_log.h"
#include "storage/paths.h"
#include "text/combining.h"
#include "verse/letters.h"

namespace tarvelin::gui {

// Loads once and caches the tools. A failure is stored in lexicon_failure_, and every later call
// returns nullptr without trying again.
std::shared_ptr<const VerseTools> TarvelinApp::verse_tools() {
    if (verse_tools_) return verse_tools_;
    if (lexicon_failure_) return nullptr;
    try {
        verse_tools_ = VerseTools::load();
        return verse_tools_;
    } catch (const std::exception& error) {
        lexicon_failure_ = QString::fromUtf8(error.what());
        return nullptr;
    }
}

// Rereads the author's stresses for every check. The warning appears only when the problem differs
// from the one before, so an unreadable file warns once; a clean read clears the stored problem,
// so the same problem would warn again later.
std::shared_ptr<const verse::StressLexicon> TarvelinApp::lexicon_for_check() {
    const std::shared_ptr<const VerseTools> tools = verse_tools();
    if (!tools) return nullptr;
    const AuthorStresses stresses = read_author_stresses(*user_stresses);
    if (stresses.problem && stresses.problem != stress_list_problem_) {
        message_boxes().warning(
            QStringLiteral("Личный словарь ударений не прочитан"),
            QStringLiteral("Файл %1 не прочитан: %2.\n\nПроверка идёт без ваших ударений; файл не изменён, а перед "
                           "следующим изменением словаря будет сохранён рядом под другим именем.")
                .arg(native_text(user_stresses->path), QString::fromUtf8(*stresses.problem)));
    }
    stress_list_problem_ = stresses.problem;
    return tools->with_author_stresses(stresses.marked);
}

// Shows the analysis, or the load failure, or the prompt to run a check.
void TarvelinApp::show_verse_result() {
    if (last_verse)
        verse_panel().show_analysis(last_verse, break_decisions);
    else if (lexicon_failure_)
        verse_panel().show_message(
            QStringLiteral("Метр и рифмы не определены: %1. Остальные вкладки проверены.").arg(*lexicon_failure_));
    else
        verse_panel().show_message(PRESS_CHECK_FIRST);
}

// Built from last_verse and the decisions on first use; last_verse must be set. The cache is reset
// whenever the decisions or the result change.
std::shared_ptr<const std::vector<VerseLineMarks>> TarvelinApp::shown_verse_marks() {
    if (!verse_marks_)
        verse_marks_ = std::make_shared<const std::vector<VerseLineMarks>>(verse_marks(*last_verse, break_decisions));
    return verse_marks_;
}

// Without a result, the overlay and the details are cleared.
void TarvelinApp::show_verse_marks() {
    if (!last_verse) {
        verse_overlay->clear();
        show_remark_details(std::nullopt, {});
        return;
    }
    verse_overlay->show_marks(shown_verse_marks(), editor_text());
    if (const std::optional<std::size_t> line = verse_panel().selected_line())
        explanation_area->show_text(to_qstring(verse_line_explanation(*last_verse, *line, break_decisions)));
    else
        explanation_area->show_text(CHOOSE_VERSE_LINE_TEXT);
}

// The result and the cached marks are dropped together so that shown_verse_marks cannot rebuild
// from a stale cache.
void TarvelinApp::forget_verse_result(const QString& reason) {
    last_verse.reset();
    verse_marks_.reset();
    verse_overlay->clear();
    verse_panel().show_message(reason);
}

// line_index arrives as an int, so it is bounds-checked before use; the editor jumps to the line's
// number in the text.
void TarvelinApp::on_verse_line_selected(int line_index) {
    if (!last_verse || line_index < 0 || static_cast<std::size_t>(line_index) >= last_verse->lines.size()) return;
    const auto index = static_cast<std::size_t>(line_index);
    marks->jump_to_line(last_verse->lines[index].number);
    explanation_area->show_text(to_qstring(verse_line_explanation(*last_verse, index, break_decisions)));
}

// Maps the clicked text line to its verse line; select_line then selects the row as a click would.
void TarvelinApp::on_verse_text_click(int line_number) {
    if (!last_verse) return;
    if (const std::optional<std::size_t> index = verse_line_index(*last_verse, line_number))
        verse_panel().select_line(*index);
    else
        explanation_area->show_text(NOT_A_VERSE_LINE_TEXT);
}

// Both indices come from signals and are checked against the current result.
void TarvelinApp::save_break_decision(int line_index, int break_index, Decision decision) {
    if (!last_verse || line_index < 0 || static_cast<std::size_t>(line_index) >= last_verse->lines.size()) return;
    const auto index = static_cast<std::size_t>(line_index);
    const verse::VerseLine& line = last_verse->lines[index];
    if (break_index < 0 || static_cast<std::size_t>(break_index) >= line.scan.breaks.size()) return;
    const verse::MetreBreak& metre_break = line.scan.breaks[static_cast<std::size_t>(break_index)];
    const Remark remark = verse_break_remark(line, metre_break);

    // The log first: a decision that did not reach it is recorded nowhere.
    if (!log_decision(decision, remark)) return;

    // The cache is reset so that the overlay picks up the new decision. The panel refill keeps the
    // same break chosen, and the overlay is refreshed only while the metre tab is current.
    break_decisions.set(line, metre_break, decision);
    verse_marks_.reset();
    verse_panel().show_analysis(last_verse, break_decisions);
    if (current_tab() == ReportTab::Metre)
        verse_overlay->show_marks(shown_verse_marks(), editor_text());
    explanation_area->show_text(to_qstring(verse_line_explanation(
        *last_verse, index, break_decisions, U"Решение сохранено: " + decision_confirmation_label(decision) + U".")));
    set_status(DECISION_SAVED);
}

void TarvelinApp::copy_with_stresses() {
    if (!last_verse) {
        message_boxes().information(QStringLiteral("Нет разметки ударений"), PRESS_CHECK_FIRST);
        return;
    }
    // Uses the editor's current text together with the last analysis.
    QGuiApplication::clipboard()->setText(to_qstring(text_with_stresses(editor_text().text, *last_verse)));
    set_status(QStringLiteral("Текст с ударениями скопирован"));
}

namespace {

// The word of the editor's text around a code point: its letters and marks,
// cut at a hyphen as the verse analysis cuts it.
std::pair<std::size_t, std::size_t> word_around(const std::u32string& text, std::size_t index) {
    // Expands left and right over Cyrillic letters and word marks. An index outside any word can
    // give an empty span.
    auto in_word = [](char32_t c) { return verse::is_cyrillic(c) || is_word_mark(c); };
    std::size_t begin = index;
    while (begin > 0 && in_word(text[begin - 1])) --begin;
    std::size_t end = index;
    while (end < text.size() && in_word(text[end])) ++end;
    return {begin, end};
}

// The word in lower case with an accent after the vowel at `stressed` (none
// for npos); the number of its vowels.
std::pair<std::u32string, int> marked_word(const std::u32string& text, std::size_t begin, std::size_t end,
                                           std::size_t stressed) {
    // A mark is folded into the previous letter when composed_letter yields one, and is dropped
    // otherwise. Vowels are counted on the original letters. Example: «Море» with the index on «о»
    // gives «мо́ре» and 2 vowels.
    std::u32string out;
    int vowels = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const char32_t c = text[i];
        if (is_word_mark(c)) {
            // е + U+0308 is ё; the author's accents in the text are not the list's.
            if (!out.empty())
                if (const char32_t letter = composed_letter(out.back(), c); letter != 0) out.back() = letter;
            continue;
        }
        out.push_back(verse::lower_cyrillic(c));
        if (verse::is_vowel_letter(c)) ++vowels;
        if (i == stressed) out.push_back(kCombiningAcute);
    }
    return {std::move(out), vowels};
}

// The code point at the editor's cursor: the vowel after it, or else the one before it.
std::size_t index_at_cursor(const EditorText& text, int position) {
    // lower_bound finds the first code point whose document offset is at or after the cursor.
    // Example: the cursor between «о» and «р» in «мор» lands on «р»; since «о» before it is a
    // vowel, the index steps back to it.
    const auto at = std::lower_bound(text.document_offsets.begin(), text.document_offsets.end(), position) -
                    text.document_offsets.begin();
    auto index = static_cast<std::size_t>(at);
    if ((index >= text.text.size() || !verse::is_vowel_letter(text.text[index])) && index > 0 &&
        verse::is_vowel_letter(text.text[index - 1]))
        --index;
    return index;
}

}  // namespace

// Refuses anything but a vowel, and words with one vowel. An exception from the list shows a
// warning and starts no new check.
void TarvelinApp::set_stress_at(std::size_t index) {
    if (!last_verse || !user_stresses) return;
    const std::u32string& text = editor_text().text;
    if (index >= text.size() || !verse::is_vowel_letter(text[index])) {
        set_status(QStringLiteral("Ударение ставится на гласную: щёлкните по ней с Ctrl или поставьте курсор рядом с ней"));
        return;
    }
    const auto [begin, end] = word_around(text, index);
    const auto [marked, vowels] = marked_word(text, begin, end, index);
    if (vowels < 2) {
        set_status(QStringLiteral("В слове «%1» одна гласная: его ударение решает метр").arg(to_qstring(UserStressList::form_of(marked))));
        return;
    }
    bool changed = false;
    try {
        changed = user_stresses->set_stress(marked);
    } catch (const std::exception& error) {
        message_boxes().warning(QStringLiteral("Ударение не сохранено"),
                                QStringLiteral("Личный словарь ударений не записан.\n\nПричина: %1").arg(QString::fromUtf8(error.what())));
        return;
    }
    // set_stress returns false when the same marked form is already in the list.
    if (!changed) {
        set_status(QStringLiteral("Ударение «%1» уже в личном словаре ударений").arg(to_qstring(marked)));
        return;
    }
    set_status(QStringLiteral("Ударение «%1» сохранено в личном словаре ударений").arg(to_qstring(marked)));
    // An outcome being shown was made with the list before: the check
    // starts again once it has ended.
    if (check_runner->showing_outcome())
        connect(check_runner, &CheckRunner::checkEnded, this, [this] { recheck(); }, Qt::SingleShotConnection);
    else
        recheck();
}

void TarvelinApp::set_stress_at_cursor() {
    if (!last_verse) return;
    set_stress_at(index_at_cursor(editor_text(), text_input->textCursor().position()));
}

// The index steps back once when it is not on a Cyrillic letter, so a cursor right after a word
// still finds that word.
void TarvelinApp::remove_stress_at_cursor() {
    if (!last_verse || !user_stresses) return;
    const EditorText& editor = editor_text();
    std::size_t index = index_at_cursor(editor, text_input->textCursor().position());
    // The cursor just past a word's end stands at its word too.
    if ((index >= editor.text.size() || !verse::is_cyrillic(editor.text[index])) && index > 0) --index;
    if (index >= editor.text.size() || !verse::is_cyrillic(editor.text[index])) {
        set_status(QStringLiteral("Поставьте курсор на слово, чьё ударение убрать"));
        return;
    }
    const auto [begin, end] = word_around(editor.text, index);
    // The form is built with npos, so it carries no accent.
    const std::u32string form = marked_word(editor.text, begin, end, std::u32string::npos).first;
    bool removed = false;
    try {
        removed = user_stresses->remove_stress(form);
    } catch (const std::exception& error) {
        message_boxes().warning(QStringLiteral("Ударение не убрано"),
                                QStringLiteral("Личный словарь ударений не записан.\n\nПричина: %1").arg(QString::fromUtf8(error.what())));
        return;
    }
    // remove_stress returns false when the form is not in the list; no new check is started then.
    if (!removed) {
        set_status(QStringLiteral("Слова «%1» нет в личном словаре ударений").arg(to_qstring(form)));
        return;
    }
    set_status(QStringLiteral("Ударение слова «%1» убрано из личного словаря ударений").arg(to_qstring(form)));
    // An outcome being shown was made with the list before: the check
    // starts again once it has ended.
    if (check_runner->showing_outcome())
        connect(check_runner, &CheckRunner::checkEnded, this, [this] { recheck(); }, Qt::SingleShotConnection);
    else
        recheck();
}

}  // namespace tarvelin::gui
