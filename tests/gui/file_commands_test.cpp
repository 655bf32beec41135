// The author's files and the draft: Ctrl+O, Ctrl+S, Ctrl+Shift+S, dropped
// files, the title's mark, «Сохранить изменения?», the remembered folder, and
// the draft that brings the text back at the next start.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSettings>
#include <QTimer>
#include <QUrl>

#include "storage/draft_store.h"
#include "window_fixture.h"

using namespace tarvelin;
using namespace tarvelin::gui;
using namespace tarvelin::gui::testing;
namespace fs = std::filesystem;

namespace {

const fs::path kFixtures = fs::path(TARVELIN_TEST_DATA_DIR) / "encodings";
const QString kPoem = QStringLiteral("Мороз и солнце; день чудесный!\nЕщё ты дремлешь, друг прелестный -\n");



// What windows-1251.txt and koi8-r.txt hold: the lines of utf8.txt, with a
// hyphen for the dash neither charset has.
QString single_byte_fixture_text() {
    return QString::fromStdString(read_bytes(kFixtures / "utf8.txt")).replace(QChar(0x2014), QLatin1Char('-'));
}

std::string utf8(const QString& text) { return text.toStdString(); }


QSettings user_settings() { return {QSettings::NativeFormat, QSettings::UserScope, "Tarvelin", "Tarvelin"}; }




// A file dragged from a file manager and dropped on the editor.
void drop_file(const Window& w, const fs::path& file) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(qpath(file))});
    QWidget* target = editor(w.root.get())->viewport();
    const QPoint point(20, 20);
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QVERIFY(drop.isAccepted());
}

// The window's own draft in the drafts' folder (a test has one window on its
// folder); a path that does not exist when there is none.
fs::path draft_of(const Window& w) {
    const fs::path drafts = w.data.path() / std::string(DRAFTS_FOLDER_NAME);
    std::error_code error;
    for (fs::directory_iterator it(drafts, error), end; !error && it != end; it.increment(error))
        if (it->path().extension() == ".txt" && it->path().filename().string().front() != '.') return it->path();
    return drafts / "нет черновика.txt";
}

// A folder for the author's files, gone with the test.
struct Folder {
    QTemporaryDir dir;
    [[nodiscard]] fs::path path() const { return fs::path(dir.path().toStdString()); }
    [[nodiscard]] fs::path operator/(const std::string& name) const { return path() / name; }
};

}  // namespace

class FileCommandsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { user_settings().clear(); }

    void ctrl_o_reads_each_encoding_data();
    void ctrl_o_reads_each_encoding();
    void a_file_that_cannot_be_read_leaves_the_text();
    void ctrl_s_saves_back_and_ctrl_shift_s_saves_elsewhere();
    void ctrl_s_without_a_file_asks_where();
    void a_failed_save_keeps_the_mark();
    void a_dropped_file_opens_after_the_question();
    void closing_with_unsaved_changes_data();
    void closing_with_unsaved_changes();
    void the_folder_of_the_last_file_is_remembered();
    void the_draft_comes_back_at_the_next_start();
    void the_draft_keeps_the_last_second_on_quitting();
    void clearing_the_text_clears_the_draft();
    void a_damaged_draft_is_reported_and_start_goes_on();
};

void FileCommandsTest::ctrl_o_reads_each_encoding_data() {
    QTest::addColumn<std::string>("bytes");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("text");
    const std::string poem = utf8(kPoem);
    QTest::newRow("UTF-8") << poem << "UTF-8" << kPoem;
    const std::string cp1251 = read_bytes(kFixtures / "windows-1251.txt");
    QTest::newRow("Windows-1251") << cp1251 << "Windows-1251"
                                  << single_byte_fixture_text();
    QTest::newRow("KOI8-R") << read_bytes(kFixtures / "koi8-r.txt") << "KOI8-R"
                            << single_byte_fixture_text();
    // A file from Windows: its CR LF are the editor's line breaks, not lines of
    // their own.
    QTest::newRow("CR LF") << std::string("Буря мглою\r\nнебо кроет\r\n") << "UTF-8"
                           << QStringLiteral("Буря мглою\nнебо кроет\n");
}

