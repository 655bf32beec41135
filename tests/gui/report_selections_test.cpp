// Selections in the report tabs (a line of the summary, a row of the
// technical table) and the dictionary entry of the tab "Словарь", on a real
// analysis with a scripted spelling check; the data folder lives in a
// temporary home.
#include "report_tabs_support.h"

class ReportSelectionsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void summary_line_marks_every_remark_of_the_line();
    void summary_key_without_line_number_is_ignored_data();
    void summary_key_without_line_number_is_ignored();
    void technical_row_leads_to_its_remark();
    void technical_row_does_nothing_after_an_edit();

    void dictionary_entry_refuses_blank_and_known_words();
    void dictionary_word_added_and_analysis_repeated();
    void dictionary_word_added_without_text_runs_no_analysis();
    void dictionary_write_failure_changes_nothing();
};

// ---------------------------------------------------------------- selections

void ReportSelectionsTest::summary_line_marks_every_remark_of_the_line() {
    // GIVEN an analysed poem whose line 38 carries remarks of several kinds,
    // one of them decided "ignored"
    Window w = make_window();
    set_editor_text(w.app, poem("211.txt"));
    w.root->show();
    run_check(w.app);
    std::vector<Remark> expected;
    for (const Remark& h : analysis_of(w).remarks)
        if (h.line_number == 38) expected.push_back(h);
    QVERIFY(expected.size() >= 2);
    // The author ignores the line's last remark in the issues table.
    auto* remarks = child<QTreeView>(w.app, "remark_table");
    select_table_row(remarks, row_with_key(remarks, to_qstring(expected.back().id)));
    QTRY_VERIFY(child<QPushButton>(w.app, "ignore_button")->isEnabled());
    child<QPushButton>(w.app, "ignore_button")->click();
    expected.back().decision = Decision::ignored;
    const int row = row_with_key(child<QTreeView>(w.app, "top_lines_table"), QStringLiteral("line:38"));
    QVERIFY(row >= 0);
    const QString panel_before = child<TextView>(w.app, "highlight_details")->toPlainText();

    // WHEN the program selects the line's row
    select_table_row(child<QTreeView>(w.app, "top_lines_table"), row);

    // THEN the handler runs after this one has returned, through the event loop
    QCOMPARE(child<TextView>(w.app, "highlight_details")->toPlainText(), panel_before);

    // and every remark of the line is marked and explained
    QTRY_COMPARE(child<TextView>(w.app, "highlight_details")->toPlainText(), to_qstring(line_details_text(38, expected)));
    QCOMPARE(tag_ranges(w.app, SELECTED_ISSUE_TAG), covered(w.app, expected));
    const EditorText text = editor_text_of(w.app);
    QCOMPARE(editor(w.app)->textCursor().position(), text.document_position(TextPosition::at(38, 0)));
    QCOMPARE(w.root->focusWidget(), static_cast<QWidget*>(editor(w.app)));

    // WHEN another line is chosen, only its remarks stay marked
    const int other = row == 0 ? 1 : 0;
    const int other_line = row_key(child<QTreeView>(w.app, "top_lines_table"), other).mid(5).toInt();
    QVERIFY(other_line > 0 && other_line != 38);
    std::vector<Remark> on_other_line;
    for (const Remark& h : analysis_of(w).remarks)
        if (h.line_number == other_line) on_other_line.push_back(h);
    select_table_row(child<QTreeView>(w.app, "top_lines_table"), other);
    QTRY_COMPARE(child<TextView>(w.app, "highlight_details")->toPlainText(), to_qstring(line_details_text(other_line, on_other_line)));
    QCOMPARE(tag_ranges(w.app, SELECTED_ISSUE_TAG), covered(w.app, on_other_line));
}

void ReportSelectionsTest::summary_key_without_line_number_is_ignored_data() {
    QTest::addColumn<QString>("key");
    QTest::newRow("no colon") << QStringLiteral("38");
    QTest::newRow("not a number") << QStringLiteral("line:тридцать");
    QTest::newRow("empty number") << QStringLiteral("line:");
}

