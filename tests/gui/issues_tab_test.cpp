#include <cstdlib>
// The tab "Замечания": the issues table and its filter, the categories the
// editor marks for each tab, a click in the editor, the selection of a remark
// and the decisions on it. Results come from the real analysis of a poem with a
// spelling check that flags chosen words; the data folder lives in a
// temporary home.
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
#include "gui/editor_tags.h"
#include "gui/main_window.h"
#include "gui/qt_text.h"
#include "gui/report_table.h"
#include "gui/text_views.h"
#include "gui_test_support.h"
#include "report/explanations.h"
#include "report/vocabulary.h"
#include "storage/decision_log.h"
#include "storage/paths.h"
#include "storage/user_dictionary.h"
#include "text/utf8.h"
#include "window_fixture.h"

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
const std::vector<std::u32string> FLAGGED_WORDS = {U"листья", U"Herr"};

// Flags the first occurrence of each of its words, as LanguageTool reports a
// match: offset and length in code points, replacements and a message.
class FlaggingLanguageTool : public LanguageToolChecker {
public:
    explicit FlaggingLanguageTool(std::vector<std::u32string> words) : words_(std::move(words)) {}
    std::vector<LanguageToolMatch> check(const std::u32string& text) override {
        std::vector<LanguageToolMatch> matches;
        for (const std::u32string& word : words_) {
            const std::size_t at = text.find(word);
            if (at == std::u32string::npos) continue;
            LanguageToolMatch match;
            match.offset = static_cast<long long>(at);
            match.length = static_cast<long long>(word.size());
            match.replacements = std::vector<std::u32string>{U"вариант"};
            match.message = U"Возможная орфографическая ошибка";
            matches.push_back(std::move(match));
        }
        return matches;
    }

private:
    std::vector<std::u32string> words_;
};