void FileCommandsTest::ctrl_o_reads_each_encoding() {
    QFETCH(std::string, bytes);
    QFETCH(QString, encoding);
    QFETCH(QString, text);
    Folder folder;
    const fs::path file = folder / "стихи.txt";
    write_bytes(file, bytes);

    // GIVEN a window with a checked text
    Window w = shown_window();
    insert_into_editor(w.app, QStringLiteral("Старый текст"));
    run_check(w.app);
    QVERIFY(has_result(w.app));

    // WHEN the author opens the file with Ctrl+O and gives the old text up
    w.boxes->save_answers.push_back(SaveChoice::discard);
    open_with_keys(w, file);

    // THEN the dialog started in the home folder, the text is the file's, the
    // old result is gone, and the status line names the encoding
    QCOMPARE(w.dialogs->asked.size(), std::size_t{1});
    QCOMPARE(w.dialogs->asked[0].kind, QStringLiteral("open"));
    QCOMPARE(w.dialogs->asked[0].start, QDir::homePath());
    QCOMPARE(editor_raw_text(w.app), text);
    QVERIFY(!has_result(w.app));
    QCOMPARE(status_of(w.app), QStringLiteral("Открыт файл «стихи.txt» (%1, определена автоматически)").arg(encoding));
    QCOMPARE(w.root->windowTitle(), QStringLiteral("стихи.txt[*] — Tarvelin"));
    QVERIFY(!w.root->isWindowModified());
    // The old text was in no file, so the draft was all that kept it: asked
    QCOMPARE(w.boxes->shown.size(), std::size_t{1});
    QCOMPARE(w.boxes->shown[0].kind, QStringLiteral("save question"));
    QCOMPARE(w.boxes->shown[0].text, QStringLiteral("Текст в редакторе не сохранён в файл."));
    // No undo brings the replaced text back under the file's name
    QVERIFY(!editor(w.app)->document()->isUndoAvailable());

    // WHEN the author types
    type_text(editor(w.app), QStringLiteral("Ах"));

    // THEN the title carries the unsaved mark
    QVERIFY(w.root->isWindowModified());
}

void FileCommandsTest::a_file_that_cannot_be_read_leaves_the_text() {
    Folder folder;
    Window w = shown_window();
    insert_into_editor(w.app, QStringLiteral("Мой текст"));
    w.boxes->save_answers = {SaveChoice::discard, SaveChoice::discard, SaveChoice::discard};

    // A binary file, a missing one, and a cancelled dialog
    open_with_keys(w, kFixtures / "binary.bin");
    QCOMPARE(w.boxes->shown.back().kind, QStringLiteral("error"));
    QCOMPARE(w.boxes->shown.back().title, QStringLiteral("Не удалось открыть файл"));
    QVERIFY2(w.boxes->shown.back().text.startsWith(
                 QStringLiteral("Файл «binary.bin» не открыт: это не текстовый файл")),
             qPrintable(w.boxes->shown.back().text));

    open_with_keys(w, folder / "нет такого.txt");
    QCOMPARE(w.boxes->shown.back().kind, QStringLiteral("error"));
    QVERIFY(w.boxes->shown.back().text.startsWith(QStringLiteral("Файл «нет такого.txt» не открыт: ")));

    const std::size_t boxes_before = w.boxes->shown.size();
    press_keys(w, Qt::CTRL | Qt::Key_O);
    QCOMPARE(w.dialogs->asked.size(), std::size_t{3});
    QCOMPARE(w.boxes->shown.size(), boxes_before);

    // THEN the author's text and the title are as they were
    QCOMPARE(editor_raw_text(w.app), QStringLiteral("Мой текст"));
    QCOMPARE(w.root->windowTitle(), QStringLiteral("Tarvelin"));
}

