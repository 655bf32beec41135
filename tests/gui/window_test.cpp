// The window: construction and its order, the shell and theme, and the
// editor's marks as the window drives them (the corpus tab:
// corpus_tab_test.cpp).
#include "window_test_support.h"

// Qt Test runs each private slot below as one test function, in the order declared; each one
// builds its own window through make_window or a bare MarkedEditor.
class WindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Construction and shell
    void normal_start_is_ready_without_a_box();
    void startup_warning_follows_the_drawn_window();
    void data_folder_is_prepared_with_its_files();
    void tabs_and_toolbar_in_order();
    void window_has_its_size_and_minimum();
    void splitters_share_extra_space_by_weight();
    void report_view_is_replaced_whole_and_read_only();
    void theme_colours_reach_the_screen();
    // Qt Test pairs this _data slot with the function of the same name and runs that function once
    // for each row it adds.
    void fonts_fall_back_to_installed_families_data();
    void fonts_fall_back_to_installed_families();
    void qt_message_boxes_speak_russian();

    // Editor marks
    void tags_are_configured_in_order();
    void no_categories_mark_nothing();
    void categories_mark_their_remarks_except_ignored();
    void end_positions_and_wide_characters_mark_exact_text();
    void clear_highlights_removes_every_mark();
    void line_details_in_the_explanation_panel();
    void jump_to_highlight_leaves_one_selected_mark();
    void jump_to_line_moves_the_cursor_only();
};

// ------------------------------------------------------------ construction

void WindowTest::normal_start_is_ready_without_a_box() {
    // The first argument is left empty here, whereas the startup-warning test passes a factory for
    // an analyzer whose LanguageTool creation throws.
    Window w = make_window({}, {}, false);
    w.root->show();
    // LanguageTool is looked for in the background; the window says so until then.
    QCOMPARE(status_of(w.app), QStringLiteral("Подключение к LanguageTool…"));
    // Blocks until the background search for LanguageTool has finished; only then does the status
    // turn to ready, and the label in the panel and the one in the status bar must carry the same
    // text.
    QVERIFY(tarvelin::gui::testing::wait_for_analyzer(w));
    QCOMPARE(status_of(w.app), QStringLiteral("Готово"));
    QCOMPARE(child<QLabel>(w, "status_label")->text(), QStringLiteral("Готово"));
    QCOMPARE(child<QLabel>(w, "status_bar_label")->text(), QStringLiteral("Готово"));
    // A fresh window opens on the first report tab, the summary, with an empty, unmodified editor,
    // the prompt in the details panel, no result, no marks and no selected row.
    QCOMPARE(child<QTabWidget>(w.app, "report_tabs")->currentIndex(), 0);
    QCOMPARE(child<QTabWidget>(w.app, "report_tabs")->tabText(0), QStringLiteral("Сводка"));
    QVERIFY(editor(w.app)->document()->isEmpty());
    QVERIFY(!editor(w.app)->document()->isModified());
    QCOMPARE(child<TextView>(w.app, "highlight_details")->toPlainText(), QStringLiteral("Выберите замечание или подсвеченную строку."));
    QVERIFY(!has_result(w.app));
    QCOMPARE(marked_range_count(w.app), 0);
    QVERIFY(selected_row_id(w.app).isEmpty());
    // No box follows, also once the event loop has run past the deferred call.
    QSignalSpy boxes(w.boxes, &RecordingMessageBoxes::box_shown);
    // wait returns false when 600 ms pass with no box_shown signal, so this passes only if no box
    // appeared while events were processed; the recorded list then rules out a box shown before
    // the spy existed.
    QVERIFY(!boxes.wait(600));
    QVERIFY(w.boxes->shown.empty());
}