Window make_window(std::vector<std::u32string> flagged = FLAGGED_WORDS) {
    return tarvelin::gui::testing::make_window([flagged = std::move(flagged)] {
        return std::make_unique<SpellingAnalyzer>(
            [flagged] { return std::make_unique<FlaggingLanguageTool>(flagged); });
    });
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

QString poem_text(const char* name) {
    return QString::fromStdString(read_file(fs::path(TARVELIN_POEMS_DIR) / name));
}

std::vector<std::string> log_lines(const Window& w) {
    std::vector<std::string> lines;
    std::istringstream in(read_file(w.paths().feedback_log));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void set_editor_text(const QWidget* app, const QString& text) {
    QTextCursor cursor(editor(app)->document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    editor(app)->document()->setModified(false);
}

// What each window shows after its last check, as the analysis gives it.
std::map<const QWidget*, AnalysisResult>& shown_results() {
    static std::map<const QWidget*, AnalysisResult> results;
    return results;
}

AnalysisResult& shown(const QWidget* app) { return shown_results().at(app); }

void analyze(const Window& w) {
    run_check(w.app);
    QVERIFY(has_result(w.app));
    shown_results()[w.app] = analysis_of(w);
}

void analyze_poem_file(const Window& w, const char* name = POEM) {
    set_editor_text(w.app, poem_text(name));
    analyze(w);
}

void show_tab(const QWidget* app, const QString& label) {
    for (int i = 0; i < child<QTabWidget>(app, "report_tabs")->count(); ++i)
        if (child<QTabWidget>(app, "report_tabs")->tabText(i) == label) child<QTabWidget>(app, "report_tabs")->setCurrentIndex(i);
    QCOMPARE(child<QTabWidget>(app, "report_tabs")->tabText(child<QTabWidget>(app, "report_tabs")->currentIndex()), label);
}

void pick_filter(const QWidget* app, const QString& label) {
    const int index = child<QComboBox>(app, "issue_filter_box")->findText(label);
    QVERIFY(index >= 0);
    child<QComboBox>(app, "issue_filter_box")->setCurrentIndex(index);
    Q_EMIT child<QComboBox>(app, "issue_filter_box")->activated(index);
}

const Remark& first_of(const QWidget* app, std::u32string_view category, int line = 0) {
    for (const Remark& remark : shown(app).remarks)
        if (key(remark.category) == category && (line == 0 || remark.line_number == line)) return remark;
    qFatal("no remark of that category");
}

// The row with that key, -1 for none.
int find_row(const QTreeView* tree, const QString& key) { return table_row_with_key(tree, key); }

// Whether the panel shows the remark as the one its buttons act on.
bool shows_remark(const QWidget* app, const Remark& remark) {
    return child<TextView>(app, "issue_details")->toPlainText().startsWith(to_qstring(issue_details_text(remark))) &&
           child<QPushButton>(app, "accept_problem_button")->isEnabled();
}

// Selects a remark's row as the user would and lets the selection arrive.
void select_remark(const QWidget* app, const Remark& remark) {
    auto* table = child<QTreeView>(app, "remark_table");
    const int row = find_row(table, to_qstring(remark.id));
    QVERIFY(row >= 0);
    select_table_row(table, row);
    QTRY_VERIFY(shows_remark(app, remark));
}

// The texts of the remark's row in the issues table; none without a row.
QStringList row_texts(const QWidget* app, const QString& remark_id) {
    const auto* table = child<QTreeView>(app, "remark_table");
    const int row = find_row(table, remark_id);
    return row < 0 ? QStringList() : table_row_texts(table, row);
}

QStringList builder_texts(const Remark& remark) {
    QStringList texts;
    for (const std::u32string& cell : cells(issue_table_row(remark))) texts << to_qstring(cell);
    return texts;
}

// Remark tags that cover at least one character now.
std::set<QString> marked_tags(const QWidget* app) {
    std::set<QString> tags;
    const HighlightLayer& layer = editor(app)->highlight_layer();
    for (const QString& tag : layer.tag_names())
        if (tag != QString::fromLatin1(SELECTED_ISSUE_TAG) && !layer.tag_ranges(tag).empty()) tags.insert(tag);
    return tags;
}

std::set<QString> expected_tags(const QWidget* app, const std::set<Category>& categories) {
    std::set<QString> tags;
    for (const Remark& remark : shown(app).remarks)
        if (categories.count(remark.category) && remark.decision != Decision::ignored)
            tags.insert(to_qstring(tag_for_remark(remark)));
    return tags;
}

DocumentRange range_of(const QWidget* app, const Remark& remark) {
    const EditorText text = editor_text_of(app);
    return {text.document_position(remark.start), text.document_position(remark.end)};
}

bool tag_covers(const QWidget* app, const QString& tag, DocumentRange range) {
    for (const auto& [from, to] : editor(app)->highlight_layer().tag_ranges(tag))
        if (from < range.second && range.first < to) return true;
    return false;
}

QPoint point_of(const QWidget* app, const TextPosition& position) {
    QTextCursor cursor(editor(app)->document());
    cursor.setPosition(editor_text_of(app).document_position(position));
    return editor(app)->cursorRect(cursor).center();
}

std::vector<QPushButton*> decision_buttons(const QWidget* app) {
    return {child<QPushButton>(app, "accept_problem_button"), child<QPushButton>(app, "authorial_button"), child<QPushButton>(app, "ignore_button"), child<QPushButton>(app, "check_later_button")};
}

// The remark as the window holds it after a decision.
Remark decided(Remark remark, std::u32string_view decision) {
    remark.decision = decision_from_key(decision).value();
    return remark;
}

bool all_enabled(const std::vector<QPushButton*>& buttons, bool enabled) {
    return std::all_of(buttons.begin(), buttons.end(), [&](QPushButton* b) { return b->isEnabled() == enabled; });
}

std::set<Category> as_set(const QStringList& keys) {
    std::set<Category> set;
    for (const QString& k : keys) set.insert(category_from_key(to_u32(k)).value());
    return set;
}

}  // namespace

class IssuesTabTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The tab and its table
    void tab_is_built_with_its_widgets();
    void columns_keep_widths_and_only_two_stretch();
    void rows_follow_the_builders_and_lead_back_to_their_remarks();
    void without_result_or_remarks_the_panel_says_so();
    void filter_lists_and_marks_its_categories_data();
    void filter_lists_and_marks_its_categories();
    void filter_choice_stays_across_analyses();

    // Tabs and clicks
    void tab_change_marks_its_categories_data();
    void tab_change_marks_its_categories();
    void click_selects_first_active_remark_after_the_click();
    void click_lists_the_active_remarks_of_the_line_data();
    void click_lists_the_active_remarks_of_the_line();
    void click_before_any_analysis_only_places_the_cursor();
    void topmost_of_several_selected_rows_counts();
    void technical_table_selection_reaches_the_issues_table();

    // Decisions
    void decision_is_logged_then_shown();
    void ignored_remark_loses_its_mark_for_good();
    void unwritable_log_changes_nothing();
    void commands_without_a_fitting_remark_explain_why_data();
    void commands_without_a_fitting_remark_explain_why();
    void dictionary_button_follows_its_rule_data();
    void dictionary_button_follows_its_rule();
    void dictionary_adds_the_word_then_logs_once();
    void failed_dictionary_write_records_nothing();
    void poem_title_is_the_first_non_blank_line_data();
    void poem_title_is_the_first_non_blank_line();
};

// ------------------------------------------------------------ the tab

void IssuesTabTest::tab_is_built_with_its_widgets() {
    Window w = make_window();
    auto* box = child<QComboBox>(w, "issue_filter_box");
    QVERIFY(!box->isEditable());
    QStringList labels;
    for (int i = 0; i < box->count(); ++i) labels << box->itemText(i);
    QCOMPARE(labels, QStringList({QStringLiteral("Все"), QStringLiteral("Ритмика"), QStringLiteral("Техника"),
                                  QStringLiteral("Стиль"), QStringLiteral("Орфография"),
                                  QStringLiteral("Повторы")}));
    QCOMPARE(box->currentText(), QStringLiteral("Все"));
    QCOMPARE(child<IssuesPanel>(w, "issues_tab")->filter(), QStringLiteral("Все"));
    QCOMPARE(box->minimumContentsLength(), 14);

    auto* tree = child<QTreeView>(w, "remark_table");
    QCOMPARE(tree, child<QTreeView>(w.app, "remark_table"));
    QVERIFY(!tree->rootIsDecorated());
    QCOMPARE(tree->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(tree->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(table_row_count(tree), 0);

    // Buttons in their places: row 1 "Принять", "Авторский приём",
    // "Игнорировать"; row 2 "Позже", "В словарь", nothing.
    struct Place {
        const char* name;
        const char* text;
        int row;
        int column;
    };
    const Place places[] = {{"accept_problem_button", "Принять", 0, 0},
                            {"authorial_button", "Авторский приём", 0, 1},
                            {"ignore_button", "Игнорировать", 0, 2},
                            {"check_later_button", "Позже", 1, 0},
                            {"issue_dictionary_button", "В словарь", 1, 1}};
    auto* grid = qobject_cast<QGridLayout*>(child<QPushButton>(w.app, "accept_problem_button")->parentWidget()->layout());
    QVERIFY(grid);
    QVERIFY(!grid->itemAtPosition(1, 2));
    w.root->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.root.get()));
    child<QTabWidget>(w.app, "report_tabs")->setCurrentWidget(child<IssuesPanel>(w.app, "issues_tab"));
    for (const Place& place : places) {
        auto* button = child<QPushButton>(w, place.name);
        QCOMPARE(button->text(), QString::fromUtf8(place.text));
        QCOMPARE(grid->itemAtPosition(place.row, place.column)->widget(), button);
        QVERIFY(!button->isEnabled());
        // Three columns of equal width, each button filling its cell.
        QCOMPARE(button->width(), child<QPushButton>(w.app, "accept_problem_button")->width());
    }
    QCOMPARE(child<TextView>(w.app, "issue_details")->toPlainText(), NO_RESULT_TEXT);
    QVERIFY(child<TextView>(w.app, "issue_details")->isReadOnly());
    // Eighteen text lines high at the window's size, a remark's whole text
    // with a decision's confirmation: the viewport holds exactly those lines
    // and the document's own margins.
    const QFontMetrics metrics(child<TextView>(w.app, "issue_details")->document()->defaultFont());
    const int whole_text =
        18 * metrics.lineSpacing() + 2 * static_cast<int>(child<TextView>(w.app, "issue_details")->document()->documentMargin());
    QVERIFY2(std::abs(child<TextView>(w.app, "issue_details")->viewport()->height() - whole_text) <= 1,
             qPrintable(QStringLiteral("viewport %1 px for %2 px of text")
                            .arg(child<TextView>(w.app, "issue_details")->viewport()->height())
                            .arg(whole_text)));
    // The details panel keeps its height when the window grows; the table takes it.
    const int details_height = child<TextView>(w.app, "issue_details")->height();
    const int table_height = tree->height();
    w.root->resize(w.root->width(), w.root->height() + 200);
    QTRY_COMPARE(tree->height(), table_height + 200);
    QCOMPARE(child<TextView>(w.app, "issue_details")->height(), details_height);
}

void IssuesTabTest::columns_keep_widths_and_only_two_stretch() {
    Window w = make_window();
    auto* table = qobject_cast<ReportTable*>(child<QTreeView>(w.app, "remark_table"));
    QVERIFY(table);
    const QStringList titles{QStringLiteral("Строка"),    QStringLiteral("Тип"),      QStringLiteral("Сила"),
                             QStringLiteral("Замечание"), QStringLiteral("Фрагмент"), QStringLiteral("Статус")};
    const int widths[] = {60, 90, 80, 190, 240, 130};
    QCOMPARE(table->model()->columnCount(), 6);
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(table->model()->headerData(i, Qt::Horizontal).toString(), titles[i]);
        QCOMPARE(table->designed_width(i), widths[i]);
    }

    // A wide window: only "Замечание" and "Фрагмент" take the extra width.
    w.root->show();
    child<QTabWidget>(w.app, "report_tabs")->setCurrentWidget(child<IssuesPanel>(w.app, "issues_tab"));
    QVERIFY(QTest::qWaitForWindowExposed(w.root.get()));
    w.root->resize(3000, w.root->height());
    QTRY_VERIFY(table->viewport()->width() > 1000);
    QHeaderView* header = table->header();
    // The fixed ones as designed, or as wide as their title or widest entry needs.
    for (int i : {0, 1, 2, 5}) QCOMPARE(header->sectionSize(i), std::max(widths[i], table->floor_width(i)));
    QVERIFY(header->sectionSize(3) > 190);
    QVERIFY(header->sectionSize(4) > 240);
    int total = 0;
    for (int i = 0; i < 6; ++i) total += header->sectionSize(i);
    QCOMPARE(total, table->viewport()->width());
}

