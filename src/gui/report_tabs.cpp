// "Проверить текст" and the tabs "Сводка", "Техника", "Ритмика" and "Редактор":
// the summary, the technical table with the dictionary field, the rhythm map
// and the style map. Their texts and rows come from the report builders.
#include <algorithm>
#include <exception>
#include <utility>

#include <QFrame>
#include <QProgressBar>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include "analysis/pipeline.h"
#include "gui/check_runner.h"
#include "gui/editor_marks.h"
#include "gui/issues_panel.h"
#include "gui/layout_helpers.h"
#include "gui/main_window.h"
#include "gui/map_panels.h"
#include "gui/messages.h"
#include "gui/qt_text.h"
#include "gui/report_table.h"
#include "gui/summary_panel.h"
#include "gui/technical_panel.h"
#include "gui/text_views.h"
#include "report/explanations.h"
#include "report/maps.h"
#include "report/summary_view.h"
#include "storage/user_dictionary.h"
#include "text/case_mapping.h"
#include "text/lines.h"
#include "text/utf8.h"

namespace tarvelin::gui {

// ------------------------------------------------------------------ tabs

void TarvelinApp::bind_analyze_shortcut() {
    // On macOS Qt reads Command as Control, and the Control key as Meta.
    for (const Qt::Modifier modifier : {Qt::CTRL, Qt::META}) {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            auto* shortcut = new QShortcut(QKeySequence(modifier | key), root);
            shortcut->setContext(Qt::WindowShortcut);
            connect(shortcut, &QShortcut::activated, this, [this] { start_check(); });
        }
    }
    // Esc belongs to the fields and lists except while a check runs.
    stop_shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), root);
    stop_shortcut->setObjectName(QStringLiteral("stop_shortcut"));
    stop_shortcut->setContext(Qt::WindowShortcut);
    stop_shortcut->setEnabled(false);
    connect(stop_shortcut, &QShortcut::activated, this, [this] { check_runner->stop(); });
}

// --------------------------------------------------------------- analysis

void TarvelinApp::analyze_text() {
    if (check_runner->running()) {
        recheck_after_stop = false;
        check_runner->stop();
        return;
    }
    start_check();
}

void TarvelinApp::start_check() {
    if (check_runner->running()) return;
    const EditorText& content = editor_text();
    if (strip(content.text).empty()) {
        message_boxes().information(NO_TEXT_TITLE,
                                    QStringLiteral("Сначала вставьте или напишите стихотворение."));
        return;
    }
    CheckInput input;
    input.text = text_for_analysis(content.text);
    try {
        input.ignored_words = user_dictionary->load_words();
    } catch (const std::exception&) {
        // Only creating a missing list can fail here, and a missing list
        // is an empty one; adding a word reports the failure.
    }
    // The tools load once, on the first check; the author's stresses are
    // read for each. The worker only reads them.
    input.lexicon = lexicon_for_check();
    if (input.lexicon) input.verse_tools = verse_tools();
    checked_text = content.text;
    edited_during_check = false;
    status_before_check = status_bar_label->text();
    recheck_after_stop = false;
    check_runner->start(std::move(input));
    show_check_running(true);
}

void TarvelinApp::recheck() {
    if (check_runner->running()) {
        recheck_after_stop = true;
        check_runner->stop();
        return;
    }
    if (!strip(editor_text().text).empty()) start_check();
}

void TarvelinApp::show_check_running(bool running) {
    analyze_button->setText(running ? QStringLiteral("Остановить") : CHECK_COMMAND);
    stop_shortcut->setEnabled(running);
    check_progress->setVisible(running);
    if (!running) return;
    if (check_runner->waiting_for_analyzer()) {
        // No steps to count until LanguageTool is found: the bar only moves.
        check_progress->setRange(0, 0);
        set_status(CONNECTING_TO_LANGUAGETOOL);
    } else {
        on_check_progress(CheckProgress{CheckStage::rhythm_and_style, 0, 1});
    }
}

void TarvelinApp::on_check_progress(const CheckProgress& progress) {
    QString step;
    switch (progress.stage) {
    case CheckStage::rhythm_and_style:
        step = QStringLiteral("Проверка: ритмика и стиль…");
        break;
    case CheckStage::languagetool:
        step = QStringLiteral("Проверка: LanguageTool…");
        break;
    case CheckStage::spelling:
        step = QStringLiteral("Орфография: проверено слов %1 из %2").arg(progress.done).arg(progress.total);
        break;
    case CheckStage::suggestions:
        step = QStringLiteral("Варианты исправлений: найдены для %1 из %2 слов").arg(progress.done).arg(progress.total);
        break;
    case CheckStage::verse:
        step = QStringLiteral("Проверка: метр и рифмы…");
        break;
    }
    const int total = static_cast<int>(std::max<std::size_t>(progress.total, 1));
    check_progress->setRange(0, total);
    check_progress->setValue(static_cast<int>(std::min<std::size_t>(progress.done, static_cast<std::size_t>(total))));
    set_status(step);
}

