// "Проверить текст" and the tabs "Сводка", "Техника", "Ритмика" and "Редактор":
// what an analysis puts into every tab (compared with the report builders),
// against a data folder in a temporary home and a scripted spelling back-end.
// The selections in the summary and technical tables and the dictionary
// field: report_selections_test.cpp.
#include "report_tabs_support.h"

class ReportTabsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tabs_start_empty_with_their_columns();
    void tables_share_extra_width_among_stretching_columns();
    void long_table_makes_only_the_rows_it_shows();
    void smallest_window_fits_every_tab();
    void analysis_fills_every_tab_as_the_builders_say();
    void blank_editor_is_refused_and_nothing_changes_data();
    void blank_editor_is_refused_and_nothing_changes();
    void positions_address_the_editor_lines();
    void failed_check_changes_nothing_and_frees_the_pointer();
    void ctrl_or_meta_return_runs_the_check();
};

// ------------------------------------------------------------------ tabs

void ReportTabsTest::tabs_start_empty_with_their_columns() {
    Window w = make_window();
    QCOMPARE(child<TextView>(w.app, "summary_metrics")->toPlainText(), QStringLiteral("Сначала нажмите «Проверить текст»."));
    QVERIFY(child<TextView>(w.app, "summary_bars")->document()->isEmpty());
    QVERIFY(child<MapView>(w.app, "rhythm_map")->is_empty());
    QVERIFY(child<MapView>(w.app, "style_map")->is_empty());
    QVERIFY(child<QLineEdit>(w.app, "dictionary_entry")->text().isEmpty());
    QCOMPARE(child<QPushButton>(w, "dictionary_add_button")->text(), QStringLiteral("Добавить"));

    // The captions, tab by tab, in their order.
    const struct {
        QFrame* tab;
        QStringList captions;
    } tabs[] = {
        {child<QFrame>(w, "summary_tab"), {"Метрики", "Распределение", "Типы замечаний", "Главные строки"}},
        {child<QFrame>(w, "tech_tab"), {"Добавить слово в словарь", "Технические замечания"}},
        {child<QFrame>(w, "rhythm_tab"), {"Карта строк"}},
        {child<QFrame>(w, "editor_tab"), {"Карта стиля"}},
    };
    for (const auto& t : tabs) {
        QStringList captions;
        for (const QLabel* label : t.tab->findChildren<QLabel*>()) captions << label->text();
        QCOMPARE(captions, t.captions);
    }

    // The four text views in the monospaced font; the summary's two are ten
    // lines high, the maps take what their tab leaves.
    for (QWidget* view : {static_cast<QWidget*>(child<TextView>(w.app, "summary_metrics")),
                          static_cast<QWidget*>(child<TextView>(w.app, "summary_bars")),
                          static_cast<QWidget*>(child<MapView>(w.app, "rhythm_map")),
                          static_cast<QWidget*>(child<MapView>(w.app, "style_map"))}) {
        QCOMPARE(view->font().families().value(0), QStringLiteral("Menlo"));
        QCOMPARE(view->font().pixelSize(), 12);
        QVERIFY(is_readonly_widget(view));
    }
    QCOMPARE(child<TextView>(w.app, "summary_metrics")->preferred_lines(), std::optional<int>(10));
    QCOMPARE(child<TextView>(w.app, "summary_bars")->preferred_lines(), std::optional<int>(10));
    for (const char* tab : {"rhythm_tab", "editor_tab"}) {
        auto* layout = qobject_cast<QBoxLayout*>(child<QFrame>(w, tab)->layout());
        QCOMPARE(layout->stretch(layout->count() - 1), 1);
    }

    const struct {
        QTreeView* tree;
        QStringList keys;
        QStringList titles;
        QList<int> widths;
        QList<bool> stretches;
        int rows;
    } tables[] = {
        {child<QTreeView>(w.app, "category_table"),
         {"type", "total", "strong", "medium", "weak", "lines"},
         {"Тип", "Всего", "Сильные", "Средние", "Слабые", "Строки"},
         {110, 60, 70, 70, 70, 140},
         {false, false, false, false, false, true},
         7},
        {child<QTreeView>(w.app, "top_lines_table"), {"line", "index", "reasons"}, {"Строка", "Индекс", "Причины"}, {70, 70, 260},
         {false, false, true}, 7},
        {child<QTreeView>(w.app, "technical_table"),
         {"line", "type", "fragment", "suggestions", "status"},
         {"Строка", "Тип", "Фрагмент", "Варианты", "Статус"},
         {70, 100, 250, 180, 140},
         {false, false, true, true, false},
         12},
    };

    // Wide enough for every table to have width to share out.
    w.root->resize(3200, 900);
    w.root->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.root.get()));
    for (const auto& t : tables) {
        const auto* table = qobject_cast<ReportTable*>(t.tree);
        QVERIFY(table);
        QCOMPARE(table_row_count(t.tree), 0);
        QVERIFY(!t.tree->rootIsDecorated());
        QVERIFY(!t.tree->isHeaderHidden());
        QCOMPARE(t.tree->model()->columnCount(), t.titles.size());
        for (int c = 0; c < t.titles.size(); ++c) {
            QCOMPARE(t.tree->model()->headerData(c, Qt::Horizontal).toString(), t.titles[c]);
            QCOMPARE(t.tree->model()->headerData(c, Qt::Horizontal, ROW_KEY_ROLE).toString(), t.keys[c]);
            QCOMPARE(table->designed_width(c), t.widths[c]);
        }
        QCOMPARE(t.tree->sizeHint().height(), t.tree->header()->sizeHint().height() +
                                                  t.rows * TABLE_ROW_HEIGHT_PX + 2 * t.tree->frameWidth());
    }
    for (const char* name : {"summary_tab", "tech_tab"}) {
        child<QTabWidget>(w.app, "report_tabs")->setCurrentWidget(child<QFrame>(w, name));
        after_queued_calls();
    }
    for (const auto& t : tables) {
        // Fixed columns keep their width (widened to their title or widest
        // entry where the font needs it); the stretching ones take the rest.
        const auto* table = qobject_cast<ReportTable*>(t.tree);
        int total = 0;
        for (int c = 0; c < t.titles.size(); ++c) {
            const int width = t.tree->columnWidth(c);
            total += width;
            if (t.stretches[c])
                QVERIFY2(width > t.widths[c], qPrintable(t.titles[c]));
            else
                QCOMPARE(width, std::max(t.widths[c], table->floor_width(c)));
        }
        QCOMPARE(total, t.tree->viewport()->width());
    }
}

