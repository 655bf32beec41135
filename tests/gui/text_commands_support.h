// What the tests of the text commands (text_commands_test.cpp) and of the
// changes of the text (text_changes_test.cpp) share: the window's text
// fields, and typing, selecting and reading them.
#pragma once

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QTreeView>
#include <QTextCursor>
#include <QTextDocument>

#include "analysis/text_stats.h"
#include "gui/qt_text.h"
#include "gui/text_shortcuts.h"
#include "gui/text_views.h"
#include "report/vocabulary.h"
#include "storage/paths.h"
#include "window_fixture.h"

namespace fs = std::filesystem;
using namespace tarvelin;
using namespace tarvelin::gui;
using namespace tarvelin::gui::testing;

namespace {

const QString TEXT_CHANGED_DETAILS =
    QStringLiteral("Текст изменён. Нажмите «Проверить текст», чтобы обновить разметку.");

const std::vector<Category> ALL_CATEGORIES(std::begin(TEXT_CATEGORIES), std::end(TEXT_CATEGORIES));

// A poem with remarks of several kinds: a doubled word, expressive
// punctuation, a repeated opening word.
const QString POEM = QStringLiteral(
    "Снег снег идёт!!!\n"
    "Снег ложится на поля\n"
    "И тишина стоит вокруг\n"
    "Ночь");

// "Проверить текст", with the tab "Замечания" current so that the editor shows
// the marks of every category.
inline void analyse(const QWidget* app) {
    child<QTabWidget>(app, "report_tabs")->setCurrentWidget(child<IssuesPanel>(app, "issues_tab"));
    child<QPushButton>(app, "analyze_button")->click();
    QVERIFY(tarvelin::gui::testing::wait_for_check(app));
}

// A window whose editor shows POEM, analysed.
inline Window analysed_window() {
    Window w = make_window();
    insert_into_editor(w.app, POEM);
    analyse(w.app);
    if (!has_result(w.app) || marked_range_count(w.app) == 0) qFatal("the poem gave no marks");
    return w;
}

inline void verify_result_discarded(const Window& w) {
    QVERIFY(!has_result(w.app));
    QVERIFY(selected_row_id(w.app).isEmpty());
    QCOMPARE(marked_range_count(w.app), 0);
    QCOMPARE(child<TextView>(w.app, "highlight_details")->toPlainText(), TEXT_CHANGED_DETAILS);
    QCOMPARE(status_of(w.app), QStringLiteral("Текст изменён"));
    QCOMPARE(child<QLabel>(w, "status_label")->text(), QStringLiteral("Текст изменён"));
    QVERIFY(!editor(w.app)->document()->isModified());
}

inline void verify_result_kept(const Window& w) {
    QVERIFY(has_result(w.app));
    QVERIFY(marked_range_count(w.app) > 0);
    QCOMPARE(status_of(w.app), QStringLiteral("Анализ выполнен"));
}

// ------------------------------------------------------- the fields' keys

enum class Kind { editor, view, entry, dropdown };

struct Field {
    Kind kind;
    QWidget* widget;
};

inline Field field_of(const Window& w, const QString& name) {
    QWidget* widget = w.root->findChild<QWidget*>(name);
    if (!widget) qFatal("no field %s", qPrintable(name));
    if (widget == editor(w.app)) return {Kind::editor, widget};
    if (qobject_cast<QTextEdit*>(widget)) return {Kind::view, widget};
    if (qobject_cast<QComboBox*>(widget)) return {Kind::dropdown, widget};
    return {Kind::entry, widget};
}

// What the user sees of a field: its text, and for a drop-down its choice.
inline QString content(const Field& field) {
    if (auto* view = qobject_cast<QTextEdit*>(field.widget)) return raw_text(view->document());
    if (auto* edit = qobject_cast<QLineEdit*>(field.widget)) return edit->text();
    auto* combo = qobject_cast<QComboBox*>(field.widget);
    return combo->currentText() + QStringLiteral(" / %1").arg(combo->count());
}

inline void fill(const Window& w, const Field& field, const QString& text) {
    switch (field.kind) {
    case Kind::editor: {
        QTextCursor cursor(editor(w.app)->document());
        cursor.insertText(text);
        break;
    }
    case Kind::view: qobject_cast<QTextEdit*>(field.widget)->setPlainText(text); break;
    case Kind::entry: qobject_cast<QLineEdit*>(field.widget)->setText(text); break;
    case Kind::dropdown: break;
    }
}

// Puts the insertion cursor at a position without a selection.
inline void place_cursor(const Field& field, int position) {
    if (auto* view = qobject_cast<QTextEdit*>(field.widget)) {
        QTextCursor cursor = view->textCursor();
        cursor.setPosition(position);
        view->setTextCursor(cursor);
    } else if (auto* edit = qobject_cast<QLineEdit*>(field.widget)) {
        edit->setCursorPosition(position);
    }
}

struct Selection {
    QString text;
    int cursor = -1;
    bool operator==(const Selection&) const = default;
};

inline Selection selection(const Field& field) {
    if (auto* view = qobject_cast<QTextEdit*>(field.widget)) {
        QString text = view->textCursor().selectedText();
        text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        return {text, view->textCursor().position()};
    }
    if (auto* edit = qobject_cast<QLineEdit*>(field.widget)) return {edit->selectedText(), edit->cursorPosition()};
    return {};
}

}  // namespace

Q_DECLARE_METATYPE(Qt::KeyboardModifiers)