void IssuesTabTest::rows_follow_the_builders_and_lead_back_to_their_remarks() {
    Window w = make_window();
    analyze_poem_file(w);
    const std::vector<Remark>& shown_remarks = shown(w.app).remarks;
    QVERIFY(shown_remarks.size() > 10);
    std::set<std::u32string_view> categories;
    for (const Remark& remark : shown_remarks) categories.insert(key(remark.category));
    QCOMPARE(categories, (std::set<std::u32string_view>{U"rhythm", U"technical", U"spelling", U"repetition",
                                                   U"editorial"}));

    QTreeView* tree = child<QTreeView>(w.app, "remark_table");
    QCOMPARE(table_row_count(tree), static_cast<int>(shown_remarks.size()));
    std::set<QString> keys;
    for (int i = 0; i < table_row_count(tree); ++i) {
        const Remark& remark = shown_remarks[static_cast<std::size_t>(i)];
        QCOMPARE(row_key(tree, i), to_qstring(remark.id));
        QCOMPARE(table_row_texts(tree, i), builder_texts(remark));
        keys.insert(row_key(tree, i));
    }
    QCOMPARE(keys.size(), shown_remarks.size());
    QCOMPARE(child<TextView>(w.app, "issue_details")->toPlainText(), CHOOSE_REMARK_HINT);
    QVERIFY(all_enabled(decision_buttons(w.app), false));
    QVERIFY(!child<QPushButton>(w.app, "issue_dictionary_button")->isEnabled());
}

void IssuesTabTest::without_result_or_remarks_the_panel_says_so() {
    // A poem without a single remark.
    Window w = make_window({});
    analyze_poem_file(w, "213.txt");
    QVERIFY(shown(w.app).remarks.empty());
    QCOMPARE(table_row_count(child<QTreeView>(w.app, "remark_table")), 0);
    QCOMPARE(child<TextView>(w.app, "issue_details")->toPlainText(), QStringLiteral("Замечаний нет."));

    // A new result while a remark of the replaced one is selected: that
    // remark is gone with its result, also when the new one has its twin.
    analyze_poem_file(w);
    select_remark(w.app, shown(w.app).remarks.front());
    child<QPushButton>(w, "analyze_button")->click();
    QVERIFY(tarvelin::gui::testing::wait_for_check(w));
    QVERIFY(selected_row_id(w.app).isEmpty());
    QVERIFY(all_enabled(decision_buttons(w.app), false));
    QCOMPARE(child<TextView>(w.app, "issue_details")->toPlainText(), CHOOSE_REMARK_HINT);
    QCOMPARE(table_row_count(child<QTreeView>(w.app, "remark_table")), static_cast<int>(shown(w.app).remarks.size()));

    // The result discarded after a selection: table, selection and buttons go.
    select_remark(w.app, shown(w.app).remarks.front());
    QVERIFY(all_enabled(decision_buttons(w.app), true));
    QTextCursor(editor(w.app)->document()).insertText(QStringLiteral("Ах, "));
    QTRY_COMPARE(table_row_count(child<QTreeView>(w.app, "remark_table")), 0);
    QVERIFY(selected_row_id(w.app).isEmpty());
    QVERIFY(all_enabled(decision_buttons(w.app), false));
    QCOMPARE(child<TextView>(w.app, "issue_details")->toPlainText(), NO_RESULT_TEXT);
}

void IssuesTabTest::filter_lists_and_marks_its_categories_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("categories");
    QTest::addColumn<bool>("with_spelling");
    const QStringList all{"rhythm", "technical", "spelling", "repetition", "style", "editorial"};
    QTest::newRow("all") << "Все" << all << true;
    QTest::newRow("rhythm") << "Ритмика" << QStringList{"rhythm"} << true;
    QTest::newRow("technical") << "Техника" << QStringList{"technical", "spelling", "repetition"} << true;
    QTest::newRow("style") << "Стиль" << QStringList{"style", "editorial"} << true;
    QTest::newRow("spelling") << "Орфография" << QStringList{"spelling"} << true;
    QTest::newRow("spelling, none found") << "Орфография" << QStringList{"spelling"} << false;
    QTest::newRow("repetition") << "Повторы" << QStringList{"repetition"} << true;
}