void ReportSelectionsTest::summary_key_without_line_number_is_ignored() {
    QFETCH(QString, key);
    Window w = make_window();
    set_editor_text(w.app, poem("211.txt"));
    run_check(w.app);
    auto* top_lines = child<QTreeView>(w.app, "top_lines_table");
    QVERIFY(table_row_count(top_lines) > 0);
    QVERIFY(top_lines->model()->setData(top_lines->model()->index(0, 0), key, ROW_KEY_ROLE));
    QCOMPARE(row_key(top_lines, 0), key);
    const QString panel = child<TextView>(w.app, "highlight_details")->toPlainText();
    const int cursor = editor(w.app)->textCursor().position();

    select_table_row(top_lines, 0);
    after_queued_calls();
    QVERIFY(tag_ranges(w.app, SELECTED_ISSUE_TAG).empty());
    QCOMPARE(child<TextView>(w.app, "highlight_details")->toPlainText(), panel);
    QCOMPARE(editor(w.app)->textCursor().position(), cursor);
}

void ReportSelectionsTest::technical_row_leads_to_its_remark() {
    Window w = make_window();
    set_editor_text(w.app, poem("211.txt"));
    w.root->show();
    run_check(w.app);
    // The spelling remark of "марилэ".
    const auto is_marile = [](const Remark& h) {
        return h.category == Category::spelling && to_lower(h.fragment) == U"марилэ";
    };
    const AnalysisResult shown = analysis_of(w);
    const auto found = std::find_if(shown.remarks.begin(), shown.remarks.end(), is_marile);
    QVERIFY(found != shown.remarks.end());
    const Remark& remark = *found;

    const int row = row_with_key(child<QTreeView>(w.app, "technical_table"), to_qstring(remark.id));
    QVERIFY(row >= 0);
    select_table_row(child<QTreeView>(w.app, "technical_table"), row);
    // Not before the event loop runs.
    QVERIFY(child<TextView>(w.app, "issue_details")->toPlainText() != to_qstring(issue_details_text(remark)));

    QTRY_COMPARE(child<TextView>(w.app, "issue_details")->toPlainText(), to_qstring(issue_details_text(remark)));
    QCOMPARE(tag_ranges(w.app, SELECTED_ISSUE_TAG), covered(w.app, {remark}));
    QCOMPARE(editor(w.app)->textCursor().position(), editor_text_of(w.app).document_position(remark.start));
    QCOMPARE(child<TextView>(w.app, "highlight_details")->toPlainText(), to_qstring(line_details_text(remark.line_number, {remark})));
}

void ReportSelectionsTest::technical_row_does_nothing_after_an_edit() {
    // GIVEN an analysed poem, then an edit that discarded the result
    Window w = make_window();
    set_editor_text(w.app, poem("211.txt"));
    w.root->show();
    run_check(w.app);
    const QList<QStringList> rows = table_rows(child<QTreeView>(w.app, "technical_table"));
    QTextCursor(editor(w.app)->document()).insertText(QStringLiteral("Ах, "));
    QTRY_VERIFY(!has_result(w.app));
    const QString panel = child<TextView>(w.app, "highlight_details")->toPlainText();
    const int cursor = editor(w.app)->textCursor().position();

    // WHEN a row of the technical table is selected
    select_table_row(child<QTreeView>(w.app, "technical_table"), 1);
    after_queued_calls();

    // THEN the table still lists the old rows, and nothing else happens
    QCOMPARE(table_rows(child<QTreeView>(w.app, "technical_table")), rows);
    QVERIFY(selected_row_id(w.app).isEmpty());
    QVERIFY(!child<QPushButton>(w.app, "accept_problem_button")->isEnabled());
    QVERIFY(tag_ranges(w.app, SELECTED_ISSUE_TAG).empty());
    QCOMPARE(child<TextView>(w.app, "highlight_details")->toPlainText(), panel);
    QCOMPARE(editor(w.app)->textCursor().position(), cursor);
}