void WindowTest::startup_warning_follows_the_drawn_window() {
    // analyzer_without_languagetool gives a SpellingAnalyzer whose LanguageTool factory throws; a
    // second such analyzer is built only to read the warning text the box must show word for word.
    Window w = make_window(&analyzer_without_languagetool, {}, false);
    const std::optional<std::u32string> warning = analyzer_without_languagetool()->startup_warning();
    QVERIFY(warning && !warning->empty());
    // Deferred: nothing is shown during construction, while the search runs.
    QCOMPARE(child<QLabel>(w, "status_label")->text(), QStringLiteral("Подключение к LanguageTool…"));
    QVERIFY(w.boxes->shown.empty());

    w.root->show();
    QSignalSpy boxes(w.boxes, &RecordingMessageBoxes::box_shown);
    QTRY_COMPARE(child<QLabel>(w, "status_label")->text(), QStringLiteral("LanguageTool недоступен"));
    QCOMPARE(child<QLabel>(w, "status_bar_label")->text(), QStringLiteral("LanguageTool недоступен"));
    // QTRY_COMPARE processes events while it polls, so the box may already have been shown and
    // counted; otherwise this waits up to 3 s for the signal, and exactly one box must result.
    QVERIFY(boxes.count() > 0 || boxes.wait(3000));
    QCOMPARE(w.boxes->shown.size(), std::size_t{1});
    const auto& box = w.boxes->shown.front();
    QCOMPARE(box.kind, QStringLiteral("warning"));
    QCOMPARE(box.title, QStringLiteral("LanguageTool недоступен"));
    QCOMPARE(box.text, to_qstring(*warning));
    QVERIFY(box.text.contains(QStringLiteral("сервер не отвечает")));
    // window_visible is recorded when the box appears, so this shows the warning came only after
    // the window was on screen.
    QVERIFY(box.window_visible);
    QCOMPARE(status_of(w.app), QStringLiteral("LanguageTool недоступен"));
}

// Building the window with defaults creates the data files: the corpus as an empty JSON array and
// the user dictionary as an object with an empty words list, two-space indented with no final
// newline, both compared byte for byte; the feedback log only has to exist.
void WindowTest::data_folder_is_prepared_with_its_files() {
    Window w = make_window();
    const DataPaths paths = w.paths();
    QCOMPARE(read_file(paths.corpus), std::string("[]"));
    QCOMPARE(read_file(paths.user_dictionary), std::string("{\n  \"words\": []\n}"));
    QVERIFY(fs::exists(paths.feedback_log));
}

void WindowTest::tabs_and_toolbar_in_order() {
    Window w = make_window();
    const QStringList labels{QStringLiteral("Сводка"),   QStringLiteral("Техника"),   QStringLiteral("Ритмика"),
                             QStringLiteral("Метр"),     QStringLiteral("Редактор"), QStringLiteral("Замечания"),
                             QStringLiteral("Корпус")};
    // Seven tabs, and each label's widget must be the named panel itself; the metre tab is a plain
    // QFrame. All seven pointers go into one QList<QFrame*>, so each panel type converts to
    // QFrame*.
    QCOMPARE(child<QTabWidget>(w.app, "report_tabs")->count(), labels.size());
    const QList<QFrame*> frames{child<SummaryPanel>(w.app, "summary_tab"), child<TechnicalPanel>(w.app, "tech_tab"),   child<RhythmPanel>(w.app, "rhythm_tab"),
                                child<QFrame>(w.app, "verse_tab"),
                                child<StylePanel>(w.app, "editor_tab"),  child<IssuesPanel>(w.app, "issues_tab"), child<CorpusPanel>(w.app, "corpus_tab")};
    for (int i = 0; i < labels.size(); ++i) {
        QCOMPARE(child<QTabWidget>(w.app, "report_tabs")->tabText(i), labels[i]);
        QCOMPARE(child<QTabWidget>(w.app, "report_tabs")->widget(i), frames[i]);
    }

    // Toolbar buttons from left to right: object name, label, and whether the button carries the
    // primary look property.
    const struct {
        const char* name;
        const char* text;
        bool primary;
    } buttons[] = {
        {"analyze_button", "Проверить текст", true},
        {"paste_button", "Вставить из буфера", false},
        {"clear_button", "Очистить текст", false},
        {"save_button", "Сохранить в корпус", false},
    };
    int previous_x = -1;
    // Shown before x() is read, since a layout gives its widgets their positions once the window
    // is shown.
    w.root->show();
    for (const auto& b : buttons) {
        auto* button = child<QPushButton>(w, b.name);
        QCOMPARE(button->text(), QString::fromUtf8(b.text));
        // The equality with LOOK_PRIMARY is compared to the flag, so a plain button also fails if
        // it carries the primary look.
        QCOMPARE(button->property(LOOK_PROPERTY).toString() == QLatin1String(LOOK_PRIMARY), b.primary);
        QVERIFY(button->x() > previous_x);  // placed from the left in this order
        previous_x = button->x();
    }
}

