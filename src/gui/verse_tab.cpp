// The tab «Метр»: the verse analysis made with every check, the overlay of
// stresses, breaks and rhymes over the editor while the tab is shown, a line
// chosen in the table or in the editor, decisions on breaks of the metre and
// the text copied with its stresses.
#include <exception>

#include <QGuiApplication>
#include <QClipboard>

#include "gui/editor_marks.h"
#include "gui/explanation_panel.h"
#include "gui/main_window.h"
#include "gui/messages.h"
#include "gui/qt_text.h"
#include "gui/text_views.h"
#include "gui/verse_overlay.h"
#include "gui/verse_panel.h"
#include "report/vocabulary.h"
#include "storage/decision_log.h"
#include "storage/paths.h"

namespace tarvelin::gui {

namespace {

constexpr std::string_view STRESS_LEXICON_FILE = "stress-lexicon.txt";

}  // namespace

const verse::StressLexicon* TarvelinApp::stress_lexicon() {
    if (stress_lexicon_) return &*stress_lexicon_;
    if (lexicon_failure_) return nullptr;
    try {
        const std::optional<std::filesystem::path> path = find_resource(STRESS_LEXICON_FILE);
        if (!path)
            throw verse::LexiconError("словарь ударений не найден (" + std::string(STRESS_LEXICON_FILE) + ")");
        stress_lexicon_ = verse::StressLexicon::load(*path);
        return &*stress_lexicon_;
    } catch (const std::exception& error) {
        lexicon_failure_ = QString::fromUtf8(error.what());
        return nullptr;
    }
}

void TarvelinApp::show_verse_result() {
    if (last_verse)
        verse_panel().show_analysis(last_verse, break_decisions);
    else if (lexicon_failure_)
        verse_panel().show_message(
            QStringLiteral("Метр и рифмы не определены: %1. Остальные вкладки проверены.").arg(*lexicon_failure_));
    else
        verse_panel().show_message(PRESS_CHECK_FIRST);
}

std::shared_ptr<const std::vector<VerseLineMarks>> TarvelinApp::shown_verse_marks() {
    if (!verse_marks_)
        verse_marks_ = std::make_shared<const std::vector<VerseLineMarks>>(verse_marks(*last_verse, break_decisions));
    return verse_marks_;
}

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

void TarvelinApp::forget_verse_result(const QString& reason) {
    last_verse.reset();
    verse_marks_.reset();
    verse_overlay->clear();
    verse_panel().show_message(reason);
}

void TarvelinApp::on_verse_line_selected(int line_index) {
    if (!last_verse || line_index < 0 || static_cast<std::size_t>(line_index) >= last_verse->lines.size()) return;
    const auto index = static_cast<std::size_t>(line_index);
    marks->jump_to_line(last_verse->lines[index].number);
    explanation_area->show_text(to_qstring(verse_line_explanation(*last_verse, index, break_decisions)));
}

void TarvelinApp::on_verse_text_click(int line_number) {
    if (!last_verse) return;
    if (const std::optional<std::size_t> index = verse_line_index(*last_verse, line_number))
        verse_panel().select_line(*index);
    else
        explanation_area->show_text(NOT_A_VERSE_LINE_TEXT);
}

void TarvelinApp::save_break_decision(int line_index, int break_index, Decision decision) {
    if (!last_verse || line_index < 0 || static_cast<std::size_t>(line_index) >= last_verse->lines.size()) return;
    const auto index = static_cast<std::size_t>(line_index);
    const verse::VerseLine& line = last_verse->lines[index];
    if (break_index < 0 || static_cast<std::size_t>(break_index) >= line.scan.breaks.size()) return;
    const verse::MetreBreak& metre_break = line.scan.breaks[static_cast<std::size_t>(break_index)];
    const Remark remark = verse_break_remark(line, metre_break);

    // The log first: a decision that did not reach it is recorded nowhere.
    if (!log_decision(decision, remark)) return;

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
    QGuiApplication::clipboard()->setText(to_qstring(text_with_stresses(editor_text().text, *last_verse)));
    set_status(QStringLiteral("Текст с ударениями скопирован"));
}

}  // namespace tarvelin::gui