// ---------------------------------------------------------------- dictionary

void ReportSelectionsTest::dictionary_entry_refuses_blank_and_known_words() {
    Window w = make_window();
    const fs::path list = w.paths().user_dictionary;
    auto* add = child<QPushButton>(w, "dictionary_add_button");

    // Blank: "Нет слова", nothing stored, the entry as it was.
    child<QLineEdit>(w.app, "dictionary_entry")->setText(QStringLiteral("   "));
    const std::string empty_list = read_file(list);
    add->click();
    QCOMPARE(w.boxes->shown.size(), std::size_t{1});
    QCOMPARE(w.boxes->shown[0].kind, QStringLiteral("information"));
    QCOMPARE(w.boxes->shown[0].title, QStringLiteral("Нет слова"));
    QCOMPARE(w.boxes->shown[0].text, QStringLiteral("Введите слово, которое нужно добавить в словарь."));
    QCOMPARE(read_file(list), empty_list);
    QCOMPARE(child<QLineEdit>(w.app, "dictionary_entry")->text(), QStringLiteral("   "));

    // Known in another letter case: "Без изменений", the entry keeps its text.
    QVERIFY(UserDictionaryManager(list).add_word(U"марилэ"));
    const std::string one_word = read_file(list);
    set_shown_status(w.app, QStringLiteral("Готово"));
    child<QLineEdit>(w.app, "dictionary_entry")->setText(QStringLiteral(" МАРИЛЭ "));
    add->click();
    QCOMPARE(w.boxes->shown.size(), std::size_t{2});
    QCOMPARE(w.boxes->shown[1].kind, QStringLiteral("information"));
    QCOMPARE(w.boxes->shown[1].title, QStringLiteral("Без изменений"));
    QCOMPARE(w.boxes->shown[1].text, QStringLiteral("Слово уже есть в словаре или введено пустое значение."));
    QCOMPARE(read_file(list), one_word);
    QCOMPARE(child<QLineEdit>(w.app, "dictionary_entry")->text(), QStringLiteral(" МАРИЛЭ "));
    QCOMPARE(status_of(w.app), QStringLiteral("Готово"));
    QVERIFY(!has_result(w.app));
}

void ReportSelectionsTest::dictionary_word_added_and_analysis_repeated() {
    // GIVEN an analysed poem with spelling remarks on two words
    Window w = make_window();
    set_editor_text(w.app, poem("211.txt"));
    run_check(w.app);
    const auto spelling_fragments = [&] {
        QStringList fragments;
        for (const Remark& h : analysis_of(w).remarks)
            if (h.category == Category::spelling) fragments << to_qstring(to_lower(h.fragment));
        return fragments;
    };
    QCOMPARE(spelling_fragments(), (QStringList{"марилэ", "шварцвальдский"}));

    // WHEN one of them is added through the entry, in capitals and with blanks
    child<QLineEdit>(w.app, "dictionary_entry")->setText(QStringLiteral("  Марилэ "));
    child<QPushButton>(w, "dictionary_add_button")->click();

    // THEN the box names it in lower case, and the list holds it
    QCOMPARE(w.boxes->shown.size(), std::size_t{1});
    QCOMPARE(w.boxes->shown[0].kind, QStringLiteral("information"));
    QCOMPARE(w.boxes->shown[0].title, QStringLiteral("Словарь обновлён"));
    QCOMPARE(w.boxes->shown[0].text, QStringLiteral("Слово «марилэ» добавлено в локальный словарь."));
    QCOMPARE(read_file(w.paths().user_dictionary), std::string("{\n  \"words\": [\n    \"марилэ\"\n  ]\n}"));
    QVERIFY(child<QLineEdit>(w.app, "dictionary_entry")->text().isEmpty());

    // and the analysis ran again without that word's remarks
    QVERIFY(tarvelin::gui::testing::wait_for_check(w));
    QCOMPARE(spelling_fragments(), QStringList{"шварцвальдский"});
    QCOMPARE(shown_state(w.app), state_of(expected_result(w, poem("211.txt").trimmed(), {U"марилэ"})));
    for (const QStringList& row : table_rows(child<QTreeView>(w.app, "technical_table"))) QVERIFY(row[2] != QStringLiteral("марилэ"));
    QCOMPARE(status_of(w.app), QStringLiteral("Анализ выполнен"));
}