void WindowTest::window_has_its_size_and_minimum() {
    Window w = make_window();
    QCOMPARE(w.root->windowTitle(), QStringLiteral("Tarvelin"));
    // The window opens at 1180 by 760 and keeps a minimum of 1050 by 700.
    QCOMPARE(w.root->size(), QSize(1180, 760));
    QCOMPARE(w.root->minimumSize(), QSize(1050, 700));
    // Its own icon, drawn at every size a dock or a title bar asks for.
    const QIcon icon = w.root->windowIcon();
    QVERIFY(!icon.isNull());
    // Each size must be listed by availableSizes and come back at exactly that size from pixmap,
    // so every size has an entry of its own.
    for (int size : {16, 32, 48, 64, 128, 256}) {
        QCOMPARE(icon.pixmap(QSize(size, size)).size(), QSize(size, size));
        QVERIFY(icon.availableSizes().contains(QSize(size, size)));
    }
    w.root->show();
    // Asking for 600 by 400 once shown is clamped by the minimum size, so both sides stay at least
    // at the minimum.
    w.root->resize(600, 400);
    QVERIFY(w.root->width() >= 1050);
    QVERIFY(w.root->height() >= 700);
}

void WindowTest::splitters_share_extra_space_by_weight() {
    Window w = make_window();
    w.root->show();
    // Sizes are read only after the window is exposed, so the splitters start from their real
    // on-screen sizes.
    QVERIFY(QTest::qWaitForWindowExposed(w.root.get()));
    QSplitter* across = child<WeightedSplitter>(w.app, "content_splitter");
    QSplitter* down = child<WeightedSplitter>(w.app, "editor_splitter");
    const QList<int> across_before = across->sizes();
    const QList<int> down_before = down->sizes();

    // The window grows by 500 in width and 300 in height. With weights 3 : 2 across, the 500
    // pixels split as 300 and 200; with 5 : 1 down, the 300 split as 250 and 50. Each pane may be
    // off by 2 pixels from rounding.
    w.root->resize(1180 + 500, 760 + 300);
    // Queued calls are let run so the splitters have handled the resize before their sizes are
    // read.
    after_queued_calls();
    const QList<int> across_after = across->sizes();
    const QList<int> down_after = down->sizes();

    // 3 : 2 across, 5 : 1 down, within rounding.
    QVERIFY2(std::abs((across_after[0] - across_before[0]) - 300) <= 2, qPrintable(QString::number(across_after[0])));
    QVERIFY2(std::abs((across_after[1] - across_before[1]) - 200) <= 2, qPrintable(QString::number(across_after[1])));
    QVERIFY2(std::abs((down_after[0] - down_before[0]) - 250) <= 2, qPrintable(QString::number(down_after[0])));
    QVERIFY2(std::abs((down_after[1] - down_before[1]) - 50) <= 2, qPrintable(QString::number(down_after[1])));

    // A divider the user moved keeps its place; missing space is shared by
    // weight as well.
    across->setSizes({across_after[0] - 100, across_after[1] + 100});
    const QList<int> moved = across->sizes();
    // The left pane was made 100 pixels narrower by hand just above. Shrinking the window from
    // 1680 to 1430 wide removes 250 pixels, which the 3 : 2 weights split as 150 from the left and
    // 100 from the right, measured from the moved sizes, not the old ones.
    w.root->resize(1180 + 250, 760);
    after_queued_calls();
    QVERIFY2(std::abs((moved[0] - across->sizes()[0]) - 150) <= 2, qPrintable(QString::number(across->sizes()[0])));
    QVERIFY2(std::abs((moved[1] - across->sizes()[1]) - 100) <= 2, qPrintable(QString::number(across->sizes()[1])));
    // Every tab label fits on the reports side.
    QVERIFY(child<QTabWidget>(w.app, "report_tabs")->tabBar()->width() >= child<QTabWidget>(w.app, "report_tabs")->tabBar()->sizeHint().width());
}