void ReportTabsTest::long_table_makes_only_the_rows_it_shows() {
    // GIVEN a table of 20,000 rows whose texts are counted as they are made
    const std::vector<TableColumn> columns{{"line", "Строка", 60, false}, {"text", "Текст", 200, true}};
    ReportTable table(columns, 5);
    QList<int> made;
    QString status = QStringLiteral("не решено");
    table.table_model()->set_row_source(
        20000,
        [&](int row) {
            made << row;
            return QStringList{QString::number(row + 1), status};
        },
        [](int row) { return QStringLiteral("line:%1").arg(row + 1); });
    table.resize(400, 200);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    table.viewport()->repaint();

    // THEN only rows in sight were made, each once for all its cells and paints
    QVERIFY(!made.isEmpty());
    QVERIFY2(made.size() < 50, qPrintable(QString::number(made.size())));
    QCOMPARE(QSet<int>(made.begin(), made.end()).size(), made.size());
    table.viewport()->repaint();
    QCOMPARE(table_row_texts(&table, 0), (QStringList{"1", "не решено"}));
    QCOMPARE(QSet<int>(made.begin(), made.end()).size(), made.size());

    // WHEN a row far down is asked for, it and its key come from the source
    QCOMPARE(table_row_texts(&table, 19999), (QStringList{"20000", "не решено"}));
    QCOMPARE(row_key(&table, 19999), QStringLiteral("line:20000"));
    QCOMPARE(row_key(&table, 20000), QString());

    // WHEN the source changes a row and it is refreshed, the view hears of it
    // and shows the new text; the other rows made stay as they were
    QSignalSpy changed(table.table_model(), &QAbstractItemModel::dataChanged);
    status = QStringLiteral("игнорируется");
    table.table_model()->refresh_row(0);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(table_row_texts(&table, 0), (QStringList{"1", "игнорируется"}));
    QCOMPARE(table_row_texts(&table, 1), (QStringList{"2", "не решено"}));

    // WHEN the table is filled anew, nothing of the old rows is left
    table.table_model()->set_rows({{QStringLiteral("k"), {QStringLiteral("7"), QStringLiteral("семь")}}}, true);
    QCOMPARE(table_row_count(&table), 1);
    QCOMPARE(table_row_texts(&table, 0), (QStringList{"7", "семь"}));
    QCOMPARE(row_key(&table, 0), QStringLiteral("k"));
}

