// The decisions of the tab "Замечания": each logged and shown, a remark ignored
// for good, the commands refused without a fitting remark, the dictionary
// button and the poem's title in the log. Results come from the real analysis
// of a poem with a spelling check that flags chosen words; the data folder
// lives in a temporary home.
#include "issues_tab_support.h"

// Qt Test runs each private slot as a test case, and each slot ending in _data fills the table
// rows that the slot of the same name without that suffix reads one row at a time through QFETCH.
class IssuesDecisionsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Decisions
    void decision_is_logged_then_shown();
    void ignored_remark_loses_its_mark_for_good();
    void unwritable_log_changes_nothing();
    void commands_without_a_fitting_remark_explain_why_data();
    void commands_without_a_fitting_remark_explain_why();
    void dictionary_button_follows_its_rule_data();
    void dictionary_button_follows_its_rule();
    void dictionary_adds_the_word_then_logs_once();
    void failed_dictionary_write_records_nothing();
    void poem_title_is_the_first_non_blank_line_data();
    void poem_title_is_the_first_non_blank_line();
};

// ------------------------------------------------------------ decisions

void IssuesDecisionsTest::decision_is_logged_then_shown() {
    // The default make_window flags "листья" and "Herr", so this poem yields both technical and
    // spelling remarks.
    Window w = make_window();
    analyze_poem_file(w);
    show_tab(w.app, QStringLiteral("Замечания"));
    // The reference points into the result stored for this window, so it stays valid only until
    // the next analyze(w) replaces that result.
    const Remark& remark = first_of(w.app, U"technical");
    select_remark(w.app, remark);
    // Counting the lines first lets the test require growth by exactly one, whatever the log held
    // before; a log that does not exist yet counts as zero lines.
    const std::size_t lines_before = log_lines(w).size();
    // The row index is taken before the click and reused afterwards, so the test also requires
    // that a decision does not move the remark's row.
    const int row = find_row(child<QTreeView>(w.app, "remark_table"), to_qstring(remark.id));

    child<QPushButton>(w.app, "accept_problem_button")->click();
    std::vector<std::string> lines = log_lines(w);
    QCOMPARE(lines.size(), lines_before + 1);
    // Each decision is one JSON object on its own line, so the newest record is the last line.
    const auto record = nlohmann::ordered_json::parse(lines.back());
    QCOMPARE(QString::fromStdString(record["decision"].get<std::string>()), QStringLiteral("accepted_problem"));
    QCOMPARE(QString::fromStdString(record["category"].get<std::string>()), QStringLiteral("technical"));
    QCOMPARE(record["line_number"].get<int>(), remark.line_number);
    QCOMPARE(from_utf8(record["fragment"].get<std::string>()), remark.fragment);
    QCOMPARE(from_utf8(record["message"].get<std::string>()), remark.message);
    // The expected title is the poem's first non-blank line, the rule that
    // poem_title_is_the_first_non_blank_line checks on its own.
    QCOMPARE(from_utf8(record["poem_title"].get<std::string>()), std::u32string(U"Повсюду листья желтые, вода"));
    QVERIFY(record["poem_id"].is_null());
    // The note field is present even when no note was given and holds an empty string.
    QCOMPARE(record["note"].get<std::string>(), std::string());

    // decided() works on a copy, so the stored remark keeps its old decision; the expected texts
    // come from the same builders the window uses.
    const Remark accepted = decided(remark, U"accepted_problem");
    // Column 5 holds the decision label; the whole row is then compared to catch changes in any
    // other cell.
    QCOMPARE(table_row_texts(child<QTreeView>(w.app, "remark_table"), row)[5], QStringLiteral("принято как проблема"));
    QCOMPARE(table_row_texts(child<QTreeView>(w.app, "remark_table"), row), builder_texts(accepted));
    QCOMPARE(child<TextView>(w.app, "issue_details")->toPlainText(),
             to_qstring(issue_details_text(accepted, U"Решение сохранено: принято как проблема.")));
    QCOMPARE(child<TextView>(w.app, "highlight_details")->toPlainText(), to_qstring(line_details_text(accepted.line_number, {accepted})));
    // Status, selection and enabled buttons all stay as they were, so a second decision can follow
    // at once, as the next block does.
    QCOMPARE(status_of(w.app), QStringLiteral("Решение сохранено"));
    QCOMPARE(selected_row_id(w.app), to_qstring(remark.id));
    QVERIFY(all_enabled(decision_buttons(w.app), true));

    // A second decision: its own record, and the table shows the latest.
    child<QPushButton>(w.app, "check_later_button")->click();
    // The log is read again because each decision appends its own record and never rewrites the
    // earlier one.
    lines = log_lines(w);
    QCOMPARE(lines.size(), lines_before + 2);
    QCOMPARE(nlohmann::ordered_json::parse(lines.back())["decision"].get<std::string>(), std::string("check_later"));
    QCOMPARE(table_row_texts(child<QTreeView>(w.app, "remark_table"), row)[5], QStringLiteral("проверить позже"));
    QCOMPARE(child<TextView>(w.app, "issue_details")->toPlainText(),
             to_qstring(issue_details_text(decided(remark, U"check_later"), U"Решение сохранено: проверить позже.")));
    // The mark stays for any decision but "ignored".
    QVERIFY(tag_covers(w.app, to_qstring(tag_for_remark(remark)), range_of(w.app, remark)));
}

