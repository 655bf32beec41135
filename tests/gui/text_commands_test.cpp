// Changes of the editor's text, the toolbar's paste and clear commands, and
// select all, copy, paste and cut by keyboard in every text field.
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

#include "analysis/records.h"
#include "gui/qt_text.h"
#include "gui/text_shortcuts.h"
#include "gui/text_views.h"
#include "report/vocabulary.h"
#include "storage/paths.h"
#include "text/lines.h"
#include "text/utf8.h"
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
void analyse(const QWidget* app) {
    child<QTabWidget>(app, "report_tabs")->setCurrentWidget(child<IssuesPanel>(app, "issues_tab"));
    child<QPushButton>(app, "analyze_button")->click();
    QVERIFY(tarvelin::gui::testing::wait_for_check(app));
}

// A window whose editor shows POEM, analysed.
Window analysed_window() {
    Window w = make_window();
    insert_into_editor(w.app, POEM);
    analyse(w.app);
    if (!has_result(w.app) || marked_range_count(w.app) == 0) qFatal("the poem gave no marks");
    return w;
}

void verify_result_discarded(const Window& w) {
    QVERIFY(!has_result(w.app));
    QVERIFY(selected_row_id(w.app).isEmpty());
    QCOMPARE(marked_range_count(w.app), 0);
    QCOMPARE(child<TextView>(w.app, "highlight_details")->toPlainText(), TEXT_CHANGED_DETAILS);
    QCOMPARE(status_of(w.app), QStringLiteral("Текст изменён"));
    QCOMPARE(child<QLabel>(w, "status_label")->text(), QStringLiteral("Текст изменён"));
    QVERIFY(!editor(w.app)->document()->isModified());
}

void verify_result_kept(const Window& w) {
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

Field field_of(const Window& w, const QString& name) {
    QWidget* widget = w.root->findChild<QWidget*>(name);
    if (!widget) qFatal("no field %s", qPrintable(name));
    if (widget == editor(w.app)) return {Kind::editor, widget};
    if (qobject_cast<QTextEdit*>(widget)) return {Kind::view, widget};
    if (qobject_cast<QComboBox*>(widget)) return {Kind::dropdown, widget};
    return {Kind::entry, widget};
}

// What the user sees of a field: its text, and for a drop-down its choice.
QString content(const Field& field) {
    if (auto* view = qobject_cast<QTextEdit*>(field.widget)) return raw_text(view->document());
    if (auto* edit = qobject_cast<QLineEdit*>(field.widget)) return edit->text();
    auto* combo = qobject_cast<QComboBox*>(field.widget);
    return combo->currentText() + QStringLiteral(" / %1").arg(combo->count());
}

void fill(const Window& w, const Field& field, const QString& text) {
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
void place_cursor(const Field& field, int position) {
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

Selection selection(const Field& field) {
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

class TextCommandsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();

    // Keys
    void keys_in_every_kind_of_field_data();
    void keys_in_every_kind_of_field();
    void every_text_field_of_the_window_takes_the_keys();
    void other_modifiers_and_letters_are_left_to_the_field();
    void window_shortcuts_on_the_same_keys_stay_silent();
    void key_paste_replaces_a_selection_or_inserts_at_the_cursor();
    void key_paste_with_an_empty_clipboard_does_nothing();
    void field_copy_ignores_a_selection_elsewhere();

    // Toolbar commands
    void toolbar_paste_with_an_empty_clipboard_says_so();
    void toolbar_paste_inserts_at_the_cursor();
    void toolbar_paste_over_a_result_discards_it();
    void clear_answered_no_changes_nothing();
    void clear_answered_yes_empties_editor_and_result();

    // Changes of the text
    void any_change_discards_the_result_once_data();
    void any_change_discards_the_result_once();
    void further_changes_and_undo_do_not_bring_it_back();
    void marks_moves_and_copies_are_no_changes();
    void change_without_result_only_turns_the_flag_off();

    // Line endings and wide characters of pasted text
    void pasted_lines_are_the_lines_analysed_data();
    void pasted_lines_are_the_lines_analysed();
};

void TextCommandsTest::init() { QApplication::clipboard()->clear(); }

// ---------------------------------------------------------------------- keys

void TextCommandsTest::keys_in_every_kind_of_field_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("upper");

    const struct {
        const char* name;
        const char* object;
    } fields[] = {
        {"editor", "text_input"},
        {"explanation panel", "highlight_details"},
        {"report view", "corpus_preview"},
        {"dictionary entry", "dictionary_entry"},
        {"filter drop-down", "issue_filter_box"},
    };
    const struct {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        bool upper;
    } presses[] = {
        {"Control+letter", Qt::ControlModifier, false},
        {"Control+Shift+LETTER", Qt::ControlModifier | Qt::ShiftModifier, true},
        {"Control+LETTER (Caps Lock)", Qt::ControlModifier, true},
        {"Meta+letter", Qt::MetaModifier, false},
        {"Meta+Shift+LETTER", Qt::MetaModifier | Qt::ShiftModifier, true},
        {"Meta+LETTER (Caps Lock)", Qt::MetaModifier, true},
    };
    for (const auto& field : fields)
        for (const auto& p : presses)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QString::fromUtf8(field.name),
                                                                  QString::fromUtf8(p.name))))
                << QString::fromLatin1(field.object) << p.modifiers << p.upper;
}

