// A whole window for the window tests: built in a data folder of its own, with
// recording message boxes, and the helpers that read the editor and press keys.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>

#include "analysis/spelling.h"
#include "gui/corpus_panel.h"
#include "gui/explanation_panel.h"
#include "gui/issues_panel.h"
#include "gui/main_window.h"
#include "gui/map_panels.h"
#include "gui/summary_panel.h"
#include "gui/technical_panel.h"
#include "gui/text_views.h"
#include "gui/weighted_splitter.h"
#include "gui_test_support.h"
#include "storage/paths.h"

namespace tarvelin::gui::testing {

// A data folder of the test's own inside a temporary folder, which goes with
// it. The data folder itself is left to the window to create.
class DataFolder {
public:
    DataFolder() : scratch_(std::make_unique<QTemporaryDir>()) {
        if (!scratch_->isValid()) qFatal("no temporary folder");
    }
    [[nodiscard]] std::filesystem::path path() const {
        return std::filesystem::path(scratch_->path().toStdString()) / "Tarvelin";
    }
    [[nodiscard]] DataPaths paths() const { return data_paths_in(path()); }

private:
    std::unique_ptr<QTemporaryDir> scratch_;
};

struct Window {
    DataFolder data;  // declared first: the window goes before its folder
    std::unique_ptr<TarvelinApp> root;  // the window
    TarvelinApp* app = nullptr;         // the same, by its own name
    RecordingMessageBoxes* boxes = nullptr;

    [[nodiscard]] DataPaths paths() const { return data.paths(); }
};

// A window with recording message boxes, working in a data folder of its own
// (a fresh one unless the test prepared one).
inline Window make_window(std::function<std::unique_ptr<SpellingAnalyzer>()> make_analyzer = {},
                          DataFolder data = {}) {
    Window window;
    window.data = std::move(data);
    auto boxes = std::make_unique<RecordingMessageBoxes>();
    window.boxes = boxes.get();
    TarvelinAppServices services;
    services.make_spelling_analyzer = std::move(make_analyzer);
    services.message_boxes = std::move(boxes);
    services.data_dir = window.data.path();
    window.root = std::make_unique<TarvelinApp>(std::move(services));
    window.app = window.root.get();
    window.boxes->window = window.app;
    return window;
}

// The window's widget with that object name; the test stops if there is none.
template <typename T>
T* child(const QWidget* window, const char* name) {
    T* widget = window->findChild<T*>(QString::fromLatin1(name));
    if (!widget) qFatal("no widget named %s", name);
    return widget;
}

template <typename T>
T* child(const Window& window, const char* name) {
    return child<T>(window.root.get(), name);
}

// The poem editor, the widget the author writes in.
inline PoemEditor* editor(const QWidget* window) { return child<PoemEditor>(window, "text_input"); }

// The document's characters, paragraph separators as line feeds.
inline QString raw_text(const QTextDocument* document) {
    QString text = document->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

inline QString editor_raw_text(const TarvelinApp* app) { return raw_text(editor(app)->document()); }

// Runs what the event loop has queued: the editor's modified notification
// reaches the window only then, and the window's answer queues one more.
inline void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// A change made by the program, then the notifications it raised.
inline void insert_into_editor(TarvelinApp* app, const QString& text) {
    QTextCursor cursor = editor(app)->textCursor();
    cursor.insertText(text);
    editor(app)->setTextCursor(cursor);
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
    for (const QString& tag : editor(app)->highlight_layer().tag_names())
        count += static_cast<int>(editor(app)->highlight_layer().tag_ranges(tag).size());
    return count;
}

}  // namespace tarvelin::gui::testing
