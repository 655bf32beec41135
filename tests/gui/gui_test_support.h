// Shared pieces of the window tests: a temporary home for the data folder,
// message boxes that record and answer, and typing any text.
#pragma once

#include <deque>
#include <vector>

#include <QApplication>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "gui/file_dialogs.h"
#include "gui/message_boxes.h"

namespace tarvelin::gui::testing {

struct ShownBox {
    QString kind;  // "information", "warning", "error", "question", "save question" or "choice"
    QString title;
    QString text;
    bool window_visible = false;  // whether the window was on screen at that moment
    QString check_box;            // the text of the box's check box, if it had one
    QStringList buttons;          // the buttons of a choice
};

class RecordingMessageBoxes : public QObject, public MessageBoxes {
    Q_OBJECT
public:
    std::vector<ShownBox> shown;
    std::deque<bool> answers;  // for the questions, in order; none left answers "Нет"
    bool tick_check_box = false;  // the answer of every warning with a check box
    std::deque<SaveChoice> save_answers;  // for «Сохранить изменения?»; none left answers «Отмена»
    std::deque<int> choice_answers;  // button indexes for the choices; none left chooses the last
    QWidget* window = nullptr;
    // Also written here: the window owns its boxes, and a window whose
    // construction failed takes them along.
    std::vector<ShownBox>* copy_to = nullptr;

    void information(const QString& title, const QString& text) override { record("information", title, text); }
    void warning(const QString& title, const QString& text) override { record("warning", title, text); }
    void error(const QString& title, const QString& text) override { record("error", title, text); }
    bool ask_yes_no(const QString& title, const QString& text) override {
        record("question", title, text);
        if (answers.empty()) return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    bool warning_with_check_box(const QString& title, const QString& text, const QString& check_box_text) override {
        record("warning", title, text);
        shown.back().check_box = check_box_text;
        if (copy_to) copy_to->back().check_box = check_box_text;
        return tick_check_box;
    }

    SaveChoice ask_save_changes(const QString& title, const QString& text) override {
        record("save question", title, text);
        if (save_answers.empty()) return SaveChoice::cancel;
        const SaveChoice answer = save_answers.front();
        save_answers.pop_front();
        return answer;
    }

    int ask_choice(const QString& title, const QString& text, const QStringList& buttons) override {
        record("choice", title, text);
        shown.back().buttons = buttons;
        if (copy_to) copy_to->back().buttons = buttons;
        int answer = static_cast<int>(buttons.size()) - 1;
        if (!choice_answers.empty()) {
            answer = choice_answers.front();
            choice_answers.pop_front();
        }
        return answer;
    }

Q_SIGNALS:
    void box_shown();

private:
    void record(const char* kind, const QString& title, const QString& text) {
        shown.push_back({QString::fromLatin1(kind), title, text, window && window->isVisible(), {}, {}});
        if (copy_to) copy_to->push_back(shown.back());
        Q_EMIT box_shown();
    }
};

// File dialogs that record where they started and answer from a list.
struct AskedFile {
    QString kind;   // "open" or "save"
    QString start;  // the folder (open) or the proposed path (save)
};

class RecordingFileDialogs : public FileDialogs {
public:
    std::vector<AskedFile> asked;
    std::deque<QString> answers;  // in order; none left is a cancelled dialog

    QString open_file_name(const QString& folder) override { return answer("open", folder); }
    QString save_file_name(const QString& proposed_path) override { return answer("save", proposed_path); }

private:
    QString answer(const char* kind, const QString& start) {
        asked.push_back({QString::fromLatin1(kind), start});
        if (answers.empty()) return {};
        const QString path = answers.front();
        answers.pop_front();
        return path;
    }
};

// QTest::keyClicks cannot type Cyrillic in Qt 6.4; one key event per character
// (a whole code point, so an emoji is one key) can.
inline void type_text(QWidget* widget, const QString& text) {
    for (const char32_t c : text.toUcs4())
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString::fromUcs4(&c, 1), Qt::NoModifier);
}

}  // namespace tarvelin::gui::testing

// A test program whose data folder and settings live in a temporary home,
// fixed before anything asks for the paths: the user's own settings are never
// read or written, also where XDG_CONFIG_HOME points elsewhere.
#define TARVELIN_GUI_TEST_MAIN(TestClass)                                   \
    int main(int argc, char** argv) {                                       \
        QTemporaryDir home;                                                 \
        if (!home.isValid()) return 2;                                      \
        qputenv("HOME", home.path().toUtf8());                              \
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());    \
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,   \
                           home.path() + "/.config");                       \
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,      \
                           home.path() + "/.config");                       \
        QApplication app(argc, argv);                                       \
        TestClass test;                                                     \
        return QTest::qExec(&test, argc, argv);                             \
    }
