// The author's whole session in the real window, by its buttons, tabs, clicks
// and keys, against the data folder of a temporary home: at the end the three
// data files hold exactly what the session wrote.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <QDateTime>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QTreeView>

#include "analysis/records.h"
#include "analysis/spelling.h"
#include "gui/map_view.h"
#include "gui/qt_text.h"
#include "report/explanations.h"
#include "report/vocabulary.h"
#include "storage/paths.h"
#include "text/lines.h"
#include "text/utf8.h"
#include "window_fixture.h"

namespace fs = std::filesystem;
using namespace tarvelin;
using namespace tarvelin::gui;
using namespace tarvelin::gui::testing;

namespace {

// A dictionary checker that knows every word but two.
class TwoUnknownWords : public FallbackChecker {
public:
    std::vector<std::u32string> unrecognised(const std::vector<std::u32string>& words) override {
        std::vector<std::u32string> unknown;
        for (const std::u32string& word : words)
            if ((word == U"желтые" || word == U"уезжаем") &&
                std::find(unknown.begin(), unknown.end(), word) == unknown.end())
                unknown.push_back(word);
        return unknown;
    }
    std::vector<std::u32string> candidates(const std::u32string& word) override {
        if (word == U"желтые") return {U"жёлтые"};
        return {U"уезжаю", U"уезжает"};
    }
};

std::unique_ptr<SpellingAnalyzer> analyzer_with_two_unknown_words() {
    return std::make_unique<SpellingAnalyzer>(LanguageToolFactory{},
                                              [] { return std::make_unique<TwoUnknownWords>(); });
}

QString bytes_of(const fs::path& path) { return QString::fromStdString(read_bytes(path)); }

// A JSON string as the data files write it: only what JSON requires escaped.
std::string json_string(std::u32string_view text) {
    std::string out = "\"";
    for (const char32_t c : text) {
        switch (c) {
        case U'"': out += "\\\""; break;
        case U'\\': out += "\\\\"; break;
        case U'\b': out += "\\b"; break;
        case U'\f': out += "\\f"; break;
        case U'\n': out += "\\n"; break;
        case U'\r': out += "\\r"; break;
        case U'\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                out += escaped;
            } else {
                out += to_utf8(std::u32string_view(&c, 1));
            }
        }
    }
    return out + "\"";
}

std::string local_now() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString();
}

// The 19-character time after the first occurrence of a member name.
std::string time_after(const std::string& text, const std::string& member, std::size_t from = 0) {
    const std::string key = "\"" + member + "\": \"";
    const std::size_t at = text.find(key, from);
    return at == std::string::npos ? std::string() : text.substr(at + key.size(), 19);
}

std::string feedback_line(const std::string& created_at, const char* decision, const Remark& remark,
                          std::u32string_view poem_title) {
    return "{\"created_at\": \"" + created_at + "\", \"decision\": \"" + decision +
           "\", \"category\": " + json_string(std::u32string(key(remark.category))) + ", \"severity\": " + json_string(std::u32string(key(remark.severity))) +
           ", \"line_number\": " + std::to_string(remark.line_number) + ", \"fragment\": " + json_string(remark.fragment) +
           ", \"title\": " + json_string(remark.title) + ", \"message\": " + json_string(remark.message) +
           ", \"poem_title\": " + json_string(poem_title) + ", \"poem_id\": null, \"note\": \"\"}\n";
}

const Remark& remark(const AnalysisResult& result, std::u32string_view title, int line,
                     std::u32string_view fragment = {}) {
    for (const Remark& remark : result.remarks)
        if (remark.title == title && remark.line_number == line && (fragment.empty() || remark.fragment == fragment)) return remark;
    qFatal("no remark %s on line %d", to_utf8(title).c_str(), line);
}

// The row of the issues table that shows the remark, -1 for none.
int issue_row(const QWidget* app, const Remark& remark) {
    const auto* table = child<QTreeView>(app, "remark_table");
    for (int i = 0; i < table_row_count(table); ++i) {
        const QStringList texts = testing::table_row_texts(table, i);
        if (texts[0] == QString::number(remark.line_number) && texts[3] == to_qstring(remark.title) &&
            texts[4] == to_qstring(remark.fragment))
            return i;
    }
    return -1;
}

// The status column of the remark's row, empty without a row.
QString issue_status(const QWidget* app, const Remark& remark) {
    return testing::table_row_texts(child<QTreeView>(app, "remark_table"), issue_row(app, remark)).value(5);
}

