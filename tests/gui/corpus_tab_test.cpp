// The tab "Корпус": the author's saved poems listed and previewed, a damaged
// corpus file set aside, saving, clearing and a failed write, in a window
// whose data folder lives in a temporary home.
#include "window_test_support.h"

// Each slot builds its own window, either over a fresh data folder or over a DataFolder filled
// beforehand through CorpusManager, then checks the corpus list, the preview, the status line and
// the boxes recorded in w.boxes, whose answers list decides how a question box is answered.
class CorpusTabTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Corpus tab
    void empty_corpus_shows_empty_preview();
    void damaged_corpus_is_shown_then_set_aside_with_a_box();
    void blank_editor_is_refused();
    void saving_strips_and_lists_after_the_first();
    void reload_does_not_raise_the_list_notification();
    void choosing_a_line_previews_it();
    void clearing_asks_first();
    void editor_selection_keeps_the_corpus_selection();
    void failed_write_leaves_everything_as_it_was();
};

// ------------------------------------------------------------ corpus tab

void CorpusTabTest::empty_corpus_shows_empty_preview() {
    // With no saved poem the list and the panel's entries are empty and the preview shows a fixed
    // placeholder rather than staying blank.
    Window w = make_window();
    QCOMPARE(child<QListWidget>(w.app, "corpus_list")->count(), 0);
    QVERIFY(child<CorpusPanel>(w.app, "corpus_tab")->entries().empty());
    QCOMPARE(child<TextView>(w.app, "corpus_preview")->toPlainText(), QStringLiteral("Корпус пока пуст."));
}

void CorpusTabTest::damaged_corpus_is_shown_then_set_aside_with_a_box() {
    // GIVEN a corpus file the program cannot read
    DataFolder data;
    const fs::path corpus = data.paths().corpus;
    fs::create_directories(corpus.parent_path());
    // The JSON breaks off inside a string, so it cannot be parsed; the same bytes are compared
    // later with the file set aside.
    const std::string damaged = "[{\"title\": \"Стих\", \"text\": \"Мороз";
    // Binary mode keeps the bytes on disk equal to damaged, which the byte-for-byte read_file
    // comparison below relies on.
    std::ofstream(corpus, std::ios::binary) << damaged;

    // THEN the tab says so instead of calling the corpus empty
    Window w = make_window({}, std::move(data));
    const QString preview = child<TextView>(w.app, "corpus_preview")->toPlainText();
    QVERIFY2(preview.startsWith(QStringLiteral("Файл корпуса повреждён и не прочитан: ")), qPrintable(preview));
    QVERIFY(preview.contains(QString::fromStdString(corpus.string())));
    // A damaged file at start-up is reported only in the preview; no box is raised until a save
    // touches the file.
    QVERIFY(w.boxes->shown.empty());

    // WHEN a poem is saved
    set_editor_text(w.app, QStringLiteral("Буря мглою небо кроет"));
    // Saving over the unreadable file is what moves it aside and writes a new one in its place.
    child<QPushButton>(w, "save_button")->click();

    // THEN a warning names the file kept aside and the new one, then the save is confirmed
    fs::path aside;
    // The set-aside name carries a suffix the test does not know, so the folder is scanned by
    // prefix; if several matched, the last one seen is kept.
    for (const auto& entry : fs::directory_iterator(corpus.parent_path()))
        if (entry.path().filename().string().starts_with("author_corpus.json.damaged-")) aside = entry.path();
    QVERIFY(!aside.empty());
    QCOMPARE(read_file(aside), damaged);
    // Exactly two boxes, in this order: the warning about the set-aside file, then the usual save
    // confirmation.
    QCOMPARE(w.boxes->shown.size(), std::size_t{2});
    QCOMPARE(w.boxes->shown[0].kind, QStringLiteral("warning"));
    QCOMPARE(w.boxes->shown[0].title, QStringLiteral("Повреждённый файл сохранён отдельно"));
    QVERIFY(w.boxes->shown[0].text.contains(QString::fromStdString(aside.string())));
    QVERIFY(w.boxes->shown[0].text.contains(QStringLiteral("На его месте записан новый файл:\n") +
                                            QString::fromStdString(corpus.string())));
    QCOMPARE(w.boxes->shown[1].title, QStringLiteral("Текст сохранён"));
    // Only the new poem is listed: nothing from the damaged content is merged into the fresh
    // corpus.
    QCOMPARE(child<QListWidget>(w.app, "corpus_list")->count(), 1);
}

