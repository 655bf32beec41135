// "Проверить текст" and the tabs "Сводка", "Техника", "Ритмика" and "Редактор":
// what an analysis puts into every tab (compared with the report builders),
// the selections in the summary and technical tables, and the dictionary
// field, against a data folder in a temporary home and a scripted spelling
// back-end.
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
#include "gui/editor_tags.h"
#include "gui/main_window.h"
#include "gui/map_view.h"
#include "gui/qt_text.h"
#include "gui/report_table.h"
#include "gui/text_shortcuts.h"
#include "gui/text_views.h"
#include "gui_test_support.h"
#include "report/explanations.h"
#include "report/maps.h"
#include "report/summary_view.h"
#include "storage/paths.h"
#include "storage/user_dictionary.h"
#include "text/case_mapping.h"
#include "text/utf8.h"
#include "window_fixture.h"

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
    std::atomic<int> checks = 0;
};

class ScriptedChecker : public FallbackChecker {
public:
    explicit ScriptedChecker(std::shared_ptr<SpellingScript> script) : script_(std::move(script)) {}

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
    std::vector<std::u32string> candidates(const std::u32string& word) override { return {word + U"а"}; }

private:
    std::shared_ptr<SpellingScript> script_;
};

std::unique_ptr<SpellingAnalyzer> scripted_analyzer(const std::shared_ptr<SpellingScript>& script) {
    return std::make_unique<SpellingAnalyzer>(LanguageToolFactory{},
                                              [script] { return std::make_unique<ScriptedChecker>(script); });
}

struct Window : tarvelin::gui::testing::Window {
    std::shared_ptr<SpellingScript> script;
};

// The poem used throughout: the scripted back-end flags two of its words.
const std::set<std::u32string> FLAGGED_WORDS{U"марилэ", U"шварцвальдский"};

Window make_window(std::set<std::u32string> flagged = FLAGGED_WORDS) {
    Window window;
    window.script = std::make_shared<SpellingScript>();
    window.script->flagged = std::move(flagged);
    static_cast<tarvelin::gui::testing::Window&>(window) =
        tarvelin::gui::testing::make_window([script = window.script] { return scripted_analyzer(script); });
    return window;
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

QString poem(const char* name) {
    return to_qstring(from_utf8(read_file(fs::path(TARVELIN_POEMS_DIR) / name)));
}

void set_editor_text(const QWidget* app, const QString& text) {
    QTextCursor cursor(editor(app)->document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    editor(app)->document()->setModified(false);
}

// The result as the engine gives it for the text with the word list.
AnalysisResult expected_result(const Window& w, const QString& text, const WordSet& words = {}) {
    const std::unique_ptr<SpellingAnalyzer> analyzer = scripted_analyzer(w.script);
    return analyze_poem(to_u32(text), *analyzer, words);
}

// The issues table as shown (filter "Все"): every remark's id and cells.
QStringList shown_state(const QWidget* app) {
    QStringList parts;
    const auto* table = child<QTreeView>(app, "remark_table");
    for (int i = 0; i < table_row_count(table); ++i) {
        QStringList cells{row_key(table, i)};
        for (int c = 0; c < table->model()->columnCount(); ++c) cells << table_row_texts(table, i)[c];
        parts << cells.join(QLatin1Char('|'));
    }
    return parts;
}

// The same for a result, as the issues table would list it.
QStringList state_of(const AnalysisResult& result) {
    QStringList parts;
    for (const Remark& remark : result.remarks) {
        QStringList row{to_qstring(remark.id)};
        for (const std::u32string& cell : cells(issue_table_row(remark))) row << to_qstring(cell);
        parts << row.join(QLatin1Char('|'));
    }
    return parts;
}

void show_issues_tab(const QWidget* app) {
    child<QTabWidget>(app, "report_tabs")->setCurrentWidget(child<IssuesPanel>(app, "issues_tab"));
}

QStringList qstrings(const std::vector<std::u32string>& texts) {
    QStringList list;
    for (const std::u32string& text : texts) list << to_qstring(text);
    return list;
}

QList<QStringList> table_rows(const QTreeView* tree) {
    QList<QStringList> rows;
    for (int i = 0; i < table_row_count(tree); ++i) {
        QStringList row;
        for (int c = 0; c < tree->model()->columnCount(); ++c) row << table_row_texts(tree, i)[c];
        rows << row;
    }
    return rows;
}

QStringList table_keys(const QTreeView* tree) {
    QStringList keys;
    for (int i = 0; i < table_row_count(tree); ++i) keys << row_key(tree, i);
    return keys;
}

// The row with that key, -1 for none.
int row_with_key(const QTreeView* tree, const QString& key) { return table_row_with_key(tree, key); }

std::vector<DocumentRange> tag_ranges(const QWidget* app, const char* tag) {
    return editor(app)->highlight_layer().tag_ranges(QString::fromLatin1(tag));
}

// The document positions covered by the remarks' ranges, merged as the tag
// layer merges them.
std::vector<DocumentRange> covered(const QWidget* app, const std::vector<Remark>& remarks) {
    const EditorText text = editor_text_of(app);
    std::set<int> positions;
    for (const Remark& remark : remarks) {
        const std::optional<int> from = text.document_position(remark.start);
        const std::optional<int> to = text.document_position(remark.end);
        if (from && to)
            for (int p = *from; p < *to; ++p) positions.insert(p);
    }
    std::vector<DocumentRange> ranges;
    for (const int p : positions) {
        if (!ranges.empty() && ranges.back().second == p)
            ranges.back().second = p + 1;
        else
            ranges.push_back({p, p + 1});
    }
    return ranges;
}

// Every tag's ranges, for "nothing changed" comparisons.
QList<QPair<QString, std::vector<DocumentRange>>> all_marks(const QWidget* app) {
    QList<QPair<QString, std::vector<DocumentRange>>> marks;
    for (const QString& tag : editor(app)->highlight_layer().tag_names())
        marks.append({tag, editor(app)->highlight_layer().tag_ranges(tag)});
    return marks;
}

const std::vector<Category> ALL_CATEGORIES(std::begin(TEXT_CATEGORIES), std::end(TEXT_CATEGORIES));

}  // namespace

class ReportTabsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tabs_start_empty_with_their_columns();
    void tables_share_extra_width_among_stretching_columns();
    void long_table_makes_only_the_rows_it_shows();
    void smallest_window_fits_every_tab();
    void analysis_fills_every_tab_as_the_builders_say();
    void blank_editor_is_refused_and_nothing_changes_data();
    void blank_editor_is_refused_and_nothing_changes();
    void positions_address_the_editor_lines();
    void failed_check_changes_nothing_and_frees_the_pointer();
    void ctrl_or_meta_return_runs_the_check();

    void summary_line_marks_every_remark_of_the_line();
    void summary_key_without_line_number_is_ignored_data();
    void summary_key_without_line_number_is_ignored();
    void technical_row_leads_to_its_remark();
    void technical_row_does_nothing_after_an_edit();

    void dictionary_entry_refuses_blank_and_known_words();
    void dictionary_word_added_and_analysis_repeated();
    void dictionary_word_added_without_text_runs_no_analysis();
    void dictionary_write_failure_changes_nothing();
};