void TextCommandsTest::keys_in_every_kind_of_field() {
    QFETCH(QString, field);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, upper);
    Window w = make_window();
    w.root->show();
    const Field f = field_of(w, field);
    const bool writable = f.kind == Kind::editor || f.kind == Kind::entry;
    const bool has_text = f.kind != Kind::dropdown;
    const auto key = [&](Qt::Key k, char letter) {
        press(f.widget, k, modifiers, QString(QLatin1Char(upper ? QChar::toUpper(letter) : letter)));
    };

    // The author's characters: a no-break space, a tab, an emoji, a line
    // separator, several lines where the field has them.
    const QString sample = f.kind == Kind::entry
                               ? QStringLiteral("Мороз\u00a0и\tсолнце 🙂")
                               : QStringLiteral("Ночь,\u00a0улица,\tфонарь 🙂\nаптека\u2028свет");
    fill(w, f, sample);
    wait_for_change_handled(w.app);
    f.widget->setFocus();
    place_cursor(f, 3);
    const QString before = content(f);
    if (has_text) QCOMPARE(before, sample);

    // Without a selection of its own, copy and cut leave the clipboard and the field.
    set_clipboard(QStringLiteral("прежнее"));
    key(Qt::Key_C, 'c');
    key(Qt::Key_X, 'x');
    QCOMPARE(clipboard(), QStringLiteral("прежнее"));
    QCOMPARE(content(f), before);

    // Select all: everything, the cursor at the start (Qt's own puts it at the end).
    key(Qt::Key_A, 'a');
    if (has_text) QCOMPARE(selection(f), (Selection{sample, 0}));
    QCOMPARE(content(f), before);

    // Copy puts exactly the selected characters on the clipboard.
    key(Qt::Key_C, 'c');
    QCOMPARE(clipboard(), has_text ? sample : QStringLiteral("прежнее"));

    // Cut: the writable fields lose their text to the clipboard.
    set_clipboard(QStringLiteral("прежнее"));
    key(Qt::Key_X, 'x');
    QCOMPARE(clipboard(), writable ? sample : QStringLiteral("прежнее"));
    QCOMPARE(content(f), writable ? QString() : before);

    // Paste, once, into the writable fields only.
    set_clipboard(QStringLiteral("вставка"));
    if (!writable) key(Qt::Key_A, 'a');
    key(Qt::Key_V, 'v');
    QCOMPARE(content(f), writable ? QStringLiteral("вставка") : before);
    QCOMPARE(clipboard(), QStringLiteral("вставка"));
}