// Covers the one decision that also changes the editor's marks and keeps them off through tab
// changes, filter changes and clicks.
void IssuesDecisionsTest::ignored_remark_loses_its_mark_for_good() {
    Window w = make_window();
    // The window is shown and exposed so that the later mouse click on the editor's viewport lands
    // on a laid-out widget.
    w.root->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.root.get()));
    analyze_poem_file(w);
    show_tab(w.app, QStringLiteral("Замечания"));
    const Remark& remark = first_of(w.app, U"technical");
    const QString tag = to_qstring(tag_for_remark(remark));
    const DocumentRange range = range_of(w.app, remark);
    const std::size_t tag_ranges = editor(w.app)->highlight_layer().tag_ranges(tag).size();
    // The tag must cover more than this remark, so a drop of exactly one range shows that only
    // this remark's mark went and not the whole tag.
    QVERIFY(tag_ranges > 1);
    select_remark(w.app, remark);
    QVERIFY(tag_covers(w.app, tag, range));

    child<QPushButton>(w.app, "ignore_button")->click();
    QVERIFY(!tag_covers(w.app, tag, range));
    QCOMPARE(editor(w.app)->highlight_layer().tag_ranges(tag).size(), tag_ranges - 1);
    // The selection mark is separate from the category tag and still covers the ignored remark
    // while it stays selected.
    QCOMPARE(editor(w.app)->highlight_layer().tag_ranges(QString::fromLatin1(SELECTED_ISSUE_TAG)),
             std::vector<DocumentRange>{range});
    QCOMPARE(row_texts(w.app, to_qstring(remark.id)).value(5), QStringLiteral("игнорируется"));
    QVERIFY(child<TextView>(w.app, "issue_details")->toPlainText().endsWith(QStringLiteral("Решение сохранено: игнорируется.")));

    // Each tab switch may lay the marks out again, and the ignored remark must not get its mark
    // back on any of them.
    for (const QString& tab : {QStringLiteral("Техника"), QStringLiteral("Сводка"), QStringLiteral("Замечания")}) {
        show_tab(w.app, tab);
        QVERIFY2(!tag_covers(w.app, tag, range), qPrintable(tab));
    }
    pick_filter(w.app, QStringLiteral("Техника"));
    QVERIFY(!tag_covers(w.app, tag, range));
    // Ignoring hides only the mark: the remark keeps its row under the filter.
    QVERIFY(find_row(child<QTreeView>(w.app, "remark_table"), to_qstring(remark.id)) >= 0);

    // A click on its line still lists it.
    QTest::mouseClick(editor(w.app)->viewport(), Qt::LeftButton, Qt::NoModifier, point_of(w.app, remark.start));
    QVERIFY(child<TextView>(w.app, "highlight_details")->toPlainText().contains(to_qstring(remark.title)));
}

