// What the tests of the window's construction and marks (window_test.cpp)
// and of the corpus tab (corpus_tab_test.cpp) share.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include <QAbstractButton>
#include <QClipboard>
#include <QFontInfo>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include "gui/corpus_panel.h"
#include "gui/editor_marks.h"
#include "gui/editor_tags.h"
#include "gui/explanation_panel.h"
#include "gui/map_panels.h"
#include "gui/summary_panel.h"
#include "gui/technical_panel.h"
#include "gui/main_window.h"
#include "gui/qt_text.h"
#include "gui/text_views.h"
#include "gui/weighted_splitter.h"
#include "gui_test_support.h"
#include "window_fixture.h"
#include "storage/corpus_manager.h"
#include "storage/paths.h"

namespace fs = std::filesystem;
using namespace tarvelin;
using namespace tarvelin::gui;
using tarvelin::gui::testing::RecordingMessageBoxes;
using tarvelin::gui::testing::type_text;
using tarvelin::gui::testing::after_queued_calls;
using tarvelin::gui::testing::child;
using tarvelin::gui::testing::editor;
using tarvelin::gui::testing::editor_text_of;
using tarvelin::gui::testing::has_result;
using tarvelin::gui::testing::selected_row_id;
using tarvelin::gui::testing::set_shown_status;
using tarvelin::gui::testing::status_of;
using tarvelin::gui::testing::DataFolder;
using tarvelin::gui::testing::make_window;
using tarvelin::gui::testing::marked_range_count;
using tarvelin::gui::testing::Window;

namespace {

// Its create throws BackendError instead of returning a checker; the message is the text the
// startup-warning test looks for in the box.
class FailingLanguageTool {
public:
    static std::unique_ptr<LanguageToolChecker> create() { throw BackendError("сервер не отвечает"); }
};

// A SpellingAnalyzer given this factory never gets a LanguageTool checker, so it has a startup
// warning to report.
inline std::unique_ptr<SpellingAnalyzer> analyzer_without_languagetool() {
    return std::make_unique<SpellingAnalyzer>(&FailingLanguageTool::create);
}

// Reads the whole file in binary mode so the bytes compare exactly, with no newline translation; a
// file that cannot be opened gives an empty string.
inline std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole document in one edit through a cursor, then clears the modified flag.
inline void set_editor_text(const QWidget* app, const QString& text) {
    QTextCursor cursor(editor(app)->document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    // As after an analysis: the marks must not turn the flag back on.
    editor(app)->document()->setModified(false);
}

// Builds a remark from keys; each key and position goes through value(), so an unknown one throws
// std::bad_optional_access. Title and message are derived from the id, as Заголовок a and
// Сообщение a, which the explanation panel test expects. Without a decision the remark keeps its
// default one.
inline Remark remark(const char32_t* id, const char32_t* category, const char32_t* severity, int line,
                 const char32_t* start, const char32_t* end,
                 const char32_t* decision = nullptr) {
    Remark h;
    h.id = id;
    h.category = category_from_key(category).value();
    h.severity = severity_from_key(severity).value();
    h.line_number = line;
    h.start = TextPosition::parse(start).value();
    h.end = TextPosition::parse(end).value();
    h.title = U"Заголовок " + std::u32string(id);
    h.message = U"Сообщение " + std::u32string(id);
    if (decision) h.decision = decision_from_key(decision).value();
    return h;
}

// The editor's characters under each range of a tag, separators as "\n".
inline QStringList marked_texts(const QWidget* app, const char* tag) {
    QStringList texts;
    // toRawText keeps non-breaking spaces and paragraph separators, so string offsets match
    // document positions; toPlainText would turn non-breaking spaces into ordinary ones.
    const QString raw = editor(app)->document()->toRawText();
    for (const auto& [from, to] : editor(app)->highlight_layer().tag_ranges(QString::fromLatin1(tag))) {
        QString piece = raw.mid(from, to - from);
        piece.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        texts << piece;
    }
    return texts;
}

// A poem editor and its marks alone, beside a button that can hold the
// keyboard focus; the editor has the window's object name.
struct MarkedEditor {
    QWidget host;
    // Members initialise in declaration order, so the editor and the button exist, owned by host,
    // before marks binds to the editor.
    PoemEditor* editor = new PoemEditor(&host);
    QPushButton* other = new QPushButton(QStringLiteral("Другая"), &host);
    EditorMarks marks{*editor};

    MarkedEditor() {
        editor->setObjectName(QStringLiteral("text_input"));
        auto* layout = new QVBoxLayout(&host);
        layout->addWidget(editor);
        layout->addWidget(other);
    }
};

// Renders the widget into a pixmap and reads the colour at a point in the widget's own
// coordinates.
inline QColor pixel(QWidget* widget, QPoint point) { return widget->grab().toImage().pixelColor(point); }

}  // namespace
