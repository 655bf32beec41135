// The drafts of the windows as an author meets them: steady typing is kept,
// two windows keep two texts, a damaged draft is set aside and said where, a
// window without a safe copy of its text asks before closing, and a data
// folder that cannot be written still lets the author work with files.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <QSettings>

#include "storage/draft_store.h"
#include "storage/folder_lock.h"
#include "window_fixture.h"

using namespace tarvelin;
using namespace tarvelin::gui;
using namespace tarvelin::gui::testing;
namespace fs = std::filesystem;

namespace {




// The drafts in a data folder, by file.
std::vector<fs::path> drafts_in(const fs::path& data) {
    std::vector<fs::path> found;
    std::error_code error;
    for (fs::directory_iterator it(data / std::string(DRAFTS_FOLDER_NAME), error), end; !error && it != end;
         it.increment(error))
        if (it->path().extension() == ".txt" && it->path().filename().string().front() != '.')
            found.push_back(it->path());
    return found;
}

// Files in the data folder whose names start so.
std::vector<fs::path> files_starting(const fs::path& folder, const std::string& start) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(start, 0) == 0) found.push_back(entry.path());
    return found;
}

// A window on a data folder that other windows share, as two windows of two
// programs share the user's folder.
struct SharedWindow {
    std::unique_ptr<TarvelinApp> root;
    RecordingMessageBoxes* boxes = nullptr;
    RecordingFileDialogs* dialogs = nullptr;
};

SharedWindow window_on(const fs::path& data) {
    SharedWindow w;
    auto boxes = std::make_unique<RecordingMessageBoxes>();
    w.boxes = boxes.get();
    auto dialogs = std::make_unique<RecordingFileDialogs>();
    w.dialogs = dialogs.get();
    TarvelinAppServices services;
    services.message_boxes = std::move(boxes);
    services.file_dialogs = std::move(dialogs);
    services.data_dir = data;
    w.root = std::make_unique<TarvelinApp>(std::move(services));
    w.boxes->window = w.root.get();
    w.root->show();
    auto* runner = w.root->findChild<CheckRunner*>(QStringLiteral("check_runner"));
    if (runner && !runner->analyzer_ready()) {
        QSignalSpy ready(runner, &CheckRunner::analyzerReady);
        if (!ready.wait(60'000)) qFatal("the spelling analyzer was not made within a minute");
    }
    return w;
}

// The program started again: a window, and one more for each draft left
// (as main() does); the texts they show, sorted.
QStringList texts_at_the_next_start(const fs::path& data) {
    std::vector<SharedWindow> windows;
    do {
        windows.push_back(window_on(data));
    } while (windows.size() < 8 && windows.back().root->restored_a_draft() && DraftStore::unclaimed_drafts(data) > 0);
    QStringList texts;
    for (const SharedWindow& w : windows)
        if (!editor_raw_text(w.root.get()).isEmpty()) texts << editor_raw_text(w.root.get());
    texts.sort();
    return texts;
}

}  // namespace

class DraftSafetyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { QSettings(QSettings::NativeFormat, QSettings::UserScope, "Tarvelin", "Tarvelin").clear(); }

    void steady_typing_is_written_within_a_second();
    void two_windows_keep_their_own_texts_data();
    void two_windows_keep_their_own_texts();
    void a_damaged_draft_is_kept_aside_and_said_where_data();
    void a_damaged_draft_is_kept_aside_and_said_where();
    void closing_without_a_safe_copy_asks_data();
    void closing_without_a_safe_copy_asks();
    void a_read_only_data_folder_still_opens_and_saves_files();
};

void DraftSafetyTest::steady_typing_is_written_within_a_second() {
    // GIVEN a window, WHEN the author types a key every 100 ms and never pauses
    Window w = make_window();
    w.root->show();
    const QString typed = QStringLiteral("Мороз и солнце; день чудесный! Ещё ты дремлешь, друг прелестный");
    QString written;
    for (const QChar c : typed) {
        type_text(editor(w.app), QString(c));
        QTest::qWait(100);
        const std::vector<fs::path> drafts = drafts_in(w.data.path());
        if (!drafts.empty()) {
            written = QString::fromStdString(read_bytes(drafts.front()));
            break;
        }
    }
    // THEN the draft was written while the typing went on, with what was typed by then
    QVERIFY2(!written.isEmpty(), "six seconds of steady typing left no draft");
    QVERIFY2(typed.startsWith(written), qPrintable(written));
}