void TextCommandsTest::every_text_field_of_the_window_takes_the_keys() {
    Window w = make_window();
    // Meta+A is no key of Qt's own on this system: only the window's binding
    // claims it, so a field claims it exactly when it is bound.
    const auto claims = [](QWidget* widget) {
        QKeyEvent probe(QEvent::ShortcutOverride, Qt::Key_A, Qt::MetaModifier, QStringLiteral("a"));
        probe.ignore();
        QApplication::sendEvent(widget, &probe);
        return probe.isAccepted();
    };
    QTextEdit unbound_view;
    QLineEdit unbound_entry;
    QComboBox unbound_dropdown;
    QVERIFY(!claims(&unbound_view) && !claims(&unbound_entry) && !claims(&unbound_dropdown));

    // A key a child leaves goes on to its parent: the parts of a text field
    // (a view's viewport and scroll bars) are not asked.
    const auto inside_a_field = [&w](QWidget* widget) {
        for (QWidget* p = widget->parentWidget(); p && p != w.root.get(); p = p->parentWidget())
            if (is_text_view(p) || is_entry_widget(p)) return true;
        return false;
    };
    QStringList bound;
    QStringList wrongly_bound;
    for (QWidget* widget : w.root->findChildren<QWidget*>()) {
        if (inside_a_field(widget) || !claims(widget)) continue;
        if (is_text_view(widget) || is_entry_widget(widget))
            bound << widget->objectName();
        else
            wrongly_bound << QString::fromLatin1(widget->metaObject()->className());
    }
    QVERIFY2(wrongly_bound.isEmpty(), qPrintable(wrongly_bound.join(QLatin1Char(' '))));
    for (const char* name : {"text_input", "highlight_details", "issue_details", "summary_metrics", "summary_bars",
                             "rhythm_map", "style_map", "corpus_preview", "dictionary_entry", "issue_filter_box"})
        QVERIFY2(bound.contains(QString::fromLatin1(name)), name);
    // Every text field below the window, named or not.
    int fields = 0;
    for (QWidget* widget : w.root->findChildren<QWidget*>())
        if (!inside_a_field(widget) && (is_text_view(widget) || is_entry_widget(widget))) ++fields;
    QCOMPARE(bound.size(), fields);
}

void TextCommandsTest::other_modifiers_and_letters_are_left_to_the_field() {
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::optional<TextCommand> command;
    } cases[] = {
        {Qt::Key_A, Qt::ControlModifier, TextCommand::select_all},
        {Qt::Key_C, Qt::MetaModifier | Qt::ShiftModifier, TextCommand::copy},
        {Qt::Key_V, Qt::ControlModifier | Qt::MetaModifier, TextCommand::paste},
        {Qt::Key_X, Qt::ControlModifier | Qt::KeypadModifier, TextCommand::cut},
        {Qt::Key_V, Qt::NoModifier, std::nullopt},
        {Qt::Key_V, Qt::ShiftModifier, std::nullopt},
        {Qt::Key_Z, Qt::ControlModifier, std::nullopt},  // undo stays Qt's
        {Qt::Key_Y, Qt::ControlModifier, std::nullopt},
        // AltGr arrives as Control+Alt on Windows and types a character.
        {Qt::Key_C, Qt::ControlModifier | Qt::AltModifier, std::nullopt},
        {Qt::Key_A, Qt::MetaModifier | Qt::AltModifier, std::nullopt},
        {Qt::Key_X, Qt::ControlModifier | Qt::GroupSwitchModifier, std::nullopt},
    };
    for (const auto& c : cases) {
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
        QVERIFY(text_command_for(event) == c.command);
    }

    // Undo by Qt's own key still works in the editor.
    Window w = make_window();
    insert_into_editor(w.app, QStringLiteral("строка"));
    press(editor(w.app), Qt::Key_Z, Qt::ControlModifier, QStringLiteral("z"));
    QCOMPARE(editor_raw_text(w.app), QString());
}

void TextCommandsTest::window_shortcuts_on_the_same_keys_stay_silent() {
    Window w = make_window();
    int fired = 0;
    for (const char* keys : {"Ctrl+A", "Ctrl+C", "Ctrl+V", "Ctrl+X", "Meta+V"}) {
        auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(keys)), w.root.get());
        connect(shortcut, &QShortcut::activated, [&fired] { ++fired; });
    }
    w.root->show();
    w.root->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.root.get()));

    // The shortcuts are alive: outside a text field they fire.
    child<QPushButton>(w.app, "analyze_button")->setFocus();
    press(child<QPushButton>(w.app, "analyze_button"), Qt::Key_V, Qt::ControlModifier, QStringLiteral("v"));
    QCOMPARE(fired, 1);

    // In a text field the field's commands run and no shortcut fires.
    editor(w.app)->setFocus();
    insert_into_editor(w.app, QStringLiteral("строка"));
    set_clipboard(QStringLiteral("вставка"));
    press(editor(w.app), Qt::Key_V, Qt::MetaModifier, QStringLiteral("v"));
    press(editor(w.app), Qt::Key_A, Qt::ControlModifier, QStringLiteral("a"));
    press(editor(w.app), Qt::Key_C, Qt::ControlModifier, QStringLiteral("c"));
    QCOMPARE(clipboard(), QStringLiteral("строкавставка"));
    press(editor(w.app), Qt::Key_X, Qt::ControlModifier, QStringLiteral("x"));
    press(editor(w.app), Qt::Key_V, Qt::ControlModifier, QStringLiteral("v"));
    QCOMPARE(editor_raw_text(w.app), QStringLiteral("строкавставка"));
    QCOMPARE(fired, 1);
}

