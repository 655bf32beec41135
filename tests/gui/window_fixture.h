// A whole window for the tests of its text commands and of the author's
// session: built in the test program's temporary home, with recording message
// boxes, and the helpers that read the editor and press keys.
#pragma once

#include <functional>
#include <memory>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>

#include "analysis/spelling.h"
#include "gui/main_window.h"
#include "gui/text_views.h"
#include "gui_test_support.h"

namespace tarvelin::gui::testing {

struct Window {
    std::unique_ptr<QWidget> root;
    TarvelinApp* app = nullptr;
    RecordingMessageBoxes* boxes = nullptr;
};

inline Window make_window(std::function<std::unique_ptr<SpellingAnalyzer>()> make_analyzer = {}) {
    Window window;
    window.root = std::make_unique<QWidget>();
    auto boxes = std::make_unique<RecordingMessageBoxes>();
    boxes->window = window.root.get();
    window.boxes = boxes.get();
    TarvelinAppServices services;
    services.make_spelling_analyzer = std::move(make_analyzer);
    services.message_boxes = std::move(boxes);
    window.app = new TarvelinApp(window.root.get(), std::move(services));
    return window;
}

template <typename T>
T* child(const Window& window, const char* name) {
    T* widget = window.root->findChild<T*>(QString::fromLatin1(name));
    if (!widget) qFatal("no widget named %s", name);
    return widget;
}

// The document's characters, paragraph separators as line feeds.
inline QString raw_text(const QTextDocument* document) {
    QString text = document->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

inline QString editor_raw_text(const TarvelinApp* app) { return raw_text(app->text_input->document()); }

// Runs what the event loop has queued: the editor's modified notification
// reaches the window only then, and the window's answer queues one more.
inline void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// A change made by the program, then the notifications it raised.
inline void insert_into_editor(TarvelinApp* app, const QString& text) {
    QTextCursor cursor = app->text_input->textCursor();
    cursor.insertText(text);
    app->text_input->setTextCursor(cursor);
    settle();
}

inline void press(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
    QTest::sendKeyEvent(QTest::Click, widget, key, text, modifiers);
}

inline void set_clipboard(const QString& text) { QApplication::clipboard()->setText(text); }
inline QString clipboard() { return QApplication::clipboard()->text(); }

// The tag names of the editor's marks and how many ranges they hold.
inline int marked_range_count(TarvelinApp* app) {
    int count = 0;
    for (const QString& tag : app->text_input->highlight_layer().tag_names())
        count += static_cast<int>(app->text_input->highlight_layer().tag_ranges(tag).size());
    return count;
}

}  // namespace tarvelin::gui::testing
