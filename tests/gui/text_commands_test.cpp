// The toolbar's paste and clear commands, and select all, copy, paste and cut
// by keyboard in every text field (changes of the text: text_changes_test.cpp).
#include "text_commands_support.h"

// Each test function builds its own window, and init empties the clipboard, so no clipboard text
// or window state passes between tests.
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
};

// QtTest runs this before every test function and every data row. The empty-clipboard tests clear
// it again after setting up their text, so the clipboard is certainly empty when they paste.
void TextCommandsTest::init() { QApplication::clipboard()->clear(); }

// ---------------------------------------------------------------------- keys

void TextCommandsTest::keys_in_every_kind_of_field_data() {
    // The field column holds an object name and is resolved by field_of. The upper column sends
    // the key's text as a capital letter.
    QTest::addColumn<QString>("field");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("upper");

    const struct {
        const char* name;
        // There is one field of each kind field_of tells apart: the editor, two read-only text
        // views, a line entry and a drop-down. Crossed with the six presses below, this gives
        // thirty rows.
        const char* object;
    } fields[] = {
        {"editor", "text_input"},
        {"explanation panel", "highlight_details"},
        {"report view", "corpus_preview"},
        {"dictionary entry", "dictionary_entry"},
        {"filter drop-down", "issue_filter_box"},
    };
    // Shift and Caps Lock both send a capital letter. The Caps Lock rows differ from the Shift
    // rows only in having no Shift modifier.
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
    // Only the editor and the entry accept cut and paste. A drop-down has no text of its own, and
    // its content is its current choice and item count.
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
    // fill leaves a drop-down as it is, so there before holds "choice / count" and is only
    // compared with itself.
    fill(w, f, sample);
    // The editor's change notification is handled before any key is sent.
    wait_for_change_handled(w.app);
    f.widget->setFocus();
    // The cursor sits at 3 with no selection, so copy and cut have nothing to take.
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
    // selection() turns the view's paragraph separators back into \n, so the selected text can
    // equal sample.
    if (has_text) QCOMPARE(selection(f), (Selection{sample, 0}));
    QCOMPARE(content(f), before);

    // Copy puts exactly the selected characters on the clipboard.
    key(Qt::Key_C, 'c');
    // A drop-down has nothing to copy, so the earlier text stays on the clipboard.
    QCOMPARE(clipboard(), has_text ? sample : QStringLiteral("прежнее"));

    // Cut: the writable fields lose their text to the clipboard.
    set_clipboard(QStringLiteral("прежнее"));
    key(Qt::Key_X, 'x');
    QCOMPARE(clipboard(), writable ? sample : QStringLiteral("прежнее"));
    // A cut in a read-only view changes neither the clipboard nor the view's text.
    QCOMPARE(content(f), writable ? QString() : before);

    // Paste, once, into the writable fields only.
    set_clipboard(QStringLiteral("вставка"));
    // Selecting all in the read-only fields means an accepted paste would replace everything. In
    // the writable fields the cut has already emptied them, so a single paste leaves exactly
    // "вставка".
    if (!writable) key(Qt::Key_A, 'a');
    key(Qt::Key_V, 'v');
    QCOMPARE(content(f), writable ? QStringLiteral("вставка") : before);
    // Pasting does not change the clipboard.
    QCOMPARE(clipboard(), QStringLiteral("вставка"));
}

void TextCommandsTest::every_text_field_of_the_window_takes_the_keys() {
    Window w = make_window();
    // Meta+A is no key of Qt's own on this system: only the window's binding
    // claims it, so a field claims it exactly when it is bound.
    const auto claims = [](QWidget* widget) {
        // The probe starts ignored; it ends accepted only if the widget claims Meta+A for itself.
        QKeyEvent probe(QEvent::ShortcutOverride, Qt::Key_A, Qt::MetaModifier, QStringLiteral("a"));
        probe.ignore();
        QApplication::sendEvent(widget, &probe);
        return probe.isAccepted();
    };
    QTextEdit unbound_view;
    QLineEdit unbound_entry;
    QComboBox unbound_dropdown;
    // Plain Qt widgets that no window has bound do not claim Meta+A, so any claim found below
    // comes from the window's binding.
    QVERIFY(!claims(&unbound_view) && !claims(&unbound_entry) && !claims(&unbound_dropdown));

    // A key a child leaves goes on to its parent: the parts of a text field
    // (a view's viewport and scroll bars) are not asked.
    const auto inside_a_field = [&w](QWidget* widget) {
        // The walk up the parent chain ends at the window's root. A widget with a text view or
        // entry above it is part of that field and is not asked.
        for (QWidget* p = widget->parentWidget(); p && p != w.root.get(); p = p->parentWidget())
            if (is_text_view(p) || is_entry_widget(p)) return true;
        return false;
    };
    QStringList bound;
    QStringList wrongly_bound;
    for (QWidget* widget : w.root->findChildren<QWidget*>()) {
        if (inside_a_field(widget) || !claims(widget)) continue;
        // A claiming widget that is neither a text view nor an entry is recorded by class name,
        // since it may have no object name.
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
    // The count of every text field below the window must equal the count of bound fields, so no
    // field is left unbound, named or not.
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
        // Control+Keypad+X still maps to cut, while Alt and GroupSwitch combinations map to no
        // command and are left to the field.
        QVERIFY(text_command_for(event) == c.command);
    }

    // Undo by Qt's own key still works in the editor.
    Window w = make_window();
    insert_into_editor(w.app, QStringLiteral("строка"));
    press(editor(w.app), Qt::Key_Z, Qt::ControlModifier, QStringLiteral("z"));
    // Control+Z undoes the inserted "строка" in one step, so the field's own undo key still works.
    QCOMPARE(editor_raw_text(w.app), QString());
}

