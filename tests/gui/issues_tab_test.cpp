// The tab "Замечания": the issues table and its filter, the categories the
// editor marks for each tab, a click in the editor and the selection of a
// remark (its decisions: issues_decisions_test.cpp). Results come from the
// real analysis of a poem with a spelling check that flags chosen words; the
// data folder lives in a temporary home.
#include "issues_tab_support.h"

// Qt Test runs each private slot as one test, in declaration order; a slot ending in _data fills
// the table of rows that the slot of the same name without that suffix then runs once per row,
// reading each column with QFETCH.
class IssuesTabTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The tab and its table
    void tab_is_built_with_its_widgets();
    void columns_keep_widths_and_only_two_stretch();
    void rows_follow_the_builders_and_lead_back_to_their_remarks();
    void without_result_or_remarks_the_panel_says_so();
    void filter_lists_and_marks_its_categories_data();
    void filter_lists_and_marks_its_categories();
    void filter_choice_stays_across_analyses();

    // Tabs and clicks
    void tab_change_marks_its_categories_data();
    void tab_change_marks_its_categories();
    void click_selects_first_active_remark_after_the_click();
    void click_lists_the_active_remarks_of_the_line_data();
    void click_lists_the_active_remarks_of_the_line();
    void click_before_any_analysis_only_places_the_cursor();
    void topmost_of_several_selected_rows_counts();
    void technical_table_selection_reaches_the_issues_table();
};

// ------------------------------------------------------------ the tab

void IssuesTabTest::tab_is_built_with_its_widgets() {
    // No analysis runs in this test, so every check below sees the tab as it starts: the default
    // filter, an empty table, disabled buttons and the text for a missing result.
    Window w = make_window();
    auto* box = child<QComboBox>(w, "issue_filter_box");
    QVERIFY(!box->isEditable());
    QStringList labels;
    for (int i = 0; i < box->count(); ++i) labels << box->itemText(i);
    // The labels are checked in this exact order. Index 0, "Все", is also the starting choice,
    // which both the box and the panel's filter() must report.
    QCOMPARE(labels, QStringList({QStringLiteral("Все"), QStringLiteral("Ритмика"), QStringLiteral("Техника"),
                                  QStringLiteral("Стиль"), QStringLiteral("Орфография"),
                                  QStringLiteral("Повторы")}));
    QCOMPARE(box->currentText(), QStringLiteral("Все"));
    QCOMPARE(child<IssuesPanel>(w, "issues_tab")->filter(), QStringLiteral("Все"));
    QCOMPARE(box->minimumContentsLength(), 14);

    auto* tree = child<QTreeView>(w, "remark_table");
    QCOMPARE(tree, child<QTreeView>(w.app, "remark_table"));
    // The list is flat, with no expand decorations. ExtendedSelection lets several rows be
    // selected at once, which topmost_of_several_selected_rows_counts relies on.
    QVERIFY(!tree->rootIsDecorated());
    QCOMPARE(tree->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(tree->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(table_row_count(tree), 0);

    // Buttons in their places: row 1 "Принять", "Авторский приём",
    // "Игнорировать"; row 2 "Позже", "В словарь", nothing.
    struct Place {
        const char* name;
        const char* text;
        int row;
        int column;
    };
    const Place places[] = {{"accept_problem_button", "Принять", 0, 0},
                            {"authorial_button", "Авторский приём", 0, 1},
                            {"ignore_button", "Игнорировать", 0, 2},
                            {"check_later_button", "Позже", 1, 0},
                            {"issue_dictionary_button", "В словарь", 1, 1}};
    // The grid is reached through the accept button's parent, so all five buttons are expected in
    // that one QGridLayout. Cell (1, 2) must stay empty.
    auto* grid = qobject_cast<QGridLayout*>(child<QPushButton>(w.app, "accept_problem_button")->parentWidget()->layout());
    QVERIFY(grid);
    QVERIFY(!grid->itemAtPosition(1, 2));
    // Showing the window and making the issues tab current lets the layouts hand out real sizes.
    // The width comparison in the loop needs them.
    w.root->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.root.get()));
    child<QTabWidget>(w.app, "report_tabs")->setCurrentWidget(child<IssuesPanel>(w.app, "issues_tab"));
    for (const Place& place : places) {
        auto* button = child<QPushButton>(w, place.name);
        QCOMPARE(button->text(), QString::fromUtf8(place.text));
        QCOMPARE(grid->itemAtPosition(place.row, place.column)->widget(), button);
        // With no remark selected, no decision can be taken, so each button starts disabled.
        QVERIFY(!button->isEnabled());
        // Three columns of equal width, each button filling its cell.
        QCOMPARE(button->width(), child<QPushButton>(w.app, "accept_problem_button")->width());
    }
    QCOMPARE(child<TextView>(w.app, "issue_details")->toPlainText(), NO_RESULT_TEXT);
    QVERIFY(child<TextView>(w.app, "issue_details")->isReadOnly());
    // Eighteen text lines high at the window's size, a remark's whole text
    // with a decision's confirmation: the viewport holds exactly those lines
    // and the document's own margins.
    const QFontMetrics metrics(child<TextView>(w.app, "issue_details")->document()->defaultFont());
    // For example, a line spacing of 17 px and a document margin of 4 give 18 * 17 + 2 * 4 = 314
    // px. The viewport may differ from that by at most one pixel of rounding.
    const int whole_text =
        18 * metrics.lineSpacing() + 2 * static_cast<int>(child<TextView>(w.app, "issue_details")->document()->documentMargin());
    QVERIFY2(std::abs(child<TextView>(w.app, "issue_details")->viewport()->height() - whole_text) <= 1,
             qPrintable(QStringLiteral("viewport %1 px for %2 px of text")
                            .arg(child<TextView>(w.app, "issue_details")->viewport()->height())
                            .arg(whole_text)));
    // The details panel keeps its height when the window grows; the table takes it.
    const int details_height = child<TextView>(w.app, "issue_details")->height();
    const int table_height = tree->height();
    // The resize is applied through the event loop, so QTRY_COMPARE retries until the table has
    // taken all 200 extra pixels while the details keep theirs.
    w.root->resize(w.root->width(), w.root->height() + 200);
    QTRY_COMPARE(tree->height(), table_height + 200);
    QCOMPARE(child<TextView>(w.app, "issue_details")->height(), details_height);
}