void FileCommandsTest::ctrl_s_saves_back_and_ctrl_shift_s_saves_elsewhere() {
    Folder folder;
    const fs::path file = folder / "стихи.txt";
    write_bytes(file, read_bytes(kFixtures / "windows-1251.txt"));
    Window w = shown_window();
    open_with_keys(w, file);

    // WHEN the author edits the text and presses Ctrl+S
    QTextCursor end = editor(w.app)->textCursor();
    end.movePosition(QTextCursor::End);
    editor(w.app)->setTextCursor(end);
    type_text(editor(w.app), QStringLiteral("Пора, красавица, проснись"));
    QVERIFY(w.root->isWindowModified());
    press_keys(w, Qt::CTRL | Qt::Key_S);

    // THEN the file holds the text in UTF-8, no dialog was shown, the mark is gone
    const std::string saved = utf8(single_byte_fixture_text() +
                                   QStringLiteral("Пора, красавица, проснись"));
    QCOMPARE(read_bytes(file), saved);
    QCOMPARE(w.dialogs->asked.size(), std::size_t{1});
    QVERIFY(!w.root->isWindowModified());
    QCOMPARE(status_of(w.app), QStringLiteral("Файл «стихи.txt» сохранён"));

    // WHEN the author edits again and saves as another file
    type_text(editor(w.app), QStringLiteral("!"));
    const fs::path copy = folder / "копия.txt";
    w.dialogs->answers.push_back(qpath(copy));
    press_keys(w, Qt::CTRL | Qt::SHIFT | Qt::Key_S);

    // THEN the dialog proposed the present file, the new file holds the text,
    // the old one is as it was saved, and the title names the new one
    QCOMPARE(w.dialogs->asked.back().kind, QStringLiteral("save"));
    QCOMPARE(w.dialogs->asked.back().start, qpath(file));
    QCOMPARE(read_bytes(copy), saved + "!");
    QCOMPARE(read_bytes(file), saved);
    QCOMPARE(w.root->windowTitle(), QStringLiteral("копия.txt[*] — Tarvelin"));
    QVERIFY(!w.root->isWindowModified());

    // WHEN Ctrl+S follows: it saves to the new file without a dialog
    type_text(editor(w.app), QStringLiteral("?"));
    press_keys(w, Qt::CTRL | Qt::Key_S);
    QCOMPARE(read_bytes(copy), saved + "!?");
    QCOMPARE(w.dialogs->asked.size(), std::size_t{2});
}

void FileCommandsTest::ctrl_s_without_a_file_asks_where() {
    Folder folder;
    Window w = shown_window();
    insert_into_editor(w.app, kPoem);

    // A cancelled dialog saves nothing
    press_keys(w, Qt::CTRL | Qt::Key_S);
    QCOMPARE(w.dialogs->asked.size(), std::size_t{1});
    QCOMPARE(w.dialogs->asked[0].kind, QStringLiteral("save"));
    QCOMPARE(w.dialogs->asked[0].start, QDir(QDir::homePath()).filePath(QStringLiteral("Без названия.txt")));
    QCOMPARE(w.root->windowTitle(), QStringLiteral("Tarvelin"));

    // A chosen name gets the text
    const fs::path file = folder / "новое.txt";
    w.dialogs->answers.push_back(qpath(file));
    press_keys(w, Qt::CTRL | Qt::Key_S);
    QCOMPARE(read_bytes(file), utf8(kPoem));
    QCOMPARE(w.root->windowTitle(), QStringLiteral("новое.txt[*] — Tarvelin"));
    QVERIFY(!w.root->isWindowModified());
}

void FileCommandsTest::a_failed_save_keeps_the_mark() {
    Folder folder;
    const fs::path file = folder / "стихи.txt";
    write_bytes(file, utf8(kPoem));
    Window w = shown_window();
    open_with_keys(w, file);
    type_text(editor(w.app), QStringLiteral("Ах"));

    // WHEN the author saves as into a path that passes through a file
    w.dialogs->answers.push_back(qpath(file / "внутри.txt"));
    press_keys(w, Qt::CTRL | Qt::SHIFT | Qt::Key_S);

    // THEN a Russian error says so, the file and the mark stay
    QCOMPARE(w.boxes->shown.back().kind, QStringLiteral("error"));
    QCOMPARE(w.boxes->shown.back().title, QStringLiteral("Не удалось сохранить файл"));
    QVERIFY(w.boxes->shown.back().text.startsWith(QStringLiteral("Файл «внутри.txt» не сохранён: ")));
    QCOMPARE(w.root->windowTitle(), QStringLiteral("стихи.txt[*] — Tarvelin"));
    QVERIFY(w.root->isWindowModified());
    QCOMPARE(read_bytes(file), utf8(kPoem));
}