void DraftSafetyTest::two_windows_keep_their_own_texts_data() {
    QTest::addColumn<bool>("second_opens_a_file");
    QTest::addColumn<QStringList>("back");
    // Both close normally with their texts in no file: both texts come back.
    QTest::newRow("both close") << false << QStringList{"Текст второго окна", "Текст первого окна"};
    // The second gives its text up for a file and closes: the first keeps its own.
    QTest::newRow("second opens a file") << true << QStringList{"Текст первого окна"};
}

void DraftSafetyTest::two_windows_keep_their_own_texts() {
    QFETCH(bool, second_opens_a_file);
    QFETCH(QStringList, back);
    DataFolder data;
    QTemporaryDir files;
    const fs::path file = fs::path(files.path().toStdString()) / "стих.txt";
    write_bytes(file, "Стих из файла\n");
    {
        // GIVEN two windows on one data folder, each with a text of its own
        SharedWindow first = window_on(data.path());
        SharedWindow second = window_on(data.path());
        insert_into_editor(first.root.get(), QStringLiteral("Текст первого окна"));
        insert_into_editor(second.root.get(), QStringLiteral("Текст второго окна"));
        QTRY_COMPARE_WITH_TIMEOUT(drafts_in(data.path()).size(), std::size_t{2}, 5000);

        // WHEN the second opens a file (giving its text up) and closes, and the first closes
        if (second_opens_a_file) {
            second.root->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(second.root.get()));
            second.boxes->save_answers.push_back(SaveChoice::discard);
            second.dialogs->answers.push_back(qpath(file));
            QTest::keySequence(editor(second.root.get()), QKeySequence(Qt::CTRL | Qt::Key_O));
            QCOMPARE(editor_raw_text(second.root.get()), QStringLiteral("Стих из файла\n"));
        }
        QVERIFY(second.root->close());
        QVERIFY(first.root->close());
        QVERIFY(first.boxes->shown.empty());
    }
    // THEN the next start brings back every text kept, one window each
    back.sort();
    QCOMPARE(texts_at_the_next_start(data.path()), back);
}

void DraftSafetyTest::a_damaged_draft_is_kept_aside_and_said_where_data() {
    QTest::addColumn<std::string>("bytes");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("restored");
    QTest::newRow("zeros of a power cut") << std::string(3620, '\0') << QStringLiteral("Черновик не восстановлен")
                                          << QString();
    QTest::newRow("not UTF-8") << std::string("Мороз \xFF и солнце") << QStringLiteral("Черновик восстановлен не полностью")
                               << QStringLiteral("Мороз \uFFFD и солнце");
}

void DraftSafetyTest::a_damaged_draft_is_kept_aside_and_said_where() {
    QFETCH(std::string, bytes);
    QFETCH(QString, title);
    QFETCH(QString, restored);
    DataFolder data;
    const fs::path folder = data.path();
    fs::create_directories(folder);
    write_bytes(folder / std::string(DRAFT_FILE_NAME), bytes);

    // WHEN a window starts on the damaged draft
    Window w = make_window({}, std::move(data));
    w.root->show();

    // THEN its bytes are kept aside beside the other data files, and the
    // message names that file
    const std::vector<fs::path> aside = files_starting(folder, "draft.txt.damaged-");
    QCOMPARE(aside.size(), std::size_t{1});
    QCOMPARE(read_bytes(aside[0]), bytes);
    QCOMPARE(w.boxes->shown.size(), std::size_t{1});
    QCOMPARE(w.boxes->shown[0].title, title);
    QVERIFY2(w.boxes->shown[0].text.contains(qpath(aside[0])), qPrintable(w.boxes->shown[0].text));
    QCOMPARE(editor_raw_text(w.app), restored);

    // WHEN the author types: the new draft goes elsewhere, the damaged one stays whole
    type_text(editor(w.app), QStringLiteral("Новое"));
    QTRY_VERIFY_WITH_TIMEOUT(!drafts_in(folder).empty() &&
                                 QString::fromStdString(read_bytes(drafts_in(folder).front())).contains("Новое"),
                             5000);
    QVERIFY(w.root->close());
    QCOMPARE(read_bytes(aside[0]), bytes);
    QCOMPARE(files_starting(folder, "draft.txt.damaged-").size(), std::size_t{1});
}