void TextCommandsTest::key_paste_replaces_a_selection_or_inserts_at_the_cursor() {
    Window w = make_window();
    insert_into_editor(w.app, QStringLiteral("Мороз и солнце"));
    set_clipboard(QStringLiteral("ветер"));

    // Without a selection: at the cursor, which ends after the pasted text.
    QTextCursor cursor = editor(w.app)->textCursor();
    cursor.setPosition(6);
    editor(w.app)->setTextCursor(cursor);
    press(editor(w.app), Qt::Key_V, Qt::ControlModifier, QStringLiteral("v"));
    QCOMPARE(editor_raw_text(w.app), QStringLiteral("Мороз ветери солнце"));
    QCOMPARE(editor(w.app)->textCursor().position(), 11);

    // With one: in its place; one undo step brings the selection's text back.
    cursor.setPosition(0);
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    editor(w.app)->setTextCursor(cursor);
    press(editor(w.app), Qt::Key_V, Qt::ControlModifier, QStringLiteral("v"));
    QCOMPARE(editor_raw_text(w.app), QStringLiteral("ветер ветери солнце"));
    editor(w.app)->undo();
    QCOMPARE(editor_raw_text(w.app), QStringLiteral("Мороз ветери солнце"));

    // The dictionary entry the same way.
    auto* entry = child<QLineEdit>(w, "dictionary_entry");
    entry->setText(QStringLiteral("слово"));
    entry->setSelection(1, 3);
    press(entry, Qt::Key_V, Qt::ControlModifier, QStringLiteral("v"));
    QCOMPARE(entry->text(), QStringLiteral("светеро"));
    entry->setCursorPosition(0);
    press(entry, Qt::Key_V, Qt::MetaModifier, QStringLiteral("v"));
    QCOMPARE(entry->text(), QStringLiteral("ветерсветеро"));
}

void TextCommandsTest::key_paste_with_an_empty_clipboard_does_nothing() {
    Window w = make_window();
    insert_into_editor(w.app, QStringLiteral("строка"));
    editor(w.app)->selectAll();
    QApplication::clipboard()->clear();
    press(editor(w.app), Qt::Key_V, Qt::ControlModifier, QStringLiteral("v"));
    wait_for_change_handled(w.app);
    QCOMPARE(editor_raw_text(w.app), QStringLiteral("строка"));
    QVERIFY(w.boxes->shown.empty());
}

void TextCommandsTest::field_copy_ignores_a_selection_elsewhere() {
    Window w = make_window();
    insert_into_editor(w.app, QStringLiteral("выделено в редакторе"));
    editor(w.app)->selectAll();
    auto* entry = child<QLineEdit>(w, "dictionary_entry");
    entry->setText(QStringLiteral("слово"));
    entry->deselect();
    set_clipboard(QStringLiteral("прежнее"));
    press(entry, Qt::Key_C, Qt::ControlModifier, QStringLiteral("c"));
    press(entry, Qt::Key_X, Qt::ControlModifier, QStringLiteral("x"));
    QCOMPARE(clipboard(), QStringLiteral("прежнее"));
    QCOMPARE(entry->text(), QStringLiteral("слово"));
    QCOMPARE(editor_raw_text(w.app), QStringLiteral("выделено в редакторе"));
    // And the other way round: a view's selection is not the editor's.
    child<TextView>(w.app, "corpus_preview")->setPlainText(QStringLiteral("превью"));
    child<TextView>(w.app, "corpus_preview")->selectAll();
    QTextCursor none = editor(w.app)->textCursor();
    none.clearSelection();
    editor(w.app)->setTextCursor(none);
    press(editor(w.app), Qt::Key_C, Qt::ControlModifier, QStringLiteral("c"));
    QCOMPARE(clipboard(), QStringLiteral("прежнее"));
}

// ---------------------------------------------------------- toolbar commands

