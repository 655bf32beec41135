// Changes of the editor's text: any change discards the result once, what
// counts as no change, and the line endings and wide characters of pasted
// text as the analysis reads them.
#include "text_commands_support.h"

// Each test function builds its own window with make_window or analysed_window, so nothing carries
// over from one test to the next except the clipboard, which init empties.
class TextChangesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();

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

// QtTest calls init before every test function and before every row of a data-driven one, so each
// row starts with an empty clipboard and its pastes see only what the row itself put there.
void TextChangesTest::init() { QApplication::clipboard()->clear(); }

// -------------------------------------------------------- changes of the text

void TextChangesTest::any_change_discards_the_result_once_data() {
    QTest::addColumn<QString>("change");
    // The test function compares the change column against these exact names, so a name changed
    // here without its branch below makes no change at all and fails the inequality check that
    // follows the changes.
    for (const char* change : {"typing", "deleting", "key paste", "key cut", "undo", "redo", "program"})
        QTest::newRow(change) << QString::fromLatin1(change);
}

void TextChangesTest::any_change_discards_the_result_once() {
    QFETCH(QString, change);
    Window w = make_window();
    w.root->show();
    PoemEditor* editor = testing::editor(w.app);
    insert_into_editor(w.app, POEM);
    // The redo row needs an undone edit on the stack before the analysis, so that redo has
    // something to bring back after it.
    if (change == QLatin1String("redo")) {
        // Something to redo: an edit undone before the analysis.
        QTextCursor end(editor->document());
        end.movePosition(QTextCursor::End);
        // The edit block makes the whole inserted line a single undo step, so the one undo below
        // removes all of it.
        end.beginEditBlock();
        end.insertText(QStringLiteral("\nлишняя строка"));
        end.endEditBlock();
        editor->undo();
        // The undo's notification is handled here, before analyse, so that it cannot arrive later
        // and discard the fresh result.
        wait_for_change_handled(w.app);
    }
    analyse(w.app);
    // This snapshot lets the test prove that every row really changed the text; without a change,
    // the discard checks below would prove nothing.
    const QString analysed = editor_raw_text(w.app);
    editor->setFocus();

    QTextCursor cursor = editor->textCursor();
    // Positions 4 to 9 of POEM select " снег", the space and the doubled word. Typing "ю" gives
    // "Снегю идёт!!!", Backspace and cut remove those five characters, and paste puts "вьюга" in
    // their place.
    cursor.setPosition(4);
    cursor.setPosition(9, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
    set_clipboard(QStringLiteral("вьюга"));
    if (change == QLatin1String("typing")) type_text(editor, QStringLiteral("ю"));
    if (change == QLatin1String("deleting")) QTest::keyClick(editor, Qt::Key_Backspace);
    if (change == QLatin1String("key paste")) press(editor, Qt::Key_V, Qt::ControlModifier, QStringLiteral("v"));
    // Cut is sent as Meta+X while paste uses Control+V, so both modifiers the text commands accept
    // are exercised.
    if (change == QLatin1String("key cut")) press(editor, Qt::Key_X, Qt::MetaModifier, QStringLiteral("x"));
    if (change == QLatin1String("undo")) editor->undo();
    if (change == QLatin1String("redo")) editor->redo();
    // This cursor belongs to the document, not the editor, and starts at position 0, giving "Ах,
    // Снег снег идёт!!!". A change made by code must discard the result just as one made by the
    // user does.
    if (change == QLatin1String("program")) QTextCursor(editor->document()).insertText(QStringLiteral("Ах, "));
    QVERIFY(editor_raw_text(w.app) != analysed);

    // The notification comes through the event loop, after the change.
    QVERIFY(has_result(w.app));
    wait_for_change_handled(w.app);
    verify_result_discarded(w);
    // A failed QVERIFY inside a helper returns only from that helper. This check stops the test so
    // that the comparisons below do not add further failures.
    if (QTest::currentTestFailed()) return;
    QCOMPARE(child<TextView>(w.app, "summary_metrics")->toPlainText(), QStringLiteral("Сначала нажмите «Проверить текст»."));
    QCOMPARE(table_row_count(child<QTreeView>(w.app, "category_table")), 0);
    QCOMPARE(table_row_count(child<QTreeView>(w.app, "remark_table")), 0);
    QCOMPARE(child<TextView>(w.app, "issue_details")->toPlainText(), QStringLiteral("Сначала нажмите «Проверить текст»."));
    // With no result there is no remark to accept, so the accept button is disabled.
    QVERIFY(!child<QPushButton>(w.app, "accept_problem_button")->isEnabled());
}

void TextChangesTest::further_changes_and_undo_do_not_bring_it_back() {
    Window w = analysed_window();
    PoemEditor* editor = testing::editor(w.app);
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    type_text(editor, QStringLiteral("ь"));
    wait_for_change_handled(w.app);
    // The first change after the analysis discards the result; the rest of the test checks that
    // later changes do nothing more.
    verify_result_discarded(w);
    if (QTest::currentTestFailed()) return;

    // Nothing left to discard: the panels and the status line keep what they show.
    set_shown_status(w.app, QStringLiteral("Сохранено в корпус"));
    child<TextView>(w.app, "highlight_details")->setPlainText(QStringLiteral("пояснение"));
    type_text(editor, QStringLiteral("ю"));
    wait_for_change_handled(w.app);
    QCOMPARE(status_of(w.app), QStringLiteral("Сохранено в корпус"));
    QCOMPARE(child<TextView>(w.app, "highlight_details")->toPlainText(), QStringLiteral("пояснение"));
    // The change handling turns the document's modified flag back off after each change, so it
    // stays off here.
    QVERIFY(!editor->document()->isModified());

    // Back to the analysed text by undo: still no result and no marks.
    while (editor_raw_text(w.app) != POEM && editor->document()->isUndoAvailable()) editor->undo();
    wait_for_change_handled(w.app);
    QCOMPARE(editor_raw_text(w.app), POEM);
    // Reaching the analysed text again by undo does not bring back the result or the marks.
    QVERIFY(!has_result(w.app));
    QCOMPARE(marked_range_count(w.app), 0);
    QVERIFY(!editor->document()->isModified());
}

void TextChangesTest::marks_moves_and_copies_are_no_changes() {
    Window w = analysed_window();
    PoemEditor* editor = testing::editor(w.app);
    editor->setFocus();
    // Marks: other categories, a selected remark, a line of the summary,
    // none at all, all again.
    auto* tabs = child<QTabWidget>(w.app, "report_tabs");
    // Switching from the rhythm tab back to the issues tab changes which categories' marks the
    // editor shows, without touching the text.
    tabs->setCurrentWidget(child<RhythmPanel>(w.app, "rhythm_tab"));
    tabs->setCurrentWidget(child<IssuesPanel>(w.app, "issues_tab"));
    auto* remarks = child<QTreeView>(w.app, "remark_table");
    testing::select_table_row(remarks, 0);
    // QTRY_VERIFY retries until the selection of the remark has been handled and the accept button
    // has been enabled.
    QTRY_VERIFY(child<QPushButton>(w.app, "accept_problem_button")->isEnabled());
    auto* top_lines = child<QTreeView>(w.app, "top_lines_table");
    QVERIFY(table_row_count(top_lines) > 0);
    testing::select_table_row(top_lines, 0);
    QTRY_VERIFY(child<TextView>(w.app, "highlight_details")->toPlainText().startsWith(QStringLiteral("Строка ")));
    tabs->setCurrentWidget(child<SummaryPanel>(w.app, "summary_tab"));
    // Marks can drop to zero on the summary tab; this is a change of marks only, and the result
    // must survive it, as verify_result_kept checks at the end.
    QCOMPARE(marked_range_count(w.app), 0);
    tabs->setCurrentWidget(child<IssuesPanel>(w.app, "issues_tab"));
    // Cursor moves and selections, by key and by program.
    QTest::keyClick(editor, Qt::Key_Down);
    QTest::keyClick(editor, Qt::Key_End, Qt::ShiftModifier);
    // Control+A selects all and Control+C copies it. Neither changes the editor's text.
    press(editor, Qt::Key_A, Qt::ControlModifier, QStringLiteral("a"));
    press(editor, Qt::Key_C, Qt::ControlModifier, QStringLiteral("c"));
    editor->moveCursor(QTextCursor::Start);
    // A paste and a cut refused by a read-only view.
    child<TextView>(w.app, "corpus_preview")->selectAll();
    // corpus_preview is read-only, so this cut and the paste after it change nothing. A refused
    // command in another field must not count as a change of the editor's text.
    press(child<TextView>(w.app, "corpus_preview"), Qt::Key_X, Qt::ControlModifier, QStringLiteral("x"));
    press(child<TextView>(w.app, "corpus_preview"), Qt::Key_V, Qt::ControlModifier, QStringLiteral("v"));
    // Any pending change notification would be handled here, so the checks that follow would see a
    // discard if one had happened.
    wait_for_change_handled(w.app);
    verify_result_kept(w);
    if (QTest::currentTestFailed()) return;
    QVERIFY(!editor->document()->isModified());
    QCOMPARE(editor_raw_text(w.app), POEM);
}

// Without a result, a change only turns the modified flag off. The status keeps "Готово" and the
// explanation panel keeps its text instead of showing TEXT_CHANGED_DETAILS.
void TextChangesTest::change_without_result_only_turns_the_flag_off() {
    Window w = make_window();
    child<TextView>(w.app, "highlight_details")->setPlainText(QStringLiteral("пояснение"));
    type_text(editor(w.app), QStringLiteral("Ночь"));
    // Typing sets the modified flag, and it stays set until the change notification has been
    // handled.
    QVERIFY(editor(w.app)->document()->isModified());
    wait_for_change_handled(w.app);
    QVERIFY(!editor(w.app)->document()->isModified());
    QCOMPARE(status_of(w.app), QStringLiteral("Готово"));
    QCOMPARE(child<TextView>(w.app, "highlight_details")->toPlainText(), QStringLiteral("пояснение"));
}

// ------------------------------------------------ line endings of pasted text

void TextChangesTest::pasted_lines_are_the_lines_analysed_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<bool>("by_key");
    // The lines hold a tab, an emoji, a no-break space and repeated words and punctuation. In
    // UTF-16 the emoji takes two QChar units but only one char32_t, so columns counted in char32_t
    // must be converted to reach document positions.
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
        // Each separator case runs twice, once by the toolbar button and once by Control+V. The
        // prefixes keep the row names distinct.
        QTest::newRow(qPrintable(QStringLiteral("toolbar, %1").arg(QString::fromUtf8(c.name)))) << c.text << false;
        QTest::newRow(qPrintable(QStringLiteral("Control+V, %1").arg(QString::fromUtf8(c.name)))) << c.text << true;
    }
}