void WindowTest::report_view_is_replaced_whole_and_read_only() {
    Window w = make_window();
    // The corpus preview stands for a report view: setPlainText replaces all of its text, and an
    // empty string leaves the document empty.
    TextView* view = child<TextView>(w.app, "corpus_preview");
    view->setPlainText(QStringLiteral("Первая строка\nвторая"));
    QCOMPARE(view->toPlainText(), QStringLiteral("Первая строка\nвторая"));
    view->setPlainText(QString());
    QVERIFY(view->document()->isEmpty());

    view->setPlainText(QStringLiteral("Отчёт"));
    w.root->show();
    // Typed characters and Backspace, with the keyboard focus in the view, leave its text
    // unchanged.
    view->setFocus();
    type_text(view, QStringLiteral("абв"));
    QTest::keyClick(view, Qt::Key_Backspace);
    QCOMPARE(view->toPlainText(), QStringLiteral("Отчёт"));

    // Its text can still be selected and copied.
    view->selectAll();
    view->copy();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Отчёт"));
}

void WindowTest::theme_colours_reach_the_screen() {
    Window w = make_window();
    w.root->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.root.get()));
    // The colour checks assume the Fusion style, which the application must be running.
    QCOMPARE(QApplication::style()->name().toLower(), QStringLiteral("fusion"));

    // Pixels come from grabbing each widget; every sampled point lies near an edge or corner, away
    // from text, so it shows the background: the window colour, the primary button's accent, the
    // plain button and status bar in panel_alt, and the editor's paper.
    QCOMPARE(pixel(w.root.get(), QPoint(4, 4)), QColor(QString::fromLatin1(THEME.bg)));
    auto* primary = child<QPushButton>(w, "analyze_button");
    QCOMPARE(pixel(primary, QPoint(4, primary->height() / 2)), QColor(QString::fromLatin1(THEME.accent)));
    auto* plain = child<QPushButton>(w, "paste_button");
    QCOMPARE(pixel(plain, QPoint(4, plain->height() / 2)), QColor(QString::fromLatin1(THEME.panel_alt)));
    QCOMPARE(pixel(editor(w.app)->viewport(), QPoint(4, 4)), QColor(QString::fromLatin1(THEME.paper)));
    auto* status_bar = child<QFrame>(w, "status_bar");
    QCOMPARE(pixel(status_bar, QPoint(2, 2)), QColor(QString::fromLatin1(THEME.panel_alt)));
    // Below its one line of text, the panel's own colour.
    QWidget* details = child<TextView>(w.app, "highlight_details")->viewport();
    QCOMPARE(pixel(details, QPoint(details->width() - 3, details->height() - 3)),
             QColor(QString::fromLatin1(THEME.panel_alt)));
    // The corpus tab is made current first so its preview is on screen and laid out when grabbed;
    // its background is the panel colour, unlike the details view above.
    child<QTabWidget>(w.app, "report_tabs")->setCurrentWidget(child<CorpusPanel>(w.app, "corpus_tab"));
    QWidget* preview = child<TextView>(w.app, "corpus_preview")->viewport();
    QCOMPARE(pixel(preview, QPoint(preview->width() - 3, preview->height() - 3)), QColor(QString::fromLatin1(THEME.panel)));
    // The muted status label and the plain label in the status bar.
    QCOMPARE(child<QLabel>(w, "status_label")->palette().color(QPalette::WindowText),
             QColor(QString::fromLatin1(THEME.muted)));
    QCOMPARE(child<QLabel>(w, "status_bar_label")->palette().color(QPalette::WindowText),
             QColor(QString::fromLatin1(THEME.text)));
}

void WindowTest::fonts_fall_back_to_installed_families_data() {
    QTest::addColumn<int>("which");
    // Each row's number indexes the fonts array in the test, in the same order: title, ui,
    // ui_bold, poem, mono.
    QTest::newRow("title") << 0;
    QTest::newRow("ui") << 1;
    QTest::newRow("ui_bold") << 2;
    QTest::newRow("poem") << 3;
    QTest::newRow("mono") << 4;
}