// The status the issues table shows for a remark after a decision.
QString status_after(const Remark& remark, std::u32string_view decision) {
    Remark decided = remark;
    decided.decision = decision_from_key(decision).value();
    return to_qstring(cells(issue_table_row(decided)).back());
}

// The categories of the remarks whose marks the editor shows.
std::set<std::u32string_view> marked_categories(const QWidget* app, const AnalysisResult& result) {
    std::set<std::u32string_view> categories;
    HighlightLayer& layer = editor(app)->highlight_layer();
    for (const Remark& remark : result.remarks)
        if (!layer.tag_ranges(to_qstring(tag_for_remark(remark))).empty()) categories.insert(key(remark.category));
    return categories;
}

void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

void click_tab(const QWidget* app, const QString& label) {
    QTabBar* bar = child<QTabWidget>(app, "report_tabs")->tabBar();
    for (int i = 0; i < bar->count(); ++i)
        if (bar->tabText(i) == label) QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
}

// The remark's row clicked; the remark arrives through the event loop and is
// then shown in the details.
void click_row(const QWidget* app, const Remark& remark) {
    auto* table = child<QTreeView>(app, "remark_table");
    const int row = issue_row(app, remark);
    QVERIFY(row >= 0);
    testing::click_table_row(table, row);
    QCOMPARE(selected_row_id(app), row_key(table, row));
    QTRY_COMPARE(child<TextView>(app, "issue_details")->toPlainText(), to_qstring(issue_details_text(remark)));
    QVERIFY(child<QPushButton>(app, "accept_problem_button")->isEnabled());
}

}  // namespace

class SessionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void the_authors_session_from_paste_to_clear();
};