void CorpusTabTest::blank_editor_is_refused() {
    Window w = make_window();
    // Spaces, tabs, line breaks and a no-break space U+00A0 all count as blank, so this editor has
    // nothing to save.
    set_editor_text(w.app, QStringLiteral("  \n\t\n\u00A0 \n"));
    child<QPushButton>(w, "save_button")->click();
    QCOMPARE(w.boxes->shown.size(), std::size_t{1});
    QCOMPARE(w.boxes->shown[0].kind, QStringLiteral("information"));
    QCOMPARE(w.boxes->shown[0].title, QStringLiteral("Нет текста"));
    QCOMPARE(w.boxes->shown[0].text, QStringLiteral("Сначала добавьте текст, который нужно сохранить."));
    // The corpus file still holds an empty list and the status line is unchanged, so the refusal
    // wrote nothing.
    QCOMPARE(read_file(w.paths().corpus), std::string("[]"));
    QCOMPARE(status_of(w.app), QStringLiteral("Готово"));
}

void CorpusTabTest::saving_strips_and_lists_after_the_first() {
    // GIVEN an editor whose poem is surrounded by blank lines and spaces
    Window w = make_window();
    // Blank lines and spaces at both ends, with one line break inside that must survive.
    set_editor_text(w.app, QStringLiteral("\n  Мороз и солнце;\nдень чудесный!  \n\n"));

    // WHEN it is saved from the toolbar
    child<QPushButton>(w, "save_button")->click();

    // THEN the stored poem is stripped, listed and previewed
    QCOMPARE(child<CorpusPanel>(w.app, "corpus_tab")->entries().size(), std::size_t{1});
    const CorpusEntry first = child<CorpusPanel>(w.app, "corpus_tab")->entries()[0];
    // Only the ends are trimmed: "\n  Мороз и солнце;\nдень чудесный!  \n\n" becomes the two lines
    // here, and the title is the first stripped line.
    QCOMPARE(first.text, std::u32string(U"Мороз и солнце;\nдень чудесный!"));
    QCOMPARE(first.title, std::u32string(U"Мороз и солнце;"));
    // A fresh CorpusManager reads back exactly what the panel shows, so the save reached the file
    // and was not only kept in memory.
    QCOMPARE(CorpusManager(w.paths().corpus).load_entries(), child<CorpusPanel>(w.app, "corpus_tab")->entries());
    QCOMPARE(child<QListWidget>(w.app, "corpus_list")->count(), 1);
    // A list line is the creation time, " | " and the title.
    QCOMPARE(child<QListWidget>(w.app, "corpus_list")->item(0)->text(), to_qstring(first.created_at) + QStringLiteral(" | Мороз и солнце;"));
    // The preview is title, creation time and ID, a blank line, then the full text.
    QCOMPARE(child<TextView>(w.app, "corpus_preview")->toPlainText(),
             QStringLiteral("Название: Мороз и солнце;\nСоздано: %1\nID: %2\n\nМороз и солнце;\nдень чудесный!")
                 .arg(to_qstring(first.created_at), to_qstring(first.entry_id)));
    QCOMPARE(child<QLabel>(w, "status_label")->text(), QStringLiteral("Сохранено в корпус"));
    QCOMPARE(child<QLabel>(w, "status_bar_label")->text(), QStringLiteral("Сохранено в корпус"));
    QCOMPARE(w.boxes->shown.size(), std::size_t{1});
    QCOMPARE(w.boxes->shown[0].kind, QStringLiteral("information"));
    QCOMPARE(w.boxes->shown[0].title, QStringLiteral("Текст сохранён"));
    QCOMPARE(w.boxes->shown[0].text, QStringLiteral("Текст добавлен в корпус:\nМороз и солнце;"));

    // WHEN a second poem is saved from the tab's own button
    set_editor_text(w.app, QStringLiteral("Буря мглою небо кроет"));
    // The tab's own button saves the same way as the toolbar one.
    child<QPushButton>(w, "corpus_save_button")->click();

    // THEN it is the last line, and the first line stays selected and previewed
    QCOMPARE(child<QListWidget>(w.app, "corpus_list")->count(), 2);
    QVERIFY(child<QListWidget>(w.app, "corpus_list")->item(1)->text().endsWith(QStringLiteral(" | Буря мглою небо кроет")));
    QCOMPARE(child<QListWidget>(w.app, "corpus_list")->selectedItems().size(), 1);
    // The selection stays on the first poem rather than jumping to the newly appended line.
    QCOMPARE(child<QListWidget>(w.app, "corpus_list")->selectedItems().front(), child<QListWidget>(w.app, "corpus_list")->item(0));
    QVERIFY(child<TextView>(w.app, "corpus_preview")->toPlainText().startsWith(QStringLiteral("Название: Мороз и солнце;\n")));
    QCOMPARE(w.boxes->shown.back().text, QStringLiteral("Текст добавлен в корпус:\nБуря мглою небо кроет"));
}

