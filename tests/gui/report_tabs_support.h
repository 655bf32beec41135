// What the tests of the report tabs share (report_tabs_test.cpp,
// report_selections_test.cpp): a scripted spelling back-end, a window with
// it, and the poems and rows they compare.
#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QBoxLayout>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QSet>
#include <QTreeView>

#include "analysis/pipeline.h"
#include "storage/user_dictionary.h"
#include "gui/editor_tags.h"
#include "gui/main_window.h"
#include "gui/map_view.h"
#include "gui/qt_text.h"
#include "gui/report_table.h"
#include "gui/text_shortcuts.h"
#include "gui/text_views.h"
#include "gui_test_support.h"
#include "window_fixture.h"
#include "storage/user_dictionary.h"
#include "report/explanations.h"
#include "report/explanations.h"
#include "report/maps.h"
#include "report/summary_view.h"
#include "storage/paths.h"

namespace fs = std::filesystem;
using namespace tarvelin;
using namespace tarvelin::gui;
using tarvelin::gui::testing::child;
using tarvelin::gui::testing::editor;
using tarvelin::gui::testing::after_queued_calls;
using tarvelin::gui::testing::analysis_of;
using tarvelin::gui::testing::editor_text_of;
using tarvelin::gui::testing::has_result;
using tarvelin::gui::testing::run_check;
using tarvelin::gui::testing::select_table_row;
using tarvelin::gui::testing::selected_row_id;
using tarvelin::gui::testing::table_row_count;
using tarvelin::gui::testing::table_row_texts;
using tarvelin::gui::testing::table_row_with_key;
using tarvelin::gui::testing::set_shown_status;
using tarvelin::gui::testing::status_of;
using tarvelin::gui::testing::word_list;
using tarvelin::gui::testing::RecordingMessageBoxes;

namespace {

// What the scripted spelling back-end reports, and what it saw.
struct SpellingScript {
    std::set<std::u32string> flagged;  // lower-case words it does not know
    bool fail = false;                 // throws from the check
    // Bumped on every call to unrecognised, before the failure check, so a check that throws still
    // counts; atomic, so it can be read on a thread other than the one counting.
    std::atomic<int> checks = 0;
};

// A FallbackChecker that takes its answers from the shared SpellingScript, so a test can change
// the flagged words or force a failure after the window is built.
class ScriptedChecker : public FallbackChecker {
public:
    explicit ScriptedChecker(std::shared_ptr<SpellingScript> script) : script_(std::move(script)) {}

    // Returns the words found in flagged, in first-seen order and without repeats; matching is
    // exact, so a capitalised word is not flagged. For example, {марилэ, лес, марилэ} gives
    // {марилэ}.
    std::vector<std::u32string> unrecognised(const std::vector<std::u32string>& words) override {
        ++script_->checks;
        if (script_->fail) throw std::runtime_error("словарь проверки повреждён");
        std::vector<std::u32string> unknown;
        for (const std::u32string& word : words)
            if (script_->flagged.count(word) &&
                std::find(unknown.begin(), unknown.end(), word) == unknown.end())
                unknown.push_back(word);
        return unknown;
    }
    // Always offers exactly one candidate: the word with "а" appended.
    std::vector<std::u32string> candidates(const std::u32string& word) override { return {word + U"а"}; }

private:
    std::shared_ptr<SpellingScript> script_;
};

// The checker factory makes a fresh ScriptedChecker on each call, and every one of them reads the
// same script, which the lambda's capture keeps alive.
inline std::unique_ptr<SpellingAnalyzer> scripted_analyzer(const std::shared_ptr<SpellingScript>& script) {
    return std::make_unique<SpellingAnalyzer>(LanguageToolFactory{},
                                              [script] { return std::make_unique<ScriptedChecker>(script); });
}

// The fixture's window plus the script its analyzer reads, so a test can edit the back-end's
// answers through w.script.
struct Window : tarvelin::gui::testing::Window {
    std::shared_ptr<SpellingScript> script;
};

// The poem used throughout: the scripted back-end flags two of its words.
const std::set<std::u32string> FLAGGED_WORDS{U"марилэ", U"шварцвальдский"};

inline Window make_window(std::set<std::u32string> flagged = FLAGGED_WORDS) {
    Window window;
    // The script exists before the base window is made, so the analyzer factory captures the very
    // pointer the test later edits.
    window.script = std::make_shared<SpellingScript>();
    window.script->flagged = std::move(flagged);
    // Assigning through the base reference replaces only the fixture part and leaves script as set
    // above.
    static_cast<tarvelin::gui::testing::Window&>(window) =
        tarvelin::gui::testing::make_window([script = window.script] { return scripted_analyzer(script); });
    return window;
}

inline std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as raw bytes; if the file cannot be opened the stream fails and the
    // result is empty.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline QString poem(const char* name) {
    // The poem files are decoded from UTF-8 before becoming a QString.
    return to_qstring(from_utf8(read_file(fs::path(TARVELIN_POEMS_DIR) / name)));
}