void TextCommandsTest::toolbar_paste_with_an_empty_clipboard_says_so() {
    Window w = make_window();
    insert_into_editor(w.app, QStringLiteral("строка"));
    QApplication::clipboard()->clear();
    child<QPushButton>(w.app, "paste_button")->click();
    wait_for_change_handled(w.app);
    QCOMPARE(w.boxes->shown.size(), std::size_t{1});
    QCOMPARE(w.boxes->shown[0].kind, QStringLiteral("information"));
    QCOMPARE(w.boxes->shown[0].title, QStringLiteral("Буфер пуст"));
    QCOMPARE(w.boxes->shown[0].text, QStringLiteral("В буфере обмена нет текста."));
    QCOMPARE(editor_raw_text(w.app), QStringLiteral("строка"));
    QCOMPARE(status_of(w.app), QStringLiteral("Готово"));
}

void TextCommandsTest::toolbar_paste_inserts_at_the_cursor() {
    Window w = make_window();
    w.root->show();
    insert_into_editor(w.app, QStringLiteral("Мороз и солнце"));
    QTextCursor cursor = editor(w.app)->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(5, QTextCursor::KeepAnchor);  // the cursor at 5, "Мороз" selected
    editor(w.app)->setTextCursor(cursor);
    child<TextView>(w.app, "corpus_preview")->setFocus();
    set_clipboard(QStringLiteral(", ветер"));

    child<QPushButton>(w.app, "paste_button")->click();
    wait_for_change_handled(w.app);
    // The selection is not replaced; the text goes in at the cursor.
    QCOMPARE(editor_raw_text(w.app), QStringLiteral("Мороз, ветер и солнце"));
    QCOMPARE(editor(w.app)->textCursor().position(), 12);
    QCOMPARE(w.root->focusWidget(), child<TextView>(w.app, "corpus_preview"));
    QCOMPARE(status_of(w.app), QStringLiteral("Текст вставлен"));
    QCOMPARE(child<QLabel>(w, "status_bar_label")->text(), QStringLiteral("Текст вставлен"));
    QVERIFY(!editor(w.app)->document()->isModified());
    QVERIFY(w.boxes->shown.empty());

    // A second paste, by a real click, follows the first; the click does not
    // take the keyboard focus either.
    QVERIFY(QTest::qWaitForWindowActive(w.root.get()));
    child<TextView>(w.app, "corpus_preview")->setFocus();
    QTest::mouseClick(child<QPushButton>(w.app, "paste_button"), Qt::LeftButton);
    wait_for_change_handled(w.app);
    QCOMPARE(editor_raw_text(w.app), QStringLiteral("Мороз, ветер, ветер и солнце"));
    QCOMPARE(QApplication::focusWidget(), child<TextView>(w.app, "corpus_preview"));
}

void TextCommandsTest::toolbar_paste_over_a_result_discards_it() {
    Window w = analysed_window();
    set_clipboard(QStringLiteral("\nНовая строка"));
    child<QPushButton>(w.app, "paste_button")->click();
    QCOMPARE(status_of(w.app), QStringLiteral("Текст вставлен"));
    wait_for_change_handled(w.app);
    verify_result_discarded(w);
    if (QTest::currentTestFailed()) return;
}

void TextCommandsTest::clear_answered_no_changes_nothing() {
    Window w = analysed_window();
    const int marks = marked_range_count(w.app);
    w.boxes->answers = {false};
    child<QPushButton>(w.app, "clear_button")->click();
    wait_for_change_handled(w.app);
    QCOMPARE(w.boxes->shown.size(), std::size_t{1});
    QCOMPARE(w.boxes->shown[0].kind, QStringLiteral("question"));
    QCOMPARE(w.boxes->shown[0].title, QStringLiteral("Подтверждение"));
    QCOMPARE(w.boxes->shown[0].text, QStringLiteral("Очистить текущий текст?"));
    QCOMPARE(editor_raw_text(w.app), POEM);
    QCOMPARE(marked_range_count(w.app), marks);
    verify_result_kept(w);
    if (QTest::currentTestFailed()) return;
}