void SessionTest::the_authors_session_from_paste_to_clear() {
    // GIVEN a first start in an empty home, a poem on the clipboard with the
    // line ends of Windows, and a dictionary checker that does not know two
    // of its words.
    const std::string session_start = local_now();
    Window w = make_window(&analyzer_with_two_unknown_words);
    TarvelinApp* app = w.app;
    w.root->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.root.get()));
    QCOMPARE(status_of(app), QStringLiteral("Готово"));

    const std::u32string poem = from_utf8(read_bytes(fs::path(TARVELIN_POEMS_DIR) / "211.txt"));
    QVERIFY(poem.size() > 1000);
    QString clipboard_text = to_qstring(poem);
    clipboard_text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    set_clipboard(clipboard_text);
    const std::u32string title = U"Повсюду листья желтые, вода";

    // WHEN the author pastes it with the toolbar button
    click(child<QPushButton>(app, "paste_button"));
    // The window hears of the change through the event loop and turns the
    // modified flag off again.
    QTRY_VERIFY(!editor(app)->document()->isModified());
    // THEN the editor holds the poem's lines and nothing is analysed yet.
    QCOMPARE(status_of(app), QStringLiteral("Текст вставлен"));
    QCOMPARE(to_qstring(editor_text_of(app).text), to_qstring(poem));
    QVERIFY(!has_result(app));

    // WHEN the author checks the text
    click(child<QPushButton>(app, "analyze_button"));
    QVERIFY(tarvelin::gui::testing::wait_for_check(app));
    const AnalysisResult shown = analysis_of(w);
    // THEN every kind of remark of the poem is there, the spelling ones too.
    QCOMPARE(status_of(app), QStringLiteral("Анализ выполнен"));
    QVERIFY(has_result(app));
    std::set<std::u32string_view> categories;
    for (const Remark& remark : shown.remarks) categories.insert(key(remark.category));
    QVERIFY(categories ==
            (std::set<std::u32string_view>{U"rhythm", U"repetition", U"technical", U"spelling", U"editorial"}));
    QVERIFY(child<TextView>(app, "summary_metrics")->toPlainText() != QStringLiteral("Сначала нажмите «Проверить текст»."));
    QCOMPARE(table_row_count(child<QTreeView>(app, "remark_table")), static_cast<int>(shown.remarks.size()));
    QVERIFY(!child<MapView>(app, "rhythm_map")->text().isEmpty());
    QVERIFY(marked_categories(app, shown).empty());  // "Сводка" marks nothing

    // WHEN the author goes through the tabs
    click_tab(app, QStringLiteral("Техника"));
    QVERIFY(marked_categories(app, shown) == (std::set<std::u32string_view>{U"technical", U"spelling", U"repetition"}));
    QVERIFY(table_row_count(child<QTreeView>(app, "technical_table")) > 0);
    click_tab(app, QStringLiteral("Ритмика"));
    QVERIFY(marked_categories(app, shown) == std::set<std::u32string_view>{U"rhythm"});
    click_tab(app, QStringLiteral("Редактор"));
    QVERIFY(marked_categories(app, shown) == std::set<std::u32string_view>{U"editorial"});
    click_tab(app, QStringLiteral("Замечания"));
    QVERIFY(marked_categories(app, shown) == categories);

    // WHEN the author clicks into the marked line 2
    const Remark& rhythm = remark(shown, U"Умеренное ритмическое отклонение", 2);
    const Remark& doubled = remark(shown, U"Повтор подряд", 2, U"осень");
    QTextCursor probe(editor(app)->document());
    probe.setPosition(editor_text_of(app).document_position(TextPosition::at(2, 3)));
    QTest::mouseClick(editor(app)->viewport(), Qt::LeftButton, {},
                      editor(app)->cursorRect(probe).center());
    // THEN the line's first remark is selected, shown and marked as selected.
    QCOMPARE(selected_row_id(app), to_qstring(rhythm.id));
    QTRY_COMPARE(child<TextView>(app, "issue_details")->toPlainText(), to_qstring(issue_details_text(rhythm)));
    QVERIFY(testing::table_selected_rows(child<QTreeView>(app, "remark_table")).contains(issue_row(app, rhythm)));
    QVERIFY(child<TextView>(app, "highlight_details")->toPlainText().contains(to_qstring(rhythm.title)));
    QVERIFY(!editor(app)->highlight_layer().tag_ranges(QStringLiteral("selected_issue")).empty());
    QVERIFY(child<QPushButton>(app, "authorial_button")->isEnabled());

    // WHEN the author calls it an authorial device
    click(child<QPushButton>(app, "authorial_button"));
    QCOMPARE(status_of(app), QStringLiteral("Решение сохранено"));
    QCOMPARE(issue_status(app, rhythm), status_after(rhythm, U"authorial_device"));
    QCOMPARE(issue_status(app, rhythm), QStringLiteral("авторский приём"));

    // WHEN the author picks the doubled word of that line in the table and ignores it
    click_row(app, doubled);
    QCOMPARE(selected_row_id(app), to_qstring(doubled.id));
    const QString doubled_tag = to_qstring(tag_for_remark(doubled));
    const int doubled_start = editor_text_of(app).document_position(doubled.start);
    const auto covers_doubled = [&] {
        const auto ranges = editor(app)->highlight_layer().tag_ranges(doubled_tag);
        return std::any_of(ranges.begin(), ranges.end(),
                           [&](const DocumentRange& r) { return r.first <= doubled_start && doubled_start < r.second; });
    };
    QVERIFY(covers_doubled());
    click(child<QPushButton>(app, "ignore_button"));
    QCOMPARE(issue_status(app, doubled), status_after(doubled, U"ignored"));
    QVERIFY(!covers_doubled());
    QCOMPARE(issue_status(app, doubled), QStringLiteral("игнорируется"));

    // WHEN the author adds an unknown word to the dictionary from its remark
    const Remark& yellow = remark(shown, U"Возможная орфографическая ошибка", 1, U"желтые");
    click_row(app, yellow);
    QVERIFY(child<QPushButton>(app, "issue_dictionary_button")->isEnabled());
    click(child<QPushButton>(app, "issue_dictionary_button"));
    QCOMPARE(issue_status(app, yellow), status_after(yellow, U"added_to_dictionary"));
    QVERIFY(child<TextView>(app, "issue_details")->toPlainText().contains(QStringLiteral("Добавлено в словарь: желтые.")));

    // WHEN the author saves the poem to the corpus
    const std::size_t boxes_before_save = w.boxes->shown.size();
    click(child<QPushButton>(app, "save_button"));
    QCOMPARE(status_of(app), QStringLiteral("Сохранено в корпус"));
    QCOMPARE(w.boxes->shown.size(), boxes_before_save + 1);
    QCOMPARE(w.boxes->shown.back().title, QStringLiteral("Текст сохранён"));
    QCOMPARE(child<QListWidget>(app, "corpus_list")->count(), 1);

    // WHEN the author types one character at the end of the poem
    editor(app)->setFocus();
    editor(app)->moveCursor(QTextCursor::End);
    type_text(editor(app), QStringLiteral("!"));
    // THEN, once the change has reached the window, the result is gone with
    // its marks, summary and table.
    QTRY_VERIFY(!has_result(app));
    QCOMPARE(status_of(app), QStringLiteral("Текст изменён"));
    QCOMPARE(child<TextView>(app, "highlight_details")->toPlainText(),
             QStringLiteral("Текст изменён. Нажмите «Проверить текст», чтобы обновить разметку."));
    QCOMPARE(marked_range_count(app), 0);
    QCOMPARE(table_row_count(child<QTreeView>(app, "remark_table")), 0);
    QCOMPARE(child<TextView>(app, "summary_metrics")->toPlainText(), QStringLiteral("Сначала нажмите «Проверить текст»."));

    // WHEN the author checks again
    click(child<QPushButton>(app, "analyze_button"));
    QVERIFY(tarvelin::gui::testing::wait_for_check(app));
    // THEN the word from the dictionary is no longer a remark, the other one
    // still is, and no decision of the old result came along.
    QCOMPARE(status_of(app), QStringLiteral("Анализ выполнен"));
    QVERIFY(has_result(app));
    const AnalysisResult again = analysis_of(w);
    QCOMPARE(table_row_count(child<QTreeView>(app, "remark_table")), static_cast<int>(again.remarks.size()));
    std::vector<std::u32string> spelling_fragments;
    for (const Remark& remark : again.remarks) {
        QVERIFY(issue_row(app, remark) >= 0);
        QCOMPARE(issue_status(app, remark), to_qstring(cells(issue_table_row(remark)).back()));
        if (remark.category == Category::spelling) spelling_fragments.push_back(remark.fragment);
    }
    QVERIFY(spelling_fragments == std::vector<std::u32string>{U"уезжаем"});
    QVERIFY(!marked_categories(app, again).empty());  // the tab "Замечания" is still current

    // WHEN the author clears the text, answering yes
    w.boxes->answers = {true};
    click(child<QPushButton>(app, "clear_button"));
    QCOMPARE(w.boxes->shown.back().title, QStringLiteral("Подтверждение"));
    QVERIFY(editor(app)->document()->isEmpty());
    QVERIFY(!has_result(app));
    QCOMPARE(status_of(app), QStringLiteral("Текст очищен"));
    QCOMPARE(marked_range_count(app), 0);
    const std::string session_end = local_now();

    // THEN the three files hold exactly what the session wrote: one word, one
    // poem, three decisions in the order they were taken.
    const DataPaths paths = w.paths();
    QCOMPARE(bytes_of(paths.user_dictionary), QStringLiteral("{\n  \"words\": [\n    \"желтые\"\n  ]\n}"));

    const std::string corpus = read_bytes(paths.corpus);
    const std::string saved_at = time_after(corpus, "created_at");
    QVERIFY(session_start <= saved_at && saved_at <= session_end);
    std::string saved_id = saved_at;
    std::replace(saved_id.begin(), saved_id.end(), ':', '-');
    QCOMPARE(QString::fromStdString(corpus), QString::fromStdString("[\n  {\n    \"id\": \"" + saved_id + "\",\n    \"title\": " + json_string(title) +
                         ",\n    \"created_at\": \"" + saved_at + "\",\n    \"text\": " + json_string(strip(poem)) +
                         ",\n    \"notes\": \"\"\n  }\n]"));

    const std::string log = read_bytes(paths.feedback_log);
    std::vector<std::string> times;
    for (std::size_t at = 0; (at = log.find("{\"created_at\": \"", at)) != std::string::npos; ++at)
        times.push_back(time_after(log, "created_at", at));
    QCOMPARE(times.size(), std::size_t{3});
    QVERIFY(std::is_sorted(times.begin(), times.end()));
    QVERIFY(session_start <= times.front() && times.back() <= saved_at);
    QCOMPARE(QString::fromStdString(log),
             QString::fromStdString(feedback_line(times[0], "authorial_device", rhythm, title) +
                                    feedback_line(times[1], "ignored", doubled, title) +
                                    feedback_line(times[2], "added_to_dictionary", yellow, title)));
}

TARVELIN_GUI_TEST_MAIN(SessionTest)
#include "session_test.moc"