void IssuesTabTest::filter_lists_and_marks_its_categories() {
    QFETCH(QString, label);
    QFETCH(QStringList, categories);
    QFETCH(bool, with_spelling);
    Window w = make_window(with_spelling ? FLAGGED_WORDS : std::vector<std::u32string>{});
    analyze_poem_file(w);
    show_tab(w.app, QStringLiteral("Замечания"));
    // A remark selected, then another choice first, so that the marks have to change.
    select_remark(w.app, first_of(w.app, U"rhythm"));
    pick_filter(w.app, label == QStringLiteral("Ритмика") ? QStringLiteral("Повторы") : QStringLiteral("Ритмика"));

    pick_filter(w.app, label);
    QCOMPARE(child<IssuesPanel>(w, "issues_tab")->filter(), label);
    // Refilling the table is no selection: the buttons are off until a row
    // is selected again.
    const std::set<Category> wanted = as_set(categories);
    std::vector<const Remark*> listed;
    for (const Remark& remark : shown(w.app).remarks)
        if (wanted.count(remark.category)) listed.push_back(&remark);
    QCOMPARE(table_row_count(child<QTreeView>(w.app, "remark_table")), static_cast<int>(listed.size()));
    for (std::size_t i = 0; i < listed.size(); ++i)
        QCOMPARE(row_key(child<QTreeView>(w.app, "remark_table"), static_cast<int>(i)), to_qstring(listed[i]->id));
    QVERIFY(selected_row_id(w.app).isEmpty());
    if (!with_spelling) QVERIFY(listed.empty());
    QCOMPARE(child<TextView>(w.app, "issue_details")->toPlainText(), CHOOSE_REMARK_HINT);
    QVERIFY(all_enabled(decision_buttons(w.app), false));
    QVERIFY(!child<QPushButton>(w.app, "issue_dictionary_button")->isEnabled());

    QCOMPARE(marked_tags(w.app), expected_tags(w.app, wanted));
    QVERIFY(editor(w.app)->highlight_layer().tag_ranges(QString::fromLatin1(SELECTED_ISSUE_TAG)).empty());
}

void IssuesTabTest::filter_choice_stays_across_analyses() {
    Window w = make_window();
    analyze_poem_file(w);
    pick_filter(w.app, QStringLiteral("Ритмика"));
    analyze_poem_file(w);
    QCOMPARE(child<QComboBox>(w.app, "issue_filter_box")->currentText(), QStringLiteral("Ритмика"));
    for (int i = 0; i < table_row_count(child<QTreeView>(w.app, "remark_table")); ++i)
        QCOMPARE(table_row_texts(child<QTreeView>(w.app, "remark_table"), i)[1], QStringLiteral("ритмика"));
    QVERIFY(table_row_count(child<QTreeView>(w.app, "remark_table")) > 0);
}

// ------------------------------------------------------- tabs and clicks

void IssuesTabTest::tab_change_marks_its_categories_data() {
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QStringList>("categories");
    QTest::addColumn<bool>("keeps_explanation");
    QTest::newRow("summary") << "Сводка" << QStringList{} << false;
    QTest::newRow("technical") << "Техника" << QStringList{"technical", "spelling", "repetition"} << true;
    QTest::newRow("rhythm") << "Ритмика" << QStringList{"rhythm"} << true;
    QTest::newRow("editor") << "Редактор" << QStringList{"style", "editorial"} << true;
    QTest::newRow("issues, filter Повторы") << "Замечания" << QStringList{"repetition"} << true;
    QTest::newRow("corpus") << "Корпус" << QStringList{} << false;
}

void IssuesTabTest::tab_change_marks_its_categories() {
    QFETCH(QString, tab);
    QFETCH(QStringList, categories);
    QFETCH(bool, keeps_explanation);
    Window w = make_window();
    analyze_poem_file(w);
    pick_filter(w.app, QStringLiteral("Повторы"));
    // Start from a tab with other marks.
    show_tab(w.app, tab == QStringLiteral("Ритмика") ? QStringLiteral("Техника") : QStringLiteral("Ритмика"));
    // A line of the summary chosen: the explanation panel shows its remarks.
    auto* top_lines = child<QTreeView>(w.app, "top_lines_table");
    select_table_row(top_lines, 0);
    QTRY_VERIFY(child<TextView>(w.app, "highlight_details")->toPlainText().startsWith(QStringLiteral("Строка ")));
    const QString explanation = child<TextView>(w.app, "highlight_details")->toPlainText();
    QVERIFY(!explanation.isEmpty());

    show_tab(w.app, tab);
    const std::set<Category> wanted = as_set(categories);
    QCOMPARE(marked_tags(w.app), expected_tags(w.app, wanted));
    QCOMPARE(marked_tags(w.app).empty(), wanted.empty());
    QCOMPARE(child<TextView>(w.app, "highlight_details")->toPlainText(), keeps_explanation ? explanation : QString());
}

void IssuesTabTest::click_selects_first_active_remark_after_the_click() {
    Window w = make_window();
    w.root->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.root.get()));
    analyze_poem_file(w);
    show_tab(w.app, QStringLiteral("Замечания"));
    // Line 2 carries a rhythm remark over the whole line, then a repetition.
    std::vector<Remark> line_two;
    for (const Remark& remark : shown(w.app).remarks)
        if (remark.line_number == 2) line_two.push_back(remark);
    QCOMPARE(line_two.size(), std::size_t{2});
    const Remark& first = first_of(w.app, U"rhythm", 2);
    QCOMPARE(first.id, line_two.front().id);

    // GIVEN a click in the middle of line 2
    const int clicked = editor_text_of(w.app).document_position(TextPosition::at(2, 10));
    QTest::mouseClick(editor(w.app)->viewport(), Qt::LeftButton, Qt::NoModifier, point_of(w.app, TextPosition::at(2, 10)));
    // THEN, as soon as the click has been handled: both remarks explained, the
    // first one's row selected, the editor's cursor where the user clicked,
    // and the selection not yet taken up.
    QCOMPARE(child<TextView>(w.app, "highlight_details")->toPlainText(), to_qstring(line_details_text(2, line_two)));
    QCOMPARE(row_key(child<QTreeView>(w.app, "remark_table"), topmost_selected_row(child<QTreeView>(w.app, "remark_table"))), to_qstring(first.id));
    QCOMPARE(table_selected_rows(child<QTreeView>(w.app, "remark_table")).size(), 1);
    QCOMPARE(editor(w.app)->textCursor().position(), clicked);
    QVERIFY(all_enabled(decision_buttons(w.app), false));

    // AND once the event loop runs, the selection arrives.
    QTRY_VERIFY(shows_remark(w.app, first));
    const DocumentRange range = range_of(w.app, first);
    QCOMPARE(editor(w.app)->textCursor().position(), range.first);
    QCOMPARE(editor(w.app)->highlight_layer().tag_ranges(QString::fromLatin1(SELECTED_ISSUE_TAG)),
             std::vector<DocumentRange>{range});
    QCOMPARE(child<TextView>(w.app, "highlight_details")->toPlainText(), to_qstring(line_details_text(2, {first})));
    QCOMPARE(child<TextView>(w.app, "issue_details")->toPlainText(), to_qstring(issue_details_text(first)));
    QVERIFY(all_enabled(decision_buttons(w.app), true));
    QVERIFY(!child<QPushButton>(w.app, "issue_dictionary_button")->isEnabled());
    QVERIFY(editor(w.app)->hasFocus());

    // A second click on the line whose remark is already selected is taken up
    // the same way.
    QTest::mouseClick(editor(w.app)->viewport(), Qt::LeftButton, Qt::NoModifier, point_of(w.app, TextPosition::at(2, 10)));
    QCOMPARE(editor(w.app)->textCursor().position(), clicked);
    QCOMPARE(child<TextView>(w.app, "highlight_details")->toPlainText(), to_qstring(line_details_text(2, line_two)));
    QTRY_COMPARE(editor(w.app)->textCursor().position(), range.first);
    QCOMPARE(child<TextView>(w.app, "highlight_details")->toPlainText(), to_qstring(line_details_text(2, {first})));
}

