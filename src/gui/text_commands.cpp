// Changes of the editor's text, the toolbar's clipboard and clear commands,
// and the keyboard shortcuts of the text fields.
#include <QTextCursor>
#include <QTextDocument>

#include "gui/editor_marks.h"
#include "gui/explanation_panel.h"
#include "gui/main_window.h"
#include "gui/messages.h"
#include "gui/summary_panel.h"
#include "gui/text_shortcuts.h"
#include "gui/text_views.h"

namespace tarvelin::gui {

void TarvelinApp::bind_shortcuts() {
    // Every text field outside the report panels exists by now; each panel
    // binds its own as it is built.
    if (!shortcuts) shortcuts = new StandardShortcuts(this);
    bind_shortcuts_recursive(root, shortcuts);
}

void TarvelinApp::on_text_modified() {
    QTextDocument* document = text_input->document();
    // The notification of the flag being turned off.
    if (!document->isModified()) return;
    if (last_result) {
        forget_result();
        // No category is marked until the next analysis.
        marks->show_categories(nullptr, std::nullopt);
        explanation_area->show_text(TEXT_CHANGED_DETAILS);
        set_status(TEXT_CHANGED);
    }
    // Turned off after every change, so that the next change is noticed too.
    document->setModified(false);
}

void TarvelinApp::paste_from_clipboard() {
    const QString text = clipboard_text();
    if (text.isEmpty()) {
        message_boxes().information(QStringLiteral("Буфер пуст"), QStringLiteral("В буфере обмена нет текста."));
        return;
    }
    // Inserted at the insertion cursor; a selection stays in the text. The
    // cursor ends after the inserted text, as after typing it.
    QTextCursor insertion = text_input->textCursor();
    insertion.clearSelection();
    insertion.insertText(text);
    text_input->setTextCursor(insertion);
    set_status(QStringLiteral("Текст вставлен"));
}

void TarvelinApp::clear_text() {
    if (!message_boxes().ask_yes_no(CONFIRMATION_TITLE, QStringLiteral("Очистить текущий текст?")))
        return;
    // Through a cursor, so that the deletion can be undone like any edit.
    QTextCursor everything(text_input->document());
    everything.select(QTextCursor::Document);
    everything.removeSelectedText();
    forget_result();
    marks->clear();
    show_remark_details(std::nullopt, {});
    // The author asked for an empty editor: no draft brings the text back.
    clear_draft();
    set_status(QStringLiteral("Текст очищен"));
}

void TarvelinApp::forget_result() {
    last_result.reset();
    summary_panel().clear();
    refresh_issue_list();
    forget_verse_result(TEXT_CHANGED_DETAILS);
}

}  // namespace tarvelin::gui