void TextCommandsTest::clear_answered_yes_empties_editor_and_result() {
    Window w = analysed_window();
    // A remark chosen in the table fills the explanation panel.
    auto* remarks = child<QTreeView>(w.app, "remark_table");
    testing::select_table_row(remarks, 0);
    QTRY_COMPARE(selected_row_id(w.app), row_key(remarks, 0));
    QTRY_VERIFY(child<QPushButton>(w.app, "accept_problem_button")->isEnabled());
    QVERIFY(!child<TextView>(w.app, "highlight_details")->toPlainText().isEmpty());
    w.boxes->answers = {true};
    child<QPushButton>(w.app, "clear_button")->click();
    wait_for_change_handled(w.app);
    QVERIFY(editor(w.app)->document()->isEmpty());
    QVERIFY(!has_result(w.app));
    QVERIFY(selected_row_id(w.app).isEmpty());
    QVERIFY(!child<QPushButton>(w.app, "accept_problem_button")->isEnabled());
    QCOMPARE(marked_range_count(w.app), 0);
    QCOMPARE(child<TextView>(w.app, "highlight_details")->toPlainText(), QString());
    QCOMPARE(status_of(w.app), QStringLiteral("Текст очищен"));
    QCOMPARE(child<TextView>(w.app, "summary_metrics")->toPlainText(), QStringLiteral("Сначала нажмите «Проверить текст»."));
    QCOMPARE(table_row_count(child<QTreeView>(w.app, "remark_table")), 0);
    QCOMPARE(child<TextView>(w.app, "issue_details")->toPlainText(), QStringLiteral("Сначала нажмите «Проверить текст»."));
    QVERIFY(!editor(w.app)->document()->isModified());
    // The deletion is an edit like any other.
    editor(w.app)->undo();
    QCOMPARE(editor_raw_text(w.app), POEM);
}

// -------------------------------------------------------- changes of the text

void TextCommandsTest::any_change_discards_the_result_once_data() {
    QTest::addColumn<QString>("change");
    for (const char* change : {"typing", "deleting", "key paste", "key cut", "undo", "redo", "program"})
        QTest::newRow(change) << QString::fromLatin1(change);
}