void FileCommandsTest::a_dropped_file_opens_after_the_question() {
    Folder folder;
    const fs::path first = folder / "первый.txt";
    const fs::path second = folder / "второй.txt";
    write_bytes(first, "Первый\n");
    write_bytes(second, read_bytes(kFixtures / "windows-1251.txt"));
    Window w = shown_window();

    // WHEN a file is dropped on an empty editor: it opens without a question
    drop_file(w, first);
    QTRY_COMPARE(editor_raw_text(w.app), QStringLiteral("Первый\n"));
    QVERIFY(w.boxes->shown.empty());
    QCOMPARE(w.root->windowTitle(), QStringLiteral("первый.txt[*] — Tarvelin"));

    // WHEN the text changed and another file is dropped, and the author cancels
    type_text(editor(w.app), QStringLiteral("Ах, "));
    drop_file(w, second);
    QTRY_COMPARE(w.boxes->shown.size(), std::size_t{1});
    QCOMPARE(w.boxes->shown[0].kind, QStringLiteral("save question"));
    QCOMPARE(w.boxes->shown[0].title, QStringLiteral("Сохранить изменения?"));
    QCOMPARE(w.boxes->shown[0].text, QStringLiteral("В файле «первый.txt» есть несохранённые изменения."));
    // THEN nothing changed
    after_queued_calls();
    QCOMPARE(editor_raw_text(w.app), QStringLiteral("Ах, Первый\n"));
    QVERIFY(w.root->isWindowModified());

    // WHEN dropped again and the changes are saved first
    w.boxes->save_answers.push_back(SaveChoice::save);
    drop_file(w, second);
    QTRY_COMPARE(status_of(w.app), QStringLiteral("Открыт файл «второй.txt» (Windows-1251, определена автоматически)"));
    QCOMPARE(read_bytes(first), "Ах, Первый\n");
    QCOMPARE(editor_raw_text(w.app), single_byte_fixture_text());
    QCOMPARE(w.root->windowTitle(), QStringLiteral("второй.txt[*] — Tarvelin"));

    // A dragged text (not a file) is inserted as before
    QMimeData text;
    text.setText(QStringLiteral("слово"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor(w.app)->viewport(), &enter);
    QDragMoveEvent move(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor(w.app)->viewport(), &move);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor(w.app)->viewport(), &drop);
    QVERIFY(editor_raw_text(w.app).contains(QStringLiteral("слово")));
}

void FileCommandsTest::closing_with_unsaved_changes_data() {
    QTest::addColumn<SaveChoice>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<std::string>("file_after");
    QTest::newRow("Сохранить") << SaveChoice::save << true << std::string("Ах, Первый\n");
    QTest::newRow("Не сохранять") << SaveChoice::discard << true << std::string("Первый\n");
    QTest::newRow("Отмена") << SaveChoice::cancel << false << std::string("Первый\n");
}

void FileCommandsTest::closing_with_unsaved_changes() {
    QFETCH(SaveChoice, answer);
    QFETCH(bool, closed);
    QFETCH(std::string, file_after);
    Folder folder;
    const fs::path file = folder / "первый.txt";
    write_bytes(file, "Первый\n");
    Window w = shown_window();
    open_with_keys(w, file);

    // An unchanged file closes without a question
    QVERIFY(w.root->close());
    QVERIFY(w.boxes->shown.empty());
    w.root->show();

    // WHEN the author changed the text and closes the window
    type_text(editor(w.app), QStringLiteral("Ах, "));
    w.boxes->save_answers.push_back(answer);
    const bool accepted = w.root->close();

    // THEN the question was asked once, and the answer did what it says
    QCOMPARE(w.boxes->shown.size(), std::size_t{1});
    QCOMPARE(w.boxes->shown[0].title, QStringLiteral("Сохранить изменения?"));
    QCOMPARE(accepted, closed);
    QCOMPARE(w.root->isVisible(), !closed);
    QCOMPARE(read_bytes(file), file_after);
    QCOMPARE(editor_raw_text(w.app), QStringLiteral("Ах, Первый\n"));
    QCOMPARE(w.root->isWindowModified(), answer != SaveChoice::save);
    // A text kept in its file, or given up, leaves no draft behind
    if (closed) QVERIFY(!fs::exists(draft_of(w)));
}