void IssuesTabTest::columns_keep_widths_and_only_two_stretch() {
    Window w = make_window();
    auto* table = qobject_cast<ReportTable*>(child<QTreeView>(w.app, "remark_table"));
    QVERIFY(table);
    const QStringList titles{QStringLiteral("Строка"),    QStringLiteral("Тип"),      QStringLiteral("Сила"),
                             QStringLiteral("Замечание"), QStringLiteral("Фрагмент"), QStringLiteral("Статус")};
    // These are the designed widths, in the order of the titles above. Together they make 790 px
    // (60 + 90 + 80 + 190 + 240 + 130).
    const int widths[] = {60, 90, 80, 190, 240, 130};
    QCOMPARE(table->model()->columnCount(), 6);
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(table->model()->headerData(i, Qt::Horizontal).toString(), titles[i]);
        QCOMPARE(table->designed_width(i), widths[i]);
    }

    // A wide window: only "Замечание" and "Фрагмент" take the extra width.
    w.root->show();
    child<QTabWidget>(w.app, "report_tabs")->setCurrentWidget(child<IssuesPanel>(w.app, "issues_tab"));
    QVERIFY(QTest::qWaitForWindowExposed(w.root.get()));
    // At 3000 px the viewport is far wider than the 790 designed pixels, so the surplus has to go
    // to some column. QTRY waits for the layout to apply it.
    w.root->resize(3000, w.root->height());
    QTRY_VERIFY(table->viewport()->width() > 1000);
    QHeaderView* header = table->header();
    // The fixed ones as designed, or as wide as their title or widest entry needs.
    for (int i : {0, 1, 2, 5}) QCOMPARE(header->sectionSize(i), std::max(widths[i], table->floor_width(i)));
    QVERIFY(header->sectionSize(3) > 190);
    QVERIFY(header->sectionSize(4) > 240);
    int total = 0;
    for (int i = 0; i < 6; ++i) total += header->sectionSize(i);
    // The six sections fill the viewport exactly, with no gap and no overflow, so the two
    // stretching columns absorb all the rest.
    QCOMPARE(total, table->viewport()->width());
}

