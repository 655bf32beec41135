// Ctrl+S as a careful editor does it: a file changed by another program, a
// file the author made read-only and a file with other names are asked
// about; a file too large for the editor is refused with the reason; and a
// file whose name is not UTF-8 is listed by the open dialog, opened and saved
// back under its own name.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <QFileDialog>
#include <QLayout>
#include <QListWidget>
#include <QSettings>
#include <QTimer>

#include "storage/save_guard.h"
#include "window_fixture.h"

using namespace tarvelin;
using namespace tarvelin::gui;
using namespace tarvelin::gui::testing;
namespace fs = std::filesystem;

namespace {







struct Folder {
    QTemporaryDir dir;
    [[nodiscard]] fs::path operator/(const std::string& name) const { return fs::path(dir.path().toStdString()) / name; }
};

enum class OutsideChange { rewritten, replaced };

}  // namespace

Q_DECLARE_METATYPE(OutsideChange)

class SaveChecksTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { QSettings(QSettings::NativeFormat, QSettings::UserScope, "Tarvelin", "Tarvelin").clear(); }

    void a_file_changed_outside_is_asked_about_data();
    void a_file_changed_outside_is_asked_about();
    void a_read_only_file_is_refused_with_save_as();
    void a_hard_linked_file_is_written_in_place_after_asking();
    void a_file_too_large_for_the_editor_is_refused();
    void a_name_that_is_not_utf8_is_listed_opened_and_saved();
};

void SaveChecksTest::a_file_changed_outside_is_asked_about_data() {
    QTest::addColumn<OutsideChange>("change");
    QTest::addColumn<int>("answer");
    QTest::addColumn<std::string>("file_after");
    QTest::addColumn<bool>("copy_written");
    const std::string outside = "Правка другой программы\n";
    const std::string ours = "Ах! Первая строка\n";
    QTest::newRow("rewritten, Отмена") << OutsideChange::rewritten << 2 << outside << false;
    QTest::newRow("rewritten, Перезаписать") << OutsideChange::rewritten << 0 << ours << false;
    QTest::newRow("rewritten, Сохранить как…") << OutsideChange::rewritten << 1 << outside << true;
    QTest::newRow("replaced by another file, Отмена") << OutsideChange::replaced << 2 << outside << false;
}

void SaveChecksTest::a_file_changed_outside_is_asked_about() {
    QFETCH(OutsideChange, change);
    QFETCH(int, answer);
    QFETCH(std::string, file_after);
    QFETCH(bool, copy_written);
    Folder folder;
    const fs::path file = folder / "стих.txt";
    const fs::path copy = folder / "копия.txt";
    write_bytes(file, "Первая строка\n");
    Window w = shown_window();
    open_with_keys(w, file);
    type_text(editor(w.app), QStringLiteral("Ах! "));

    // GIVEN another program changed the file since it was opened
    if (change == OutsideChange::rewritten) {
        write_bytes(file, "Правка другой программы\n");
    } else {
        write_bytes(folder / "новый.txt", "Правка другой программы\n");
        fs::rename(folder / "новый.txt", file);
    }

    // WHEN the author presses Ctrl+S
    w.boxes->choice_answers.push_back(answer);
    w.dialogs->answers.push_back(qpath(copy));
    press_keys(w, Qt::CTRL | Qt::Key_S);

    // THEN the window asked, and only the answer decided what was written
    QCOMPARE(w.boxes->shown.size(), std::size_t{1});
    QCOMPARE(w.boxes->shown[0].kind, QStringLiteral("choice"));
    QCOMPARE(w.boxes->shown[0].title, QStringLiteral("Файл изменён другой программой"));
    QCOMPARE(w.boxes->shown[0].buttons, (QStringList{"Перезаписать", "Сохранить как…", "Отмена"}));
    QCOMPARE(read_bytes(file), file_after);
    QCOMPARE(fs::exists(copy), copy_written);
    if (copy_written) QCOMPARE(read_bytes(copy), std::string("Ах! Первая строка\n"));
    QCOMPARE(w.root->isWindowModified(), answer == 2);

    // AND once saved, the next Ctrl+S asks nothing
    if (answer != 2) {
        type_text(editor(w.app), QStringLiteral("О"));
        press_keys(w, Qt::CTRL | Qt::Key_S);
        QCOMPARE(w.boxes->shown.size(), std::size_t{1});
        QVERIFY(!w.root->isWindowModified());
    }
}

