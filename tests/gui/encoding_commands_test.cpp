// The encoding of an opened file: the notice of an uncertain guess,
// «Открыть в другой кодировке…» (Ctrl+Shift+O) with a preview of each
// encoding, and the original bytes kept before the first save over a file
// whose encoding the author never confirmed.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <QFrame>
#include <QPlainTextEdit>
#include <QSettings>

#include "gui/encoding_dialog.h"
#include "window_fixture.h"

using namespace tarvelin;
using namespace tarvelin::gui;
using namespace tarvelin::gui::testing;
namespace fs = std::filesystem;

namespace {




QSettings user_settings() { return {QSettings::NativeFormat, QSettings::UserScope, "Tarvelin", "Tarvelin"}; }

// «Та жизнь прошла,» in Windows-1251. Mac-Cyrillic reads the same bytes as
// «“а жизнь прошла,»: the guess is Windows-1251, not certain.
const std::string kCp1251Line = "\xD2\xE0 \xE6\xE8\xE7\xED\xFC \xEF\xF0\xEE\xF8\xEB\xE0,\n";
const QString kLine = QStringLiteral("Та жизнь прошла,\n");
const QString kMacLine = QStringLiteral("\u201Cа жизнь прошла,\n");
// «её» in KOI8-R: valid UTF-8 too ("ţ").
const std::string kKoi8Ee = "\xC5\xA3\n";

// File dialogs that also answer the choice of an encoding, and record it.
class EncodingAnswers : public RecordingFileDialogs {
public:
    std::deque<QString> encoding_answers;  // none left: cancelled
    std::vector<EncodingChoice> offered;
    QString offered_current;
    int encoding_asked = 0;

    QString encoding(const QString&, const std::vector<EncodingChoice>& choices, const QString& current) override {
        ++encoding_asked;
        offered = choices;
        offered_current = current;
        if (encoding_answers.empty()) return {};
        const QString answer = encoding_answers.front();
        encoding_answers.pop_front();
        return answer;
    }
};

struct EncodingWindow {
    Window w;
    EncodingAnswers* answers = nullptr;
};

// A shown, active window as make_window builds it, with the answers above.
EncodingWindow shown_encoding_window() {
    EncodingWindow out;
    Window& w = out.w;
    auto boxes = std::make_unique<RecordingMessageBoxes>();
    w.boxes = boxes.get();
    auto dialogs = std::make_unique<EncodingAnswers>();
    out.answers = dialogs.get();
    w.dialogs = dialogs.get();
    TarvelinAppServices services;
    services.file_dialogs = std::move(dialogs);
    services.message_boxes = std::move(boxes);
    services.data_dir = w.data.path();
    w.root = std::make_unique<TarvelinApp>(std::move(services));
    w.app = w.root.get();
    w.boxes->window = w.app;
    if (!wait_for_analyzer(w)) qFatal("the spelling analyzer was not made within a minute");
    w.root->show();
    w.root->activateWindow();
    if (!QTest::qWaitForWindowActive(w.root.get())) qFatal("window not active");
    return out;
}



QFrame* notice_of(const Window& w) { return w.root->findChild<QFrame*>(QStringLiteral("encoding_notice")); }
bool notice_shown(const Window& w) { return notice_of(w) && notice_of(w)->isVisibleTo(w.root.get()); }

struct Folder {
    QTemporaryDir dir;
    [[nodiscard]] fs::path operator/(const std::string& name) const { return fs::path(dir.path().toStdString()) / name; }
};

std::vector<fs::path> originals_of(const Window& w) {
    std::vector<fs::path> out;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(w.data.path() / "originals", error)) out.push_back(entry.path());
    return out;
}

unsigned permission_bits(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

}  // namespace

class EncodingCommandsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { user_settings().clear(); }

    void an_uncertain_guess_is_said_and_another_encoding_chosen();
    void a_certain_guess_shows_no_notice();
    void the_original_is_kept_before_the_first_save_over_a_guess();
    void no_save_over_a_guess_when_the_original_cannot_be_kept();
    void the_dialog_previews_each_encoding();
};