void WindowTest::fonts_fall_back_to_installed_families() {
    QFETCH(int, which);
    const FontSpec* fonts[] = {&FONTS.title, &FONTS.ui, &FONTS.ui_bold, &FONTS.poem, &FONTS.mono};
    const FontSpec& font_spec = *fonts[which];
    // QFontInfo reports the family the font actually resolved to, which must be one the spec
    // lists, so at least one of its families is installed; pixel size and weight must also come
    // through unchanged.
    const QFont font = make_font(font_spec);
    const QFontInfo info(font);
    QStringList families;
    // The families array may hold null entries; only the non-null ones are collected.
    for (const char* family : font_spec.families)
        if (family) families << QString::fromUtf8(family);
    QVERIFY2(families.contains(info.family()), qPrintable(info.family()));
    QCOMPARE(info.pixelSize(), font_spec.pixel_size);
    QCOMPARE(info.bold(), font_spec.bold);
    const QFontMetrics metrics(font);
    // Every font must draw Cyrillic including Ё and Щ, guillemets, the em dash and the ellipsis; a
    // missing character is reported by its code in hex.
    for (const char32_t c : std::u32string(U"ЖжЁёЩщ«»—…"))
        QVERIFY2(metrics.inFontUcs4(c), qPrintable(QString::number(c, 16)));
    // Monospace fonts also need the block, shade, dot, bullet and arrow characters, and the full
    // block must be as wide as a Cyrillic letter so bars and text line up in columns.
    if (font_spec.monospace) {
        QVERIFY(info.fixedPitch());
        for (const char32_t c : std::u32string(U"█▓░·•↑↓!"))
            QVERIFY2(metrics.inFontUcs4(c), qPrintable(QString::number(c, 16)));
        QCOMPARE(metrics.horizontalAdvance(QStringLiteral("█")), metrics.horizontalAdvance(QStringLiteral("ж")));
    }
}

void WindowTest::qt_message_boxes_speak_russian() {
    // A bare parent widget is enough: the boxes are driven without the main window.
    QWidget parent;
    QtMessageBoxes boxes(&parent);
    QStringList seen;
    // Schedules a zero-delay timer before the modal call; it fires inside the box's own event
    // loop, records the title, the text and every button label in order, and clicks the button
    // whose label matches.
    const auto answer_with = [&seen](const QString& button_text) {
        QTimer::singleShot(0, [&seen, button_text] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            seen << box->windowTitle() << box->text();
            for (QAbstractButton* button : box->buttons()) {
                seen << button->text();
                if (button->text() == button_text) button->click();
            }
        });
    };
    answer_with(QStringLiteral("Нет"));
    // Answering Нет makes ask_yes_no return false and Да makes it true; both button labels and the
    // title must have been seen.
    QVERIFY(!boxes.ask_yes_no(QStringLiteral("Подтверждение"), QStringLiteral("Очистить?")));
    QVERIFY(seen.contains(QStringLiteral("Да")));
    QVERIFY(seen.contains(QStringLiteral("Нет")));
    QVERIFY(seen.contains(QStringLiteral("Подтверждение")));
    seen.clear();
    answer_with(QStringLiteral("Да"));
    QVERIFY(boxes.ask_yes_no(QStringLiteral("Подтверждение"), QStringLiteral("Очистить?")));
    seen.clear();
    answer_with(QStringLiteral("OK"));
    boxes.information(QStringLiteral("Нет текста"), QStringLiteral("Сначала добавьте текст."));
    // An information box records only its title, its text and a single OK button, in that order.
    QCOMPARE(seen, (QStringList{QStringLiteral("Нет текста"), QStringLiteral("Сначала добавьте текст."),
                                QStringLiteral("OK")}));
}

// ------------------------------------------------------------ editor marks

void WindowTest::tags_are_configured_in_order() {
    // The editor's highlight layer holds one tag per EDITOR_TAGS entry, in that order: 14 of them,
    // from rhythm_medium to selected_issue.
    Window w = make_window();
    QStringList expected;
    for (const EditorTagSpec& tag : EDITOR_TAGS) expected << QString::fromStdU32String(std::u32string(tag.name));
    QCOMPARE(editor(w.app)->highlight_layer().tag_names(), expected);
    QCOMPARE(expected.first(), QStringLiteral("rhythm_medium"));
    QCOMPARE(expected.size(), 14);
    QCOMPARE(expected.last(), QStringLiteral("selected_issue"));
}

