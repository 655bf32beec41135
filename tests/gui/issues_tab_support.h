// What the tests of the tab "Замечания" share (issues_tab_test.cpp,
// issues_decisions_test.cpp): a window whose spelling check flags chosen
// words, the analysis it shows, and remarks found, selected and marked.
#pragma once

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeView>

#include <nlohmann/json.hpp>

#include "analysis/pipeline.h"
#include "storage/user_dictionary.h"
#include "gui/editor_tags.h"
#include "gui/main_window.h"
#include "gui/qt_text.h"
#include "gui/report_table.h"
#include "gui/text_views.h"
#include "gui_test_support.h"
#include "window_fixture.h"
#include "report/explanations.h"
#include "report/vocabulary.h"
#include "storage/decision_log.h"
#include "storage/paths.h"
#include "text/utf8.h"

namespace fs = std::filesystem;
using namespace tarvelin;
using namespace tarvelin::gui;
using tarvelin::gui::testing::add_table_row_to_selection;
using tarvelin::gui::testing::child;
using tarvelin::gui::testing::editor;
using tarvelin::gui::testing::editor_text_of;
using tarvelin::gui::testing::has_result;
using tarvelin::gui::testing::run_check;
using tarvelin::gui::testing::select_table_row;
using tarvelin::gui::testing::selected_row_id;
using tarvelin::gui::testing::set_shown_status;
using tarvelin::gui::testing::status_of;
using tarvelin::gui::testing::table_row_count;
using tarvelin::gui::testing::table_row_texts;
using tarvelin::gui::testing::table_row_with_key;
using tarvelin::gui::testing::table_selected_rows;
using tarvelin::gui::testing::word_list;
using tarvelin::gui::testing::RecordingMessageBoxes;
using tarvelin::gui::testing::Window;

