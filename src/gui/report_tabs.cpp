// "Проверить текст" and the tabs "Сводка", "Техника", "Ритмика" and "Редактор":
// the summary, the technical table with the dictionary field, the rhythm map
// and the style map. Their texts and rows come from the report builders.
#include <exception>
#include <utility>

#include <QFrame>
#include <QGuiApplication>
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
#include <QVBoxLayout>

#include "analysis/pipeline.h"
#include "storage/user_dictionary.h"
#include "gui/editor_marks.h"
#include "gui/issues_panel.h"
#include "gui/main_window.h"
#include "gui/layout_helpers.h"
#include "gui/map_panels.h"
#include "gui/summary_panel.h"
#include "gui/technical_panel.h"
#include "gui/qt_text.h"
#include "gui/report_table.h"
#include "gui/text_views.h"
#include "report/explanations.h"
#include "report/maps.h"
#include "report/summary_view.h"

namespace tarvelin::gui {

namespace {

// The pointer shows that the window is busy for as long as this lives, also
// when the work ends in an exception.
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

// ------------------------------------------------------------------ tabs

void TarvelinApp::bind_analyze_shortcut() {
    // On macOS Qt reads Command as Control, and the Control key as Meta.
    for (const Qt::Modifier modifier : {Qt::CTRL, Qt::META}) {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            auto* shortcut = new QShortcut(QKeySequence(modifier | key), root);
            shortcut->setContext(Qt::WindowShortcut);
            connect(shortcut, &QShortcut::activated, this, [this] { analyze_text(); });
        }
    }
}

// --------------------------------------------------------------- analysis

void TarvelinApp::analyze_text() {
    const EditorText content = editor_text();
    if (strip(content.text).empty()) {
        message_boxes().information(QStringLiteral("Нет текста"),
                                    QStringLiteral("Сначала вставьте или напишите стихотворение."));
        return;
    }
    const std::u32string text = text_for_analysis(content.text);

    std::optional<QString> failure;
    {
        const BusyCursor busy;
        WordSet ignored_words;
        try {
            ignored_words = user_dictionary->load_words();
        } catch (const std::exception&) {
            // Only creating a missing list can fail here, and a missing list
            // is an empty one; adding a word reports the failure.
        }
        std::optional<AnalysisResult> result;
        std::optional<verse::VerseAnalysis> verse_result;
        try {
            result = analyze_poem(text, *spelling_analyzer, ignored_words);
            verse_result = analyze_verse_of(result->text);
        } catch (const std::exception& error) {
            failure = QString::fromUtf8(error.what());
        }
        if (result) {
            last_result = std::move(result);
            last_verse = std::move(verse_result);
            tech_tab->show_result(*last_result);
            rhythm_tab->show_result(*last_result);
            editor_tab->show_result(*last_result);
            summary_tab->show_result(*last_result);
            show_verse_result();
            refresh_issue_list();
            on_tab_changed();
        }
    }
    if (failure) {
        // The previous result, tabs and marks stay as they were.
        message_boxes().warning(QStringLiteral("Проверка не выполнена"),
                                QStringLiteral("Текст не удалось проверить.\n\nПричина: %1").arg(*failure));
        return;
    }

    // The analysis is no edit: the text-change handling must not discard it.
    text_input->document()->setModified(false);
    set_status(QStringLiteral("Анализ выполнен"));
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
    show_highlight_details(line_number, on_line);
}

// -------------------------------------------------------------- technical

void TarvelinApp::on_technical_remark_selected(const QString& remark_id) {
    if (!last_result) return;
    Remark* highlight = find_remark(to_u32(remark_id));
    if (!highlight) return;

    marks->jump_to_remark(*highlight);
    issues_tab->show_remark(*highlight);
    show_highlight_details(highlight->line_number, {*highlight});
    // The issues table's own handler follows through the event loop when the
    // remark has a row there under the current filter.
    issues_tab->select_remark(to_qstring(highlight->id));
}

void TarvelinApp::add_word_to_dictionary() {
    QLineEdit* dictionary_entry = tech_tab->word_entry();
    const std::u32string word = strip(to_u32(dictionary_entry->text()));
    if (word.empty()) {
        message_boxes().information(QStringLiteral("Нет слова"),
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
        QStringLiteral("Словарь обновлён"),
        QStringLiteral("Слово «%1» добавлено в локальный словарь.").arg(to_qstring(to_lower(word))));
    set_status(QStringLiteral("Словарь обновлён"));
    dictionary_entry->clear();
    // The new word drops out of the spelling remarks.
    if (!strip(editor_text().text).empty()) analyze_text();
}

}  // namespace tarvelin::gui