void TextChangesTest::pasted_lines_are_the_lines_analysed() {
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
    for (const Remark& h : shown.remarks) {
        // Line numbers in remarks start at 1. at() throws std::out_of_range if a remark names a
        // line the pasted text does not have.
        const auto line = static_cast<std::size_t>(h.line_number - 1);
        const std::u32string& source = expected_lines.at(line);
        std::size_t from = 0;
        std::size_t to = source.size();
        // A remark that ends at the line end covers its whole line. Otherwise its columns, counted
        // in char32_t, give the half-open range from start to end.
        if (!h.end.is_line_end()) {
            from = h.start.column.value();
            to = *h.end.column;
        }
        const std::u32string expected = source.substr(from, to - from);
        const std::optional<int> start = text.document_position(h.start);
        const std::optional<int> end = text.document_position(h.end);
        QVERIFY(start && end);
        // Cutting the raw document text at the mapped positions must give exactly the characters
        // the remark names. This shows the mapping counts emoji and line separators correctly.
        QCOMPARE(raw.mid(*start, *end - *start), to_qstring(expected));
        const auto ranges =
            editor(w.app)->highlight_layer().tag_ranges(to_qstring(tag_for_remark(h)));
        // One of the ranges tagged for this remark must contain the whole span from start to end;
        // the message names the remark.
        QVERIFY2(std::any_of(ranges.begin(), ranges.end(),
                             [&](const DocumentRange& r) { return r.first <= *start && *end <= r.second; }),
                 qPrintable(to_qstring(h.title)));
        ++checked;
    }
    // Doubled words and punctuation after emoji and tabs, on lines after the breaks.
    QVERIFY2(checked >= 6, qPrintable(QString::number(checked)));
    const auto has = [&](const char32_t* title, int line) {
        return std::any_of(shown.remarks.begin(), shown.remarks.end(),
                           [&](const Remark& h) { return h.title == title && h.line_number == line; });
    };
    QVERIFY(has(U"Повтор подряд", 1));
    QVERIFY(has(U"Повтор подряд", 2));
    QVERIFY(has(U"Сильная пунктуационная экспрессия", 2));
    QVERIFY(has(U"Повтор подряд", 5));
    QVERIFY(has(U"Сильная пунктуационная экспрессия", 5));
}

TARVELIN_GUI_TEST_MAIN(TextChangesTest)
#include "text_changes_test.moc"