// ------------------------------------------------------------------ tabs

void ReportTabsTest::tabs_start_empty_with_their_columns() {
    Window w = make_window();
    QCOMPARE(child<TextView>(w.app, "summary_metrics")->toPlainText(), QStringLiteral("Сначала нажмите «Проверить текст»."));
    QVERIFY(child<TextView>(w.app, "summary_bars")->document()->isEmpty());
    QVERIFY(child<MapView>(w.app, "rhythm_map")->is_empty());
    QVERIFY(child<MapView>(w.app, "style_map")->is_empty());
    QVERIFY(child<QLineEdit>(w.app, "dictionary_entry")->text().isEmpty());
    QCOMPARE(child<QPushButton>(w, "dictionary_add_button")->text(), QStringLiteral("Добавить"));

    // The captions, tab by tab, in their order.
    const struct {
        QFrame* tab;
        QStringList captions;
    } tabs[] = {
        {child<QFrame>(w, "summary_tab"), {"Метрики", "Распределение", "Типы замечаний", "Главные строки"}},
        {child<QFrame>(w, "tech_tab"), {"Добавить слово в словарь", "Технические замечания"}},
        {child<QFrame>(w, "rhythm_tab"), {"Карта строк"}},
        {child<QFrame>(w, "editor_tab"), {"Карта стиля"}},
    };
    for (const auto& t : tabs) {
        QStringList captions;
        for (const QLabel* label : t.tab->findChildren<QLabel*>()) captions << label->text();
        QCOMPARE(captions, t.captions);
    }

    // The four text views in the monospaced font; the summary's two are ten
    // lines high, the maps take what their tab leaves.
    for (QWidget* view : {static_cast<QWidget*>(child<TextView>(w.app, "summary_metrics")),
                          static_cast<QWidget*>(child<TextView>(w.app, "summary_bars")),
                          static_cast<QWidget*>(child<MapView>(w.app, "rhythm_map")),
                          static_cast<QWidget*>(child<MapView>(w.app, "style_map"))}) {
        QCOMPARE(view->font().families().value(0), QStringLiteral("Menlo"));
        QCOMPARE(view->font().pixelSize(), 12);
        QVERIFY(is_readonly_widget(view));
    }
    QCOMPARE(child<TextView>(w.app, "summary_metrics")->preferred_lines(), std::optional<int>(10));
    QCOMPARE(child<TextView>(w.app, "summary_bars")->preferred_lines(), std::optional<int>(10));
    for (const char* tab : {"rhythm_tab", "editor_tab"}) {
        auto* layout = qobject_cast<QBoxLayout*>(child<QFrame>(w, tab)->layout());
        QCOMPARE(layout->stretch(layout->count() - 1), 1);
    }

    const struct {
        QTreeView* tree;
        QStringList keys;
        QStringList titles;
        QList<int> widths;
        QList<bool> stretches;
        int rows;
    } tables[] = {
        {child<QTreeView>(w.app, "category_table"),
         {"type", "total", "strong", "medium", "weak", "lines"},
         {"Тип", "Всего", "Сильные", "Средние", "Слабые", "Строки"},
         {110, 60, 70, 70, 70, 140},
         {false, false, false, false, false, true},
         7},
        {child<QTreeView>(w.app, "top_lines_table"), {"line", "index", "reasons"}, {"Строка", "Индекс", "Причины"}, {70, 70, 260},
         {false, false, true}, 7},
        {child<QTreeView>(w.app, "technical_table"),
         {"line", "type", "fragment", "suggestions", "status"},
         {"Строка", "Тип", "Фрагмент", "Варианты", "Статус"},
         {70, 100, 250, 180, 140},
         {false, false, true, true, false},
         12},
    };

    // Wide enough for every table to have width to share out.
    w.root->resize(3200, 900);
    w.root->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.root.get()));
    for (const auto& t : tables) {
        const auto* table = qobject_cast<ReportTable*>(t.tree);
        QVERIFY(table);
        QCOMPARE(table_row_count(t.tree), 0);
        QVERIFY(!t.tree->rootIsDecorated());
        QVERIFY(!t.tree->isHeaderHidden());
        QCOMPARE(t.tree->model()->columnCount(), t.titles.size());
        for (int c = 0; c < t.titles.size(); ++c) {
            QCOMPARE(t.tree->model()->headerData(c, Qt::Horizontal).toString(), t.titles[c]);
            QCOMPARE(t.tree->model()->headerData(c, Qt::Horizontal, ROW_KEY_ROLE).toString(), t.keys[c]);
            QCOMPARE(table->designed_width(c), t.widths[c]);
        }
        QCOMPARE(t.tree->sizeHint().height(), t.tree->header()->sizeHint().height() +
                                                  t.rows * TABLE_ROW_HEIGHT_PX + 2 * t.tree->frameWidth());
    }
    for (const char* name : {"summary_tab", "tech_tab"}) {
        child<QTabWidget>(w.app, "report_tabs")->setCurrentWidget(child<QFrame>(w, name));
        after_queued_calls();
    }
    for (const auto& t : tables) {
        // Fixed columns keep their width (widened to their title or widest
        // entry where the font needs it); the stretching ones take the rest.
        const auto* table = qobject_cast<ReportTable*>(t.tree);
        int total = 0;
        for (int c = 0; c < t.titles.size(); ++c) {
            const int width = t.tree->columnWidth(c);
            total += width;
            if (t.stretches[c])
                QVERIFY2(width > t.widths[c], qPrintable(t.titles[c]));
            else
                QCOMPARE(width, std::max(t.widths[c], table->floor_width(c)));
        }
        QCOMPARE(total, t.tree->viewport()->width());
    }
}