void ReportTabsTest::tables_share_extra_width_among_stretching_columns() {
    // A title wider than its column's design and an entry that must stay
    // whole widen their columns.
    {
        const std::vector<TableColumn> narrow{{"a", "Очень длинный заголовок", 30, false},
                                              {"b", "B", 40, false, "принято как проблема"},
                                              {"c", "C", 100, true}};
        ReportTable table(narrow, 2);
        table.show();
        QVERIFY(table.floor_width(0) >= table.header()->sectionSizeHint(0));
        QVERIFY(table.floor_width(0) > 30);
        QVERIFY(table.floor_width(1) >= table.fontMetrics().horizontalAdvance(QStringLiteral("принято как проблема")));
        table.resize(1000, 100);
        QCOMPARE(table.columnWidth(0), table.floor_width(0));
        QCOMPARE(table.columnWidth(1), table.floor_width(1));
    }
    const std::vector<TableColumn> columns{{"a", "A", 100, false},
                                           {"b", "B", 200, true},
                                           {"c", "C", 150, true},
                                           {"d", "D", 50, false}};
    ReportTable table(columns, 4);
    table.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table.show();
    const int frame = 2 * table.frameWidth();
    const auto widths = [&] {
        QList<int> list;
        for (int c = 0; c < 4; ++c) list << table.columnWidth(c);
        return list;
    };

    table.resize(500 + 101 + frame, 200);  // 101 more than designed
    QCOMPARE(widths(), (QList<int>{100, 250, 201, 50}));
    table.resize(500 - 60 + frame, 200);  // 60 less: equal parts taken
    QCOMPARE(widths(), (QList<int>{100, 170, 120, 50}));
    // Narrower still: the stretching columns give up width down to their
    // floor, then the fixed ones down to theirs, and no column goes below.
    QList<int> floors;
    for (int c = 0; c < 4; ++c) floors << table.floor_width(c);
    QCOMPARE(floors[1], MIN_COLUMN_WIDTH_PX);
    table.resize(100 + 2 * MIN_COLUMN_WIDTH_PX + 50 - 20 + frame, 200);  // the fixed ones give 20
    QCOMPARE(widths()[1], MIN_COLUMN_WIDTH_PX);
    QCOMPARE(widths()[2], MIN_COLUMN_WIDTH_PX);
    QCOMPARE(widths()[0] + widths()[3], 150 - 20);
    QCOMPARE(widths()[0], 90);  // equal steps
    table.resize(60 + frame, 200);  // the rest is left to the scroll bar
    QCOMPARE(widths(), floors);
    QCOMPARE(table.minimumSizeHint().width(), floors[0] + floors[1] + floors[2] + floors[3] + frame);

    const QSize hint = table.sizeHint();
    QCOMPARE(hint.width(), 500 + frame);
    QCOMPARE(hint.height(), table.header()->sizeHint().height() + 4 * TABLE_ROW_HEIGHT_PX + frame);

    // A column the user widens keeps that width; the stretching ones give way.
    table.resize(500 + frame, 200);
    table.header()->resizeSection(0, 160);
    QCOMPARE(widths(), (QList<int>{160, 170, 120, 50}));
    QCOMPARE(table.designed_width(0), 160);
    QCOMPARE(table.sizeHint().width(), 560 + frame);
}