void WindowTest::no_categories_mark_nothing() {
    // Remark positions are written line.column, and end stands for the end of the line.
    MarkedEditor m;
    set_editor_text(&m.host, QStringLiteral("Мороз и солнце"));
    AnalysisResult result;
    result.remarks = {remark(U"a", U"rhythm", U"medium", 1, U"1.0", U"1.end")};

    // An absent list and an empty list of categories both mark nothing and leave no visible
    // category.
    m.marks.show_categories(&result, std::nullopt);
    QCOMPARE(marked_range_count(&m.host), 0);
    QVERIFY(m.marks.visible_categories().empty());
    m.marks.show_categories(&result, std::vector<Category>{});
    QCOMPARE(marked_range_count(&m.host), 0);
    QVERIFY(m.marks.visible_categories().empty());

    // Without a result the categories are remembered but nothing is marked.
    m.marks.show_categories(nullptr, std::vector<Category>{Category::rhythm});
    QCOMPARE(marked_range_count(&m.host), 0);
    QCOMPARE(m.marks.visible_categories(), (std::set<Category>{Category::rhythm}));
}

void WindowTest::categories_mark_their_remarks_except_ignored() {
    MarkedEditor m;
    set_editor_text(&m.host, QStringLiteral("Мороз и солнце\nдень чудесный"));
    AnalysisResult result;
    result.remarks = {
        remark(U"a", U"spelling", U"strong", 1, U"1.0", U"1.5"),
        remark(U"b", U"spelling", U"weak", 1, U"1.8", U"1.14", U"ignored"),
        remark(U"c", U"style", U"medium", 2, U"2.0", U"2.4", U"authorial_device"),
        remark(U"d", U"rhythm", U"strong", 2, U"2.0", U"2.end"),
        remark(U"e", U"repetition", U"strong", 2, U"2.5", U"2.13", U"check_later"),
    };

    // The remarks with the decisions authorial_device and check_later are still marked; the
    // ignored one is left out, and the rhythm remark is skipped because rhythm was not requested.
    m.marks.show_categories(&result, std::vector<Category>{Category::spelling, Category::style, Category::repetition});
    QCOMPARE(m.marks.visible_categories(), (std::set<Category>{Category::spelling, Category::style, Category::repetition}));
    QCOMPARE(marked_texts(&m.host, "spelling_strong"), QStringList{QStringLiteral("Мороз")});
    QVERIFY(marked_texts(&m.host, "spelling_medium").isEmpty());  // the ignored remark
    QCOMPARE(marked_texts(&m.host, "style_medium"), QStringList{QStringLiteral("день")});
    // A strong repetition has no tag of its own: the category's medium tag.
    QCOMPARE(marked_texts(&m.host, "repetition_medium"), QStringList{QStringLiteral("чудесный")});
    QVERIFY(marked_texts(&m.host, "rhythm_strong").isEmpty());  // category not asked for

    // Marks are rebuilt from scratch for the next set of categories.
    m.marks.show_categories(&result, std::vector<Category>{Category::rhythm});
    QCOMPARE(marked_texts(&m.host, "rhythm_strong"), QStringList{QStringLiteral("день чудесный")});
    QCOMPARE(marked_range_count(&m.host), 1);
    QVERIFY(!m.editor->document()->isModified());
}

void WindowTest::end_positions_and_wide_characters_mark_exact_text() {
    MarkedEditor m;
    // Typed, so the document holds what an author would produce.
    m.host.show();
    m.editor->setFocus();
    // The emoji is one character but two UTF-16 units; a plain space follows it, and a
    // non-breaking space joins the two words.
    type_text(m.editor, QStringLiteral("😀 ночь\u00A0тиха"));
    QTest::keyClick(m.editor, Qt::Key_Return);
    type_text(m.editor, QStringLiteral("и звёзды"));
    AnalysisResult result;
    result.remarks = {
        remark(U"a", U"editorial", U"weak", 1, U"1.2", U"1.end"),
        remark(U"b", U"technical", U"weak", 2, U"2.2", U"2.99"),
    };
    m.marks.show_categories(&result, std::vector<Category>{Category::editorial, Category::technical});
    QCOMPARE(marked_texts(&m.host, "editorial_weak"), QStringList{QStringLiteral("ночь\u00A0тиха")});
    QCOMPARE(marked_texts(&m.host, "technical_weak"), QStringList{QStringLiteral("звёзды")});
    // The document holds the typed text, with Return giving a line break.
    QCOMPARE(to_qstring(editor_text_of(&m.host).text), QStringLiteral("😀 ночь\u00A0тиха\nи звёзды"));
}