void IssuesDecisionsTest::unwritable_log_changes_nothing() {
    Window w = make_window();
    analyze_poem_file(w);
    show_tab(w.app, QStringLiteral("Замечания"));
    const Remark& remark = first_of(w.app, U"technical");
    select_remark(w.app, remark);
    const QStringList row = row_texts(w.app, to_qstring(remark.id));
    const QString details = child<TextView>(w.app, "issue_details")->toPlainText();
    const QString explanation = child<TextView>(w.app, "highlight_details")->toPlainText();
    const QString tag = to_qstring(tag_for_remark(remark));
    const auto marks = editor(w.app)->highlight_layer().tag_ranges(tag);
    // A known status is set so the test can see that a failed write leaves it unchanged.
    set_shown_status(w.app, QStringLiteral("Анализ выполнен"));

    // The data folder turns into a plain file: not even root can write the
    // log below it.
    const fs::path data_dir = w.paths().data_dir;
    // The folder is removed first because a file cannot be opened for writing at a path that is
    // still a directory.
    fs::remove_all(data_dir);
    std::ofstream(data_dir) << "not a folder";

    // Both buttons are tried; "ignore" matters in particular because a success would also have
    // removed the mark.
    for (QPushButton* button : {child<QPushButton>(w.app, "accept_problem_button"), child<QPushButton>(w.app, "ignore_button")}) {
        // The recorded boxes are cleared for each button, so each click must show exactly one
        // warning of its own.
        w.boxes->shown.clear();
        button->click();
        QCOMPARE(w.boxes->shown.size(), std::size_t{1});
        QCOMPARE(w.boxes->shown[0].kind, QStringLiteral("warning"));
        QCOMPARE(w.boxes->shown[0].title, QStringLiteral("Не удалось сохранить решение"));
        QVERIFY2(w.boxes->shown[0].text.startsWith(QStringLiteral("Запись в feedback.jsonl не выполнена.\n\n")),
                 qPrintable(w.boxes->shown[0].text));
        // The fixed prefix is 39 characters (6+1+1+1+14+1+2+1+10 plus two newlines), so more than
        // 40 means at least two characters of the system's reason follow it.
        QVERIFY(w.boxes->shown[0].text.size() > 40);  // the system's reason follows
        QCOMPARE(row_texts(w.app, to_qstring(remark.id)), row);
        QCOMPARE(child<TextView>(w.app, "issue_details")->toPlainText(), details);
        QCOMPARE(child<TextView>(w.app, "highlight_details")->toPlainText(), explanation);
        QCOMPARE(editor(w.app)->highlight_layer().tag_ranges(tag), marks);
        QCOMPARE(status_of(w.app), QStringLiteral("Анализ выполнен"));
    }
    // The failed writes leave the selection on the same remark.
    QCOMPARE(selected_row_id(w.app), to_qstring(remark.id));
}

void IssuesDecisionsTest::commands_without_a_fitting_remark_explain_why_data() {
    QTest::addColumn<QString>("selected");  // category of the remark asked about, or "" for none
    QTest::addColumn<QString>("fragment");  // its fragment, "" for any
    QTest::addColumn<bool>("dictionary");  // the dictionary command, else a decision
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    // An empty category means no remark id at all, the case of nothing selected.
    QTest::newRow("decision without remark") << "" << "" << false << "Нет замечания" << "Сначала выберите замечание.";
    QTest::newRow("dictionary without remark") << "" << "" << true << "Нет замечания" << "Сначала выберите замечание.";
    QTest::newRow("dictionary, not spelling")
        << "technical" << "" << true << "Не орфография"
        << "Добавление в словарь доступно только для орфографических замечаний.";
    // "Herr" is a spelling remark with no Cyrillic word in it, so the dictionary command has
    // nothing to add.
    QTest::newRow("dictionary, no Russian word")
        << "spelling" << "Herr" << true << "Нет слова" << "Не удалось выделить слово для словаря.";
}