void EncodingCommandsTest::an_uncertain_guess_is_said_and_another_encoding_chosen() {
    Folder folder;
    const fs::path file = folder / "строка.txt";
    write_bytes(file, kCp1251Line);
    EncodingWindow ew = shown_encoding_window();
    Window& w = ew.w;

    // WHEN a file whose encoding is only a guess is opened
    open_with_keys(w, file);

    // THEN the status line and a notice above the editor say so
    QCOMPARE(editor_raw_text(w.app), kLine);
    QCOMPARE(status_of(w.app),
             QStringLiteral("Открыт файл «строка.txt» (Windows-1251 — угадана не наверняка; другая кодировка: "
                            "Ctrl+Shift+O)"));
    QVERIFY(notice_shown(w));
    const QString notice = child<QLabel>(w.app, "encoding_notice_text")->text();
    QVERIFY2(notice.contains(QStringLiteral("угадана не наверняка: Windows-1251")), qPrintable(notice));
    QVERIFY2(notice.contains(QStringLiteral("Mac-Cyrillic")), qPrintable(notice));
    QVERIFY(w.boxes->shown.empty());  // a notice, not a box

    // WHEN the author presses Ctrl+Shift+O and chooses Mac-Cyrillic
    ew.answers->encoding_answers.push_back(QStringLiteral("Mac-Cyrillic"));
    press_keys(w, Qt::CTRL | Qt::SHIFT | Qt::Key_O);

    // THEN every encoding was offered, the current one first and chosen, each
    // with the file's first line as it reads it, those it cannot read marked
    QCOMPARE(ew.answers->encoding_asked, 1);
    QCOMPARE(ew.answers->offered_current, QStringLiteral("Windows-1251"));
    const std::vector<EncodingChoice>& offered = ew.answers->offered;
    QCOMPARE(offered.size(), std::size_t{8});
    QCOMPARE(offered[0].name, QStringLiteral("Windows-1251"));
    QCOMPARE(offered[0].note, QStringLiteral("сейчас"));
    QCOMPARE(offered[1].name, QStringLiteral("Mac-Cyrillic"));
    QCOMPARE(offered[1].note, QStringLiteral("возможна"));
    QCOMPARE(offered[0].preview, kLine.trimmed());
    QCOMPARE(offered[1].preview, kMacLine.trimmed());
    for (const EncodingChoice& choice : offered) {
        const bool utf = choice.name.startsWith(QStringLiteral("UTF-"));
        QCOMPARE(choice.readable, !utf);  // not UTF-8; an odd count of bytes for UTF-16
        if (utf) QVERIFY2(choice.preview.startsWith(QStringLiteral("Файл не читается")), qPrintable(choice.preview));
    }
    // ...and the text is read again in it: confirmed, the notice gone
    QCOMPARE(editor_raw_text(w.app), kMacLine);
    QCOMPARE(status_of(w.app), QStringLiteral("Файл «строка.txt» открыт в кодировке Mac-Cyrillic (выбрана вами)"));
    QVERIFY(!notice_shown(w));
    QVERIFY(!w.root->isWindowModified());

    // WHEN the author changes the text, then re-opens and cancels the question
    type_text(editor(w.app), QStringLiteral("Т"));
    press_keys(w, Qt::CTRL | Qt::SHIFT | Qt::Key_O);
    // THEN nothing changed and no encoding was asked for
    QCOMPARE(w.boxes->shown.size(), std::size_t{1});
    QCOMPARE(w.boxes->shown[0].kind, QStringLiteral("save question"));
    QCOMPARE(ew.answers->encoding_asked, 1);
    QVERIFY(w.root->isWindowModified());

    // WHEN the changes are given up and Windows-1251 chosen back
    w.boxes->save_answers.push_back(SaveChoice::discard);
    ew.answers->encoding_answers.push_back(QStringLiteral("Windows-1251"));
    press_keys(w, Qt::CTRL | Qt::SHIFT | Qt::Key_O);
    QCOMPARE(editor_raw_text(w.app), kLine);
    // ...and saved: the encoding was confirmed, so no copy is made
    type_text(editor(w.app), QStringLiteral("И "));
    press_keys(w, Qt::CTRL | Qt::Key_S);
    QCOMPARE(status_of(w.app), QStringLiteral("Файл «строка.txt» сохранён"));
    QCOMPARE(read_bytes(file), "И " + kLine.toStdString());
    QVERIFY(originals_of(w).empty());

    // A cancelled choice leaves the text as it is.
    press_keys(w, Qt::CTRL | Qt::SHIFT | Qt::Key_O);
    QCOMPARE(ew.answers->encoding_asked, 3);
    QCOMPARE(editor_raw_text(w.app), "И " + kLine);
}