void ReportTabsTest::smallest_window_fits_every_tab() {
    Window w = make_window();
    w.root->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.root.get()));
    w.root->resize(1050, 700);
    for (const char* name : {"summary_tab", "tech_tab", "rhythm_tab", "editor_tab"}) {
        auto* tab = child<QFrame>(w, name);
        child<QTabWidget>(w.app, "report_tabs")->setCurrentWidget(tab);
        after_queued_calls();
        QCOMPARE(w.root->size(), QSize(1050, 700));
        const QRect area = tab->rect();
        for (QWidget* widget : tab->findChildren<QWidget*>()) {
            if (!widget->isVisible() || widget->parentWidget()->inherits("QAbstractScrollArea")) continue;
            const QRect placed(widget->mapTo(tab, QPoint(0, 0)), widget->size());
            QVERIFY2(area.contains(placed), qPrintable(widget->metaObject()->className() + QStringLiteral(" ") +
                                                         widget->objectName() + QStringLiteral(" at ") +
                                                         QString::number(placed.right()) + QStringLiteral(",") +
                                                         QString::number(placed.bottom())));
            QVERIFY2(widget->width() >= widget->minimumSizeHint().width() || widget->inherits("QLabel"),
                     qPrintable(widget->objectName()));
        }
    }
}