void TextCommandsTest::any_change_discards_the_result_once() {
    QFETCH(QString, change);
    Window w = make_window();
    w.root->show();
    PoemEditor* editor = testing::editor(w.app);
    insert_into_editor(w.app, POEM);
    if (change == QLatin1String("redo")) {
        // Something to redo: an edit undone before the analysis.
        QTextCursor end(editor->document());
        end.movePosition(QTextCursor::End);
        end.beginEditBlock();
        end.insertText(QStringLiteral("\nлишняя строка"));
        end.endEditBlock();
        editor->undo();
        wait_for_change_handled(w.app);
    }
    analyse(w.app);
    const QString analysed = editor_raw_text(w.app);
    editor->setFocus();

    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(4);
    cursor.setPosition(9, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
    set_clipboard(QStringLiteral("вьюга"));
    if (change == QLatin1String("typing")) type_text(editor, QStringLiteral("ю"));
    if (change == QLatin1String("deleting")) QTest::keyClick(editor, Qt::Key_Backspace);
    if (change == QLatin1String("key paste")) press(editor, Qt::Key_V, Qt::ControlModifier, QStringLiteral("v"));
    if (change == QLatin1String("key cut")) press(editor, Qt::Key_X, Qt::MetaModifier, QStringLiteral("x"));
    if (change == QLatin1String("undo")) editor->undo();
    if (change == QLatin1String("redo")) editor->redo();
    if (change == QLatin1String("program")) QTextCursor(editor->document()).insertText(QStringLiteral("Ах, "));
    QVERIFY(editor_raw_text(w.app) != analysed);

    // The notification comes through the event loop, after the change.
    QVERIFY(has_result(w.app));
    wait_for_change_handled(w.app);
    verify_result_discarded(w);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(child<TextView>(w.app, "summary_metrics")->toPlainText(), QStringLiteral("Сначала нажмите «Проверить текст»."));
    QCOMPARE(table_row_count(child<QTreeView>(w.app, "category_table")), 0);
    QCOMPARE(table_row_count(child<QTreeView>(w.app, "remark_table")), 0);
    QCOMPARE(child<TextView>(w.app, "issue_details")->toPlainText(), QStringLiteral("Сначала нажмите «Проверить текст»."));
    QVERIFY(!child<QPushButton>(w.app, "accept_problem_button")->isEnabled());
}

void TextCommandsTest::further_changes_and_undo_do_not_bring_it_back() {
    Window w = analysed_window();
    PoemEditor* editor = testing::editor(w.app);
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    type_text(editor, QStringLiteral("ь"));
    wait_for_change_handled(w.app);
    verify_result_discarded(w);
    if (QTest::currentTestFailed()) return;

    // Nothing left to discard: the panels and the status line keep what they show.
    set_shown_status(w.app, QStringLiteral("Сохранено в корпус"));
    child<TextView>(w.app, "highlight_details")->setPlainText(QStringLiteral("пояснение"));
    type_text(editor, QStringLiteral("ю"));
    wait_for_change_handled(w.app);
    QCOMPARE(status_of(w.app), QStringLiteral("Сохранено в корпус"));
    QCOMPARE(child<TextView>(w.app, "highlight_details")->toPlainText(), QStringLiteral("пояснение"));
    QVERIFY(!editor->document()->isModified());

    // Back to the analysed text by undo: still no result and no marks.
    while (editor_raw_text(w.app) != POEM && editor->document()->isUndoAvailable()) editor->undo();
    wait_for_change_handled(w.app);
    QCOMPARE(editor_raw_text(w.app), POEM);
    QVERIFY(!has_result(w.app));
    QCOMPARE(marked_range_count(w.app), 0);
    QVERIFY(!editor->document()->isModified());
}

void TextCommandsTest::marks_moves_and_copies_are_no_changes() {
    Window w = analysed_window();
    PoemEditor* editor = testing::editor(w.app);
    editor->setFocus();
    // Marks: other categories, a selected remark, a line of the summary,
    // none at all, all again.
    auto* tabs = child<QTabWidget>(w.app, "report_tabs");
    tabs->setCurrentWidget(child<RhythmPanel>(w.app, "rhythm_tab"));
    tabs->setCurrentWidget(child<IssuesPanel>(w.app, "issues_tab"));
    auto* remarks = child<QTreeView>(w.app, "remark_table");
    testing::select_table_row(remarks, 0);
    QTRY_VERIFY(child<QPushButton>(w.app, "accept_problem_button")->isEnabled());
    auto* top_lines = child<QTreeView>(w.app, "top_lines_table");
    QVERIFY(table_row_count(top_lines) > 0);
    testing::select_table_row(top_lines, 0);
    QTRY_VERIFY(child<TextView>(w.app, "highlight_details")->toPlainText().startsWith(QStringLiteral("Строка ")));
    tabs->setCurrentWidget(child<SummaryPanel>(w.app, "summary_tab"));
    QCOMPARE(marked_range_count(w.app), 0);
    tabs->setCurrentWidget(child<IssuesPanel>(w.app, "issues_tab"));
    // Cursor moves and selections, by key and by program.
    QTest::keyClick(editor, Qt::Key_Down);
    QTest::keyClick(editor, Qt::Key_End, Qt::ShiftModifier);
    press(editor, Qt::Key_A, Qt::ControlModifier, QStringLiteral("a"));
    press(editor, Qt::Key_C, Qt::ControlModifier, QStringLiteral("c"));
    editor->moveCursor(QTextCursor::Start);
    // A paste and a cut refused by a read-only view.
    child<TextView>(w.app, "corpus_preview")->selectAll();
    press(child<TextView>(w.app, "corpus_preview"), Qt::Key_X, Qt::ControlModifier, QStringLiteral("x"));
    press(child<TextView>(w.app, "corpus_preview"), Qt::Key_V, Qt::ControlModifier, QStringLiteral("v"));
    wait_for_change_handled(w.app);
    verify_result_kept(w);
    if (QTest::currentTestFailed()) return;
    QVERIFY(!editor->document()->isModified());
    QCOMPARE(editor_raw_text(w.app), POEM);
}

void TextCommandsTest::change_without_result_only_turns_the_flag_off() {
    Window w = make_window();
    child<TextView>(w.app, "highlight_details")->setPlainText(QStringLiteral("пояснение"));
    type_text(editor(w.app), QStringLiteral("Ночь"));
    QVERIFY(editor(w.app)->document()->isModified());
    wait_for_change_handled(w.app);
    QVERIFY(!editor(w.app)->document()->isModified());
    QCOMPARE(status_of(w.app), QStringLiteral("Готово"));
    QCOMPARE(child<TextView>(w.app, "highlight_details")->toPlainText(), QStringLiteral("пояснение"));
}

// ------------------------------------------------ line endings of pasted text

void TextCommandsTest::pasted_lines_are_the_lines_analysed_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<bool>("by_key");
    const QString lines[] = {
        QStringLiteral("\tСнег снег идёт!!! 🙂"),
        QStringLiteral("🙂🙂 Снег ложится, ложится???"),
        QStringLiteral("И тишина\u00a0стоит вокруг"),
        QStringLiteral("И ночь, ночь..."),
    };
    const auto joined = [&](const QString& separator) {
        return lines[0] + separator + lines[1] + separator + QString() + separator + lines[2] + separator + lines[3];
    };
    const struct {
        const char* name;
        QString text;
    } cases[] = {
        {"CR LF", joined(QStringLiteral("\r\n"))},
        {"CR", joined(QStringLiteral("\r"))},
        {"LF", joined(QStringLiteral("\n"))},
        {"line separator U+2028", joined(QString(QChar(0x2028)))},
        {"paragraph separator U+2029", joined(QString(QChar(0x2029)))},
        {"mixed, CR LF at the end", lines[0] + QStringLiteral("\r\n") + lines[1] + QChar(0x2028) + QStringLiteral("\r") +
                                        lines[2] + QStringLiteral("\n") + lines[3] + QStringLiteral("\r\n")},
    };
    for (const auto& c : cases) {
        QTest::newRow(qPrintable(QStringLiteral("toolbar, %1").arg(QString::fromUtf8(c.name)))) << c.text << false;
        QTest::newRow(qPrintable(QStringLiteral("Control+V, %1").arg(QString::fromUtf8(c.name)))) << c.text << true;
    }
}