void CorpusTabTest::reload_does_not_raise_the_list_notification() {
    Window w = make_window();
    // The poems are written to the file behind the window's back, so only the refresh button can
    // bring them into the list.
    CorpusManager store(w.paths().corpus);
    (void)store.save_text(U"Первое");
    (void)store.save_text(U"Второе");
    QSignalSpy notifications(child<QListWidget>(w.app, "corpus_list"), &QListWidget::itemSelectionChanged);

    child<QPushButton>(w, "corpus_refresh_button")->click();
    // Queued calls run first, so a selection change posted for later would still be counted.
    after_queued_calls();
    QCOMPARE(notifications.count(), 0);
    QCOMPARE(child<QListWidget>(w.app, "corpus_list")->count(), 2);
    // After the reload row 0 is current and previewed, though no selection-change signal was
    // raised for it.
    QCOMPARE(child<QListWidget>(w.app, "corpus_list")->currentRow(), 0);
    QVERIFY(child<TextView>(w.app, "corpus_preview")->toPlainText().startsWith(QStringLiteral("Название: Первое\n")));
}

void CorpusTabTest::choosing_a_line_previews_it() {
    DataFolder data;
    CorpusManager store(data.paths().corpus);
    (void)store.save_text(U"Первое");
    (void)store.save_text(U"Второе\nи его строка");
    Window w = make_window({}, std::move(data));
    w.root->show();
    // The corpus tab is made current and the window exposed so the list has a real layout and
    // visualItemRect gives usable geometry.
    child<QTabWidget>(w.app, "report_tabs")->setCurrentWidget(child<CorpusPanel>(w.app, "corpus_tab"));
    QVERIFY(QTest::qWaitForWindowExposed(w.root.get()));

    QListWidget* list = child<QListWidget>(w.app, "corpus_list");
    const QRect second = list->visualItemRect(list->item(1));
    // A real click at the centre of the second row goes through user input rather than setting the
    // row directly.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    QVERIFY(child<TextView>(w.app, "corpus_preview")->toPlainText().startsWith(QStringLiteral("Название: Второе\n")));
    QVERIFY(child<TextView>(w.app, "corpus_preview")->toPlainText().endsWith(QStringLiteral("\n\nВторое\nи его строка")));
}

void CorpusTabTest::clearing_asks_first() {
    DataFolder data;
    CorpusManager store(data.paths().corpus);
    (void)store.save_text(U"Первое");
    Window w = make_window({}, std::move(data));
    const std::string before = read_file(w.paths().corpus);

    // The confirmation is answered no: the file stays byte for byte the same and the list keeps
    // its one poem.
    w.boxes->answers = {false};
    child<QPushButton>(w, "corpus_clear_button")->click();
    QCOMPARE(w.boxes->shown.size(), std::size_t{1});
    QCOMPARE(w.boxes->shown[0].kind, QStringLiteral("question"));
    QCOMPARE(w.boxes->shown[0].title, QStringLiteral("Подтверждение"));
    QCOMPARE(w.boxes->shown[0].text,
             QStringLiteral("Очистить локальный корпус? Это действие удалит список сохранённых текстов."));
    QCOMPARE(read_file(w.paths().corpus), before);
    QCOMPARE(child<QListWidget>(w.app, "corpus_list")->count(), 1);

    // A status is set first so the test can check that clearing leaves the status line as it was.
    set_shown_status(w.app, QStringLiteral("Сохранено в корпус"));
    w.boxes->answers = {true};
    child<QPushButton>(w, "corpus_clear_button")->click();
    QCOMPARE(read_file(w.paths().corpus), std::string("[]"));
    QCOMPARE(child<QListWidget>(w.app, "corpus_list")->count(), 0);
    QVERIFY(child<CorpusPanel>(w.app, "corpus_tab")->entries().empty());
    QCOMPARE(child<TextView>(w.app, "corpus_preview")->toPlainText(), QStringLiteral("Корпус пока пуст."));
    QCOMPARE(status_of(w.app), QStringLiteral("Сохранено в корпус"));
    // Two boxes in all, both the question; the confirmed clear adds no box of its own.
    QCOMPARE(w.boxes->shown.size(), std::size_t{2});
}