void IssuesTabTest::rows_follow_the_builders_and_lead_back_to_their_remarks() {
    Window w = make_window();
    analyze_poem_file(w);
    const std::vector<Remark>& shown_remarks = shown(w.app).remarks;
    // More than ten remarks from the real analysis make the row checks below cover a real spread
    // of categories.
    QVERIFY(shown_remarks.size() > 10);
    std::set<std::u32string_view> categories;
    // key() turns a category into its text key. With this poem and the default flagged words,
    // "style" is the one category that never appears.
    for (const Remark& h : shown_remarks) categories.insert(key(h.category));
    QCOMPARE(categories, (std::set<std::u32string_view>{U"rhythm", U"technical", U"spelling", U"repetition",
                                                   U"editorial"}));

    QTreeView* tree = child<QTreeView>(w.app, "remark_table");
    QCOMPARE(table_row_count(tree), static_cast<int>(shown_remarks.size()));
    std::set<QString> keys;
    // Under the default filter "Все", row i shows remark i: the table keeps the order of
    // shown().remarks and does not sort.
    for (int i = 0; i < table_row_count(tree); ++i) {
        const Remark& h = shown_remarks[static_cast<std::size_t>(i)];
        QCOMPARE(row_key(tree, i), to_qstring(h.id));
        QCOMPARE(table_row_texts(tree, i), builder_texts(h));
        keys.insert(row_key(tree, i));
    }
    // As many distinct row keys as remarks means ids are unique, so a row key leads back to
    // exactly one remark.
    QCOMPARE(keys.size(), shown_remarks.size());
    // The analysis fills the table but selects nothing. The details show the hint, and neither the
    // decision buttons nor the dictionary button are on.
    QCOMPARE(child<TextView>(w.app, "issue_details")->toPlainText(), CHOOSE_REMARK_HINT);
    QVERIFY(all_enabled(decision_buttons(w.app), false));
    QVERIFY(!child<QPushButton>(w.app, "issue_dictionary_button")->isEnabled());
}

void IssuesTabTest::without_result_or_remarks_the_panel_says_so() {
    // A poem without a single remark.
    Window w = make_window({});
    analyze_poem_file(w, "213.txt");
    QVERIFY(shown(w.app).remarks.empty());
    QCOMPARE(table_row_count(child<QTreeView>(w.app, "remark_table")), 0);
    QCOMPARE(child<TextView>(w.app, "issue_details")->toPlainText(), QStringLiteral("Замечаний нет."));

    // A new result while a remark of the replaced one is selected: that
    // remark is gone with its result, also when the new one has its twin.
    analyze_poem_file(w);
    select_remark(w.app, shown(w.app).remarks.front());
    child<QPushButton>(w, "analyze_button")->click();
    QVERIFY(tarvelin::gui::testing::wait_for_check(w));
    QVERIFY(selected_row_id(w.app).isEmpty());
    QVERIFY(all_enabled(decision_buttons(w.app), false));
    QCOMPARE(child<TextView>(w.app, "issue_details")->toPlainText(), CHOOSE_REMARK_HINT);
    QCOMPARE(table_row_count(child<QTreeView>(w.app, "remark_table")), static_cast<int>(shown(w.app).remarks.size()));

    // The result discarded after a selection: table, selection and buttons go.
    select_remark(w.app, shown(w.app).remarks.front());
    QVERIFY(all_enabled(decision_buttons(w.app), true));
    // Any edit to the editor's document makes the shown result stale. The table only empties after
    // the event loop runs, hence QTRY.
    QTextCursor(editor(w.app)->document()).insertText(QStringLiteral("Ах, "));
    QTRY_COMPARE(table_row_count(child<QTreeView>(w.app, "remark_table")), 0);
    QVERIFY(selected_row_id(w.app).isEmpty());
    QVERIFY(all_enabled(decision_buttons(w.app), false));
    QCOMPARE(child<TextView>(w.app, "issue_details")->toPlainText(), NO_RESULT_TEXT);
}