namespace {

const QString NO_RESULT_TEXT = QStringLiteral("Сначала нажмите «Проверить текст».");
const QString CHOOSE_REMARK_HINT =
    QStringLiteral("Выберите замечание из списка или кликните по подсвеченной строке.");

// The poem of most tests: rhythm, technical, repetition and editorial remarks;
// the spelling check adds "листья" (line 1, alone there) and "Herr" (line 38).
const char* const POEM = "211.txt";
// These are the default words for make_window; each one is flagged only where it first occurs.
const std::vector<std::u32string> FLAGGED_WORDS = {U"листья", U"Herr"};

// Flags the first occurrence of each of its words, as LanguageTool reports a
// match: offset and length in code points, replacements and a message.
class FlaggingLanguageTool : public LanguageToolChecker {
public:
    // The words are taken by value and moved in, so each checker owns its own list.
    explicit FlaggingLanguageTool(std::vector<std::u32string> words) : words_(std::move(words)) {}
    // Matches follow the order of the word list, not their order in the text; a word missing from
    // the text adds no match.
    std::vector<LanguageToolMatch> check(const std::u32string& text) override {
        std::vector<LanguageToolMatch> matches;
        for (const std::u32string& word : words_) {
            const std::size_t at = text.find(word);
            if (at == std::u32string::npos) continue;
            LanguageToolMatch match;
            // Offsets are indices into the UTF-32 text, so one index is one code point.
            match.offset = static_cast<long long>(at);
            match.length = static_cast<long long>(word.size());
            // Every match offers the same single replacement and the same message.
            match.replacements = std::vector<std::u32string>{U"вариант"};
            match.message = U"Возможная орфографическая ошибка";
            matches.push_back(std::move(match));
        }
        return matches;
    }

private:
    std::vector<std::u32string> words_;
};

// The outer factory lambda owns the moved list, and the inner lambda copies it, so each analyzer
// and each checker created later gets its own copy.
inline Window make_window(std::vector<std::u32string> flagged = FLAGGED_WORDS) {
    return tarvelin::gui::testing::make_window([flagged = std::move(flagged)] {
        return std::make_unique<SpellingAnalyzer>(
            [flagged] { return std::make_unique<FlaggingLanguageTool>(flagged); });
    });
}

// Reading in binary mode keeps the bytes unchanged; a file that cannot be opened yields an empty
// string.
inline std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The poem's bytes are decoded as UTF-8.
inline QString poem_text(const char* name) {
    return QString::fromStdString(read_file(fs::path(TARVELIN_POEMS_DIR) / name));
}

// getline splits on newlines, so a trailing newline adds no empty line, and a missing log gives an
// empty vector.
inline std::vector<std::string> log_lines(const Window& w) {
    std::vector<std::string> lines;
    std::istringstream in(read_file(w.paths().feedback_log));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The whole document is selected and replaced in one edit.
inline void set_editor_text(const QWidget* app, const QString& text) {
    QTextCursor cursor(editor(app)->document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    // insertText sets the document's modified flag, so clearing it has to come after the insert.
    editor(app)->document()->setModified(false);
}

// What each window shows after its last check, as the analysis gives it.
inline std::map<const QWidget*, AnalysisResult>& shown_results() {
    // Entries are keyed by the window's address and never removed; a later analyze of a window at
    // the same address overwrites its entry.
    static std::map<const QWidget*, AnalysisResult> results;
    return results;
}

// at() throws std::out_of_range for a window that was never analyzed through analyze().
inline AnalysisResult& shown(const QWidget* app) { return shown_results().at(app); }

inline void analyze(const Window& w) {
    run_check(w.app);
    QVERIFY(has_result(w.app));
    // The stored result is the analysis the window now shows, so tests can compare the window
    // against the same remarks.
    shown_results()[w.app] = analysis_of(w);
}

inline void analyze_poem_file(const Window& w, const char* name = POEM) {
    set_editor_text(w.app, poem_text(name));
    analyze(w);
}

inline void show_tab(const QWidget* app, const QString& label) {
    // Every tab is compared, so when two tabs share a label the last one stays current.
    for (int i = 0; i < child<QTabWidget>(app, "report_tabs")->count(); ++i)
        if (child<QTabWidget>(app, "report_tabs")->tabText(i) == label) child<QTabWidget>(app, "report_tabs")->setCurrentIndex(i);
    // This fails when no tab carries the label, because the current tab then keeps its own text.
    QCOMPARE(child<QTabWidget>(app, "report_tabs")->tabText(child<QTabWidget>(app, "report_tabs")->currentIndex()), label);
}

inline void pick_filter(const QWidget* app, const QString& label) {
    const int index = child<QComboBox>(app, "issue_filter_box")->findText(label);
    QVERIFY(index >= 0);
    child<QComboBox>(app, "issue_filter_box")->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt sends only on user choice, so the signal
    // is sent by hand to run the filter as a user pick would.
    Q_EMIT child<QComboBox>(app, "issue_filter_box")->activated(index);
}

inline const Remark& first_of(const QWidget* app, std::u32string_view category, int line = 0) {
    for (const Remark& h : shown(app).remarks)
        if (key(h.category) == category && (line == 0 || h.line_number == line)) return h;
    // qFatal stops the whole test run, so a missing remark cannot fall through to a dangling
    // reference.
    qFatal("no remark of that category");
}

// The row with that key, -1 for none.
inline int find_row(const QTreeView* tree, const QString& key) { return table_row_with_key(tree, key); }

// Whether the panel shows the remark as the one its buttons act on.
inline bool shows_remark(const QWidget* app, const Remark& h) {
    // The details are compared only by their start, so a note after them, such as a saved
    // decision, still counts.
    return child<TextView>(app, "issue_details")->toPlainText().startsWith(to_qstring(issue_details_text(h))) &&
           child<QPushButton>(app, "accept_problem_button")->isEnabled();
}

// Selects a remark's row as the user would and lets the selection arrive.
inline void select_remark(const QWidget* app, const Remark& remark) {
    auto* table = child<QTreeView>(app, "remark_table");
    const int row = find_row(table, to_qstring(remark.id));
    QVERIFY(row >= 0);
    select_table_row(table, row);
    // The selection reaches the panel through the event loop, so QTRY_VERIFY keeps processing
    // events and retrying until the check holds or the timeout runs out.
    QTRY_VERIFY(shows_remark(app, remark));
}

// The texts of the remark's row in the issues table; none without a row.
inline QStringList row_texts(const QWidget* app, const QString& remark_id) {
    const auto* table = child<QTreeView>(app, "remark_table");
    const int row = find_row(table, remark_id);
    // An empty list lets callers use value(5), which gives an empty string when there is no row.
    return row < 0 ? QStringList() : table_row_texts(table, row);
}

inline QStringList builder_texts(const Remark& remark) {
    QStringList texts;
    // The expected cells come from the same row builder the table uses.
    for (const std::u32string& cell : cells(issue_table_row(remark))) texts << to_qstring(cell);
    return texts;
}

// Remark tags that cover at least one character now.
inline std::set<QString> marked_tags(const QWidget* app) {
    std::set<QString> tags;
    const HighlightLayer& layer = editor(app)->highlight_layer();
    for (const QString& tag : layer.tag_names())
        if (tag != QString::fromLatin1(SELECTED_ISSUE_TAG) && !layer.tag_ranges(tag).empty()) tags.insert(tag);
    return tags;
}

inline std::set<QString> expected_tags(const QWidget* app, const std::set<Category>& categories) {
    std::set<QString> tags;
    for (const Remark& h : shown(app).remarks)
        if (categories.count(h.category) && h.decision != Decision::ignored)
            tags.insert(to_qstring(tag_for_remark(h)));
    return tags;
}

inline DocumentRange range_of(const QWidget* app, const Remark& h) {
    const EditorText text = editor_text_of(app);
    // Both ends go through the editor's own position mapping, so the range matches the positions
    // the highlight layer uses.
    return {text.document_position(h.start), text.document_position(h.end)};
}

inline bool tag_covers(const QWidget* app, const QString& tag, DocumentRange range) {
    for (const auto& [from, to] : editor(app)->highlight_layer().tag_ranges(tag))
        if (from < range.second && range.first < to) return true;
    return false;
}

inline QPoint point_of(const QWidget* app, const TextPosition& position) {
    QTextCursor cursor(editor(app)->document());
    cursor.setPosition(editor_text_of(app).document_position(position));
    // The point is the centre of the cursor rectangle at that position, the spot a mouse click
    // aims at.
    return editor(app)->cursorRect(cursor).center();
}

inline std::vector<QPushButton*> decision_buttons(const QWidget* app) {
    // Only the four decision buttons; the dictionary button follows its own rule and is checked
    // apart.
    return {child<QPushButton>(app, "accept_problem_button"), child<QPushButton>(app, "authorial_button"), child<QPushButton>(app, "ignore_button"), child<QPushButton>(app, "check_later_button")};
}

// The remark as the window holds it after a decision.
inline Remark decided(Remark h, std::u32string_view decision) {
    h.decision = decision_from_key(decision).value();
    return h;
}

inline bool all_enabled(const std::vector<QPushButton*>& buttons, bool enabled) {
    // For an empty list this is true whatever enabled says.
    return std::all_of(buttons.begin(), buttons.end(), [&](QPushButton* b) { return b->isEnabled() == enabled; });
}

inline std::set<Category> as_set(const QStringList& keys) {
    std::set<Category> set;
    // Each key must name a category, because value() is taken without a check.
    for (const QString& k : keys) set.insert(category_from_key(to_u32(k)).value());
    return set;
}

}  // namespace