void ReportTabsTest::long_table_makes_only_the_rows_it_shows() {
    // GIVEN a table of 20,000 rows whose texts are counted as they are made
    const std::vector<TableColumn> columns{{"line", "Строка", 60, false}, {"text", "Текст", 200, true}};
    ReportTable table(columns, 5);
    QList<int> made;
    QString status = QStringLiteral("не решено");
    table.table_model()->set_row_source(
        20000,
        [&](int row) {
            made << row;
            return QStringList{QString::number(row + 1), status};
        },
        [](int row) { return QStringLiteral("line:%1").arg(row + 1); });
    table.resize(400, 200);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    table.viewport()->repaint();

    // THEN only rows in sight were made, each once for all its cells and paints
    QVERIFY(!made.isEmpty());
    QVERIFY2(made.size() < 50, qPrintable(QString::number(made.size())));
    QCOMPARE(QSet<int>(made.begin(), made.end()).size(), made.size());
    table.viewport()->repaint();
    QCOMPARE(table_row_texts(&table, 0), (QStringList{"1", "не решено"}));
    QCOMPARE(QSet<int>(made.begin(), made.end()).size(), made.size());

    // WHEN a row far down is asked for, it and its key come from the source
    QCOMPARE(table_row_texts(&table, 19999), (QStringList{"20000", "не решено"}));
    QCOMPARE(row_key(&table, 19999), QStringLiteral("line:20000"));
    QCOMPARE(row_key(&table, 20000), QString());

    // WHEN the source changes a row and it is refreshed, the view hears of it
    // and shows the new text; the other rows made stay as they were
    QSignalSpy changed(table.table_model(), &QAbstractItemModel::dataChanged);
    status = QStringLiteral("игнорируется");
    table.table_model()->refresh_row(0);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(table_row_texts(&table, 0), (QStringList{"1", "игнорируется"}));
    QCOMPARE(table_row_texts(&table, 1), (QStringList{"2", "не решено"}));

    // WHEN the table is filled anew, nothing of the old rows is left
    table.table_model()->set_rows({{QStringLiteral("k"), {QStringLiteral("7"), QStringLiteral("семь")}}}, true);
    QCOMPARE(table_row_count(&table), 1);
    QCOMPARE(table_row_texts(&table, 0), (QStringList{"7", "семь"}));
    QCOMPARE(row_key(&table, 0), QStringLiteral("k"));
}

void ReportTabsTest::tables_share_extra_width_among_stretching_columns() {
    // A title wider than its column's design and an entry that must stay
    // whole widen their columns.
    {
        const std::vector<TableColumn> narrow{{"a", "Очень длинный заголовок", 30, false},
                                              {"b", "B", 40, false, "принято как проблема"},
                                              {"c", "C", 100, true}};
        ReportTable table(narrow, 2);
        table.show();
        QVERIFY(table.floor_width(0) >= table.header()->sectionSizeHint(0));
        QVERIFY(table.floor_width(0) > 30);
        QVERIFY(table.floor_width(1) >= table.fontMetrics().horizontalAdvance(QStringLiteral("принято как проблема")));
        table.resize(1000, 100);
        QCOMPARE(table.columnWidth(0), table.floor_width(0));
        QCOMPARE(table.columnWidth(1), table.floor_width(1));
    }
    const std::vector<TableColumn> columns{{"a", "A", 100, false},
                                           {"b", "B", 200, true},
                                           {"c", "C", 150, true},
                                           {"d", "D", 50, false}};
    ReportTable table(columns, 4);
    table.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table.show();
    const int frame = 2 * table.frameWidth();
    const auto widths = [&] {
        QList<int> list;
        for (int c = 0; c < 4; ++c) list << table.columnWidth(c);
        return list;
    };

    table.resize(500 + 101 + frame, 200);  // 101 more than designed
    QCOMPARE(widths(), (QList<int>{100, 250, 201, 50}));
    table.resize(500 - 60 + frame, 200);  // 60 less: equal parts taken
    QCOMPARE(widths(), (QList<int>{100, 170, 120, 50}));
    // Narrower still: the stretching columns give up width down to their
    // floor, then the fixed ones down to theirs, and no column goes below.
    QList<int> floors;
    for (int c = 0; c < 4; ++c) floors << table.floor_width(c);
    QCOMPARE(floors[1], MIN_COLUMN_WIDTH_PX);
    table.resize(100 + 2 * MIN_COLUMN_WIDTH_PX + 50 - 20 + frame, 200);  // the fixed ones give 20
    QCOMPARE(widths()[1], MIN_COLUMN_WIDTH_PX);
    QCOMPARE(widths()[2], MIN_COLUMN_WIDTH_PX);
    QCOMPARE(widths()[0] + widths()[3], 150 - 20);
    QCOMPARE(widths()[0], 90);  // equal steps
    table.resize(60 + frame, 200);  // the rest is left to the scroll bar
    QCOMPARE(widths(), floors);
    QCOMPARE(table.minimumSizeHint().width(), floors[0] + floors[1] + floors[2] + floors[3] + frame);

    const QSize hint = table.sizeHint();
    QCOMPARE(hint.width(), 500 + frame);
    QCOMPARE(hint.height(), table.header()->sizeHint().height() + 4 * TABLE_ROW_HEIGHT_PX + frame);

    // A column the user widens keeps that width; the stretching ones give way.
    table.resize(500 + frame, 200);
    table.header()->resizeSection(0, 160);
    QCOMPARE(widths(), (QList<int>{160, 170, 120, 50}));
    QCOMPARE(table.designed_width(0), 160);
    QCOMPARE(table.sizeHint().width(), 560 + frame);
}