void TextCommandsTest::window_shortcuts_on_the_same_keys_stay_silent() {
    Window w = make_window();
    int fired = 0;
    for (const char* keys : {"Ctrl+A", "Ctrl+C", "Ctrl+V", "Ctrl+X", "Meta+V"}) {
        // The shortcuts are children of the root, so they are deleted with the window.
        auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(keys)), w.root.get());
        connect(shortcut, &QShortcut::activated, [&fired] { ++fired; });
    }
    w.root->show();
    w.root->activateWindow();
    // Shortcuts fire only in the active window, so the test waits until the window is active
    // before pressing keys.
    QVERIFY(QTest::qWaitForWindowActive(w.root.get()));

    // The shortcuts are alive: outside a text field they fire.
    child<QPushButton>(w.app, "analyze_button")->setFocus();
    press(child<QPushButton>(w.app, "analyze_button"), Qt::Key_V, Qt::ControlModifier, QStringLiteral("v"));
    // Control+V on the button fires one shortcut, which proves the shortcuts are working.
    QCOMPARE(fired, 1);

    // In a text field the field's commands run and no shortcut fires.
    editor(w.app)->setFocus();
    insert_into_editor(w.app, QStringLiteral("строка"));
    set_clipboard(QStringLiteral("вставка"));
    press(editor(w.app), Qt::Key_V, Qt::MetaModifier, QStringLiteral("v"));
    press(editor(w.app), Qt::Key_A, Qt::ControlModifier, QStringLiteral("a"));
    press(editor(w.app), Qt::Key_C, Qt::ControlModifier, QStringLiteral("c"));
    // Meta+V pasted after "строка", and Control+A with Control+C copied everything, so the
    // clipboard holds the joined text.
    QCOMPARE(clipboard(), QStringLiteral("строкавставка"));
    press(editor(w.app), Qt::Key_X, Qt::ControlModifier, QStringLiteral("x"));
    press(editor(w.app), Qt::Key_V, Qt::ControlModifier, QStringLiteral("v"));
    // The cut followed by the paste puts the same text back. Across all five presses in the
    // editor, the count of fired shortcuts stays at one.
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
    // The cursor was at 6, after "Мороз ". The five pasted characters go in there, leaving the
    // cursor at 6 + 5 = 11, just before "и".
    QCOMPARE(editor(w.app)->textCursor().position(), 11);

    // With one: in its place; one undo step brings the selection's text back.
    cursor.setPosition(0);
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    editor(w.app)->setTextCursor(cursor);
    press(editor(w.app), Qt::Key_V, Qt::ControlModifier, QStringLiteral("v"));
    // The selection 0–5 is "Мороз", and it is replaced by "ветер".
    QCOMPARE(editor_raw_text(w.app), QStringLiteral("ветер ветери солнце"));
    editor(w.app)->undo();
    QCOMPARE(editor_raw_text(w.app), QStringLiteral("Мороз ветери солнце"));

    // The dictionary entry the same way.
    auto* entry = child<QLineEdit>(w, "dictionary_entry");
    entry->setText(QStringLiteral("слово"));
    entry->setSelection(1, 3);
    press(entry, Qt::Key_V, Qt::ControlModifier, QStringLiteral("v"));
    // setSelection(1, 3) selects "лов" in "слово", so the result is "с" + "ветер" + "о".
    QCOMPARE(entry->text(), QStringLiteral("светеро"));
    entry->setCursorPosition(0);
    press(entry, Qt::Key_V, Qt::MetaModifier, QStringLiteral("v"));
    // With the cursor at 0 and no selection, Meta+V inserts "ветер" at the front.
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
    // An empty clipboard with a key paste keeps the selected text and shows no message box; the
    // toolbar paste below shows one.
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
    // The entry has no selection of its own, so its copy and cut take nothing, even though the
    // editor has all its text selected.
    QCOMPARE(clipboard(), QStringLiteral("прежнее"));
    QCOMPARE(entry->text(), QStringLiteral("слово"));
    QCOMPARE(editor_raw_text(w.app), QStringLiteral("выделено в редакторе"));
    // And the other way round: a view's selection is not the editor's.
    child<TextView>(w.app, "corpus_preview")->setPlainText(QStringLiteral("превью"));
    child<TextView>(w.app, "corpus_preview")->selectAll();
    QTextCursor none = editor(w.app)->textCursor();
    none.clearSelection();
    editor(w.app)->setTextCursor(none);
    // The editor's copy likewise ignores the view's selection and leaves the clipboard alone.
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
    // The toolbar paste with an empty clipboard shows exactly one information box and leaves the
    // text and the "Готово" status unchanged.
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

    // The focus is on the preview and "Мороз" is selected with the cursor at 5.
    child<QPushButton>(w.app, "paste_button")->click();
    wait_for_change_handled(w.app);
    // The selection is not replaced; the text goes in at the cursor.
    QCOMPARE(editor_raw_text(w.app), QStringLiteral("Мороз, ветер и солнце"));
    // The pasted text goes in at the cursor, so "Мороз" + ", ветер" + " и солнце" gives "Мороз,
    // ветер и солнце", and the cursor moves to 5 + 7 = 12.
    QCOMPARE(editor(w.app)->textCursor().position(), 12);
    // The toolbar paste leaves the keyboard focus where it was.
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
    // The second paste goes in at 12, right after the first ", ветер".
    QCOMPARE(editor_raw_text(w.app), QStringLiteral("Мороз, ветер, ветер и солнце"));
    QCOMPARE(QApplication::focusWidget(), child<TextView>(w.app, "corpus_preview"));
}