void IssuesTabTest::filter_lists_and_marks_its_categories_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("categories");
    QTest::addColumn<bool>("with_spelling");
    // "Все" lists every category, including "style", which this poem may lack. The row compares
    // against what the analysis produced, so a missing category is harmless.
    const QStringList all{"rhythm", "technical", "spelling", "repetition", "style", "editorial"};
    QTest::newRow("all") << "Все" << all << true;
    QTest::newRow("rhythm") << "Ритмика" << QStringList{"rhythm"} << true;
    // "Техника" covers three categories: technical remarks together with spelling and repetition
    // ones.
    QTest::newRow("technical") << "Техника" << QStringList{"technical", "spelling", "repetition"} << true;
    QTest::newRow("style") << "Стиль" << QStringList{"style", "editorial"} << true;
    QTest::newRow("spelling") << "Орфография" << QStringList{"spelling"} << true;
    // Without flagged words there are no spelling remarks, so this filter must leave the table
    // empty (checked further down).
    QTest::newRow("spelling, none found") << "Орфография" << QStringList{"spelling"} << false;
    QTest::newRow("repetition") << "Повторы" << QStringList{"repetition"} << true;
}

void IssuesTabTest::filter_lists_and_marks_its_categories() {
    QFETCH(QString, label);
    QFETCH(QStringList, categories);
    QFETCH(bool, with_spelling);
    // FLAGGED_WORDS makes the spelling check report the chosen words; the empty list turns it off
    // for the "none found" row.
    Window w = make_window(with_spelling ? FLAGGED_WORDS : std::vector<std::u32string>{});
    analyze_poem_file(w);
    show_tab(w.app, QStringLiteral("Замечания"));
    // A remark selected, then another choice first, so that the marks have to change.
    select_remark(w.app, first_of(w.app, U"rhythm"));
    // The first pick always differs from the label under test, so the final pick is a real change.
    // For "Все" the sequence is Ритмика then Все; for "Ритмика" it is Повторы then Ритмика.
    pick_filter(w.app, label == QStringLiteral("Ритмика") ? QStringLiteral("Повторы") : QStringLiteral("Ритмика"));

    pick_filter(w.app, label);
    QCOMPARE(child<IssuesPanel>(w, "issues_tab")->filter(), label);
    // Refilling the table is no selection: the buttons are off until a row
    // is selected again.
    const std::set<Category> wanted = as_set(categories);
    std::vector<const Remark*> listed;
    // The remarks the filter lets through, in the order of shown().remarks. The table must list
    // exactly these, in that same order.
    for (const Remark& h : shown(w.app).remarks)
        if (wanted.count(h.category)) listed.push_back(&h);
    QCOMPARE(table_row_count(child<QTreeView>(w.app, "remark_table")), static_cast<int>(listed.size()));
    for (std::size_t i = 0; i < listed.size(); ++i)
        QCOMPARE(row_key(child<QTreeView>(w.app, "remark_table"), static_cast<int>(i)), to_qstring(listed[i]->id));
    // Refilling drops the selection made before the filter changed, even when the selected rhythm
    // remark stays listed.
    QVERIFY(selected_row_id(w.app).isEmpty());
    if (!with_spelling) QVERIFY(listed.empty());
    QCOMPARE(child<TextView>(w.app, "issue_details")->toPlainText(), CHOOSE_REMARK_HINT);
    QVERIFY(all_enabled(decision_buttons(w.app), false));
    QVERIFY(!child<QPushButton>(w.app, "issue_dictionary_button")->isEnabled());

    // The editor's highlight tags must be those of the wanted categories only, and the tag of the
    // selected issue must be gone.
    QCOMPARE(marked_tags(w.app), expected_tags(w.app, wanted));
    QVERIFY(editor(w.app)->highlight_layer().tag_ranges(QString::fromLatin1(SELECTED_ISSUE_TAG)).empty());
}