void TarvelinApp::on_check_ended() {
    CheckOutcome outcome = check_runner->take_outcome();
    show_check_running(false);
    // The result belongs to the text it was made from; an edit undone since
    // leaves that text, and the result, as they were.
    const bool edited = edited_during_check && editor_text().text != checked_text;
    edited_during_check = false;
    checked_text.clear();
    if (recheck_after_stop) {
        recheck_after_stop = false;
        check_runner->finish();
        if (!strip(editor_text().text).empty()) {
            start_check();
            return;
        }
    }
    if (outcome.kind == CheckOutcome::Kind::done && !edited) {
        apply_result(std::move(*outcome.output));
        return;
    }
    if (outcome.kind == CheckOutcome::Kind::stopped) {
        set_status(QStringLiteral("Проверка остановлена"));
    } else if (edited) {
        set_status(TEXT_CHANGED_DURING_CHECK);
    } else {
        // Failed: the previous result, tabs and marks stay as they were.
        set_status(status_before_check);
        message_boxes().warning(QStringLiteral("Проверка не выполнена"),
                                QStringLiteral("Текст не удалось проверить.\n\nПричина: %1").arg(outcome.failure));
    }
    check_runner->finish();
}

void TarvelinApp::apply_result(CheckOutput output) {
    last_result = std::make_shared<AnalysisResult>(std::move(output.result));
    last_verse = output.verse ? std::make_shared<verse::VerseAnalysis>(std::move(*output.verse)) : nullptr;
    verse_marks_.reset();
    // The check runs on while the steps do; an edit meanwhile is noticed.
    checked_text = editor_text().text;
    apply_steps = {
        [this] { tech_panel().show_result(*last_result); },
        [this] { rhythm_panel().show_result(*last_result); },
        [this] { editor_panel().show_result(*last_result); },
        [this] { summary_panel().show_result(*last_result); },
        [this] { show_verse_result(); },
        [this] { refresh_issue_list(); },
        [this] {
            on_tab_changed();
            // The analysis is no edit: the text-change handling must not discard it.
            text_input->document()->setModified(false);
            set_status(QStringLiteral("Анализ выполнен"));
        },
    };
    next_apply_step = 0;
    apply_next_step();
}

void TarvelinApp::apply_next_step() {
    const bool edited = edited_during_check && editor_text().text != checked_text;
    if (edited || !last_result) {
        // The text changed under the result: it goes, as after any edit.
        apply_steps.clear();
        edited_during_check = false;
        checked_text.clear();
        if (last_result) forget_result();
        marks->show_categories(nullptr, std::nullopt);
        set_status(TEXT_CHANGED_DURING_CHECK);
        check_runner->finish();
        return;
    }
    apply_steps[next_apply_step++]();
    if (next_apply_step < apply_steps.size()) {
        // The window answers between two steps.
        QTimer::singleShot(0, this, &TarvelinApp::apply_next_step);
        return;
    }
    apply_steps.clear();
    edited_during_check = false;
    checked_text.clear();
    check_runner->finish();
}

// ---------------------------------------------------------------- summary

void TarvelinApp::on_summary_line_selected(int line_number) {
    if (!last_result) return;

    marks->jump_to_line(line_number);
    // Every remark of the line, whatever its category or decision.
    std::vector<Remark> on_line;
    for (const Remark& remark : last_result->remarks)
        if (remark.line_number == line_number) on_line.push_back(remark);
    marks->mark_selected(on_line);
    show_remark_details(line_number, on_line);
}

// -------------------------------------------------------------- technical

void TarvelinApp::on_technical_remark_selected(const QString& remark_id) {
    if (!last_result) return;
    Remark* remark = find_remark(to_u32(remark_id));
    if (!remark) return;

    marks->jump_to_remark(*remark);
    issues_panel().show_remark(*remark);
    show_remark_details(remark->line_number, {*remark});
    // The issues table's own handler follows through the event loop when the
    // remark has a row there under the current filter.
    issues_panel().select_remark(to_qstring(remark->id));
}

void TarvelinApp::add_word_to_dictionary() {
    QLineEdit* dictionary_entry = tech_panel().word_entry();
    const std::u32string word = strip(to_u32(dictionary_entry->text()));
    if (word.empty()) {
        message_boxes().information(NO_WORD_TITLE,
                                    QStringLiteral("Введите слово, которое нужно добавить в словарь."));
        return;
    }

    // After a failed write the entry keeps the word for another try.
    const std::optional<bool> added = add_to_dictionary(word);
    if (!added) return;
    if (!*added) {
        message_boxes().information(QStringLiteral("Без изменений"),
                                    QStringLiteral("Слово уже есть в словаре или введено пустое значение."));
        return;
    }

    message_boxes().information(
        DICTIONARY_UPDATED,
        QStringLiteral("Слово «%1» добавлено в локальный словарь.").arg(to_qstring(to_lower(word))));
    set_status(DICTIONARY_UPDATED);
    dictionary_entry->clear();
    // The new word drops out of the spelling remarks.
    recheck();
}

}  // namespace tarvelin::gui
