// A whole window for the window tests: built in a data folder of its own, with
// recording message boxes, and the helpers that read the editor and press keys.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMetaObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QAbstractItemView>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTreeView>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>

#include "analysis/spelling.h"
#include "gui/corpus_panel.h"
#include "gui/explanation_panel.h"
#include "gui/file_dialogs.h"
#include "gui/issues_panel.h"
#include "gui/check_runner.h"
#include "gui/main_window.h"
#include "gui/map_panels.h"
#include "gui/report_table.h"
#include "gui/summary_panel.h"
#include "gui/technical_panel.h"
#include "gui/text_views.h"
#include "gui/weighted_splitter.h"
#include "gui_test_support.h"
#include "analysis/pipeline.h"
#include "gui/editor_text.h"
#include "storage/paths.h"
#include "storage/user_dictionary.h"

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
    // The window's spelling back-ends, also for the analyses a test makes to
    // know what the window should show; empty: the installed ones.
    std::function<std::unique_ptr<SpellingAnalyzer>()> make_analyzer;
    std::unique_ptr<TarvelinApp> root;  // the window
    TarvelinApp* app = nullptr;         // the same, by its own name
    RecordingMessageBoxes* boxes = nullptr;
    RecordingFileDialogs* dialogs = nullptr;

    [[nodiscard]] DataPaths paths() const { return data.paths(); }
};