void ReportTabsTest::smallest_window_fits_every_tab() {
    Window w = make_window();
    w.root->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.root.get()));
    w.root->resize(1050, 700);
    for (const char* name : {"summary_tab", "tech_tab", "rhythm_tab", "editor_tab"}) {
        auto* tab = child<QFrame>(w, name);
        child<QTabWidget>(w.app, "report_tabs")->setCurrentWidget(tab);
        after_queued_calls();
        QCOMPARE(w.root->size(), QSize(1050, 700));
        const QRect area = tab->rect();
        for (QWidget* widget : tab->findChildren<QWidget*>()) {
            if (!widget->isVisible() || widget->parentWidget()->inherits("QAbstractScrollArea")) continue;
            const QRect placed(widget->mapTo(tab, QPoint(0, 0)), widget->size());
            QVERIFY2(area.contains(placed), qPrintable(widget->metaObject()->className() + QStringLiteral(" ") +
                                                         widget->objectName() + QStringLiteral(" at ") +
                                                         QString::number(placed.right()) + QStringLiteral(",") +
                                                         QString::number(placed.bottom())));
            QVERIFY2(widget->width() >= widget->minimumSizeHint().width() || widget->inherits("QLabel"),
                     qPrintable(widget->objectName()));
        }
    }
}

void ReportTabsTest::analysis_fills_every_tab_as_the_builders_say() {
    // GIVEN a real poem in the editor
    Window w = make_window();
    const QString text = poem("211.txt");
    set_editor_text(w.app, text);
    editor(w.app)->document()->setModified(true);

    // WHEN "Проверить текст" is pressed
    auto* button = child<QPushButton>(w, "analyze_button");
    button->click();

    // THEN the check runs on a worker: the button stops it meanwhile and the
    // pointer stays as it is, over a window that stays usable
    QCOMPARE(button->text(), QStringLiteral("Остановить"));
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(tarvelin::gui::testing::wait_for_check(w));
    QCOMPARE(button->text(), QStringLiteral("Проверить текст"));
    QVERIFY(!child<QProgressBar>(w, "check_progress")->isVisible());

    // and the result is the engine's for the text without its trailing line feed
    QVERIFY(w.boxes->shown.empty());
    QVERIFY(has_result(w.app));
    const AnalysisResult expected = expected_result(w, text.trimmed());
    QCOMPARE(shown_state(w.app), state_of(expected));
    const AnalysisResult& result = expected;
    const auto has_category = [&](const char32_t* category) {
        return std::any_of(result.remarks.begin(), result.remarks.end(),
                           [&](const Remark& remark) { return key(remark.category) == category; });
    };
    for (const char32_t* category : {U"rhythm", U"technical", U"spelling", U"repetition", U"editorial"})
        QVERIFY2(has_category(category), qPrintable(to_qstring(category)));

    QVERIFY(!editor(w.app)->document()->isModified());
    QCOMPARE(child<QLabel>(w, "status_label")->text(), QStringLiteral("Анализ выполнен"));
    QCOMPARE(child<QLabel>(w, "status_bar_label")->text(), QStringLiteral("Анализ выполнен"));

    // and every tab shows what the builders make of it
    const VisualSummary summary = build_visual_summary(result);
    QCOMPARE(child<TextView>(w.app, "summary_metrics")->toPlainText(), to_qstring(format_metrics_block(result, summary)));
    QCOMPARE(child<TextView>(w.app, "summary_bars")->toPlainText(), to_qstring(format_distribution_bars(summary)));

    QList<QStringList> category_rows;
    for (const CategoryTableRow& row : category_table_rows(summary)) category_rows << qstrings(cells(row));
    QCOMPARE(table_rows(child<QTreeView>(w.app, "category_table")), category_rows);

    QList<QStringList> top_rows;
    QStringList top_keys;
    for (const TopLineRow& row : top_line_rows(result, summary)) {
        top_rows << qstrings(cells(row));
        top_keys << to_qstring(row.key);
    }
    QVERIFY(!top_rows.isEmpty());
    QCOMPARE(table_rows(child<QTreeView>(w.app, "top_lines_table")), top_rows);
    QCOMPARE(table_keys(child<QTreeView>(w.app, "top_lines_table")), top_keys);

    QList<QStringList> tech_rows;
    QStringList tech_keys;
    for (const TechnicalRow& row : technical_table_rows(result)) {
        tech_rows << qstrings(cells(row));
        tech_keys << to_qstring(row.key);
    }
    QVERIFY(tech_rows.size() > 5);
    QCOMPARE(table_rows(child<QTreeView>(w.app, "technical_table")), tech_rows);
    QCOMPARE(table_keys(child<QTreeView>(w.app, "technical_table")), tech_keys);
    QCOMPARE(QSet<QString>(tech_keys.begin(), tech_keys.end()).size(), tech_keys.size());

    const QString rhythm = to_qstring(build_clean_rhythm_map(result));
    const MapView* rhythm_map = child<MapView>(w.app, "rhythm_map");
    QCOMPARE(rhythm_map->text(), rhythm);
    QCOMPARE(rhythm_map->row_count(), static_cast<int>(rhythm.count(QLatin1Char('\n')) + 1));
    QCOMPARE(child<MapView>(w.app, "style_map")->text(),
             to_qstring(build_style_map(result, style_and_editorial_remarks(result))));
    QVERIFY(child<MapView>(w.app, "style_map")->spans().empty());

    // every "!" of the rhythm map, and nothing else, in the strong marker's
    // look: the monospaced font in bold, in its own colour
    QStringList marked;
    for (const MapSpan& span : rhythm_map->spans()) {
        QVERIFY(span.row < rhythm_map->row_count());
        marked << rhythm_map->row(span.row).mid(span.start, span.length).toString();
        QCOMPARE(rhythm_map->row(span.row).at(span.start), QLatin1Char('!'));
        QCOMPARE(rhythm_map->looks().at(static_cast<std::size_t>(span.look)).colour, QColor(QStringLiteral("#B84A4A")));
        QVERIFY(rhythm_map->looks().at(static_cast<std::size_t>(span.look)).bold);
    }
    QCOMPARE(marked.join(QString()), QString(rhythm.count(QLatin1Char('!')), QLatin1Char('!')));
    QVERIFY(marked.size() >= 2);  // the legend's and line 38's

    // Shown from its first line, nothing selected, like every report view.
    QCOMPARE(rhythm_map->caret(), MapPosition{});
    QVERIFY(!rhythm_map->has_selection());
    QCOMPARE(rhythm_map->verticalScrollBar()->value(), 0);
}