void EncodingCommandsTest::a_certain_guess_shows_no_notice() {
    Folder folder;
    const fs::path file = folder / "строфа.txt";
    // A stanza in KOI8-R leaves no doubt.
    write_bytes(file, read_bytes(fs::path(TARVELIN_TEST_DATA_DIR) / "encodings" / "koi8-r.txt"));
    EncodingWindow ew = shown_encoding_window();
    // A text from no file has no encoding to change.
    press_keys(ew.w, Qt::CTRL | Qt::SHIFT | Qt::Key_O);
    QCOMPARE(ew.answers->encoding_asked, 0);
    QCOMPARE(status_of(ew.w.app),
             QStringLiteral("Другую кодировку можно выбрать только для текста, открытого из файла"));
    open_with_keys(ew.w, file);
    QCOMPARE(status_of(ew.w.app), QStringLiteral("Открыт файл «строфа.txt» (KOI8-R, определена автоматически)"));
    QVERIFY(!notice_shown(ew.w));
    // A notice left from an uncertain file goes with it.
    const fs::path uncertain = folder / "её.txt";
    write_bytes(uncertain, kKoi8Ee);
    open_with_keys(ew.w, uncertain);
    QCOMPARE(editor_raw_text(ew.w.app), QStringLiteral("её\n"));
    QVERIFY(notice_shown(ew.w));
    open_with_keys(ew.w, file);
    QVERIFY(!notice_shown(ew.w));
}

void EncodingCommandsTest::the_original_is_kept_before_the_first_save_over_a_guess() {
    Folder folder;
    const fs::path file = folder / "её.txt";
    write_bytes(file, kKoi8Ee);
    EncodingWindow ew = shown_encoding_window();
    Window& w = ew.w;
    // GIVEN a KOI8-R «её», which is also UTF-8: read as KOI8-R, not certain
    open_with_keys(w, file);
    QCOMPARE(editor_raw_text(w.app), QStringLiteral("её\n"));
    QVERIFY(status_of(w.app).contains(QStringLiteral("KOI8-R — угадана не наверняка")));

    // WHEN the author edits and saves over the file
    type_text(editor(w.app), QStringLiteral("Всё "));
    press_keys(w, Qt::CTRL | Qt::Key_S);

    // THEN the bytes as they were are kept in the data folder, privately, and
    // the status line says where; the file holds the text in UTF-8
    const std::vector<fs::path> kept = originals_of(w);
    QCOMPARE(kept.size(), std::size_t{1});
    QCOMPARE(read_bytes(kept[0]), kKoi8Ee);
    QVERIFY(kept[0].filename().string().rfind("её.txt-", 0) == 0);
    QCOMPARE(permission_bits(kept[0]), 0600u);
    QCOMPARE(permission_bits(kept[0].parent_path()), 0700u);
    QCOMPARE(status_of(w.app),
             QStringLiteral("Файл «её.txt» сохранён; прежнее содержимое (кодировка была угадана не наверняка) "
                            "сохранено в %1")
                 .arg(qpath(kept[0])));
    QCOMPARE(read_bytes(file), "Всё её\n");
    QVERIFY(!notice_shown(w));

    // WHEN saved again: the file is the author's own now, no second copy
    type_text(editor(w.app), QStringLiteral("и "));
    press_keys(w, Qt::CTRL | Qt::Key_S);
    QCOMPARE(status_of(w.app), QStringLiteral("Файл «её.txt» сохранён"));
    QCOMPARE(originals_of(w).size(), std::size_t{1});
}