void IssuesTabTest::filter_choice_stays_across_analyses() {
    Window w = make_window();
    analyze_poem_file(w);
    pick_filter(w.app, QStringLiteral("Ритмика"));
    analyze_poem_file(w);
    // The choice survives a second analysis; it is not reset to "Все".
    QCOMPARE(child<QComboBox>(w.app, "issue_filter_box")->currentText(), QStringLiteral("Ритмика"));
    for (int i = 0; i < table_row_count(child<QTreeView>(w.app, "remark_table")); ++i)
        QCOMPARE(table_row_texts(child<QTreeView>(w.app, "remark_table"), i)[1], QStringLiteral("ритмика"));
    // At least one row is needed, or the loop above would have checked nothing.
    QVERIFY(table_row_count(child<QTreeView>(w.app, "remark_table")) > 0);
}

// ------------------------------------------------------- tabs and clicks

void IssuesTabTest::tab_change_marks_its_categories_data() {
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QStringList>("categories");
    QTest::addColumn<bool>("keeps_explanation");
    // Tabs that mark nothing, here the summary and the corpus, also clear the explanation panel.
    // Tabs that mark categories keep it.
    QTest::newRow("summary") << "Сводка" << QStringList{} << false;
    QTest::newRow("technical") << "Техника" << QStringList{"technical", "spelling", "repetition"} << true;
    QTest::newRow("rhythm") << "Ритмика" << QStringList{"rhythm"} << true;
    QTest::newRow("editor") << "Редактор" << QStringList{"style", "editorial"} << true;
    // On the issues tab, the marks follow the filter, which the test sets to "Повторы".
    QTest::newRow("issues, filter Повторы") << "Замечания" << QStringList{"repetition"} << true;
    QTest::newRow("corpus") << "Корпус" << QStringList{} << false;
}

void IssuesTabTest::tab_change_marks_its_categories() {
    QFETCH(QString, tab);
    QFETCH(QStringList, categories);
    QFETCH(bool, keeps_explanation);
    Window w = make_window();
    analyze_poem_file(w);
    // The filter is set first, so the issues tab's row marks repetition only.
    pick_filter(w.app, QStringLiteral("Повторы"));
    // Start from a tab with other marks.
    show_tab(w.app, tab == QStringLiteral("Ритмика") ? QStringLiteral("Техника") : QStringLiteral("Ритмика"));
    // A line of the summary chosen: the explanation panel shows its remarks.
    auto* top_lines = child<QTreeView>(w.app, "top_lines_table");
    // Choosing row 0 of the summary's top lines fills the explanation, which is then checked for
    // survival across the tab change.
    select_table_row(top_lines, 0);
    QTRY_VERIFY(child<TextView>(w.app, "highlight_details")->toPlainText().startsWith(QStringLiteral("Строка ")));
    const QString explanation = child<TextView>(w.app, "highlight_details")->toPlainText();
    QVERIFY(!explanation.isEmpty());

    show_tab(w.app, tab);
    const std::set<Category> wanted = as_set(categories);
    QCOMPARE(marked_tags(w.app), expected_tags(w.app, wanted));
    // Ties emptiness to the data: a tab expected to mark nothing marks nothing, and one expected
    // to mark something is not passed by two empty sets.
    QCOMPARE(marked_tags(w.app).empty(), wanted.empty());
    // An empty QString is expected when the new tab marks no categories.
    QCOMPARE(child<TextView>(w.app, "highlight_details")->toPlainText(), keeps_explanation ? explanation : QString());
}