void IssuesDecisionsTest::commands_without_a_fitting_remark_explain_why() {
    QFETCH(QString, selected);
    QFETCH(QString, fragment);
    QFETCH(bool, dictionary);
    QFETCH(QString, title);
    QFETCH(QString, text);
    Window w = make_window();
    analyze_poem_file(w);
    // Asked for through the panel, as a button would, for a remark that does
    // not fit the command or for none.
    QString remark_id;
    // With an empty category, remark_id stays empty and the signal below carries an empty id.
    if (!selected.isEmpty()) {
        for (const Remark& h : shown(w.app).remarks)
            if (key(h.category) == to_u32(selected) && (fragment.isEmpty() || h.fragment == to_u32(fragment))) {
                remark_id = to_qstring(h.id);
                break;
            }
        // The lookup must succeed; otherwise the row would test the empty-id case by accident.
        QVERIFY(!remark_id.isEmpty());
    }
    const std::size_t lines_before = log_lines(w).size();
    auto* panel = child<IssuesPanel>(w, "issues_tab");
    // Emitting the panel's signals directly reaches the window's checks even where the buttons
    // themselves would be disabled.
    if (dictionary)
        Q_EMIT panel->addToDictionaryRequested(remark_id);
    else
        Q_EMIT panel->decisionRequested(remark_id, Decision::accepted_problem);
    QCOMPARE(w.boxes->shown.size(), std::size_t{1});
    QCOMPARE(w.boxes->shown[0].kind, QStringLiteral("information"));
    QCOMPARE(w.boxes->shown[0].title, title);
    QCOMPARE(w.boxes->shown[0].text, text);
    // A refused command writes neither a log line nor a dictionary word.
    QCOMPARE(log_lines(w).size(), lines_before);
    QVERIFY(word_list(w).empty());
    // The status after the analysis is "Анализ выполнен", and a refusal leaves it unchanged.
    QCOMPARE(status_of(w.app), QStringLiteral("Анализ выполнен"));
    auto* table = child<QTreeView>(w.app, "remark_table");
    // Every row must still read "не решено", so no remark got a decision by mistake.
    for (int i = 0; i < table_row_count(table); ++i)
        QCOMPARE(table_row_texts(table, i)[5], QStringLiteral("не решено"));
}

void IssuesDecisionsTest::dictionary_button_follows_its_rule_data() {
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("spelling, Russian word") << "spelling" << "Ёлка" << true;
    // A Cyrillic word after a Latin one is enough to enable the button.
    QTest::newRow("spelling, word after Latin") << "spelling" << "Herr ёлка" << true;
    QTest::newRow("spelling, Latin only") << "spelling" << "Herr" << false;
    QTest::newRow("spelling, digits") << "spelling" << "123" << false;
    // The category decides first: a technical remark never enables the button, even with a
    // Cyrillic word in it.
    QTest::newRow("technical with a word") << "technical" << "Ёлка" << false;
}