void ReportTabsTest::analysis_fills_every_tab_as_the_builders_say() {
    // GIVEN a real poem in the editor
    Window w = make_window();
    const QString text = poem("211.txt");
    set_editor_text(w.app, text);
    editor(w.app)->document()->setModified(true);

    // WHEN "Проверить текст" is pressed
    auto* button = child<QPushButton>(w, "analyze_button");
    button->click();

    // THEN the check runs on a worker: the button stops it meanwhile and the
    // pointer stays as it is, over a window that stays usable
    QCOMPARE(button->text(), QStringLiteral("Остановить"));
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(tarvelin::gui::testing::wait_for_check(w));
    QCOMPARE(button->text(), QStringLiteral("Проверить текст"));
    QVERIFY(!child<QProgressBar>(w, "check_progress")->isVisible());

    // and the result is the engine's for the text without its trailing line feed
    QVERIFY(w.boxes->shown.empty());
    QVERIFY(has_result(w.app));
    const AnalysisResult expected = expected_result(w, text.trimmed());
    QCOMPARE(shown_state(w.app), state_of(expected));
    const AnalysisResult& result = expected;
    const auto has_category = [&](const char32_t* category) {
        return std::any_of(result.remarks.begin(), result.remarks.end(),
                           [&](const Remark& h) { return key(h.category) == category; });
    };
    for (const char32_t* category : {U"rhythm", U"technical", U"spelling", U"repetition", U"editorial"})
        QVERIFY2(has_category(category), qPrintable(to_qstring(category)));

    QVERIFY(!editor(w.app)->document()->isModified());
    QCOMPARE(child<QLabel>(w, "status_label")->text(), QStringLiteral("Анализ выполнен"));
    QCOMPARE(child<QLabel>(w, "status_bar_label")->text(), QStringLiteral("Анализ выполнен"));

    // and every tab shows what the builders make of it
    const VisualSummary summary = build_visual_summary(result);
    QCOMPARE(child<TextView>(w.app, "summary_metrics")->toPlainText(), to_qstring(format_metrics_block(result, summary)));
    QCOMPARE(child<TextView>(w.app, "summary_bars")->toPlainText(), to_qstring(format_distribution_bars(summary)));

    QList<QStringList> category_rows;
    for (const CategoryTableRow& row : category_table_rows(summary)) category_rows << qstrings(cells(row));
    QCOMPARE(table_rows(child<QTreeView>(w.app, "category_table")), category_rows);

    QList<QStringList> top_rows;
    QStringList top_keys;
    for (const TopLineRow& row : top_line_rows(result, summary)) {
        top_rows << qstrings(cells(row));
        top_keys << to_qstring(row.key);
    }
    QVERIFY(!top_rows.isEmpty());
    QCOMPARE(table_rows(child<QTreeView>(w.app, "top_lines_table")), top_rows);
    QCOMPARE(table_keys(child<QTreeView>(w.app, "top_lines_table")), top_keys);

    QList<QStringList> tech_rows;
    QStringList tech_keys;
    for (const TechnicalRow& row : technical_table_rows(result)) {
        tech_rows << qstrings(cells(row));
        tech_keys << to_qstring(row.key);
    }
    QVERIFY(tech_rows.size() > 5);
    QCOMPARE(table_rows(child<QTreeView>(w.app, "technical_table")), tech_rows);
    QCOMPARE(table_keys(child<QTreeView>(w.app, "technical_table")), tech_keys);
    QCOMPARE(QSet<QString>(tech_keys.begin(), tech_keys.end()).size(), tech_keys.size());

    const QString rhythm = to_qstring(build_clean_rhythm_map(result));
    const MapView* rhythm_map = child<MapView>(w.app, "rhythm_map");
    QCOMPARE(rhythm_map->text(), rhythm);
    QCOMPARE(rhythm_map->row_count(), static_cast<int>(rhythm.count(QLatin1Char('\n')) + 1));
    QCOMPARE(child<MapView>(w.app, "style_map")->text(),
             to_qstring(build_style_map(result, style_and_editorial_remarks(result))));
    QVERIFY(child<MapView>(w.app, "style_map")->spans().empty());

    // every "!" of the rhythm map, and nothing else, in the strong marker's
    // look: the monospaced font in bold, in its own colour
    QStringList marked;
    for (const MapSpan& span : rhythm_map->spans()) {
        QVERIFY(span.row < rhythm_map->row_count());
        marked << rhythm_map->row(span.row).mid(span.start, span.length).toString();
        QCOMPARE(rhythm_map->row(span.row).at(span.start), QLatin1Char('!'));
        QCOMPARE(rhythm_map->looks().at(static_cast<std::size_t>(span.look)).colour, QColor(QStringLiteral("#B84A4A")));
        QVERIFY(rhythm_map->looks().at(static_cast<std::size_t>(span.look)).bold);
    }
    QCOMPARE(marked.join(QString()), QString(rhythm.count(QLatin1Char('!')), QLatin1Char('!')));
    QVERIFY(marked.size() >= 2);  // the legend's and line 38's

    // Shown from its first line, nothing selected, like every report view.
    QCOMPARE(rhythm_map->caret(), MapPosition{});
    QVERIFY(!rhythm_map->has_selection());
    QCOMPARE(rhythm_map->verticalScrollBar()->value(), 0);
}

void ReportTabsTest::blank_editor_is_refused_and_nothing_changes_data() {
    QTest::addColumn<QString>("blank");
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks") << QStringLiteral("   ");
    QTest::newRow("empty lines and tabs") << QStringLiteral("\n \n\t\n  ");
    QTest::newRow("no-break space") << QStringLiteral("\u00a0\n");
}