void EncodingCommandsTest::no_save_over_a_guess_when_the_original_cannot_be_kept() {
    Folder folder;
    const fs::path file = folder / "строка.txt";
    write_bytes(file, kCp1251Line);
    EncodingWindow ew = shown_encoding_window();
    Window& w = ew.w;
    open_with_keys(w, file);
    // A file where the folder for the copies should be.
    write_bytes(w.data.path() / "originals", "не папка");

    type_text(editor(w.app), QStringLiteral("И "));
    press_keys(w, Qt::CTRL | Qt::Key_S);

    // THEN the file is as it was, the author told why and what to do
    QCOMPARE(read_bytes(file), kCp1251Line);
    QCOMPARE(w.boxes->shown.size(), std::size_t{1});
    QCOMPARE(w.boxes->shown[0].kind, QStringLiteral("error"));
    QVERIFY2(w.boxes->shown[0].text.contains(QStringLiteral("Файл «строка.txt» не сохранён: кодировка Windows-1251")),
             qPrintable(w.boxes->shown[0].text));
    QVERIFY(w.boxes->shown[0].text.contains(QStringLiteral("Ctrl+Shift+S")));
    QVERIFY(w.root->isWindowModified());

    // Saving elsewhere leaves the original alone and needs no copy.
    const fs::path other = folder / "другой.txt";
    w.dialogs->answers.push_back(qpath(other));
    press_keys(w, Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    QCOMPARE(read_bytes(other), "И " + kLine.toStdString());
    QCOMPARE(read_bytes(file), kCp1251Line);
    QCOMPARE(w.boxes->shown.size(), std::size_t{1});
}

void EncodingCommandsTest::the_dialog_previews_each_encoding() {
    std::vector<EncodingChoice> choices = {
        {QStringLiteral("KOI8-R"), QStringLiteral("сейчас"), QStringLiteral("её"), true},
        {QStringLiteral("UTF-8"), QStringLiteral("возможна"), QStringLiteral("ţ"), true},
        {QStringLiteral("UTF-16LE"), QStringLiteral("не подходит"), QStringLiteral("Файл не читается"), false},
    };
    EncodingDialog dialog(QStringLiteral("её.txt"), choices, QStringLiteral("UTF-8"));
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("encoding_list"));
    auto* preview = dialog.findChild<QPlainTextEdit*>(QStringLiteral("encoding_preview"));
    auto* open = dialog.findChild<QPushButton*>(QStringLiteral("encoding_open_button"));
    QVERIFY(list && preview && open);
    // The current encoding is chosen at first, with its preview.
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->currentRow(), 1);
    QCOMPARE(list->item(1)->text(), QStringLiteral("UTF-8 — возможна"));
    QCOMPARE(preview->toPlainText(), QStringLiteral("ţ"));
    QCOMPARE(dialog.chosen(), QStringLiteral("UTF-8"));
    // Each row shows its own reading; one that cannot read cannot be chosen.
    list->setCurrentRow(0);
    QCOMPARE(preview->toPlainText(), QStringLiteral("её"));
    QVERIFY(open->isEnabled());
    list->setCurrentRow(2);
    QCOMPARE(preview->toPlainText(), QStringLiteral("Файл не читается"));
    QVERIFY(!open->isEnabled());
    QCOMPARE(dialog.chosen(), QString());
}

TARVELIN_GUI_TEST_MAIN(EncodingCommandsTest)
#include "encoding_commands_test.moc"