void IssuesDecisionsTest::dictionary_button_follows_its_rule() {
    QFETCH(QString, category);
    QFETCH(QString, fragment);
    QFETCH(bool, enabled);
    // The panel is built on its own, without a window, so only its own enabling rule is under
    // test.
    IssuesPanel panel;
    // A remark with just the fields the panel reads here; the category and fragment come from the
    // data row.
    Remark remark;
    remark.id = U"0123456789abcdef";
    remark.category = category_from_key(to_u32(category)).value();
    remark.severity = Severity::medium;
    remark.line_number = 1;
    remark.start = TextPosition::at(1, 0);
    remark.end = TextPosition::at(1, 4);
    remark.title = U"Возможная ошибка";
    remark.fragment = to_u32(fragment);
    AnalysisResult result;
    result.remarks = {remark};
    // Showing the list without a chosen remark leaves every button off, as the two checks below
    // require.
    panel.show_remarks(std::make_shared<const AnalysisResult>(result));
    auto* dictionary_button = child<QPushButton>(&panel, "issue_dictionary_button");
    QVERIFY(all_enabled(decision_buttons(&panel), false));
    QVERIFY(!dictionary_button->isEnabled());

    // The window shows the remark the author chose, then turns the buttons on.
    panel.show_remark(remark);
    panel.set_buttons_enabled(true);
    QVERIFY(all_enabled(decision_buttons(&panel), true));
    // The decision buttons turn on for any remark, while the dictionary button turns on only where
    // the data row says so.
    QCOMPARE(dictionary_button->isEnabled(), enabled);
    panel.set_buttons_enabled(false);
    // Turning the buttons off covers the dictionary button too, whatever the remark.
    QVERIFY(!dictionary_button->isEnabled());
    QVERIFY(all_enabled(decision_buttons(&panel), false));
}

void IssuesDecisionsTest::dictionary_adds_the_word_then_logs_once() {
    Window w = make_window();
    analyze_poem_file(w);
    show_tab(w.app, QStringLiteral("Замечания"));
    const Remark& remark = first_of(w.app, U"spelling", 1);
    QCOMPARE(remark.fragment, std::u32string(U"листья"));
    select_remark(w.app, remark);
    QVERIFY(child<QPushButton>(w.app, "issue_dictionary_button")->isEnabled());
    const std::size_t lines_before = log_lines(w).size();

    child<QPushButton>(w.app, "issue_dictionary_button")->click();
    // A successful addition shows no message box.
    QVERIFY(w.boxes->shown.empty());
    // The word list holds exactly that one word, so nothing else was added.
    QCOMPARE(word_list(w), WordSet{U"листья"});
    QCOMPARE(log_lines(w).size(), lines_before + 1);
    QCOMPARE(nlohmann::ordered_json::parse(log_lines(w).back())["decision"].get<std::string>(),
             std::string("added_to_dictionary"));
    QCOMPARE(row_texts(w.app, to_qstring(remark.id)).value(5), QStringLiteral("добавлено в словарь"));
    QCOMPARE(child<TextView>(w.app, "issue_details")->toPlainText(),
             to_qstring(issue_details_text(decided(remark, U"added_to_dictionary"), U"Добавлено в словарь: листья.")));
    QCOMPARE(status_of(w.app), QStringLiteral("Решение сохранено"));
    // No new analysis: the remark stays listed and marked.
    QVERIFY(find_row(child<QTreeView>(w.app, "remark_table"), to_qstring(remark.id)) >= 0);
    // Adding a word does not start a new analysis, so the row and its mark stay until the next
    // check.
    QVERIFY(tag_covers(w.app, to_qstring(tag_for_remark(remark)), range_of(w.app, remark)));

    // The same word again: nothing is written and no decision recorded.
    set_shown_status(w.app, QStringLiteral("Анализ выполнен"));
    child<QPushButton>(w.app, "issue_dictionary_button")->click();
    QCOMPARE(w.boxes->shown.size(), std::size_t{1});
    QCOMPARE(w.boxes->shown[0].kind, QStringLiteral("information"));
    QCOMPARE(w.boxes->shown[0].title, QStringLiteral("Словарь без изменений"));
    QCOMPARE(w.boxes->shown[0].text, QStringLiteral("Слово «листья» уже есть в локальном словаре."));
    // A word that is already present writes no second log record.
    QCOMPARE(log_lines(w).size(), lines_before + 1);
    QCOMPARE(status_of(w.app), QStringLiteral("Анализ выполнен"));

    // The next analysis passes over the word.
    analyze(w);
    for (const Remark& h : shown(w.app).remarks)
        QVERIFY(h.category != Category::spelling || h.fragment != U"листья");
    // Other spelling remarks, such as "Herr", remain, which shows the check still runs and only
    // the added word is skipped.
    QVERIFY(std::any_of(shown(w.app).remarks.begin(), shown(w.app).remarks.end(),
                        [](const Remark& h) { return h.category == Category::spelling; }));
}