void IssuesTabTest::click_selects_first_active_remark_after_the_click() {
    Window w = make_window();
    w.root->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.root.get()));
    analyze_poem_file(w);
    show_tab(w.app, QStringLiteral("Замечания"));
    // Line 2 carries a rhythm remark over the whole line, then a repetition.
    std::vector<Remark> line_two;
    for (const Remark& h : shown(w.app).remarks)
        if (h.line_number == 2) line_two.push_back(h);
    QCOMPARE(line_two.size(), std::size_t{2});
    const Remark& first = first_of(w.app, U"rhythm", 2);
    QCOMPARE(first.id, line_two.front().id);

    // GIVEN a click in the middle of line 2
    const int clicked = editor_text_of(w.app).document_position(TextPosition::at(2, 10));
    QTest::mouseClick(editor(w.app)->viewport(), Qt::LeftButton, Qt::NoModifier, point_of(w.app, TextPosition::at(2, 10)));
    // THEN, as soon as the click has been handled: both remarks explained, the
    // first one's row selected, the editor's cursor where the user clicked,
    // and the selection not yet taken up.
    QCOMPARE(child<TextView>(w.app, "highlight_details")->toPlainText(), to_qstring(line_details_text(2, line_two)));
    QCOMPARE(row_key(child<QTreeView>(w.app, "remark_table"), topmost_selected_row(child<QTreeView>(w.app, "remark_table"))), to_qstring(first.id));
    QCOMPARE(table_selected_rows(child<QTreeView>(w.app, "remark_table")).size(), 1);
    QCOMPARE(editor(w.app)->textCursor().position(), clicked);
    QVERIFY(all_enabled(decision_buttons(w.app), false));

    // AND once the event loop runs, the selection arrives.
    QTRY_VERIFY(shows_remark(w.app, first));
    const DocumentRange range = range_of(w.app, first);
    QCOMPARE(editor(w.app)->textCursor().position(), range.first);
    QCOMPARE(editor(w.app)->highlight_layer().tag_ranges(QString::fromLatin1(SELECTED_ISSUE_TAG)),
             std::vector<DocumentRange>{range});
    QCOMPARE(child<TextView>(w.app, "highlight_details")->toPlainText(), to_qstring(line_details_text(2, {first})));
    QCOMPARE(child<TextView>(w.app, "issue_details")->toPlainText(), to_qstring(issue_details_text(first)));
    QVERIFY(all_enabled(decision_buttons(w.app), true));
    QVERIFY(!child<QPushButton>(w.app, "issue_dictionary_button")->isEnabled());
    // The editor keeps the keyboard focus; handling the selection does not move it to the table.
    QVERIFY(editor(w.app)->hasFocus());

    // A second click on the line whose remark is already selected is taken up
    // the same way.
    QTest::mouseClick(editor(w.app)->viewport(), Qt::LeftButton, Qt::NoModifier, point_of(w.app, TextPosition::at(2, 10)));
    // As on the first click, the cursor first lands where the user clicked and the explanation
    // lists both remarks. Only after the event loop runs does it return to the remark's start.
    QCOMPARE(editor(w.app)->textCursor().position(), clicked);
    QCOMPARE(child<TextView>(w.app, "highlight_details")->toPlainText(), to_qstring(line_details_text(2, line_two)));
    QTRY_COMPARE(editor(w.app)->textCursor().position(), range.first);
    QCOMPARE(child<TextView>(w.app, "highlight_details")->toPlainText(), to_qstring(line_details_text(2, {first})));
}

void IssuesTabTest::click_lists_the_active_remarks_of_the_line_data() {
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("line");
    // Each row's "listed" is checked against the shown remarks at the start of the test, so the
    // data cannot silently drift from the poem.
    QTest::addColumn<QStringList>("listed");  // categories of the listed remarks, in order
    QTest::addColumn<bool>("selects");
    QTest::newRow("rhythm tab, line with spelling only")
        << "Ритмика" << "Все" << 1 << QStringList{} << false;
    QTest::newRow("technical tab, spelling line") << "Техника" << "Все" << 1 << QStringList{"spelling"} << true;
    QTest::newRow("summary tab lists every remark")
        << "Сводка" << "Все" << 38 << QStringList{"rhythm", "spelling", "technical"} << true;
    QTest::newRow("first active remark hidden by the filter")
        << "Техника" << "Ритмика" << 2 << QStringList{"repetition"} << false;
    QTest::newRow("issues tab follows the filter") << "Замечания" << "Повторы" << 2 << QStringList{"repetition"}
                                                   << true;
}