void FileCommandsTest::the_folder_of_the_last_file_is_remembered() {
    Folder folder;
    fs::create_directory(folder / "стихи");
    fs::create_directory(folder / "копии");
    const fs::path file = folder / "стихи" / "первый.txt";
    write_bytes(file, "Первый\n");
    {
        Window w = shown_window();
        open_with_keys(w, file);
        QVERIFY(w.root->close());
    }
    {
        // THEN the next start's dialog begins in that folder
        Window w = shown_window();
        press_keys(w, Qt::CTRL | Qt::Key_O);
        QCOMPARE(w.dialogs->asked.back().start, qpath(folder / "стихи"));
        // AND a file saved elsewhere moves it there
        insert_into_editor(w.app, QStringLiteral("Текст"));
        w.dialogs->answers.push_back(qpath(folder / "копии" / "копия.txt"));
        press_keys(w, Qt::CTRL | Qt::SHIFT | Qt::Key_S);
        QVERIFY(fs::exists(folder / "копии" / "копия.txt"));
        press_keys(w, Qt::CTRL | Qt::Key_O);
        QCOMPARE(w.dialogs->asked.back().start, qpath(folder / "копии"));
    }
    // A folder that is gone gives the home folder
    fs::remove_all(folder / "копии");
    Window w = shown_window();
    press_keys(w, Qt::CTRL | Qt::Key_O);
    QCOMPARE(w.dialogs->asked.back().start, QDir::homePath());
}

void FileCommandsTest::the_draft_comes_back_at_the_next_start() {
    Window first = shown_window();
    QCOMPARE(first.root->findChild<QTimer*>(QStringLiteral("draft_timer"))->interval(), 1000);

    // WHEN the author types and pauses
    type_text(editor(first.app), QStringLiteral("Буря мглою"));
    insert_into_editor(first.app, QStringLiteral("\nнебо кроет\u2028вихри"));

    // THEN the draft is written about a second later, under the data folder
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(read_bytes(draft_of(first))),
                              QStringLiteral("Буря мглою\nнебо кроет\u2028вихри"), 5000);

    // WHEN the program starts again on the same data folder (without closing:
    // as after a crash)
    first.root.reset();
    Window second = shown_window(std::move(first.data));

    // THEN the text is back and the status line says so
    QCOMPARE(editor_raw_text(second.app), QStringLiteral("Буря мглою\nнебо кроет\u2028вихри"));
    QVERIFY(status_of(second.app).startsWith(QStringLiteral("Восстановлен черновик")));
    QCOMPARE(second.root->windowTitle(), QStringLiteral("Tarvelin"));
    QVERIFY(second.boxes->shown.empty());
    // Restoring is no change: nothing is marked and nothing undone
    QVERIFY(!editor(second.app)->document()->isUndoAvailable());
}

void FileCommandsTest::the_draft_keeps_the_last_second_on_quitting() {
    Window first = shown_window();
    // WHEN the author types and closes the window at once
    type_text(editor(first.app), QStringLiteral("Последнее слово"));
    QVERIFY(first.root->findChild<QTimer*>(QStringLiteral("draft_timer"))->isActive());
    QVERIFY(first.root->close());
    // THEN the draft holds it; no question was asked for a text in no file
    QCOMPARE(QString::fromStdString(read_bytes(draft_of(first))), QStringLiteral("Последнее слово"));
    QVERIFY(first.boxes->shown.empty());
}

void FileCommandsTest::clearing_the_text_clears_the_draft() {
    Window first = shown_window();
    insert_into_editor(first.app, kPoem);
    QTRY_VERIFY_WITH_TIMEOUT(fs::exists(draft_of(first)), 5000);

    // WHEN the author clears the text
    first.boxes->answers.push_back(true);
    QTest::mouseClick(child<QPushButton>(first, "clear_button"), Qt::LeftButton);

    // THEN the draft is gone at once, and the next start is empty
    QVERIFY(!fs::exists(draft_of(first)));
    first.root.reset();
    Window second = shown_window(std::move(first.data));
    QCOMPARE(editor_raw_text(second.app), QString());
    QVERIFY(!status_of(second.app).startsWith(QStringLiteral("Восстановлен черновик")));
}

void FileCommandsTest::a_damaged_draft_is_reported_and_start_goes_on() {
    DataFolder data;
    fs::create_directories(data.path());
    write_bytes(data.path() / std::string(DRAFT_FILE_NAME), "Мороз \xFF и солнце");
    Window w = shown_window(std::move(data));
    // What could be read is back, with U+FFFD for the damaged byte, and said
    QCOMPARE(editor_raw_text(w.app), QStringLiteral("Мороз \uFFFD и солнце"));
    QCOMPARE(w.boxes->shown.size(), std::size_t{1});
    QCOMPARE(w.boxes->shown[0].title, QStringLiteral("Черновик восстановлен не полностью"));
}

TARVELIN_GUI_TEST_MAIN(FileCommandsTest)
#include "file_commands_test.moc"