void WindowTest::clear_highlights_removes_every_mark() {
    MarkedEditor m;
    set_editor_text(&m.host, QStringLiteral("Мороз и солнце"));
    AnalysisResult result;
    result.remarks = {remark(U"a", U"rhythm", U"medium", 1, U"1.0", U"1.5"),
                         remark(U"b", U"style", U"strong", 1, U"1.8", U"1.14")};
    m.marks.show_categories(&result, std::vector<Category>{Category::rhythm, Category::style});
    m.marks.jump_to_remark(result.remarks[1]);
    // Two category marks plus the selected-issue mark from the jump make three ranges.
    QCOMPARE(marked_range_count(&m.host), 3);
    // A selection of the first three characters is made after the jump, to check that clearing
    // leaves it alone.
    QTextCursor selection = m.editor->textCursor();
    selection.setPosition(0);
    selection.setPosition(3, QTextCursor::KeepAnchor);
    m.editor->setTextCursor(selection);

    // clear removes every range and extra selection but keeps all 14 tags configured and the
    // selection untouched.
    m.marks.clear();
    QCOMPARE(marked_range_count(&m.host), 0);
    QVERIFY(m.editor->extraSelections().isEmpty());
    QCOMPARE(m.editor->highlight_layer().tag_names().size(), 14);
    QCOMPARE(m.editor->textCursor().selectedText(), QStringLiteral("Мор"));
}

void WindowTest::line_details_in_the_explanation_panel() {
    // The panel is tested alone; its details view is found by object name.
    ExplanationPanel panel;
    TextView* details = child<TextView>(&panel, "highlight_details");
    const Remark h = remark(U"a", U"rhythm", U"medium", 3, U"3.0", U"3.end");
    // Without a line the text is cleared even when remarks are passed; a line without remarks gets
    // the placeholder, and remarks are listed numbered with their title and message from the
    // remark helper.
    panel.show_line(std::nullopt, {h});
    QVERIFY(details->document()->isEmpty());
    panel.show_line(7, {});
    QCOMPARE(details->toPlainText(), QStringLiteral("Строка 7\n\nДля этой строки нет активных замечаний."));
    panel.show_line(3, {h});
    QCOMPARE(details->toPlainText(), QStringLiteral("Строка 3\n\n1. Заголовок a\nСообщение a"));
}

void WindowTest::jump_to_highlight_leaves_one_selected_mark() {
    MarkedEditor m;
    m.host.show();
    QVERIFY(QTest::qWaitForWindowActive(&m.host));
    set_editor_text(&m.host, QStringLiteral("Мороз и солнце\nдень чудесный"));
    const Remark first = remark(U"a", U"rhythm", U"medium", 1, U"1.0", U"1.5");
    const Remark second = remark(U"b", U"style", U"strong", 2, U"2.5", U"2.end");
    // Focus starts on the other button so the jump has to move it to the editor.
    m.other->setFocus();

    m.marks.jump_to_remark(first);
    m.marks.jump_to_remark(second);
    QCOMPARE(marked_texts(&m.host, SELECTED_ISSUE_TAG), QStringList{QStringLiteral("чудесный")});
    QCOMPARE(m.editor->textCursor().position(), 20);
    QVERIFY(!m.editor->textCursor().hasSelection());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(m.editor));
    QVERIFY(!m.editor->document()->isModified());
}

void WindowTest::jump_to_line_moves_the_cursor_only() {
    MarkedEditor m;
    m.host.show();
    QVERIFY(QTest::qWaitForWindowActive(&m.host));
    // The emoji takes two positions in the document but only one column in a remark.
    set_editor_text(&m.host, QStringLiteral("😀 раз\nдва\nтри"));
    m.editor->document()->setModified(false);
    const Remark h = remark(U"a", U"rhythm", U"medium", 1, U"1.2", U"1.5");
    // 1.2 to 1.5 marks раз, counting the emoji as one column.
    m.marks.jump_to_remark(h);
    m.other->setFocus();

    m.marks.jump_to_line(3);
    QCOMPARE(m.editor->textCursor().position(), 11);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(m.editor));
    QCOMPARE(marked_texts(&m.host, SELECTED_ISSUE_TAG), QStringList{QStringLiteral("раз")});
    QVERIFY(!m.editor->document()->isModified());
}

TARVELIN_GUI_TEST_MAIN(WindowTest)
#include "window_test.moc"