// A window with recording message boxes and file dialogs, working in a data folder of its own
// (a fresh one unless the test prepared one). The spelling analyzer is made
// on a worker; unless told otherwise this returns once it is ready, so that
// the window's first status is settled.
inline Window make_window(std::function<std::unique_ptr<SpellingAnalyzer>()> make_analyzer = {},
                          DataFolder data = {}, bool wait_for_the_analyzer = true) {
    Window window;
    window.data = std::move(data);
    window.make_analyzer = make_analyzer;
    auto boxes = std::make_unique<RecordingMessageBoxes>();
    window.boxes = boxes.get();
    auto dialogs = std::make_unique<RecordingFileDialogs>();
    window.dialogs = dialogs.get();
    TarvelinAppServices services;
    services.file_dialogs = std::move(dialogs);
    services.make_spelling_analyzer = std::move(make_analyzer);
    services.message_boxes = std::move(boxes);
    services.data_dir = window.data.path();
    window.root = std::make_unique<TarvelinApp>(std::move(services));
    window.app = window.root.get();
    window.boxes->window = window.app;
    auto* runner = window.app->findChild<CheckRunner*>(QStringLiteral("check_runner"));
    if (wait_for_the_analyzer && runner && !runner->analyzer_ready()) {
        QSignalSpy ready(runner, &CheckRunner::analyzerReady);
        if (!ready.wait(60'000)) qFatal("the spelling analyzer was not made within a minute");
    }
    return window;
}

// Waits until the window runs no check any more: the last one's result is
// applied, dropped or reported (a check that follows a stopped one included).
// False when a check is still running after a minute.
[[nodiscard]] inline bool wait_for_check(const QWidget* window) {
    auto* runner = window->findChild<CheckRunner*>(QStringLiteral("check_runner"));
    if (!runner) qFatal("no check runner");
    while (runner->running()) {
        QSignalSpy ended(runner, &CheckRunner::checkEnded);
        if (!ended.wait(60'000)) return false;
    }
    return true;
}
[[nodiscard]] inline bool wait_for_check(const Window& window) { return wait_for_check(window.root.get()); }

// Waits until the spelling analyzer has been made on its worker.
[[nodiscard]] inline bool wait_for_analyzer(const Window& window) {
    auto* runner = window.root->findChild<CheckRunner*>(QStringLiteral("check_runner"));
    if (!runner) qFatal("no check runner");
    if (runner->analyzer_ready()) return true;
    QSignalSpy ready(runner, &CheckRunner::analyzerReady);
    return ready.wait(60'000);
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

// The editor's text as the analysis reads it.
inline EditorText editor_text_of(const QWidget* window) { return read_editor_text(*editor(window)->document()); }

// What the status bar along the bottom says.
inline QString status_of(const QWidget* window) { return child<QLabel>(window, "status_bar_label")->text(); }

// Both status lines showing a text, so that a test sees whether a command
// changes them.
inline void set_shown_status(const QWidget* window, const QString& text) {
    child<QLabel>(window, "status_label")->setText(text);
    child<QLabel>(window, "status_bar_label")->setText(text);
}

// "Проверить текст" pressed, and the check run to its end on its worker.
inline void run_check(const QWidget* window) {
    child<QPushButton>(window, "analyze_button")->click();
    QVERIFY(wait_for_check(window));
}

// Whether the window shows the result of an analysis: before any and after the
// text changed, the summary asks for one.
inline bool has_result(const QWidget* window) {
    return child<TextView>(window, "summary_metrics")->toPlainText() !=
           QStringLiteral("Сначала нажмите «Проверить текст».");
}

// The word list as stored in the window's data folder.
inline WordSet word_list(const Window& w) { return UserDictionaryManager(w.paths().user_dictionary).load_words(); }

// The analysis of the editor's present text with the window's back-ends and
// word list: what the window shows after "Проверить текст", decisions aside.
inline AnalysisResult analysis_of(const Window& w) {
    const std::unique_ptr<SpellingAnalyzer> analyzer =
        w.make_analyzer ? w.make_analyzer() : std::make_unique<SpellingAnalyzer>();
    return analyze_poem(text_for_analysis(editor_text_of(w.root.get()).text), *analyzer, word_list(w));
}

// ---------------------------------------------------------------- tables
// The window's tables read through their models, as the view draws them.

inline int table_row_count(const QAbstractItemView* view) { return view->model()->rowCount(); }

// A row's texts, column by column.
inline QStringList table_row_texts(const QAbstractItemView* view, int row) {
    QStringList texts;
    for (int column = 0; column < view->model()->columnCount(); ++column)
        texts << view->model()->index(row, column).data(Qt::DisplayRole).toString();
    return texts;
}

// Every row's texts, top to bottom.
inline QList<QStringList> table_texts(const QAbstractItemView* view) {
    QList<QStringList> rows;
    for (int row = 0; row < table_row_count(view); ++row) rows << table_row_texts(view, row);
    return rows;
}

// A row's key (ROW_KEY_ROLE), empty for none.
inline QString table_row_key(const QAbstractItemView* view, int row) { return row_key(view, row); }

// Every row's key, top to bottom.
inline QStringList table_keys(const QAbstractItemView* view) {
    QStringList keys;
    for (int row = 0; row < table_row_count(view); ++row) keys << table_row_key(view, row);
    return keys;
}

// The row with that key, -1 for none.
inline int table_row_with_key(const QAbstractItemView* view, const QString& key) {
    for (int row = 0; row < table_row_count(view); ++row)
        if (table_row_key(view, row) == key) return row;
    return -1;
}

// The column titles, left to right.
inline QStringList table_titles(const QAbstractItemView* view) {
    QStringList titles;
    for (int column = 0; column < view->model()->columnCount(); ++column)
        titles << view->model()->headerData(column, Qt::Horizontal).toString();
    return titles;
}

// The selected rows, top to bottom.
inline QList<int> table_selected_rows(const QAbstractItemView* view) {
    QList<int> rows;
    for (const QModelIndex& index : view->selectionModel()->selectedRows()) rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The row of the current index, -1 for none.
inline int table_current_row(const QAbstractItemView* view) {
    return view->currentIndex().isValid() ? view->currentIndex().row() : -1;
}

// Makes the row current as the keyboard does: it becomes the selection.
inline void select_table_row(QAbstractItemView* view, int row) {
    view->setCurrentIndex(view->model()->index(row, 0));
}

// The row added to the selection, the others staying selected.
inline void add_table_row_to_selection(QAbstractItemView* view, int row) {
    view->selectionModel()->select(view->model()->index(row, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// A click on the row (scrolled into sight first), as the author makes it.
inline void click_table_row(QAbstractItemView* view, int row, Qt::KeyboardModifiers modifiers = {}) {
    const QModelIndex index = view->model()->index(row, 0);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, view->visualRect(index).center());
}

// The id of the remark whose row is selected in the issues table, or empty.
inline QString selected_row_id(const QWidget* window) {
    const auto* table = child<QAbstractItemView>(window, "remark_table");
    return row_key(table, topmost_selected_row(table));
}

// The document's characters, paragraph separators as line feeds.
inline QString raw_text(const QTextDocument* document) {
    QString text = document->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

inline QString editor_raw_text(const QWidget* app) { return raw_text(editor(app)->document()); }

// Waits until the window has taken up a change of the editor's text: it hears
// of the change through the event loop and then turns the document's modified
// flag off again. Without a change there is nothing to wait for.
inline void wait_for_change_handled(const QWidget* app) { QTRY_VERIFY(!editor(app)->document()->isModified()); }

// Lets whatever the event loop holds by now run (posted events and queued
// calls, layout requests among them): a call queued now runs after all of it.
// For checks that something queued did nothing.
inline void after_queued_calls() {
    bool reached = false;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&reached] { reached = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(reached);
}

// A change made by the program, then the notifications it raised.
inline void insert_into_editor(const QWidget* app, const QString& text) {
    QTextCursor cursor = editor(app)->textCursor();
    cursor.insertText(text);
    editor(app)->setTextCursor(cursor);
    wait_for_change_handled(app);
}

inline void press(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
    QTest::sendKeyEvent(QTest::Click, widget, key, text, modifiers);
}

inline void set_clipboard(const QString& text) { QApplication::clipboard()->setText(text); }
inline QString clipboard() { return QApplication::clipboard()->text(); }

// The tag names of the editor's marks and how many ranges they hold.
inline int marked_range_count(const QWidget* app) {
    int count = 0;
    for (const QString& tag : editor(app)->highlight_layer().tag_names())
        count += static_cast<int>(editor(app)->highlight_layer().tag_ranges(tag).size());
    return count;
}

// The bytes of a file as they are on disk, and a file made of such bytes.
inline std::string read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
inline void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A path as the window carries it (a name that is not UTF-8 keeps its bytes).
inline QString qpath(const std::filesystem::path& path) {
    return path_from_native(QByteArray::fromStdString(path.string()));
}

// A shown, active window: the file shortcuts belong to the window.
inline Window shown_window(DataFolder data = {}) {
    Window w = make_window({}, std::move(data));
    w.root->show();
    w.root->activateWindow();
    if (!QTest::qWaitForWindowActive(w.root.get())) qFatal("window not active");
    return w;
}

inline void press_keys(const Window& w, QKeyCombination keys) {
    QTest::keySequence(editor(w.root.get()), QKeySequence(keys));
}

// Ctrl+O answered with that file.
inline void open_with_keys(const Window& w, const std::filesystem::path& file) {
    w.dialogs->answers.push_back(qpath(file));
    press_keys(w, Qt::CTRL | Qt::Key_O);
}

}  // namespace tarvelin::gui::testing