void TextCommandsTest::toolbar_paste_over_a_result_discards_it() {
    Window w = analysed_window();
    set_clipboard(QStringLiteral("\nНовая строка"));
    child<QPushButton>(w.app, "paste_button")->click();
    // "Текст вставлен" is checked before the wait, because once the change notification is handled
    // the status becomes "Текст изменён", as verify_result_discarded checks.
    QCOMPARE(status_of(w.app), QStringLiteral("Текст вставлен"));
    wait_for_change_handled(w.app);
    verify_result_discarded(w);
    if (QTest::currentTestFailed()) return;
}

void TextCommandsTest::clear_answered_no_changes_nothing() {
    Window w = analysed_window();
    const int marks = marked_range_count(w.app);
    // The recording boxes answer the confirmation question with no.
    w.boxes->answers = {false};
    child<QPushButton>(w.app, "clear_button")->click();
    wait_for_change_handled(w.app);
    QCOMPARE(w.boxes->shown.size(), std::size_t{1});
    QCOMPARE(w.boxes->shown[0].kind, QStringLiteral("question"));
    QCOMPARE(w.boxes->shown[0].title, QStringLiteral("Подтверждение"));
    QCOMPARE(w.boxes->shown[0].text, QStringLiteral("Очистить текущий текст?"));
    QCOMPARE(editor_raw_text(w.app), POEM);
    // After the answer no, the text, the mark count taken before the click and the result all
    // remain.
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
    // The recording boxes answer the confirmation with yes.
    w.boxes->answers = {true};
    child<QPushButton>(w.app, "clear_button")->click();
    wait_for_change_handled(w.app);
    QVERIFY(editor(w.app)->document()->isEmpty());
    QVERIFY(!has_result(w.app));
    QVERIFY(selected_row_id(w.app).isEmpty());
    QVERIFY(!child<QPushButton>(w.app, "accept_problem_button")->isEnabled());
    QCOMPARE(marked_range_count(w.app), 0);
    // After clearing, the explanation panel is empty rather than showing TEXT_CHANGED_DETAILS, and
    // the status is "Текст очищен" rather than "Текст изменён". What the clear command shows
    // stands after its change notification has been handled.
    QCOMPARE(child<TextView>(w.app, "highlight_details")->toPlainText(), QString());
    QCOMPARE(status_of(w.app), QStringLiteral("Текст очищен"));
    QCOMPARE(child<TextView>(w.app, "summary_metrics")->toPlainText(), QStringLiteral("Сначала нажмите «Проверить текст»."));
    QCOMPARE(table_row_count(child<QTreeView>(w.app, "remark_table")), 0);
    QCOMPARE(child<TextView>(w.app, "issue_details")->toPlainText(), QStringLiteral("Сначала нажмите «Проверить текст»."));
    QVERIFY(!editor(w.app)->document()->isModified());
    // The deletion is an edit like any other.
    editor(w.app)->undo();
    // A single undo brings back the whole poem.
    QCOMPARE(editor_raw_text(w.app), POEM);
}

TARVELIN_GUI_TEST_MAIN(TextCommandsTest)
#include "text_commands_test.moc"