void ReportTabsTest::blank_editor_is_refused_and_nothing_changes_data() {
    QTest::addColumn<QString>("blank");
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks") << QStringLiteral("   ");
    QTest::newRow("empty lines and tabs") << QStringLiteral("\n \n\t\n  ");
    QTest::newRow("no-break space") << QStringLiteral("\u00a0\n");
}

void ReportTabsTest::blank_editor_is_refused_and_nothing_changes() {
    QFETCH(QString, blank);
    // GIVEN an analysed poem whose remarks are marked
    Window w = make_window();
    set_editor_text(w.app, poem("211.txt"));
    run_check(w.app);
    show_issues_tab(w.app);
    QVERIFY(!all_marks(w.app).isEmpty());
    const QStringList before = shown_state(w.app);
    const QList<QStringList> tech_rows = table_rows(child<QTreeView>(w.app, "technical_table"));
    const QList<QStringList> top_rows = table_rows(child<QTreeView>(w.app, "top_lines_table"));
    const QString metrics = child<TextView>(w.app, "summary_metrics")->toPlainText();
    const QString rhythm = child<MapView>(w.app, "rhythm_map")->text();
    const QString style = child<MapView>(w.app, "style_map")->text();
    const int checks = w.script->checks;

    // WHEN the editor holds nothing but whitespace and the command runs
    set_editor_text(w.app, blank);
    const auto marks = all_marks(w.app);
    set_shown_status(w.app, QStringLiteral("Текст изменён"));
    child<QPushButton>(w, "analyze_button")->click();

    // THEN one box says so and nothing else changes
    QCOMPARE(w.boxes->shown.size(), std::size_t{1});
    QCOMPARE(w.boxes->shown[0].kind, QStringLiteral("information"));
    QCOMPARE(w.boxes->shown[0].title, QStringLiteral("Нет текста"));
    QCOMPARE(w.boxes->shown[0].text, QStringLiteral("Сначала вставьте или напишите стихотворение."));
    QCOMPARE(w.script->checks.load(), checks);
    QVERIFY(has_result(w.app));
    QCOMPARE(shown_state(w.app), before);
    QCOMPARE(table_rows(child<QTreeView>(w.app, "technical_table")), tech_rows);
    QCOMPARE(table_rows(child<QTreeView>(w.app, "top_lines_table")), top_rows);
    QCOMPARE(child<TextView>(w.app, "summary_metrics")->toPlainText(), metrics);
    QCOMPARE(child<MapView>(w.app, "rhythm_map")->text(), rhythm);
    QCOMPARE(child<MapView>(w.app, "style_map")->text(), style);
    QCOMPARE(all_marks(w.app), marks);
    QCOMPARE(status_of(w.app), QStringLiteral("Текст изменён"));
}

void ReportTabsTest::positions_address_the_editor_lines() {
    // GIVEN a poem after two empty lines, indented by two blanks, followed by
    // empty lines and blanks
    const QString poem_text = QStringLiteral(
        "\n\n"
        "  Повсюду листья желтые, вода\n"
        "  Прозрачно-синяя. Повсюду осень, осень!\n"
        "  Мы уезжаем... Боже, как всегда\n"
        "  Отъезд сердцам желанен и несносен!");
    Window w = make_window({U"желанен"});
    set_editor_text(w.app, poem_text + QStringLiteral("\n\n  \n\t"));

    // WHEN it is analysed
    run_check(w.app);

    // THEN trailing whitespace changed nothing, and leading lines are counted
    QVERIFY(has_result(w.app));
    const AnalysisResult result = expected_result(w, poem_text);
    QCOMPARE(shown_state(w.app), state_of(result));
    QCOMPARE(result.lines.front().number, 3);
    QVERIFY(child<MapView>(w.app, "rhythm_map")->text().contains(QStringLiteral("\n03 ")));
    QVERIFY(child<MapView>(w.app, "style_map")->text().contains(QStringLiteral("\n03 ")));
    QStringList lines_and_fragments;
    for (const QStringList& row : table_rows(child<QTreeView>(w.app, "technical_table"))) lines_and_fragments << row[0] + ' ' + row[2];
    lines_and_fragments.sort();
    QCOMPARE(lines_and_fragments, (QStringList{"4 осень", "5 ...", "6 желанен"}));

    // and each mark covers exactly its characters in the editor
    show_issues_tab(w.app);
    const QTextDocument* document = editor(w.app)->document();
    const auto at = [&](int block, int column) { return document->findBlockByNumber(block).position() + column; };
    // The second "осень" of line 4, the "..." of line 5, "желанен" of line 6.
    QCOMPARE(tag_ranges(w.app, "repetition_medium"), (std::vector<DocumentRange>{{at(3, 34), at(3, 39)}}));
    QCOMPARE(tag_ranges(w.app, "technical_medium"), (std::vector<DocumentRange>{{at(4, 12), at(4, 15)}}));
    QCOMPARE(tag_ranges(w.app, "spelling_medium").size() + tag_ranges(w.app, "spelling_strong").size(),
             std::size_t{1});
    const std::vector<DocumentRange> spelling = tag_ranges(w.app, "spelling_medium").empty()
                                                    ? tag_ranges(w.app, "spelling_strong")
                                                    : tag_ranges(w.app, "spelling_medium");
    QCOMPARE(spelling, (std::vector<DocumentRange>{{at(5, 17), at(5, 24)}}));
}