// Selecting the whole editor text must not take the selection away from row 1 of the corpus list.
void CorpusTabTest::editor_selection_keeps_the_corpus_selection() {
    DataFolder data;
    CorpusManager store(data.paths().corpus);
    (void)store.save_text(U"Первое");
    (void)store.save_text(U"Второе");
    Window w = make_window({}, std::move(data));
    w.root->show();
    child<QListWidget>(w.app, "corpus_list")->setCurrentRow(1);
    set_editor_text(w.app, QStringLiteral("Мороз и солнце"));
    editor(w.app)->setFocus();
    editor(w.app)->selectAll();
    QVERIFY(editor(w.app)->textCursor().hasSelection());
    QCOMPARE(child<QListWidget>(w.app, "corpus_list")->selectedItems().size(), 1);
    QCOMPARE(child<QListWidget>(w.app, "corpus_list")->selectedItems().front(), child<QListWidget>(w.app, "corpus_list")->item(1));
}

void CorpusTabTest::failed_write_leaves_everything_as_it_was() {
    DataFolder data;
    CorpusManager store(data.paths().corpus);
    (void)store.save_text(U"Первое");
    Window w = make_window({}, std::move(data));
    set_shown_status(w.app, QStringLiteral("Готово"));
    const QString preview = child<TextView>(w.app, "corpus_preview")->toPlainText();

    // The data folder turns into a file: nothing can be written into it, also
    // for a user who may write anywhere.
    const fs::path data_dir = w.paths().data_dir;
    const fs::path aside = data_dir.parent_path() / "tarvelin-aside";
    fs::rename(data_dir, aside);
    std::ofstream(data_dir) << "not a folder";

    set_editor_text(w.app, QStringLiteral("Буря мглою"));
    child<QPushButton>(w, "save_button")->click();
    QCOMPARE(w.boxes->shown.size(), std::size_t{1});
    QCOMPARE(w.boxes->shown[0].kind, QStringLiteral("warning"));
    QCOMPARE(w.boxes->shown[0].title, QStringLiteral("Не удалось сохранить текст"));
    QVERIFY2(w.boxes->shown[0].text.startsWith(QStringLiteral("Запись в author_corpus.json не выполнена.\n\n")),
             qPrintable(w.boxes->shown[0].text));
    // The fixed prefix is 43 characters, so a text longer than 45 shows that some reason follows
    // it.
    QVERIFY(w.boxes->shown[0].text.size() > 45);  // the system's reason follows
    QCOMPARE(child<QListWidget>(w.app, "corpus_list")->count(), 1);
    QCOMPARE(child<CorpusPanel>(w.app, "corpus_tab")->entries().size(), std::size_t{1});
    QCOMPARE(child<TextView>(w.app, "corpus_preview")->toPlainText(), preview);
    // A failed save leaves list, entries, preview and status as before.
    QCOMPARE(status_of(w.app), QStringLiteral("Готово"));

    w.boxes->answers = {true};
    // Clearing is confirmed but also cannot write, so it warns and the list and preview keep the
    // old poem.
    child<QPushButton>(w, "corpus_clear_button")->click();
    QCOMPARE(w.boxes->shown.back().kind, QStringLiteral("warning"));
    QCOMPARE(w.boxes->shown.back().title, QStringLiteral("Не удалось очистить корпус"));
    QCOMPARE(child<QListWidget>(w.app, "corpus_list")->count(), 1);
    QCOMPARE(child<TextView>(w.app, "corpus_preview")->toPlainText(), preview);

    // The plain file is removed and the real folder put back under its own name.
    fs::remove(data_dir);
    fs::rename(aside, data_dir);
}

TARVELIN_GUI_TEST_MAIN(CorpusTabTest)
#include "corpus_tab_test.moc"