void ReportTabsTest::blank_editor_is_refused_and_nothing_changes() {
    QFETCH(QString, blank);
    // GIVEN an analysed poem whose remarks are marked
    Window w = make_window();
    set_editor_text(w.app, poem("211.txt"));
    run_check(w.app);
    show_issues_tab(w.app);
    QVERIFY(!all_marks(w.app).isEmpty());
    const QStringList before = shown_state(w.app);
    const QList<QStringList> tech_rows = table_rows(child<QTreeView>(w.app, "technical_table"));
    const QList<QStringList> top_rows = table_rows(child<QTreeView>(w.app, "top_lines_table"));
    const QString metrics = child<TextView>(w.app, "summary_metrics")->toPlainText();
    const QString rhythm = child<MapView>(w.app, "rhythm_map")->text();
    const QString style = child<MapView>(w.app, "style_map")->text();
    const int checks = w.script->checks;

    // WHEN the editor holds nothing but whitespace and the command runs
    set_editor_text(w.app, blank);
    const auto marks = all_marks(w.app);
    set_shown_status(w.app, QStringLiteral("Текст изменён"));
    child<QPushButton>(w, "analyze_button")->click();

    // THEN one box says so and nothing else changes
    QCOMPARE(w.boxes->shown.size(), std::size_t{1});
    QCOMPARE(w.boxes->shown[0].kind, QStringLiteral("information"));
    QCOMPARE(w.boxes->shown[0].title, QStringLiteral("Нет текста"));
    QCOMPARE(w.boxes->shown[0].text, QStringLiteral("Сначала вставьте или напишите стихотворение."));
    QCOMPARE(w.script->checks.load(), checks);
    QVERIFY(has_result(w.app));
    QCOMPARE(shown_state(w.app), before);
    QCOMPARE(table_rows(child<QTreeView>(w.app, "technical_table")), tech_rows);
    QCOMPARE(table_rows(child<QTreeView>(w.app, "top_lines_table")), top_rows);
    QCOMPARE(child<TextView>(w.app, "summary_metrics")->toPlainText(), metrics);
    QCOMPARE(child<MapView>(w.app, "rhythm_map")->text(), rhythm);
    QCOMPARE(child<MapView>(w.app, "style_map")->text(), style);
    QCOMPARE(all_marks(w.app), marks);
    QCOMPARE(status_of(w.app), QStringLiteral("Текст изменён"));
}

void ReportTabsTest::positions_address_the_editor_lines() {
    // GIVEN a poem after two empty lines, indented by two blanks, followed by
    // empty lines and blanks
    const QString poem_text = QStringLiteral(
        "\n\n"
        "  Повсюду листья желтые, вода\n"
        "  Прозрачно-синяя. Повсюду осень, осень!\n"
        "  Мы уезжаем... Боже, как всегда\n"
        "  Отъезд сердцам желанен и несносен!");
    Window w = make_window({U"желанен"});
    set_editor_text(w.app, poem_text + QStringLiteral("\n\n  \n\t"));

    // WHEN it is analysed
    run_check(w.app);

    // THEN trailing whitespace changed nothing, and leading lines are counted
    QVERIFY(has_result(w.app));
    const AnalysisResult result = expected_result(w, poem_text);
    QCOMPARE(shown_state(w.app), state_of(result));
    QCOMPARE(result.lines.front().number, 3);
    QVERIFY(child<MapView>(w.app, "rhythm_map")->text().contains(QStringLiteral("\n03 ")));
    QVERIFY(child<MapView>(w.app, "style_map")->text().contains(QStringLiteral("\n03 ")));
    QStringList lines_and_fragments;
    for (const QStringList& row : table_rows(child<QTreeView>(w.app, "technical_table"))) lines_and_fragments << row[0] + ' ' + row[2];
    lines_and_fragments.sort();
    QCOMPARE(lines_and_fragments, (QStringList{"4 осень", "5 ...", "6 желанен"}));

    // and each mark covers exactly its characters in the editor
    show_issues_tab(w.app);
    const QTextDocument* document = editor(w.app)->document();
    const auto at = [&](int block, int column) { return document->findBlockByNumber(block).position() + column; };
    // The second "осень" of line 4, the "..." of line 5, "желанен" of line 6.
    QCOMPARE(tag_ranges(w.app, "repetition_medium"), (std::vector<DocumentRange>{{at(3, 34), at(3, 39)}}));
    QCOMPARE(tag_ranges(w.app, "technical_medium"), (std::vector<DocumentRange>{{at(4, 12), at(4, 15)}}));
    QCOMPARE(tag_ranges(w.app, "spelling_medium").size() + tag_ranges(w.app, "spelling_strong").size(),
             std::size_t{1});
    const std::vector<DocumentRange> spelling = tag_ranges(w.app, "spelling_medium").empty()
                                                    ? tag_ranges(w.app, "spelling_strong")
                                                    : tag_ranges(w.app, "spelling_medium");
    QCOMPARE(spelling, (std::vector<DocumentRange>{{at(5, 17), at(5, 24)}}));
}