void IssuesTabTest::click_lists_the_active_remarks_of_the_line_data() {
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("line");
    QTest::addColumn<QStringList>("listed");  // categories of the listed remarks, in order
    QTest::addColumn<bool>("selects");
    QTest::newRow("rhythm tab, line with spelling only")
        << "Ритмика" << "Все" << 1 << QStringList{} << false;
    QTest::newRow("technical tab, spelling line") << "Техника" << "Все" << 1 << QStringList{"spelling"} << true;
    QTest::newRow("summary tab lists every remark")
        << "Сводка" << "Все" << 38 << QStringList{"rhythm", "spelling", "technical"} << true;
    QTest::newRow("first active remark hidden by the filter")
        << "Техника" << "Ритмика" << 2 << QStringList{"repetition"} << false;
    QTest::newRow("issues tab follows the filter") << "Замечания" << "Повторы" << 2 << QStringList{"repetition"}
                                                   << true;
}

void IssuesTabTest::click_lists_the_active_remarks_of_the_line() {
    QFETCH(QString, tab);
    QFETCH(QString, filter);
    QFETCH(int, line);
    QFETCH(QStringList, listed);
    QFETCH(bool, selects);
    Window w = make_window();
    w.root->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.root.get()));
    analyze_poem_file(w);
    pick_filter(w.app, filter);
    show_tab(w.app, tab);
    // A row of another line is selected before the click.
    const Remark* before = nullptr;
    for (const Remark& remark : shown(w.app).remarks)
        if (!before && remark.line_number != line && filter_lets_through(to_u32(filter), remark.category)) before = &remark;
    QVERIFY(before);
    select_remark(w.app, *before);

    // The categories the tab marks: the filter's on "Замечания", every one on
    // "Сводка".
    std::optional<std::vector<Category>> marked;
    if (tab == QStringLiteral("Замечания")) marked = filter_categories(to_u32(filter));
    if (tab == QStringLiteral("Ритмика")) marked = RHYTHM_CATEGORIES;
    if (tab == QStringLiteral("Техника"))
        marked = TECHNICAL_CATEGORIES;
    const std::set<Category> visible = marked ? std::set<Category>(marked->begin(), marked->end())
                                              : std::set<Category>{};
    std::vector<Remark> active;
    for (const Remark& remark : shown(w.app).remarks)
        if (remark.line_number == line && (visible.empty() || visible.count(remark.category))) active.push_back(remark);
    QStringList active_categories;
    for (const Remark& remark : active) active_categories << to_qstring(key(remark.category));
    QCOMPARE(active_categories, listed);

    QTest::mouseClick(editor(w.app)->viewport(), Qt::LeftButton, Qt::NoModifier,
                      point_of(w.app, TextPosition::at(line, 1)));
    QCOMPARE(child<TextView>(w.app, "highlight_details")->toPlainText(), to_qstring(line_details_text(line, active)));
    if (selects) {
        QTRY_VERIFY(shows_remark(w.app, active.front()));
        QCOMPARE(child<TextView>(w.app, "highlight_details")->toPlainText(), to_qstring(line_details_text(line, {active.front()})));
    } else {
        // Nothing is to arrive: the row chosen before stays, shown as before.
        QCOMPARE(row_key(child<QTreeView>(w.app, "remark_table"), topmost_selected_row(child<QTreeView>(w.app, "remark_table"))), to_qstring(before->id));
        QVERIFY(shows_remark(w.app, *before));
        QCOMPARE(child<TextView>(w.app, "highlight_details")->toPlainText(), to_qstring(line_details_text(line, active)));
    }
}

void IssuesTabTest::click_before_any_analysis_only_places_the_cursor() {
    Window w = make_window();
    w.root->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.root.get()));
    set_editor_text(w.app, poem_text(POEM));
    const QString explanation = child<TextView>(w.app, "highlight_details")->toPlainText();
    QTest::mouseClick(editor(w.app)->viewport(), Qt::LeftButton, Qt::NoModifier, point_of(w.app, TextPosition::at(2, 10)));
    QCOMPARE(editor(w.app)->textCursor().position(), editor_text_of(w.app).document_position(TextPosition::at(2, 10)));
    QCOMPARE(child<TextView>(w.app, "highlight_details")->toPlainText(), explanation);
    QVERIFY(selected_row_id(w.app).isEmpty());
}

void IssuesTabTest::topmost_of_several_selected_rows_counts() {
    Window w = make_window();
    analyze_poem_file(w);
    QTreeView* tree = child<QTreeView>(w.app, "remark_table");
    for (int row : {5, 2, 7}) add_table_row_to_selection(tree, row);
    QTRY_VERIFY(shows_remark(w.app, shown(w.app).remarks[2]));
    QCOMPARE(child<TextView>(w.app, "issue_details")->toPlainText(), to_qstring(issue_details_text(shown(w.app).remarks[2])));
}