void DraftSafetyTest::closing_without_a_safe_copy_asks_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::newRow("Сохранить в файл…") << 0 << true;
    QTest::newRow("Закрыть без сохранения") << 1 << true;
    QTest::newRow("Отмена") << 2 << false;
}

void DraftSafetyTest::closing_without_a_safe_copy_asks() {
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QTemporaryDir files;
    const fs::path file = fs::path(files.path().toStdString()) / "спасённый.txt";
    Window w = make_window();
    w.root->show();
    // GIVEN another program holding the data folder: no draft can be written
    const DataFolderLock held(w.data.path());
    insert_into_editor(w.app, QStringLiteral("Текст без копии"));

    // WHEN the author closes the window at once
    w.boxes->choice_answers.push_back(answer);
    w.dialogs->answers.push_back(qpath(file));
    const bool accepted = w.root->close();

    // THEN the window asked, and did what the answer says
    QCOMPARE(w.boxes->shown.size(), std::size_t{1});
    const ShownBox& box = w.boxes->shown[0];
    QCOMPARE(box.kind, QStringLiteral("choice"));
    QCOMPARE(box.title, QStringLiteral("Текст не сохранён"));
    QCOMPARE(box.buttons, (QStringList{"Сохранить в файл…", "Закрыть без сохранения", "Отмена"}));
    QVERIFY2(box.text.startsWith(QStringLiteral("Черновик не записан: папка данных занята другой программой")),
             qPrintable(box.text));
    QCOMPARE(accepted, closed);
    QCOMPARE(w.root->isVisible(), !closed);
    QCOMPARE(fs::exists(file), answer == 0);
    if (answer == 0) QCOMPARE(read_bytes(file), std::string("Текст без копии"));
    QCOMPARE(editor_raw_text(w.app), QStringLiteral("Текст без копии"));
}

void DraftSafetyTest::a_read_only_data_folder_still_opens_and_saves_files() {
    // GIVEN the data folder of earlier runs, whose lock cannot be taken now:
    // nothing can be written into it, for root as for anyone
    DataFolder data;
    const fs::path folder = data.path();
    initialize_user_data_dir(folder, {}, std::cerr);
    fs::remove(folder / std::string(LOCK_FILE_NAME));
    fs::create_directories(folder / std::string(LOCK_FILE_NAME));
    QTemporaryDir files;
    const fs::path file = fs::path(files.path().toStdString()) / "стих.txt";
    write_bytes(file, "Первая строка\n");

    // WHEN the window starts
    Window w = make_window({}, std::move(data));
    w.root->show();
    w.root->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.root.get()));

    // THEN it says so, naming the folder and the reason
    QTRY_COMPARE(w.boxes->shown.size(), std::size_t{1});
    QCOMPARE(w.boxes->shown[0].title, QStringLiteral("Папка данных только для чтения"));
    QVERIFY2(w.boxes->shown[0].text.contains(qpath(folder)), qPrintable(w.boxes->shown[0].text));
    QVERIFY2(w.boxes->shown[0].text.contains(QStringLiteral("на месте файла стоит папка")),
             qPrintable(w.boxes->shown[0].text));

    // AND the author opens, edits and saves a file
    w.dialogs->answers.push_back(qpath(file));
    QTest::keySequence(editor(w.app), QKeySequence(Qt::CTRL | Qt::Key_O));
    QCOMPARE(editor_raw_text(w.app), QStringLiteral("Первая строка\n"));
    type_text(editor(w.app), QStringLiteral("Ах! "));
    QTest::keySequence(editor(w.app), QKeySequence(Qt::CTRL | Qt::Key_S));
    QCOMPARE(read_bytes(file), std::string("Ах! Первая строка\n"));
    QCOMPARE(status_of(w.app), QStringLiteral("Файл «стих.txt» сохранён"));

    QVERIFY(w.root->close());  // the file's text is in the file

    // AND a text in no file is not let go without a question
    w.root.reset();
    SharedWindow second = window_on(folder);
    QTRY_COMPARE(second.boxes->shown.size(), std::size_t{1});
    insert_into_editor(second.root.get(), QStringLiteral("Новый текст"));
    QVERIFY(!second.root->close());
    QCOMPARE(second.boxes->shown.back().title, QStringLiteral("Текст не сохранён"));
    QVERIFY(drafts_in(folder).empty());
}

TARVELIN_GUI_TEST_MAIN(DraftSafetyTest)
#include "draft_safety_test.moc"
