// The window's side of the remarks: which remark is selected and where it is
// shown, the author's decisions on it, which categories the editor marks for
// the tab now shown, and a click in the editor.
#include <algorithm>
#include <exception>

#include <QTabWidget>
#include <QTextCursor>

#include "gui/editor_marks.h"
#include "gui/explanation_panel.h"
#include "gui/issues_panel.h"
#include "gui/main_window.h"
#include "gui/messages.h"
#include "gui/qt_text.h"
#include "gui/text_views.h"
#include "gui/verse_overlay.h"
#include "report/explanations.h"
#include "report/vocabulary.h"
#include "storage/corpus_manager.h"
#include "storage/decision_log.h"
#include "text/utf8.h"

namespace tarvelin::gui {

// The panel gets the shared result itself and applies its own filter to it. When last_result is
// null, the panel shows its empty state.
void TarvelinApp::refresh_issue_list() {
    issues_panel().show_remarks(last_result);
}

// This runs on every pick, including the filter already set. The table is refilled first, then the
// editor marks follow the same filter.
void TarvelinApp::on_issue_filter_changed() {
    refresh_issue_list();
    apply_issue_filter_highlights();
}

// When the filter's label gives no category list, all of TEXT_CATEGORIES is used. So this tab
// never passes an absent list on to the marks.
void TarvelinApp::apply_issue_filter_highlights() {
    std::optional<std::vector<Category>> categories = filter_categories(to_u32(issues_panel().filter()));
    if (!categories) categories.emplace(std::begin(TEXT_CATEGORIES), std::end(TEXT_CATEGORIES));
    apply_marks_for_categories(categories);
}

// The tab widget's index is cast straight to ReportTab, so the tabs must be added in the order of
// ReportTab.
ReportTab TarvelinApp::current_tab() const { return static_cast<ReportTab>(report_tabs->currentIndex()); }

void TarvelinApp::on_tab_changed() {
    // The panel is built first so that its marks and details can be set; build_panel returns at
    // once for a panel already built.
    build_panel(current_tab());
    if (current_tab() != ReportTab::Metre && verse_overlay->is_shown()) {
        // The verse explanation belonged to the tab left.
        verse_overlay->clear();
        show_remark_details(std::nullopt, {});
    }
    // Each case picks the categories the editor marks for that tab. Metre, Summary and Corpus pass
    // no list; Metre then adds its verse marks.
    switch (current_tab()) {
    case ReportTab::Rhythm:
        apply_marks_for_categories(RHYTHM_CATEGORIES);
        break;
    case ReportTab::Technical:
        apply_marks_for_categories(TECHNICAL_CATEGORIES);
        break;
    case ReportTab::Metre:
        apply_marks_for_categories(std::nullopt);
        show_verse_marks();
        break;
    case ReportTab::Editor:
        apply_marks_for_categories(STYLE_CATEGORIES);
        break;
    case ReportTab::Issues:
        apply_issue_filter_highlights();
        break;
    case ReportTab::Summary:
    case ReportTab::Corpus:
        apply_marks_for_categories(std::nullopt);
        show_remark_details(std::nullopt, {});
        break;
    }
}

void TarvelinApp::on_text_click(QPoint viewport_point, Qt::KeyboardModifiers modifiers) {
    // Without an analysis a click does nothing. On Metre the click goes to the verse handling, and
    // Ctrl adds a stress. On any other tab the remarks of the clicked line are collected.
    if (!last_result) return;
    // The character under the pointer, or the nearest one past the end of a
    // line or below the text.
    const QTextCursor cursor = text_input->cursorForPosition(viewport_point);
    const int position = cursor.position();
    const int line = editor_text().line_at_document_position(position);
    if (current_tab() == ReportTab::Metre) {
        on_verse_text_click(line);
        if (modifiers.testFlag(Qt::ControlModifier)) {
            // The cursor stands between two characters: the click is on the
            // one at its left when it fell left of the cursor.
            const bool left = viewport_point.x() < text_input->cursorRect(cursor).center().x();
            const EditorText& text = editor_text();
            // upper_bound needs document_offsets sorted. at is the index of the last offset not
            // past position, or -1 before the first one. For example, with offsets {0, 5, 9} and
            // position 5, at is 1; a click left of the cursor steps it back to 0.
            const auto at = std::upper_bound(text.document_offsets.begin(), text.document_offsets.end(), position) -
                            text.document_offsets.begin() - 1;
            if (at >= 0) {
                std::size_t index = static_cast<std::size_t>(at);
                if (left && index > 0 && text.document_offsets[index] == position) --index;
                set_stress_at(index);
            }
        }
        return;
    }

    // A remark counts when it is on the clicked line and its category is among the visible ones.
    // An empty visible set lets every category through.
    std::vector<Remark> active;
    for (const Remark& remark : last_result->remarks) {
        if (remark.line_number != line) continue;
        const std::set<Category>& visible = marks->visible_categories();
        if (!visible.empty() && visible.count(remark.category) == 0)
            continue;
        active.push_back(remark);
    }
    show_remark_details(line, active);
    // Only the first of the line's remarks is selected. Once the queued selection reaches
    // on_issue_selected, the explanation area shows that remark alone.
    if (!active.empty()) issues_panel().select_remark(to_qstring(active.front().id));
    // The editor places its cursor after this returns; the selection above
    // reaches on_issue_selected later still.
}

void TarvelinApp::on_issue_selected(const QString& remark_id) {
    // An empty id (no row left) or an id missing from the current result turns the buttons off and
    // changes nothing else.
    Remark* remark = last_result ? find_remark(to_u32(remark_id)) : nullptr;
    if (!remark) {
        issues_panel().set_buttons_enabled(false);
        return;
    }
    marks->jump_to_remark(*remark);
    issues_panel().show_remark(*remark);
    show_remark_details(remark->line_number, {*remark});
    issues_panel().set_buttons_enabled(true);
}

void TarvelinApp::apply_marks_for_categories(const std::optional<std::vector<Category>>& categories) {
    marks->show_categories(shown_result(), categories);
}

void TarvelinApp::show_remark_details(std::optional<int> line_number, const std::vector<Remark>& remarks) {
    explanation_area->show_line(line_number, remarks);
}

// A linear search over last_result. The pointer it returns stays valid only while that result is
// held and its remarks are not reallocated.
Remark* TarvelinApp::find_remark(const std::u32string& id) {
    if (!last_result) return nullptr;
    for (Remark& remark : last_result->remarks)
        if (remark.id == id) return &remark;
    return nullptr;
}

bool TarvelinApp::log_decision(Decision decision, const Remark& remark) {
    AppendResult appended;
    // A thrown error becomes a failed AppendResult carrying its message, so every failure reaches
    // the same warning.
    try {
        appended = decision_log->append_decision(decision, remark, current_poem_title());
    } catch (const std::exception& error) {
        appended = {false, from_utf8(error.what())};
    }
    if (!appended.written)
        message_boxes().warning(QStringLiteral("Не удалось сохранить решение"),
                                QStringLiteral("Запись в feedback.jsonl не выполнена.\n\n%1")
                                    .arg(to_qstring(appended.failure.value_or(std::u32string()))));
    return appended.written;
}

// Returns false when the remark is gone or the log write failed; then the remark, the table and
// the marks stay as they were.
bool TarvelinApp::save_issue_decision(const QString& remark_id, Decision decision) {
    Remark* selected = find_remark(to_u32(remark_id));
    if (!selected) {
        message_boxes().information(NO_REMARK_TITLE, NO_REMARK_TEXT);
        return false;
    }
    Remark& remark = *selected;

    // The log first: a decision that did not reach it is recorded nowhere.
    if (!log_decision(decision, remark)) return false;

    // The remark is changed in place inside last_result. The table reads the same result, so
    // update_row draws the new decision.
    remark.decision = decision;
    issues_panel().update_row(remark);
    // The decision decides whether the mark goes; for the other decisions the mark stays in the
    // editor.
    if (hides_mark(decision)) marks->remove_mark(remark);
    const std::u32string label = decision_confirmation_label(decision);
    issues_panel().show_remark(remark, U"Решение сохранено: " + label + U".");
    show_remark_details(remark.line_number, {remark});
    set_status(DECISION_SAVED);
    return true;
}

// The checks go in order: the remark exists, it is a spelling remark, and its fragment yields a
// Russian word. Only then is the dictionary written, and a decision is saved after that.
void TarvelinApp::add_remark_to_dictionary(const QString& remark_id) {
    Remark* remark = find_remark(to_u32(remark_id));
    if (!remark) {
        message_boxes().information(NO_REMARK_TITLE, NO_REMARK_TEXT);
        return;
    }
    if (remark->category != Category::spelling) {
        message_boxes().information(QStringLiteral("Не орфография"),
                                    QStringLiteral("Добавление в словарь доступно только для орфографических "
                                                   "замечаний."));
        return;
    }
    const std::u32string word = extract_first_russian_word(remark->fragment);
    if (word.empty()) {
        message_boxes().information(NO_WORD_TITLE,
                                    QStringLiteral("Не удалось выделить слово для словаря."));
        return;
    }

    // A failed write has been reported; no decision then, nothing else changes.
    const std::optional<bool> added = add_to_dictionary(word);
    // An absent value means the write failed and was already reported. False means the word was
    // already in the dictionary.
    if (!added) return;
    if (!*added) {
        message_boxes().information(QStringLiteral("Словарь без изменений"),
                                    QStringLiteral("Слово «%1» уже есть в локальном словаре.").arg(to_qstring(word)));
        return;
    }
    // Only after the decision was logged does the dictionary line replace the confirmation that
    // save_issue_decision showed. remark still points at the same element of last_result.
    if (save_issue_decision(remark_id, Decision::added_to_dictionary))
        issues_panel().show_remark(*remark, U"Добавлено в словарь: " + word + U".");
}

std::u32string TarvelinApp::current_poem_title() const { return poem_title(editor_text().text); }

}  // namespace tarvelin::gui