void IssuesTabTest::technical_table_selection_reaches_the_issues_table() {
    Window w = make_window();
    analyze_poem_file(w);
    const auto technical_remarks = [&] {
        std::vector<const Remark*> out;
        for (const Remark& remark : shown(w.app).remarks)
            if (remark.category == Category::technical) out.push_back(&remark);
        return out;
    }();
    QVERIFY(technical_remarks.size() >= 2);
    const auto select_in_technical_table = [&](const Remark& remark) {
        auto* table = child<QTreeView>(w.app, "technical_table");
        select_table_row(table, find_row(table, to_qstring(remark.id)));
        // The panel reports the row through the event loop.
        QTRY_VERIFY(child<TextView>(w.app, "issue_details")->toPlainText().startsWith(to_qstring(issue_details_text(remark))));
    };

    // Listed under the filter: its row in the issues table follows, and the
    // buttons come on once that selection arrives.
    select_in_technical_table(*technical_remarks[0]);
    QTRY_COMPARE(row_key(child<QTreeView>(w.app, "remark_table"), topmost_selected_row(child<QTreeView>(w.app, "remark_table"))), to_qstring(technical_remarks[0]->id));
    QTRY_VERIFY(all_enabled(decision_buttons(w.app), true));
    QVERIFY(shows_remark(w.app, *technical_remarks[0]));

    // Hidden by the filter: the issues table keeps its row and the buttons
    // their state, and a decision applies to the remark chosen last.
    pick_filter(w.app, QStringLiteral("Ритмика"));
    const Remark& rhythm = first_of(w.app, U"rhythm");
    select_remark(w.app, rhythm);
    select_in_technical_table(*technical_remarks[1]);
    QVERIFY(shows_remark(w.app, *technical_remarks[1]));
    QCOMPARE(row_key(child<QTreeView>(w.app, "remark_table"), topmost_selected_row(child<QTreeView>(w.app, "remark_table"))), to_qstring(rhythm.id));
    QVERIFY(all_enabled(decision_buttons(w.app), true));
    child<QPushButton>(w.app, "check_later_button")->click();
    const auto record = nlohmann::ordered_json::parse(log_lines(w).back());
    QCOMPARE(record["category"].get<std::string>(), std::string("technical"));
    QCOMPARE(record["decision"].get<std::string>(), std::string("check_later"));
    QCOMPARE(from_utf8(record["fragment"].get<std::string>()), technical_remarks[1]->fragment);
    QCOMPARE(record["line_number"].get<int>(), technical_remarks[1]->line_number);
    QCOMPARE(row_texts(w.app, to_qstring(rhythm.id)).value(5),
             QStringLiteral("не решено"));
}

// ------------------------------------------------------------ decisions

void IssuesTabTest::decision_is_logged_then_shown() {
    Window w = make_window();
    analyze_poem_file(w);
    show_tab(w.app, QStringLiteral("Замечания"));
    const Remark& remark = first_of(w.app, U"technical");
    select_remark(w.app, remark);
    const std::size_t lines_before = log_lines(w).size();
    const int row = find_row(child<QTreeView>(w.app, "remark_table"), to_qstring(remark.id));

    child<QPushButton>(w.app, "accept_problem_button")->click();
    std::vector<std::string> lines = log_lines(w);
    QCOMPARE(lines.size(), lines_before + 1);
    const auto record = nlohmann::ordered_json::parse(lines.back());
    QCOMPARE(QString::fromStdString(record["decision"].get<std::string>()), QStringLiteral("accepted_problem"));
    QCOMPARE(QString::fromStdString(record["category"].get<std::string>()), QStringLiteral("technical"));
    QCOMPARE(record["line_number"].get<int>(), remark.line_number);
    QCOMPARE(from_utf8(record["fragment"].get<std::string>()), remark.fragment);
    QCOMPARE(from_utf8(record["message"].get<std::string>()), remark.message);
    QCOMPARE(from_utf8(record["poem_title"].get<std::string>()), std::u32string(U"Повсюду листья желтые, вода"));
    QVERIFY(record["poem_id"].is_null());
    QCOMPARE(record["note"].get<std::string>(), std::string());

    const Remark accepted = decided(remark, U"accepted_problem");
    QCOMPARE(table_row_texts(child<QTreeView>(w.app, "remark_table"), row)[5], QStringLiteral("принято как проблема"));
    QCOMPARE(table_row_texts(child<QTreeView>(w.app, "remark_table"), row), builder_texts(accepted));
    QCOMPARE(child<TextView>(w.app, "issue_details")->toPlainText(),
             to_qstring(issue_details_text(accepted, U"Решение сохранено: принято как проблема.")));
    QCOMPARE(child<TextView>(w.app, "highlight_details")->toPlainText(), to_qstring(line_details_text(accepted.line_number, {accepted})));
    QCOMPARE(status_of(w.app), QStringLiteral("Решение сохранено"));
    QCOMPARE(selected_row_id(w.app), to_qstring(remark.id));
    QVERIFY(all_enabled(decision_buttons(w.app), true));

    // A second decision: its own record, and the table shows the latest.
    child<QPushButton>(w.app, "check_later_button")->click();
    lines = log_lines(w);
    QCOMPARE(lines.size(), lines_before + 2);
    QCOMPARE(nlohmann::ordered_json::parse(lines.back())["decision"].get<std::string>(), std::string("check_later"));
    QCOMPARE(table_row_texts(child<QTreeView>(w.app, "remark_table"), row)[5], QStringLiteral("проверить позже"));
    QCOMPARE(child<TextView>(w.app, "issue_details")->toPlainText(),
             to_qstring(issue_details_text(decided(remark, U"check_later"), U"Решение сохранено: проверить позже.")));
    // The mark stays for any decision but "ignored".
    QVERIFY(tag_covers(w.app, to_qstring(tag_for_remark(remark)), range_of(w.app, remark)));
}

void IssuesTabTest::ignored_remark_loses_its_mark_for_good() {
    Window w = make_window();
    w.root->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.root.get()));
    analyze_poem_file(w);
    show_tab(w.app, QStringLiteral("Замечания"));
    const Remark& remark = first_of(w.app, U"technical");
    const QString tag = to_qstring(tag_for_remark(remark));
    const DocumentRange range = range_of(w.app, remark);
    const std::size_t tag_ranges = editor(w.app)->highlight_layer().tag_ranges(tag).size();
    QVERIFY(tag_ranges > 1);
    select_remark(w.app, remark);
    QVERIFY(tag_covers(w.app, tag, range));

    child<QPushButton>(w.app, "ignore_button")->click();
    QVERIFY(!tag_covers(w.app, tag, range));
    QCOMPARE(editor(w.app)->highlight_layer().tag_ranges(tag).size(), tag_ranges - 1);
    QCOMPARE(editor(w.app)->highlight_layer().tag_ranges(QString::fromLatin1(SELECTED_ISSUE_TAG)),
             std::vector<DocumentRange>{range});
    QCOMPARE(row_texts(w.app, to_qstring(remark.id)).value(5), QStringLiteral("игнорируется"));
    QVERIFY(child<TextView>(w.app, "issue_details")->toPlainText().endsWith(QStringLiteral("Решение сохранено: игнорируется.")));

    for (const QString& tab : {QStringLiteral("Техника"), QStringLiteral("Сводка"), QStringLiteral("Замечания")}) {
        show_tab(w.app, tab);
        QVERIFY2(!tag_covers(w.app, tag, range), qPrintable(tab));
    }
    pick_filter(w.app, QStringLiteral("Техника"));
    QVERIFY(!tag_covers(w.app, tag, range));
    QVERIFY(find_row(child<QTreeView>(w.app, "remark_table"), to_qstring(remark.id)) >= 0);

    // A click on its line still lists it.
    QTest::mouseClick(editor(w.app)->viewport(), Qt::LeftButton, Qt::NoModifier, point_of(w.app, remark.start));
    QVERIFY(child<TextView>(w.app, "highlight_details")->toPlainText().contains(to_qstring(remark.title)));
}