void ReportTabsTest::failed_check_changes_nothing_and_frees_the_pointer() {
    Window w = make_window();
    set_editor_text(w.app, poem("211.txt"));
    run_check(w.app);
    const QStringList before = shown_state(w.app);
    const QList<QStringList> tech_rows = table_rows(child<QTreeView>(w.app, "technical_table"));
    const QString metrics = child<TextView>(w.app, "summary_metrics")->toPlainText();

    set_editor_text(w.app, QStringLiteral("Буря мглою небо кроет"));
    set_shown_status(w.app, QStringLiteral("Текст изменён"));
    w.script->fail = true;
    child<QPushButton>(w, "analyze_button")->click();
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(tarvelin::gui::testing::wait_for_check(w));

    QCOMPARE(w.boxes->shown.size(), std::size_t{1});
    QCOMPARE(w.boxes->shown[0].kind, QStringLiteral("warning"));
    QCOMPARE(w.boxes->shown[0].title, QStringLiteral("Проверка не выполнена"));
    QCOMPARE(w.boxes->shown[0].text,
             QStringLiteral("Текст не удалось проверить.\n\nПричина: словарь проверки повреждён"));
    QCOMPARE(child<QPushButton>(w, "analyze_button")->text(), QStringLiteral("Проверить текст"));
    QCOMPARE(shown_state(w.app), before);
    QCOMPARE(table_rows(child<QTreeView>(w.app, "technical_table")), tech_rows);
    QCOMPARE(child<TextView>(w.app, "summary_metrics")->toPlainText(), metrics);
    QCOMPARE(status_of(w.app), QStringLiteral("Текст изменён"));
}

void ReportTabsTest::ctrl_or_meta_return_runs_the_check() {
    Window w = make_window();
    w.root->show();
    w.root->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.root.get()));
    const QString text = QStringLiteral("Мороз и солнце; день чудесный!");
    set_editor_text(w.app, text);

    const struct {
        QWidget* focus;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } presses[] = {
        {editor(w.app), Qt::Key_Return, Qt::ControlModifier},
        {editor(w.app), Qt::Key_Return, Qt::MetaModifier},
        {child<QLineEdit>(w.app, "dictionary_entry"), Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier},
    };
    for (const auto& press : presses) {
        const int checks = w.script->checks;
        set_shown_status(w.app, QStringLiteral("Готово"));
        press.focus->setFocus();
        QTest::keyClick(press.focus, press.key, press.modifiers);
        QVERIFY(tarvelin::gui::testing::wait_for_check(w));
        QCOMPARE(w.script->checks.load(), checks + 1);
        QVERIFY(has_result(w.app));
        QCOMPARE(status_of(w.app), QStringLiteral("Анализ выполнен"));
        // The key did not reach the editor as a line break.
        QCOMPARE(editor(w.app)->toPlainText(), text);
    }
    QVERIFY(w.boxes->shown.empty());
}

// ---------------------------------------------------------------- selections

void ReportTabsTest::summary_line_marks_every_remark_of_the_line() {
    // GIVEN an analysed poem whose line 38 carries remarks of several kinds,
    // one of them decided "ignored"
    Window w = make_window();
    set_editor_text(w.app, poem("211.txt"));
    w.root->show();
    run_check(w.app);
    std::vector<Remark> expected;
    for (const Remark& remark : analysis_of(w).remarks)
        if (remark.line_number == 38) expected.push_back(remark);
    QVERIFY(expected.size() >= 2);
    // The author ignores the line's last remark in the issues table.
    auto* remarks = child<QTreeView>(w.app, "remark_table");
    select_table_row(remarks, row_with_key(remarks, to_qstring(expected.back().id)));
    QTRY_VERIFY(child<QPushButton>(w.app, "ignore_button")->isEnabled());
    child<QPushButton>(w.app, "ignore_button")->click();
    expected.back().decision = Decision::ignored;
    const int row = row_with_key(child<QTreeView>(w.app, "top_lines_table"), QStringLiteral("line:38"));
    QVERIFY(row >= 0);
    const QString panel_before = child<TextView>(w.app, "highlight_details")->toPlainText();

    // WHEN the program selects the line's row
    select_table_row(child<QTreeView>(w.app, "top_lines_table"), row);

    // THEN the handler runs after this one has returned, through the event loop
    QCOMPARE(child<TextView>(w.app, "highlight_details")->toPlainText(), panel_before);

    // and every remark of the line is marked and explained
    QTRY_COMPARE(child<TextView>(w.app, "highlight_details")->toPlainText(), to_qstring(line_details_text(38, expected)));
    QCOMPARE(tag_ranges(w.app, SELECTED_ISSUE_TAG), covered(w.app, expected));
    const EditorText text = editor_text_of(w.app);
    QCOMPARE(editor(w.app)->textCursor().position(), text.document_position(TextPosition::at(38, 0)));
    QCOMPARE(w.root->focusWidget(), static_cast<QWidget*>(editor(w.app)));

    // WHEN another line is chosen, only its remarks stay marked
    const int other = row == 0 ? 1 : 0;
    const int other_line = row_key(child<QTreeView>(w.app, "top_lines_table"), other).mid(5).toInt();
    QVERIFY(other_line > 0 && other_line != 38);
    std::vector<Remark> on_other_line;
    for (const Remark& remark : analysis_of(w).remarks)
        if (remark.line_number == other_line) on_other_line.push_back(remark);
    select_table_row(child<QTreeView>(w.app, "top_lines_table"), other);
    QTRY_COMPARE(child<TextView>(w.app, "highlight_details")->toPlainText(), to_qstring(line_details_text(other_line, on_other_line)));
    QCOMPARE(tag_ranges(w.app, SELECTED_ISSUE_TAG), covered(w.app, on_other_line));
}