void SaveChecksTest::a_read_only_file_is_refused_with_save_as() {
    Folder folder;
    const fs::path file = folder / "защищённый.txt";
    const fs::path copy = folder / "копия.txt";
    write_bytes(file, "Первая строка\n");
    ::chmod(file.c_str(), 0444);
    Window w = shown_window();
    open_with_keys(w, file);
    type_text(editor(w.app), QStringLiteral("Ах! "));

    // WHEN the author saves and cancels: refused with the reason, nothing written
    press_keys(w, Qt::CTRL | Qt::Key_S);
    QCOMPARE(w.boxes->shown.size(), std::size_t{1});
    const ShownBox& box = w.boxes->shown[0];
    QCOMPARE(box.title, QStringLiteral("Файл только для чтения"));
    QVERIFY2(box.text.startsWith(QStringLiteral("Файл «защищённый.txt» не сохранён: он защищён от записи")),
             qPrintable(box.text));
    QCOMPARE(box.buttons, (QStringList{"Сохранить как…", "Отмена"}));
    QCOMPARE(read_bytes(file), std::string("Первая строка\n"));
    QVERIFY(w.root->isWindowModified());

    // WHEN the author takes «Сохранить как…»: the text goes to the new file,
    // the protected one stays as it was
    w.boxes->choice_answers.push_back(0);
    w.dialogs->answers.push_back(qpath(copy));
    press_keys(w, Qt::CTRL | Qt::Key_S);
    QCOMPARE(read_bytes(copy), std::string("Ах! Первая строка\n"));
    QCOMPARE(read_bytes(file), std::string("Первая строка\n"));
    struct stat info {};
    QCOMPARE(::stat(file.c_str(), &info), 0);
    QCOMPARE(info.st_mode & 07777, 0444u);
    QCOMPARE(w.root->windowTitle(), QStringLiteral("копия.txt[*] — Tarvelin"));
}

void SaveChecksTest::a_hard_linked_file_is_written_in_place_after_asking() {
    Folder folder;
    const fs::path file = folder / "стих.txt";
    const fs::path other_name = folder / "другое имя.txt";
    write_bytes(file, "Первая строка\n");
    fs::create_hard_link(file, other_name);
    const std::uint64_t inode = identity_of(file)->inode;
    Window w = shown_window();
    open_with_keys(w, file);
    type_text(editor(w.app), QStringLiteral("Ах! "));

    // WHEN cancelled: nothing written
    press_keys(w, Qt::CTRL | Qt::Key_S);
    QCOMPARE(w.boxes->shown.back().title, QStringLiteral("Записать прямо в файл?"));
    QCOMPARE(w.boxes->shown.back().buttons, (QStringList{"Записать в файл", "Сохранить как…", "Отмена"}));
    QCOMPARE(read_bytes(file), std::string("Первая строка\n"));

    // WHEN written in place: both names have the text, the file is the same
    w.boxes->choice_answers.push_back(0);
    press_keys(w, Qt::CTRL | Qt::Key_S);
    QCOMPARE(read_bytes(file), std::string("Ах! Первая строка\n"));
    QCOMPARE(read_bytes(other_name), std::string("Ах! Первая строка\n"));
    QCOMPARE(identity_of(file)->inode, inode);
    QVERIFY(!w.root->isWindowModified());
    QCOMPARE(w.boxes->shown.size(), std::size_t{2});
}