void IssuesTabTest::unwritable_log_changes_nothing() {
    Window w = make_window();
    analyze_poem_file(w);
    show_tab(w.app, QStringLiteral("Замечания"));
    const Remark& remark = first_of(w.app, U"technical");
    select_remark(w.app, remark);
    const QStringList row = row_texts(w.app, to_qstring(remark.id));
    const QString details = child<TextView>(w.app, "issue_details")->toPlainText();
    const QString explanation = child<TextView>(w.app, "highlight_details")->toPlainText();
    const QString tag = to_qstring(tag_for_remark(remark));
    const auto marks = editor(w.app)->highlight_layer().tag_ranges(tag);
    set_shown_status(w.app, QStringLiteral("Анализ выполнен"));

    // The data folder turns into a plain file: not even root can write the
    // log below it.
    const fs::path data_dir = w.paths().data_dir;
    fs::remove_all(data_dir);
    std::ofstream(data_dir) << "not a folder";

    for (QPushButton* button : {child<QPushButton>(w.app, "accept_problem_button"), child<QPushButton>(w.app, "ignore_button")}) {
        w.boxes->shown.clear();
        button->click();
        QCOMPARE(w.boxes->shown.size(), std::size_t{1});
        QCOMPARE(w.boxes->shown[0].kind, QStringLiteral("warning"));
        QCOMPARE(w.boxes->shown[0].title, QStringLiteral("Не удалось сохранить решение"));
        QVERIFY2(w.boxes->shown[0].text.startsWith(QStringLiteral("Запись в feedback.jsonl не выполнена.\n\n")),
                 qPrintable(w.boxes->shown[0].text));
        QVERIFY(w.boxes->shown[0].text.size() > 40);  // the system's reason follows
        QCOMPARE(row_texts(w.app, to_qstring(remark.id)), row);
        QCOMPARE(child<TextView>(w.app, "issue_details")->toPlainText(), details);
        QCOMPARE(child<TextView>(w.app, "highlight_details")->toPlainText(), explanation);
        QCOMPARE(editor(w.app)->highlight_layer().tag_ranges(tag), marks);
        QCOMPARE(status_of(w.app), QStringLiteral("Анализ выполнен"));
    }
    QCOMPARE(selected_row_id(w.app), to_qstring(remark.id));
}

void IssuesTabTest::commands_without_a_fitting_remark_explain_why_data() {
    QTest::addColumn<QString>("selected");  // category of the remark asked about, or "" for none
    QTest::addColumn<QString>("fragment");  // its fragment, "" for any
    QTest::addColumn<bool>("dictionary");  // the dictionary command, else a decision
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("decision without remark") << "" << "" << false << "Нет замечания" << "Сначала выберите замечание.";
    QTest::newRow("dictionary without remark") << "" << "" << true << "Нет замечания" << "Сначала выберите замечание.";
    QTest::newRow("dictionary, not spelling")
        << "technical" << "" << true << "Не орфография"
        << "Добавление в словарь доступно только для орфографических замечаний.";
    QTest::newRow("dictionary, no Russian word")
        << "spelling" << "Herr" << true << "Нет слова" << "Не удалось выделить слово для словаря.";
}

void IssuesTabTest::commands_without_a_fitting_remark_explain_why() {
    QFETCH(QString, selected);
    QFETCH(QString, fragment);
    QFETCH(bool, dictionary);
    QFETCH(QString, title);
    QFETCH(QString, text);
    Window w = make_window();
    analyze_poem_file(w);
    // Asked for through the panel, as a button would, for a remark that does
    // not fit the command or for none.
    QString remark_id;
    if (!selected.isEmpty()) {
        for (const Remark& remark : shown(w.app).remarks)
            if (key(remark.category) == to_u32(selected) && (fragment.isEmpty() || remark.fragment == to_u32(fragment))) {
                remark_id = to_qstring(remark.id);
                break;
            }
        QVERIFY(!remark_id.isEmpty());
    }
    const std::size_t lines_before = log_lines(w).size();
    auto* panel = child<IssuesPanel>(w, "issues_tab");
    if (dictionary)
        Q_EMIT panel->addToDictionaryRequested(remark_id);
    else
        Q_EMIT panel->decisionRequested(remark_id, Decision::accepted_problem);
    QCOMPARE(w.boxes->shown.size(), std::size_t{1});
    QCOMPARE(w.boxes->shown[0].kind, QStringLiteral("information"));
    QCOMPARE(w.boxes->shown[0].title, title);
    QCOMPARE(w.boxes->shown[0].text, text);
    QCOMPARE(log_lines(w).size(), lines_before);
    QVERIFY(word_list(w).empty());
    QCOMPARE(status_of(w.app), QStringLiteral("Анализ выполнен"));
    auto* table = child<QTreeView>(w.app, "remark_table");
    for (int i = 0; i < table_row_count(table); ++i)
        QCOMPARE(table_row_texts(table, i)[5], QStringLiteral("не решено"));
}

void IssuesTabTest::dictionary_button_follows_its_rule_data() {
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("spelling, Russian word") << "spelling" << "Ёлка" << true;
    QTest::newRow("spelling, word after Latin") << "spelling" << "Herr ёлка" << true;
    QTest::newRow("spelling, Latin only") << "spelling" << "Herr" << false;
    QTest::newRow("spelling, digits") << "spelling" << "123" << false;
    QTest::newRow("technical with a word") << "technical" << "Ёлка" << false;
}