void IssuesTabTest::click_lists_the_active_remarks_of_the_line() {
    QFETCH(QString, tab);
    QFETCH(QString, filter);
    QFETCH(int, line);
    QFETCH(QStringList, listed);
    QFETCH(bool, selects);
    Window w = make_window();
    w.root->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.root.get()));
    analyze_poem_file(w);
    pick_filter(w.app, filter);
    show_tab(w.app, tab);
    // A row of another line is selected before the click.
    const Remark* before = nullptr;
    for (const Remark& h : shown(w.app).remarks)
        if (!before && h.line_number != line && filter_lets_through(to_u32(filter), h.category)) before = &h;
    QVERIFY(before);
    select_remark(w.app, *before);

    // The categories the tab marks: the filter's on "Замечания", every one on
    // "Сводка".
    std::optional<std::vector<Category>> marked;
    if (tab == QStringLiteral("Замечания")) marked = filter_categories(to_u32(filter));
    if (tab == QStringLiteral("Ритмика")) marked = RHYTHM_CATEGORIES;
    if (tab == QStringLiteral("Техника"))
        marked = TECHNICAL_CATEGORIES;
    const std::set<Category> visible = marked ? std::set<Category>(marked->begin(), marked->end())
                                              : std::set<Category>{};
    std::vector<Remark> active;
    for (const Remark& h : shown(w.app).remarks)
        if (h.line_number == line && (visible.empty() || visible.count(h.category))) active.push_back(h);
    QStringList active_categories;
    for (const Remark& h : active) active_categories << to_qstring(key(h.category));
    QCOMPARE(active_categories, listed);

    QTest::mouseClick(editor(w.app)->viewport(), Qt::LeftButton, Qt::NoModifier,
                      point_of(w.app, TextPosition::at(line, 1)));
    // Right after the click, the explanation lists every active remark of the line, whether or not
    // one will be selected.
    QCOMPARE(child<TextView>(w.app, "highlight_details")->toPlainText(), to_qstring(line_details_text(line, active)));
    if (selects) {
        // The first active remark is the one selected. Once it arrives, the explanation shrinks to
        // that one remark.
        QTRY_VERIFY(shows_remark(w.app, active.front()));
        QCOMPARE(child<TextView>(w.app, "highlight_details")->toPlainText(), to_qstring(line_details_text(line, {active.front()})));
    } else {
        // Nothing is to arrive: the row chosen before stays, shown as before.
        QCOMPARE(row_key(child<QTreeView>(w.app, "remark_table"), topmost_selected_row(child<QTreeView>(w.app, "remark_table"))), to_qstring(before->id));
        QVERIFY(shows_remark(w.app, *before));
        QCOMPARE(child<TextView>(w.app, "highlight_details")->toPlainText(), to_qstring(line_details_text(line, active)));
    }
}

void IssuesTabTest::click_before_any_analysis_only_places_the_cursor() {
    Window w = make_window();
    w.root->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.root.get()));
    // The text is set without analysing it, so there is no result and no table row for the click
    // to choose.
    set_editor_text(w.app, poem_text(POEM));
    const QString explanation = child<TextView>(w.app, "highlight_details")->toPlainText();
    QTest::mouseClick(editor(w.app)->viewport(), Qt::LeftButton, Qt::NoModifier, point_of(w.app, TextPosition::at(2, 10)));
    QCOMPARE(editor(w.app)->textCursor().position(), editor_text_of(w.app).document_position(TextPosition::at(2, 10)));
    // Without a result, the click changes nothing in the explanation; only the cursor moves.
    QCOMPARE(child<TextView>(w.app, "highlight_details")->toPlainText(), explanation);
    QVERIFY(selected_row_id(w.app).isEmpty());
}