inline void set_editor_text(const QWidget* app, const QString& text) {
    QTextCursor cursor(editor(app)->document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    // Cleared after the replacement, so the inserted text counts as unedited, as a freshly loaded
    // poem would.
    editor(app)->document()->setModified(false);
}

// The result as the engine gives it for the text with the word list.
inline AnalysisResult expected_result(const Window& w, const QString& text, const WordSet& words = {}) {
    // A separate analyzer built from the same script, so it sees the same flagged words and fail
    // setting as the window; it also adds to script->checks.
    const std::unique_ptr<SpellingAnalyzer> analyzer = scripted_analyzer(w.script);
    return analyze_poem(to_u32(text), *analyzer, words);
}

// The issues table as shown (filter "Все"): every remark's id and cells.
inline QStringList shown_state(const QWidget* app) {
    QStringList parts;
    const auto* table = child<QTreeView>(app, "remark_table");
    for (int i = 0; i < table_row_count(table); ++i) {
        // Each row becomes "key|cell|cell…", so whole rows, keys included, compare as single
        // strings.
        QStringList cells{row_key(table, i)};
        for (int c = 0; c < table->model()->columnCount(); ++c) cells << table_row_texts(table, i)[c];
        parts << cells.join(QLatin1Char('|'));
    }
    return parts;
}

// The same for a result, as the issues table would list it.
inline QStringList state_of(const AnalysisResult& result) {
    QStringList parts;
    // The same "id|cells" form as shown_state, built from the report builders' issue_table_row, so
    // the two lists compare directly.
    for (const Remark& h : result.remarks) {
        QStringList row{to_qstring(h.id)};
        for (const std::u32string& cell : cells(issue_table_row(h))) row << to_qstring(cell);
        parts << row.join(QLatin1Char('|'));
    }
    return parts;
}

inline void show_issues_tab(const QWidget* app) {
    // Makes the issues panel the current page of report_tabs.
    child<QTabWidget>(app, "report_tabs")->setCurrentWidget(child<IssuesPanel>(app, "issues_tab"));
}

inline QStringList qstrings(const std::vector<std::u32string>& texts) {
    QStringList list;
    for (const std::u32string& text : texts) list << to_qstring(text);
    return list;
}

inline QList<QStringList> table_rows(const QTreeView* tree) {
    QList<QStringList> rows;
    for (int i = 0; i < table_row_count(tree); ++i) {
        QStringList row;
        // Cell texts only, in view order; table_keys gives the row keys.
        for (int c = 0; c < tree->model()->columnCount(); ++c) row << table_row_texts(tree, i)[c];
        rows << row;
    }
    return rows;
}

inline QStringList table_keys(const QTreeView* tree) {
    QStringList keys;
    // One key per row, in view order.
    for (int i = 0; i < table_row_count(tree); ++i) keys << row_key(tree, i);
    return keys;
}

// The row with that key, -1 for none.
inline int row_with_key(const QTreeView* tree, const QString& key) { return table_row_with_key(tree, key); }

inline std::vector<DocumentRange> tag_ranges(const QWidget* app, const char* tag) {
    // The editor highlight layer's current ranges for that tag name.
    return editor(app)->highlight_layer().tag_ranges(QString::fromLatin1(tag));
}

// The document positions covered by the remarks' ranges, merged as the tag
// layer merges them.
inline std::vector<DocumentRange> covered(const QWidget* app, const std::vector<Remark>& shown_remarks) {
    const EditorText text = editor_text_of(app);
    std::set<int> positions;
    for (const Remark& h : shown_remarks) {
        // A remark whose start or end has no document position is skipped entirely.
        const std::optional<int> from = text.document_position(h.start);
        const std::optional<int> to = text.document_position(h.end);
        if (from && to)
            for (int p = *from; p < *to; ++p) positions.insert(p);
    }
    std::vector<DocumentRange> ranges;
    // The set yields positions in ascending order, so consecutive ones extend the last half-open
    // range: {3,4,5,9} becomes {3,6} and {9,10}.
    for (const int p : positions) {
        if (!ranges.empty() && ranges.back().second == p)
            ranges.back().second = p + 1;
        else
            ranges.push_back({p, p + 1});
    }
    return ranges;
}

// Every tag's ranges, for "nothing changed" comparisons.
inline QList<QPair<QString, std::vector<DocumentRange>>> all_marks(const QWidget* app) {
    QList<QPair<QString, std::vector<DocumentRange>>> marks;
    // Pairs each tag name with its ranges, in the order tag_names lists them, so two snapshots
    // compare equal only if the order matches too.
    for (const QString& tag : editor(app)->highlight_layer().tag_names())
        marks.append({tag, editor(app)->highlight_layer().tag_ranges(tag)});
    return marks;
}

// The categories of TEXT_CATEGORIES copied into a vector, in the same order.
const std::vector<Category> ALL_CATEGORIES(std::begin(TEXT_CATEGORIES), std::end(TEXT_CATEGORIES));

}  // namespace