void IssuesTabTest::dictionary_button_follows_its_rule() {
    QFETCH(QString, category);
    QFETCH(QString, fragment);
    QFETCH(bool, enabled);
    IssuesPanel panel;
    Remark remark;
    remark.id = U"0123456789abcdef";
    remark.category = category_from_key(to_u32(category)).value();
    remark.severity = Severity::medium;
    remark.line_number = 1;
    remark.start = TextPosition::at(1, 0);
    remark.end = TextPosition::at(1, 4);
    remark.title = U"Возможная ошибка";
    remark.fragment = to_u32(fragment);
    AnalysisResult result;
    result.remarks = {remark};
    panel.show_remarks(std::make_shared<const AnalysisResult>(result));
    auto* dictionary_button = child<QPushButton>(&panel, "issue_dictionary_button");
    QVERIFY(all_enabled(decision_buttons(&panel), false));
    QVERIFY(!dictionary_button->isEnabled());

    // The window shows the remark the author chose, then turns the buttons on.
    panel.show_remark(remark);
    panel.set_buttons_enabled(true);
    QVERIFY(all_enabled(decision_buttons(&panel), true));
    QCOMPARE(dictionary_button->isEnabled(), enabled);
    panel.set_buttons_enabled(false);
    QVERIFY(!dictionary_button->isEnabled());
    QVERIFY(all_enabled(decision_buttons(&panel), false));
}

void IssuesTabTest::dictionary_adds_the_word_then_logs_once() {
    Window w = make_window();
    analyze_poem_file(w);
    show_tab(w.app, QStringLiteral("Замечания"));
    const Remark& remark = first_of(w.app, U"spelling", 1);
    QCOMPARE(remark.fragment, std::u32string(U"листья"));
    select_remark(w.app, remark);
    QVERIFY(child<QPushButton>(w.app, "issue_dictionary_button")->isEnabled());
    const std::size_t lines_before = log_lines(w).size();

    child<QPushButton>(w.app, "issue_dictionary_button")->click();
    QVERIFY(w.boxes->shown.empty());
    QCOMPARE(word_list(w), WordSet{U"листья"});
    QCOMPARE(log_lines(w).size(), lines_before + 1);
    QCOMPARE(nlohmann::ordered_json::parse(log_lines(w).back())["decision"].get<std::string>(),
             std::string("added_to_dictionary"));
    QCOMPARE(row_texts(w.app, to_qstring(remark.id)).value(5), QStringLiteral("добавлено в словарь"));
    QCOMPARE(child<TextView>(w.app, "issue_details")->toPlainText(),
             to_qstring(issue_details_text(decided(remark, U"added_to_dictionary"), U"Добавлено в словарь: листья.")));
    QCOMPARE(status_of(w.app), QStringLiteral("Решение сохранено"));
    // No new analysis: the remark stays listed and marked.
    QVERIFY(find_row(child<QTreeView>(w.app, "remark_table"), to_qstring(remark.id)) >= 0);
    QVERIFY(tag_covers(w.app, to_qstring(tag_for_remark(remark)), range_of(w.app, remark)));

    // The same word again: nothing is written and no decision recorded.
    set_shown_status(w.app, QStringLiteral("Анализ выполнен"));
    child<QPushButton>(w.app, "issue_dictionary_button")->click();
    QCOMPARE(w.boxes->shown.size(), std::size_t{1});
    QCOMPARE(w.boxes->shown[0].kind, QStringLiteral("information"));
    QCOMPARE(w.boxes->shown[0].title, QStringLiteral("Словарь без изменений"));
    QCOMPARE(w.boxes->shown[0].text, QStringLiteral("Слово «листья» уже есть в локальном словаре."));
    QCOMPARE(log_lines(w).size(), lines_before + 1);
    QCOMPARE(status_of(w.app), QStringLiteral("Анализ выполнен"));

    // The next analysis passes over the word.
    analyze(w);
    for (const Remark& remark : shown(w.app).remarks)
        QVERIFY(remark.category != Category::spelling || remark.fragment != U"листья");
    QVERIFY(std::any_of(shown(w.app).remarks.begin(), shown(w.app).remarks.end(),
                        [](const Remark& remark) { return remark.category == Category::spelling; }));
}

void IssuesTabTest::failed_dictionary_write_records_nothing() {
    Window w = make_window();
    analyze_poem_file(w);
    const Remark& remark = first_of(w.app, U"spelling", 1);
    select_remark(w.app, remark);
    const QString details = child<TextView>(w.app, "issue_details")->toPlainText();
    const std::size_t lines_before = log_lines(w).size();
    set_shown_status(w.app, QStringLiteral("Анализ выполнен"));

    // The word list lies below a plain file; the log stays writable.
    const fs::path blocker = w.paths().data_dir / "blocker";
    std::ofstream(blocker) << "not a folder";
    fs::remove(w.paths().user_dictionary);
    fs::create_directories(w.paths().user_dictionary);

    child<QPushButton>(w.app, "issue_dictionary_button")->click();
    QCOMPARE(w.boxes->shown.size(), std::size_t{1});
    QCOMPARE(w.boxes->shown[0].kind, QStringLiteral("warning"));
    QCOMPARE(w.boxes->shown[0].title, QStringLiteral("Не удалось обновить словарь"));
    QVERIFY2(w.boxes->shown[0].text.startsWith(QStringLiteral("Запись в user_dictionary.json не выполнена.\n\n")),
             qPrintable(w.boxes->shown[0].text));
    QVERIFY(w.boxes->shown[0].text.size() > 45);
    QCOMPARE(log_lines(w).size(), lines_before);
    QCOMPARE(row_texts(w.app, to_qstring(remark.id)).value(5), QStringLiteral("не решено"));
    QCOMPARE(child<TextView>(w.app, "issue_details")->toPlainText(), details);
    QCOMPARE(status_of(w.app), QStringLiteral("Анализ выполнен"));
}

void IssuesTabTest::poem_title_is_the_first_non_blank_line_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::newRow("first line") << "Буря мглою\nнебо кроет" << "Буря мглою";
    QTest::newRow("blank lines and blanks around") << "\n \t\n   Буря мглою  \nнебо" << "Буря мглою";
    QTest::newRow("cut to 80 characters") << QString(85, QChar(0x0436)) << QString(80, QChar(0x0436));
    QTest::newRow("nothing but blanks") << " \n\t\n " << "Без названия";
    QTest::newRow("empty") << "" << "Без названия";
}

void IssuesTabTest::poem_title_is_the_first_non_blank_line() {
    QFETCH(QString, text);
    QFETCH(QString, title);
    Window w = make_window();
    set_editor_text(w.app, text);
    // The decision log names the poem by the editor's text as the window reads it.
    QCOMPARE(to_qstring(poem_title(editor_text_of(w.app).text)), title);
}

TARVELIN_GUI_TEST_MAIN(IssuesTabTest)
#include "issues_tab_test.moc"