void IssuesDecisionsTest::failed_dictionary_write_records_nothing() {
    Window w = make_window();
    analyze_poem_file(w);
    const Remark& remark = first_of(w.app, U"spelling", 1);
    select_remark(w.app, remark);
    const QString details = child<TextView>(w.app, "issue_details")->toPlainText();
    const std::size_t lines_before = log_lines(w).size();
    set_shown_status(w.app, QStringLiteral("Анализ выполнен"));

    // The word list lies below a plain file; the log stays writable.
    const fs::path blocker = w.paths().data_dir / "blocker";
    std::ofstream(blocker) << "not a folder";
    // Once a directory sits at the word list's path, writing the file there fails, while the log's
    // path is left alone.
    fs::remove(w.paths().user_dictionary);
    fs::create_directories(w.paths().user_dictionary);

    child<QPushButton>(w.app, "issue_dictionary_button")->click();
    QCOMPARE(w.boxes->shown.size(), std::size_t{1});
    QCOMPARE(w.boxes->shown[0].kind, QStringLiteral("warning"));
    QCOMPARE(w.boxes->shown[0].title, QStringLiteral("Не удалось обновить словарь"));
    QVERIFY2(w.boxes->shown[0].text.startsWith(QStringLiteral("Запись в user_dictionary.json не выполнена.\n\n")),
             qPrintable(w.boxes->shown[0].text));
    // The prefix is 45 characters (7+2+20+1+3+10 plus two newlines), so more than 45 means a
    // reason follows it.
    QVERIFY(w.boxes->shown[0].text.size() > 45);
    // A failed dictionary write logs no decision, and the row keeps "не решено".
    QCOMPARE(log_lines(w).size(), lines_before);
    QCOMPARE(row_texts(w.app, to_qstring(remark.id)).value(5), QStringLiteral("не решено"));
    QCOMPARE(child<TextView>(w.app, "issue_details")->toPlainText(), details);
    QCOMPARE(status_of(w.app), QStringLiteral("Анализ выполнен"));
}

void IssuesDecisionsTest::poem_title_is_the_first_non_blank_line_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::newRow("first line") << "Буря мглою\nнебо кроет" << "Буря мглою";
    // Leading blank lines are skipped, and blanks around the title line are trimmed.
    QTest::newRow("blank lines and blanks around") << "\n \t\n   Буря мглою  \nнебо" << "Буря мглою";
    // A line of 85 copies of one character yields its first 80.
    QTest::newRow("cut to 80 characters") << QString(85, QChar(0x0436)) << QString(80, QChar(0x0436));
    // When no line has anything but blanks, the fallback title "Без названия" is used, the same as
    // for an empty text.
    QTest::newRow("nothing but blanks") << " \n\t\n " << "Без названия";
    QTest::newRow("empty") << "" << "Без названия";
}

void IssuesDecisionsTest::poem_title_is_the_first_non_blank_line() {
    QFETCH(QString, text);
    QFETCH(QString, title);
    Window w = make_window();
    set_editor_text(w.app, text);
    // The decision log names the poem by the editor's text as the window reads it.
    QCOMPARE(to_qstring(poem_title(editor_text_of(w.app).text)), title);
}

TARVELIN_GUI_TEST_MAIN(IssuesDecisionsTest)
#include "issues_decisions_test.moc"