void IssuesTabTest::topmost_of_several_selected_rows_counts() {
    Window w = make_window();
    analyze_poem_file(w);
    QTreeView* tree = child<QTreeView>(w.app, "remark_table");
    // Rows are added in the order 5, 2, 7. Row 2 is the topmost, whichever row was added last, and
    // under the default filter row 2 shows remarks[2].
    for (int row : {5, 2, 7}) add_table_row_to_selection(tree, row);
    QTRY_VERIFY(shows_remark(w.app, shown(w.app).remarks[2]));
    QCOMPARE(child<TextView>(w.app, "issue_details")->toPlainText(), to_qstring(issue_details_text(shown(w.app).remarks[2])));
}

void IssuesTabTest::technical_table_selection_reaches_the_issues_table() {
    Window w = make_window();
    analyze_poem_file(w);
    // The lambda runs at once and collects the technical remarks in shown order; two are needed,
    // for the two halves below.
    const auto technical_remarks = [&] {
        std::vector<const Remark*> out;
        for (const Remark& h : shown(w.app).remarks)
            if (h.category == Category::technical) out.push_back(&h);
        return out;
    }();
    QVERIFY(technical_remarks.size() >= 2);
    const auto select_in_technical_table = [&](const Remark& h) {
        auto* table = child<QTreeView>(w.app, "technical_table");
        // find_row locates the remark's row by its id in the technical table, whose row order can
        // differ from the issues table's.
        select_table_row(table, find_row(table, to_qstring(h.id)));
        // The panel reports the row through the event loop.
        QTRY_VERIFY(child<TextView>(w.app, "issue_details")->toPlainText().startsWith(to_qstring(issue_details_text(h))));
    };

    // Listed under the filter: its row in the issues table follows, and the
    // buttons come on once that selection arrives.
    select_in_technical_table(*technical_remarks[0]);
    // Under the default filter, the technical remark is listed, so the issues table moves its
    // selection to the same remark.
    QTRY_COMPARE(row_key(child<QTreeView>(w.app, "remark_table"), topmost_selected_row(child<QTreeView>(w.app, "remark_table"))), to_qstring(technical_remarks[0]->id));
    QTRY_VERIFY(all_enabled(decision_buttons(w.app), true));
    QVERIFY(shows_remark(w.app, *technical_remarks[0]));

    // Hidden by the filter: the issues table keeps its row and the buttons
    // their state, and a decision applies to the remark chosen last.
    pick_filter(w.app, QStringLiteral("Ритмика"));
    const Remark& rhythm = first_of(w.app, U"rhythm");
    select_remark(w.app, rhythm);
    select_in_technical_table(*technical_remarks[1]);
    QVERIFY(shows_remark(w.app, *technical_remarks[1]));
    QCOMPARE(row_key(child<QTreeView>(w.app, "remark_table"), topmost_selected_row(child<QTreeView>(w.app, "remark_table"))), to_qstring(rhythm.id));
    QVERIFY(all_enabled(decision_buttons(w.app), true));
    // The decision follows the remark chosen last, the technical one from the other table, not the
    // rhythm row still selected in the issues table.
    child<QPushButton>(w.app, "check_later_button")->click();
    // The last line of the decisions log is parsed as one JSON record; ordered_json keeps its keys
    // in the written order.
    const auto record = nlohmann::ordered_json::parse(log_lines(w).back());
    QCOMPARE(record["category"].get<std::string>(), std::string("technical"));
    QCOMPARE(record["decision"].get<std::string>(), std::string("check_later"));
    QCOMPARE(from_utf8(record["fragment"].get<std::string>()), technical_remarks[1]->fragment);
    QCOMPARE(record["line_number"].get<int>(), technical_remarks[1]->line_number);
    // Column 5 is "Статус". The rhythm row is still undecided, which shows that the decision did
    // not touch it.
    QCOMPARE(row_texts(w.app, to_qstring(rhythm.id)).value(5),
             QStringLiteral("не решено"));
}

TARVELIN_GUI_TEST_MAIN(IssuesTabTest)
#include "issues_tab_test.moc"