void ReportSelectionsTest::dictionary_word_added_without_text_runs_no_analysis() {
    Window w = make_window();
    set_editor_text(w.app, QStringLiteral(" \n "));
    child<QLineEdit>(w.app, "dictionary_entry")->setText(QStringLiteral("Мороз"));
    child<QPushButton>(w, "dictionary_add_button")->click();

    QCOMPARE(w.boxes->shown.size(), std::size_t{1});
    QCOMPARE(w.boxes->shown[0].text, QStringLiteral("Слово «мороз» добавлено в локальный словарь."));
    QCOMPARE(word_list(w), WordSet{U"мороз"});
    QCOMPARE(status_of(w.app), QStringLiteral("Словарь обновлён"));
    QVERIFY(child<QLineEdit>(w.app, "dictionary_entry")->text().isEmpty());
    QVERIFY(!has_result(w.app));
    QCOMPARE(w.script->checks.load(), 0);
}

void ReportSelectionsTest::dictionary_write_failure_changes_nothing() {
    // GIVEN an analysed poem and a data folder that has become a plain file,
    // which no one can write into, root included
    Window w = make_window();
    set_editor_text(w.app, poem("211.txt"));
    run_check(w.app);
    const QStringList before = shown_state(w.app);
    const QList<QStringList> tech_rows = table_rows(child<QTreeView>(w.app, "technical_table"));
    const int checks = w.script->checks;
    const fs::path data_dir = w.paths().data_dir;
    const fs::path aside = data_dir.parent_path() / "tarvelin-aside";
    fs::rename(data_dir, aside);
    std::ofstream(data_dir) << "not a folder";

    // WHEN a word is added
    child<QLineEdit>(w.app, "dictionary_entry")->setText(QStringLiteral("Марилэ"));
    child<QPushButton>(w, "dictionary_add_button")->click();

    // THEN a warning gives the reason, and nothing else changes
    QCOMPARE(w.boxes->shown.size(), std::size_t{1});
    QCOMPARE(w.boxes->shown[0].kind, QStringLiteral("warning"));
    QCOMPARE(w.boxes->shown[0].title, QStringLiteral("Не удалось обновить словарь"));
    QVERIFY2(w.boxes->shown[0].text.startsWith(QStringLiteral("Запись в user_dictionary.json не выполнена.\n\n")),
             qPrintable(w.boxes->shown[0].text));
    QVERIFY(w.boxes->shown[0].text.size() > 46);  // the system's reason follows
    QCOMPARE(child<QLineEdit>(w.app, "dictionary_entry")->text(), QStringLiteral("Марилэ"));
    QCOMPARE(status_of(w.app), QStringLiteral("Анализ выполнен"));
    QCOMPARE(w.script->checks.load(), checks);
    QCOMPARE(shown_state(w.app), before);
    QCOMPARE(table_rows(child<QTreeView>(w.app, "technical_table")), tech_rows);

    // An analysis still runs, with an empty word list.
    run_check(w.app);
    QCOMPARE(w.script->checks.load(), checks + 1);
    QVERIFY(has_result(w.app));
    QCOMPARE(w.boxes->shown.size(), std::size_t{1});

    fs::remove(data_dir);
    fs::rename(aside, data_dir);
}

TARVELIN_GUI_TEST_MAIN(ReportSelectionsTest)
#include "report_selections_test.moc"