void SaveChecksTest::a_file_too_large_for_the_editor_is_refused() {
    Folder folder;
    // 14 MB hung the window for minutes inside Qt's layout; the size alone
    // refuses it, before a byte is read.
    const fs::path large = folder / "большой.txt";
    write_bytes(large, "");
    fs::resize_file(large, 14u * 1024 * 1024);
    Window w = shown_window();
    insert_into_editor(w.app, QStringLiteral("Мой текст"));

    open_with_keys(w, large);

    // THEN one error says why and what to use instead; no question about the
    // present text was needed, and it stays
    QCOMPARE(w.boxes->shown.size(), std::size_t{1});
    const ShownBox& box = w.boxes->shown[0];
    QCOMPARE(box.kind, QStringLiteral("error"));
    QCOMPARE(box.title, QStringLiteral("Не удалось открыть файл"));
    QVERIFY2(box.text.startsWith(QStringLiteral("Файл «большой.txt» не открыт: файл слишком велик для редактора (14,0 МБ; "
                                                "редактор открывает файлы до ")),
             qPrintable(box.text));
    QVERIFY2(box.text.contains(QStringLiteral("tarvelin-check")), qPrintable(box.text));
    QCOMPARE(editor_raw_text(w.app), QStringLiteral("Мой текст"));
    QCOMPARE(w.root->windowTitle(), QStringLiteral("Tarvelin"));
}

void SaveChecksTest::a_name_that_is_not_utf8_is_listed_opened_and_saved() {
    Folder folder;
    // «été.txt» written in Latin-1, as older systems and archives leave it
    const fs::path file = folder / std::string("\xE9t\xE9.txt");
    write_bytes(file, "Привет\n");
    // Qt's own removal cannot see the name either.
    struct RemovedAtTheEnd {
        fs::path path;
        ~RemovedAtTheEnd() {
            std::error_code ignored;
            fs::remove(path, ignored);
        }
    } removed_at_the_end{file};
    write_bytes(folder / "обычный.txt", "Обычный\n");
    const QString folder_path = QString::fromStdString((folder / "").parent_path().string());

    // WHEN the author opens Qt's own open dialog on the folder
    QtFileDialogs dialogs(nullptr);
    QStringList listed;
    bool shown_in_the_dialog = false;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        poll.stop();
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("undecodable_files"));
        if (!list) {
            dialog->reject();
            return;
        }
        for (int row = 0; row < list->count(); ++row) listed << list->item(row)->text();
        shown_in_the_dialog = list->isVisible() && dialog->layout()->indexOf(list) >= 0;
        if (list->count() == 0) {
            dialog->reject();
            return;
        }
        list->setCurrentRow(0);
        QTest::keyClick(list, Qt::Key_Return);
        if (dialog->isVisible()) dialog->reject();
    });
    poll.start();
    const QString chosen = dialogs.open_file_name(folder_path);

    // THEN the file is listed, readably, and chosen with its own bytes
    QCOMPARE(listed, QStringList{QStringLiteral("\uFFFDt\uFFFD.txt")});
    QVERIFY(shown_in_the_dialog);
    QCOMPARE(native_path(chosen).toStdString(), file.string());

    // AND the window opens it and saves it back under the same name
    Window w = shown_window();
    w.dialogs->answers.push_back(chosen);
    press_keys(w, Qt::CTRL | Qt::Key_O);
    QCOMPARE(editor_raw_text(w.app), QStringLiteral("Привет\n"));
    type_text(editor(w.app), QStringLiteral("Ах, "));
    press_keys(w, Qt::CTRL | Qt::Key_S);
    QCOMPARE(read_bytes(file), std::string("Ах, Привет\n"));
    QCOMPARE(w.boxes->shown.size(), std::size_t{0});
    std::size_t names = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(fs::path(folder_path.toStdString()))) ++names;
    QCOMPARE(names, std::size_t{2});
}

TARVELIN_GUI_TEST_MAIN(SaveChecksTest)
#include "save_checks_test.moc"