void ReportTabsTest::summary_key_without_line_number_is_ignored_data() {
    QTest::addColumn<QString>("key");
    QTest::newRow("no colon") << QStringLiteral("38");
    QTest::newRow("not a number") << QStringLiteral("line:тридцать");
    QTest::newRow("empty number") << QStringLiteral("line:");
}

void ReportTabsTest::summary_key_without_line_number_is_ignored() {
    QFETCH(QString, key);
    Window w = make_window();
    set_editor_text(w.app, poem("211.txt"));
    run_check(w.app);
    auto* top_lines = child<QTreeView>(w.app, "top_lines_table");
    QVERIFY(table_row_count(top_lines) > 0);
    QVERIFY(top_lines->model()->setData(top_lines->model()->index(0, 0), key, ROW_KEY_ROLE));
    QCOMPARE(row_key(top_lines, 0), key);
    const QString panel = child<TextView>(w.app, "highlight_details")->toPlainText();
    const int cursor = editor(w.app)->textCursor().position();

    select_table_row(top_lines, 0);
    after_queued_calls();
    QVERIFY(tag_ranges(w.app, SELECTED_ISSUE_TAG).empty());
    QCOMPARE(child<TextView>(w.app, "highlight_details")->toPlainText(), panel);
    QCOMPARE(editor(w.app)->textCursor().position(), cursor);
}

void ReportTabsTest::technical_row_leads_to_its_remark() {
    Window w = make_window();
    set_editor_text(w.app, poem("211.txt"));
    w.root->show();
    run_check(w.app);
    // The spelling remark of "марилэ".
    const auto is_marile = [](const Remark& remark) {
        return remark.category == Category::spelling && to_lower(remark.fragment) == U"марилэ";
    };
    const AnalysisResult shown = analysis_of(w);
    const auto found = std::find_if(shown.remarks.begin(), shown.remarks.end(), is_marile);
    QVERIFY(found != shown.remarks.end());
    const Remark& remark = *found;

    const int row = row_with_key(child<QTreeView>(w.app, "technical_table"), to_qstring(remark.id));
    QVERIFY(row >= 0);
    select_table_row(child<QTreeView>(w.app, "technical_table"), row);
    // Not before the event loop runs.
    QVERIFY(child<TextView>(w.app, "issue_details")->toPlainText() != to_qstring(issue_details_text(remark)));

    QTRY_COMPARE(child<TextView>(w.app, "issue_details")->toPlainText(), to_qstring(issue_details_text(remark)));
    QCOMPARE(tag_ranges(w.app, SELECTED_ISSUE_TAG), covered(w.app, {remark}));
    QCOMPARE(editor(w.app)->textCursor().position(), editor_text_of(w.app).document_position(remark.start));
    QCOMPARE(child<TextView>(w.app, "highlight_details")->toPlainText(), to_qstring(line_details_text(remark.line_number, {remark})));
}

void ReportTabsTest::technical_row_does_nothing_after_an_edit() {
    // GIVEN an analysed poem, then an edit that discarded the result
    Window w = make_window();
    set_editor_text(w.app, poem("211.txt"));
    w.root->show();
    run_check(w.app);
    const QList<QStringList> rows = table_rows(child<QTreeView>(w.app, "technical_table"));
    QTextCursor(editor(w.app)->document()).insertText(QStringLiteral("Ах, "));
    QTRY_VERIFY(!has_result(w.app));
    const QString panel = child<TextView>(w.app, "highlight_details")->toPlainText();
    const int cursor = editor(w.app)->textCursor().position();

    // WHEN a row of the technical table is selected
    select_table_row(child<QTreeView>(w.app, "technical_table"), 1);
    after_queued_calls();

    // THEN the table still lists the old rows, and nothing else happens
    QCOMPARE(table_rows(child<QTreeView>(w.app, "technical_table")), rows);
    QVERIFY(selected_row_id(w.app).isEmpty());
    QVERIFY(!child<QPushButton>(w.app, "accept_problem_button")->isEnabled());
    QVERIFY(tag_ranges(w.app, SELECTED_ISSUE_TAG).empty());
    QCOMPARE(child<TextView>(w.app, "highlight_details")->toPlainText(), panel);
    QCOMPARE(editor(w.app)->textCursor().position(), cursor);
}

// ---------------------------------------------------------------- dictionary

void ReportTabsTest::dictionary_entry_refuses_blank_and_known_words() {
    Window w = make_window();
    const fs::path list = w.paths().user_dictionary;
    auto* add = child<QPushButton>(w, "dictionary_add_button");

    // Blank: "Нет слова", nothing stored, the entry as it was.
    child<QLineEdit>(w.app, "dictionary_entry")->setText(QStringLiteral("   "));
    const std::string empty_list = read_file(list);
    add->click();
    QCOMPARE(w.boxes->shown.size(), std::size_t{1});
    QCOMPARE(w.boxes->shown[0].kind, QStringLiteral("information"));
    QCOMPARE(w.boxes->shown[0].title, QStringLiteral("Нет слова"));
    QCOMPARE(w.boxes->shown[0].text, QStringLiteral("Введите слово, которое нужно добавить в словарь."));
    QCOMPARE(read_file(list), empty_list);
    QCOMPARE(child<QLineEdit>(w.app, "dictionary_entry")->text(), QStringLiteral("   "));

    // Known in another letter case: "Без изменений", the entry keeps its text.
    QVERIFY(UserDictionaryManager(list).add_word(U"марилэ"));
    const std::string one_word = read_file(list);
    set_shown_status(w.app, QStringLiteral("Готово"));
    child<QLineEdit>(w.app, "dictionary_entry")->setText(QStringLiteral(" МАРИЛЭ "));
    add->click();
    QCOMPARE(w.boxes->shown.size(), std::size_t{2});
    QCOMPARE(w.boxes->shown[1].kind, QStringLiteral("information"));
    QCOMPARE(w.boxes->shown[1].title, QStringLiteral("Без изменений"));
    QCOMPARE(w.boxes->shown[1].text, QStringLiteral("Слово уже есть в словаре или введено пустое значение."));
    QCOMPARE(read_file(list), one_word);
    QCOMPARE(child<QLineEdit>(w.app, "dictionary_entry")->text(), QStringLiteral(" МАРИЛЭ "));
    QCOMPARE(status_of(w.app), QStringLiteral("Готово"));
    QVERIFY(!has_result(w.app));
}