void TextCommandsTest::pasted_lines_are_the_lines_analysed() {
    QFETCH(QString, pasted);
    QFETCH(bool, by_key);
    Window w = make_window();
    set_clipboard(pasted);
    if (by_key)
        press(editor(w.app), Qt::Key_V, Qt::ControlModifier, QStringLiteral("v"));
    else
        child<QPushButton>(w.app, "paste_button")->click();
    wait_for_change_handled(w.app);

    // The lines the analysis reads are the lines of the pasted text.
    const std::u32string original = to_u32(pasted);
    std::vector<std::u32string> expected_lines;
    for (std::u32string_view line : split_lines(original)) expected_lines.emplace_back(line);
    const EditorText text = editor_text_of(w.app);
    std::vector<std::u32string> editor_lines;
    for (std::u32string_view line : split_lines(text.text)) editor_lines.emplace_back(line);
    QCOMPARE(editor_lines, expected_lines);

    // Every mark covers the characters its remark names in the pasted text.
    analyse(w.app);
    const AnalysisResult shown = analysis_of(w);
    const QString raw = editor(w.app)->document()->toRawText();
    int checked = 0;
    for (const Remark& remark : shown.remarks) {
        const auto line = static_cast<std::size_t>(remark.line_number - 1);
        const std::u32string& source = expected_lines.at(line);
        std::size_t from = 0;
        std::size_t to = source.size();
        if (!remark.end.is_line_end()) {
            from = remark.start.column.value();
            to = *remark.end.column;
        }
        const std::u32string expected = source.substr(from, to - from);
        const std::optional<int> start = text.document_position(remark.start);
        const std::optional<int> end = text.document_position(remark.end);
        QVERIFY(start && end);
        QCOMPARE(raw.mid(*start, *end - *start), to_qstring(expected));
        const auto ranges =
            editor(w.app)->highlight_layer().tag_ranges(to_qstring(tag_for_remark(remark)));
        QVERIFY2(std::any_of(ranges.begin(), ranges.end(),
                             [&](const DocumentRange& r) { return r.first <= *start && *end <= r.second; }),
                 qPrintable(to_qstring(remark.title)));
        ++checked;
    }
    // Doubled words and punctuation after emoji and tabs, on lines after the breaks.
    QVERIFY2(checked >= 6, qPrintable(QString::number(checked)));
    const auto has = [&](const char32_t* title, int line) {
        return std::any_of(shown.remarks.begin(), shown.remarks.end(),
                           [&](const Remark& remark) { return remark.title == title && remark.line_number == line; });
    };
    QVERIFY(has(U"Повтор подряд", 1));
    QVERIFY(has(U"Повтор подряд", 2));
    QVERIFY(has(U"Сильная пунктуационная экспрессия", 2));
    QVERIFY(has(U"Повтор подряд", 5));
    QVERIFY(has(U"Сильная пунктуационная экспрессия", 5));
}

TARVELIN_GUI_TEST_MAIN(TextCommandsTest)
#include "text_commands_test.moc"