void ReportTabsTest::failed_check_changes_nothing_and_frees_the_pointer() {
    Window w = make_window();
    set_editor_text(w.app, poem("211.txt"));
    run_check(w.app);
    const QStringList before = shown_state(w.app);
    const QList<QStringList> tech_rows = table_rows(child<QTreeView>(w.app, "technical_table"));
    const QString metrics = child<TextView>(w.app, "summary_metrics")->toPlainText();

    set_editor_text(w.app, QStringLiteral("Буря мглою небо кроет"));
    set_shown_status(w.app, QStringLiteral("Текст изменён"));
    w.script->fail = true;
    child<QPushButton>(w, "analyze_button")->click();
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(tarvelin::gui::testing::wait_for_check(w));

    QCOMPARE(w.boxes->shown.size(), std::size_t{1});
    QCOMPARE(w.boxes->shown[0].kind, QStringLiteral("warning"));
    QCOMPARE(w.boxes->shown[0].title, QStringLiteral("Проверка не выполнена"));
    QCOMPARE(w.boxes->shown[0].text,
             QStringLiteral("Текст не удалось проверить.\n\nПричина: словарь проверки повреждён"));
    QCOMPARE(child<QPushButton>(w, "analyze_button")->text(), QStringLiteral("Проверить текст"));
    QCOMPARE(shown_state(w.app), before);
    QCOMPARE(table_rows(child<QTreeView>(w.app, "technical_table")), tech_rows);
    QCOMPARE(child<TextView>(w.app, "summary_metrics")->toPlainText(), metrics);
    QCOMPARE(status_of(w.app), QStringLiteral("Текст изменён"));
}

void ReportTabsTest::ctrl_or_meta_return_runs_the_check() {
    Window w = make_window();
    w.root->show();
    w.root->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.root.get()));
    const QString text = QStringLiteral("Мороз и солнце; день чудесный!");
    set_editor_text(w.app, text);

    const struct {
        QWidget* focus;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } presses[] = {
        {editor(w.app), Qt::Key_Return, Qt::ControlModifier},
        {editor(w.app), Qt::Key_Return, Qt::MetaModifier},
        {child<QLineEdit>(w.app, "dictionary_entry"), Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier},
    };
    for (const auto& press : presses) {
        const int checks = w.script->checks;
        set_shown_status(w.app, QStringLiteral("Готово"));
        press.focus->setFocus();
        QTest::keyClick(press.focus, press.key, press.modifiers);
        QVERIFY(tarvelin::gui::testing::wait_for_check(w));
        QCOMPARE(w.script->checks.load(), checks + 1);
        QVERIFY(has_result(w.app));
        QCOMPARE(status_of(w.app), QStringLiteral("Анализ выполнен"));
        // The key did not reach the editor as a line break.
        QCOMPARE(editor(w.app)->toPlainText(), text);
    }
    QVERIFY(w.boxes->shown.empty());
}

TARVELIN_GUI_TEST_MAIN(ReportTabsTest)
#include "report_tabs_test.moc"