void ReportTabsTest::dictionary_word_added_and_analysis_repeated() {
    // GIVEN an analysed poem with spelling remarks on two words
    Window w = make_window();
    set_editor_text(w.app, poem("211.txt"));
    run_check(w.app);
    const auto spelling_fragments = [&] {
        QStringList fragments;
        for (const Remark& remark : analysis_of(w).remarks)
            if (remark.category == Category::spelling) fragments << to_qstring(to_lower(remark.fragment));
        return fragments;
    };
    QCOMPARE(spelling_fragments(), (QStringList{"марилэ", "шварцвальдский"}));

    // WHEN one of them is added through the entry, in capitals and with blanks
    child<QLineEdit>(w.app, "dictionary_entry")->setText(QStringLiteral("  Марилэ "));
    child<QPushButton>(w, "dictionary_add_button")->click();

    // THEN the box names it in lower case, and the list holds it
    QCOMPARE(w.boxes->shown.size(), std::size_t{1});
    QCOMPARE(w.boxes->shown[0].kind, QStringLiteral("information"));
    QCOMPARE(w.boxes->shown[0].title, QStringLiteral("Словарь обновлён"));
    QCOMPARE(w.boxes->shown[0].text, QStringLiteral("Слово «марилэ» добавлено в локальный словарь."));
    QCOMPARE(read_file(w.paths().user_dictionary), std::string("{\n  \"words\": [\n    \"марилэ\"\n  ]\n}"));
    QVERIFY(child<QLineEdit>(w.app, "dictionary_entry")->text().isEmpty());

    // and the analysis ran again without that word's remarks
    QVERIFY(tarvelin::gui::testing::wait_for_check(w));
    QCOMPARE(spelling_fragments(), QStringList{"шварцвальдский"});
    QCOMPARE(shown_state(w.app), state_of(expected_result(w, poem("211.txt").trimmed(), {U"марилэ"})));
    for (const QStringList& row : table_rows(child<QTreeView>(w.app, "technical_table"))) QVERIFY(row[2] != QStringLiteral("марилэ"));
    QCOMPARE(status_of(w.app), QStringLiteral("Анализ выполнен"));
}

void ReportTabsTest::dictionary_word_added_without_text_runs_no_analysis() {
    Window w = make_window();
    set_editor_text(w.app, QStringLiteral(" \n "));
    child<QLineEdit>(w.app, "dictionary_entry")->setText(QStringLiteral("Мороз"));
    child<QPushButton>(w, "dictionary_add_button")->click();

    QCOMPARE(w.boxes->shown.size(), std::size_t{1});
    QCOMPARE(w.boxes->shown[0].text, QStringLiteral("Слово «мороз» добавлено в локальный словарь."));
    QCOMPARE(word_list(w), WordSet{U"мороз"});
    QCOMPARE(status_of(w.app), QStringLiteral("Словарь обновлён"));
    QVERIFY(child<QLineEdit>(w.app, "dictionary_entry")->text().isEmpty());
    QVERIFY(!has_result(w.app));
    QCOMPARE(w.script->checks.load(), 0);
}

void ReportTabsTest::dictionary_write_failure_changes_nothing() {
    // GIVEN an analysed poem and a data folder that has become a plain file,
    // which no one can write into, root included
    Window w = make_window();
    set_editor_text(w.app, poem("211.txt"));
    run_check(w.app);
    const QStringList before = shown_state(w.app);
    const QList<QStringList> tech_rows = table_rows(child<QTreeView>(w.app, "technical_table"));
    const int checks = w.script->checks;
    const fs::path data_dir = w.paths().data_dir;
    const fs::path aside = data_dir.parent_path() / "tarvelin-aside";
    fs::rename(data_dir, aside);
    std::ofstream(data_dir) << "not a folder";

    // WHEN a word is added
    child<QLineEdit>(w.app, "dictionary_entry")->setText(QStringLiteral("Марилэ"));
    child<QPushButton>(w, "dictionary_add_button")->click();

    // THEN a warning gives the reason, and nothing else changes
    QCOMPARE(w.boxes->shown.size(), std::size_t{1});
    QCOMPARE(w.boxes->shown[0].kind, QStringLiteral("warning"));
    QCOMPARE(w.boxes->shown[0].title, QStringLiteral("Не удалось обновить словарь"));
    QVERIFY2(w.boxes->shown[0].text.startsWith(QStringLiteral("Запись в user_dictionary.json не выполнена.\n\n")),
             qPrintable(w.boxes->shown[0].text));
    QVERIFY(w.boxes->shown[0].text.size() > 46);  // the system's reason follows
    QCOMPARE(child<QLineEdit>(w.app, "dictionary_entry")->text(), QStringLiteral("Марилэ"));
    QCOMPARE(status_of(w.app), QStringLiteral("Анализ выполнен"));
    QCOMPARE(w.script->checks.load(), checks);
    QCOMPARE(shown_state(w.app), before);
    QCOMPARE(table_rows(child<QTreeView>(w.app, "technical_table")), tech_rows);

    // An analysis still runs, with an empty word list.
    run_check(w.app);
    QCOMPARE(w.script->checks.load(), checks + 1);
    QVERIFY(has_result(w.app));
    QCOMPARE(w.boxes->shown.size(), std::size_t{1});

    fs::remove(data_dir);
    fs::rename(aside, data_dir);
}

TARVELIN_GUI_TEST_MAIN(ReportTabsTest)
#include "report_tabs_test.moc"
