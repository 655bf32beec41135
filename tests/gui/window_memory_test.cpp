// What the window remembers between runs (its layout, the answer to the
// LanguageTool warning) and walking the remarks with F8 and Shift+F8. The
// settings live in the test program's temporary home and are cleared before
// every test.
#include <memory>
#include <set>
#include <vector>

#include <QComboBox>
#include <QFile>
#include <QTextCursor>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include "gui/editor_tags.h"
#include "gui/issues_panel.h"
#include "gui/report_table.h"
#include "gui/weighted_splitter.h"
#include "gui_test_support.h"
#include "window_fixture.h"

using namespace tarvelin;
using namespace tarvelin::gui;
using tarvelin::gui::testing::child;
using tarvelin::gui::testing::table_row_count;
using tarvelin::gui::testing::editor;
using tarvelin::gui::testing::RecordingMessageBoxes;
using tarvelin::gui::testing::Window;

namespace {

const QString LANGUAGETOOL_UNAVAILABLE_STATUS = QStringLiteral("LanguageTool недоступен");

class UnreachableLanguageTool {
public:
    static std::unique_ptr<LanguageToolChecker> create() { throw BackendError("сервер не отвечает"); }
};

// Flags the first occurrence of each word, as LanguageTool reports a match.
class FlaggingLanguageTool : public LanguageToolChecker {
public:
    std::vector<LanguageToolMatch> check(const std::u32string& text) override {
        std::vector<LanguageToolMatch> matches;
        for (const std::u32string word : {U"листья", U"Herr"}) {
            const std::size_t at = text.find(word);
            if (at == std::u32string::npos) continue;
            LanguageToolMatch match;
            match.offset = static_cast<long long>(at);
            match.length = static_cast<long long>(word.size());
            match.message = U"Возможная орфографическая ошибка";
            matches.push_back(std::move(match));
        }
        return matches;
    }
};

std::unique_ptr<SpellingAnalyzer> without_languagetool() {
    return std::make_unique<SpellingAnalyzer>(&UnreachableLanguageTool::create);
}

std::unique_ptr<SpellingAnalyzer> with_languagetool() {
    return std::make_unique<SpellingAnalyzer>([] { return std::make_unique<FlaggingLanguageTool>(); });
}

Window shown_window_with(std::function<std::unique_ptr<SpellingAnalyzer>()> analyzer = with_languagetool) {
    Window w = tarvelin::gui::testing::make_window(std::move(analyzer));
    w.root->show();
    if (!QTest::qWaitForWindowExposed(w.root.get())) qFatal("window not shown");
    return w;
}

QString poem(const char* name) {
    QFile file(QStringLiteral(TARVELIN_POEMS_DIR "/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly)) qFatal("no poem %s", name);
    return QString::fromUtf8(file.readAll());
}

QSettings user_settings() { return {QSettings::NativeFormat, QSettings::UserScope, "Tarvelin", "Tarvelin"}; }

}  // namespace

class WindowMemoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { user_settings().clear(); }

    void settings_live_in_the_test_home();
    void layout_comes_back_at_the_next_start();
    void unusable_settings_give_the_designed_layout();
    void languagetool_warning_can_be_silenced_data();
    void languagetool_warning_can_be_silenced();
    void f8_walks_the_active_remarks_in_text_order();
    void f8_follows_the_filter_and_passes_settled_remarks();
    void f8_without_a_result_says_so();
    void restored_tab_is_built_first_and_the_others_follow();
};

void WindowMemoryTest::settings_live_in_the_test_home() {
    // The guard of every other test here: never the real user's file.
    const QString file = user_settings().fileName();
    QVERIFY2(file.startsWith(QString::fromLocal8Bit(qgetenv("HOME"))), qPrintable(file));
}

void WindowMemoryTest::layout_comes_back_at_the_next_start() {
    QRect geometry;
    QList<int> across;
    QList<int> down;
    {
        // GIVEN a window the author resized, with moved dividers and the corpus tab
        Window w = shown_window_with();
        w.root->setGeometry(40, 30, 1320, 840);
        QTRY_COMPARE(w.root->size(), QSize(1320, 840));
        auto* content = child<WeightedSplitter>(w, "content_splitter");
        content->setSizes({content->sizes()[0] - 120, content->sizes()[1] + 120});
        auto* editor_side = child<WeightedSplitter>(w, "editor_splitter");
        editor_side->setSizes({editor_side->sizes()[0] - 60, editor_side->sizes()[1] + 60});
        auto* tabs = child<QTabWidget>(w, "report_tabs");
        tabs->setCurrentWidget(child<QWidget>(w, "corpus_tab"));
        geometry = w.root->geometry();
        across = content->sizes();
        down = editor_side->sizes();
        // WHEN it is closed
        QVERIFY(w.root->close());
    }
    // THEN the next window comes back the same
    Window w = shown_window_with();
    QTRY_COMPARE(w.root->geometry(), geometry);
    QTRY_COMPARE(child<WeightedSplitter>(w, "content_splitter")->sizes(), across);
    QCOMPARE(child<WeightedSplitter>(w, "editor_splitter")->sizes(), down);
    QCOMPARE(child<QTabWidget>(w, "report_tabs")->currentWidget(), child<QWidget>(w, "corpus_tab"));
}

void WindowMemoryTest::unusable_settings_give_the_designed_layout() {
    QList<int> designed;
    {
        Window w = shown_window_with();
        designed = child<WeightedSplitter>(w, "content_splitter")->sizes();
    }
    {
        QSettings settings = user_settings();
        settings.setValue("window/geometry", QByteArray("not a geometry"));
        settings.setValue("window/splitters/content_splitter", QStringList{"wide", "narrow"});
        settings.setValue("window/splitters/editor_splitter", QVariantList{1, 2, 3});
        settings.setValue("window/tab", "no_such_tab");
    }
    Window w = shown_window_with();
    QCOMPARE(w.root->size(), QSize(1180, 760));
    QCOMPARE(child<QTabWidget>(w, "report_tabs")->currentIndex(), 0);
    QTRY_COMPARE(child<WeightedSplitter>(w, "content_splitter")->sizes(), designed);
}

void WindowMemoryTest::languagetool_warning_can_be_silenced_data() {
    QTest::addColumn<bool>("ticked");
    QTest::newRow("left unticked: warned again") << false;
    QTest::newRow("ticked: the status line only") << true;
}

void WindowMemoryTest::languagetool_warning_can_be_silenced() {
    QFETCH(bool, ticked);
    {
        // GIVEN a start without LanguageTool: the warning with its check box
        Window w = tarvelin::gui::testing::make_window(&without_languagetool);
        w.boxes->tick_check_box = ticked;
        w.root->show();
        QSignalSpy boxes(w.boxes, &RecordingMessageBoxes::box_shown);
        QVERIFY(boxes.wait(3000));
        QCOMPARE(w.boxes->shown.size(), std::size_t{1});
        QCOMPARE(w.boxes->shown.front().kind, QStringLiteral("warning"));
        QCOMPARE(w.boxes->shown.front().title, LANGUAGETOOL_UNAVAILABLE_STATUS);
        QVERIFY(w.boxes->shown.front().text.contains(QStringLiteral("сервер не отвечает")));
        QCOMPARE(w.boxes->shown.front().check_box, QStringLiteral("Больше не показывать"));
    }
    // WHEN the program starts again without LanguageTool
    {
        Window w = tarvelin::gui::testing::make_window(&without_languagetool);
        w.root->show();
        QSignalSpy boxes(w.boxes, &RecordingMessageBoxes::box_shown);
        // THEN the box comes again unless it was ticked; the status line says it either way
        QCOMPARE(boxes.wait(ticked ? 800 : 3000), !ticked);
        QCOMPARE(child<QLabel>(w, "status_bar_label")->text(), LANGUAGETOOL_UNAVAILABLE_STATUS);
    }
    if (!ticked) return;
    // WHEN LanguageTool is found once, and then lost again
    { Window w = tarvelin::gui::testing::make_window(&with_languagetool); }
    Window w = tarvelin::gui::testing::make_window(&without_languagetool);
    w.root->show();
    QSignalSpy boxes(w.boxes, &RecordingMessageBoxes::box_shown);
    // THEN the author is warned again
    QVERIFY(boxes.wait(3000));
    QCOMPARE(w.boxes->shown.front().title, LANGUAGETOOL_UNAVAILABLE_STATUS);
}

namespace {

// Checks the poem and waits for the issues table.
void check_poem(const Window& w, const char* name) {
    editor(w.root.get())->setPlainText(poem(name));
    QTest::mouseClick(child<QPushButton>(w, "analyze_button"), Qt::LeftButton);
    QTRY_VERIFY(table_row_count(child<QTreeView>(w, "remark_table")) > 0);
}

// Presses the keys in the editor; the key of the remark the window then
// selected, once its selection has reached the editor, or empty when none.
QString step(const Window& w, const QKeySequence& keys) {
    QSignalSpy selected(child<IssuesPanel>(w, "issues_tab"), &IssuesPanel::remarkSelected);
    QTest::keySequence(editor(w.root.get()), keys);
    if (!selected.wait(2000)) return {};
    return selected.last().at(0).toString();
}

int cursor_position(const Window& w) { return editor(w.root.get())->textCursor().position(); }

// The start of the selected remark's mark in the editor.
int selected_mark_start(const Window& w) {
    const auto ranges = editor(w.root.get())->highlight_layer().tag_ranges(QString::fromLatin1(SELECTED_ISSUE_TAG));
    return ranges.empty() ? -1 : ranges.front().first;
}

QStringList table_keys(const Window& w) {
    QStringList keys;
    auto* table = child<QTreeView>(w, "remark_table");
    for (int i = 0; i < table_row_count(table); ++i) keys << row_key(table, i);
    return keys;
}

void activate(const Window& w) {
    w.root->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.root.get()));
}

}  // namespace

void WindowMemoryTest::f8_walks_the_active_remarks_in_text_order() {
    // GIVEN a checked poem and the cursor at the start of the text
    Window w = shown_window_with();
    activate(w);
    check_poem(w, "211.txt");
    const QStringList keys = table_keys(w);
    QVERIFY(keys.size() > 10);
    editor(w.root.get())->moveCursor(QTextCursor::Start);
    child<QTabWidget>(w, "report_tabs")->setCurrentIndex(0);

    // WHEN F8 is pressed once per remark
    QStringList forward;
    QList<int> stops;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        forward << step(w, QKeySequence(Qt::Key_F8));
        stops << cursor_position(w);
        // THEN each stop shows the remark: its row on the issues tab, its
        // mark under the cursor, its explanation under the editor
        QCOMPARE(child<QTabWidget>(w, "report_tabs")->currentWidget(), child<QWidget>(w, "issues_tab"));
        QCOMPARE(row_key(child<QTreeView>(w, "remark_table"),
                         testing::table_current_row(child<QTreeView>(w, "remark_table"))),
                 forward.back());
        QCOMPARE(selected_mark_start(w), stops.back());
        QVERIFY(child<TextView>(w, "highlight_details")->toPlainText().startsWith(QStringLiteral("Строка ")));
        if (i > 0) QVERIFY2(stops[i] >= stops[i - 1], qPrintable(QString("stop %1").arg(i)));
    }
    // ... every remark once, in text order, and then from the first again
    QCOMPARE(QSet<QString>(forward.begin(), forward.end()), QSet<QString>(keys.begin(), keys.end()));
    QCOMPARE(step(w, QKeySequence(Qt::Key_F8)), forward.front());
    QCOMPARE(step(w, QKeySequence(Qt::SHIFT | Qt::Key_F8)), forward.back());

    // Shift+F8 walks the same stops backwards.
    QStringList backward;
    for (qsizetype i = 1; i < keys.size(); ++i) backward.prepend(step(w, QKeySequence(Qt::SHIFT | Qt::Key_F8)));
    QCOMPARE(backward, forward.mid(0, forward.size() - 1));

    // Moved by the author, the cursor is where the walk goes on from.
    const qsizetype middle = keys.size() / 2;
    qsizetype next = middle + 1;
    while (next < stops.size() && stops[next] == stops[middle]) ++next;
    QVERIFY(next < stops.size());
    QTextCursor cursor = editor(w.root.get())->textCursor();
    cursor.setPosition(stops[middle] + 1);
    editor(w.root.get())->setTextCursor(cursor);
    QCOMPARE(step(w, QKeySequence(Qt::Key_F8)), forward[next]);
}

void WindowMemoryTest::f8_follows_the_filter_and_passes_settled_remarks() {
    Window w = shown_window_with();
    activate(w);
    check_poem(w, "211.txt");
    child<QTabWidget>(w, "report_tabs")->setCurrentWidget(child<QWidget>(w, "issues_tab"));
    auto* filter = child<QComboBox>(w, "issue_filter_box");
    const QStringList all = table_keys(w);
    filter->setCurrentIndex(filter->findText(QStringLiteral("Техника")));
    Q_EMIT filter->activated(filter->currentIndex());
    const QStringList technical = table_keys(w);
    QVERIFY(technical.size() >= 5);
    QVERIFY(technical.size() < all.size());

    // GIVEN decisions on three of them: the ignored remark and the one that is
    // the author's device are settled, the one left for later is not
    const struct {
        const char* button;
        bool walked;
    } decisions[] = {{"ignore_button", false}, {"authorial_button", false}, {"check_later_button", true}};
    QSet<QString> expected(technical.begin(), technical.end());
    auto* table = child<QTreeView>(w, "remark_table");
    for (int i = 0; i < 3; ++i) {
        QSignalSpy selected(child<IssuesPanel>(w, "issues_tab"), &IssuesPanel::remarkSelected);
        testing::select_table_row(table, i);
        QVERIFY(selected.wait(2000));
        QTest::mouseClick(child<QPushButton>(w, decisions[i].button), Qt::LeftButton);
        QTRY_COMPARE(child<QLabel>(w, "status_bar_label")->text(), QStringLiteral("Решение сохранено"));
        if (!decisions[i].walked) expected.remove(row_key(table, i));
    }

    // WHEN F8 walks until it comes round again
    QStringList walked;
    for (qsizetype i = 0; i <= technical.size(); ++i) {
        const QString key = step(w, QKeySequence(Qt::Key_F8));
        if (walked.contains(key)) break;
        walked << key;
    }
    // THEN it stopped at every technical remark still open, and only there
    QCOMPARE(QSet<QString>(walked.begin(), walked.end()), expected);
    QCOMPARE(walked.size(), expected.size());
}

void WindowMemoryTest::f8_without_a_result_says_so() {
    Window w = shown_window_with();
    activate(w);
    QTest::keySequence(editor(w.root.get()), QKeySequence(Qt::Key_F8));
    QCOMPARE(child<QLabel>(w, "status_bar_label")->text(), QStringLiteral("Сначала нажмите «Проверить текст»."));
    // A text without remarks: nothing to walk.
    editor(w.root.get())->setPlainText(poem("213.txt"));
    QTest::mouseClick(child<QPushButton>(w, "analyze_button"), Qt::LeftButton);
    QTRY_COMPARE(child<QLabel>(w, "status_bar_label")->text(), QStringLiteral("Анализ выполнен"));
    QTest::keySequence(editor(w.root.get()), QKeySequence(Qt::Key_F8));
    QCOMPARE(child<QLabel>(w, "status_bar_label")->text(), QStringLiteral("Активных замечаний нет"));
}

void WindowMemoryTest::restored_tab_is_built_first_and_the_others_follow() {
    {
        Window w = shown_window_with();
        child<QTabWidget>(w, "report_tabs")->setCurrentWidget(child<QWidget>(w, "issues_tab"));
        QVERIFY(w.root->close());
    }
    const QStringList names{QStringLiteral("summary_tab"), QStringLiteral("tech_tab"),   QStringLiteral("rhythm_tab"),
                            QStringLiteral("verse_tab"),   QStringLiteral("editor_tab"), QStringLiteral("issues_tab"),
                            QStringLiteral("corpus_tab")};
    for (const bool shown : {false, true}) {
        // GIVEN the next window, made, and shown or not, before its event loop has turned
        Window w = tarvelin::gui::testing::make_window(with_languagetool, {}, false);
        if (shown) w.root->show();
        auto* tabs = child<QTabWidget>(w, "report_tabs");
        const QStringList labels = [&] {
            QStringList texts;
            for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i);
            return texts;
        }();
        // THEN the restored tab is its panel already, and only it is
        QCOMPARE(tabs->currentIndex(), 5);
        QVERIFY(qobject_cast<IssuesPanel*>(tabs->currentWidget()));
        QCOMPARE(tabs->findChildren<QFrame*>(QStringLiteral("tech_tab")).size(), 0);
        // AND the others take their tabs' places as the loop turns, the tab
        // row and the current tab as they were
        QTRY_VERIFY(tabs->findChildren<QFrame*>(QStringLiteral("corpus_tab")).size() == 1);
        QCOMPARE(tabs->count(), names.size());
        for (int i = 0; i < tabs->count(); ++i) {
            QCOMPARE(tabs->widget(i)->objectName(), names[i]);
            QVERIFY(qobject_cast<QFrame*>(tabs->widget(i)));
            QCOMPARE(tabs->tabText(i), labels[i]);
        }
        QCOMPARE(tabs->currentIndex(), 5);
        QVERIFY(tabs->currentWidget()->isVisible() == shown);
        // AND a panel built later works: a tab chosen shows its panel alone
        tabs->setCurrentIndex(1);
        if (shown) QTRY_VERIFY(tabs->widget(1)->isVisible() && !tabs->widget(5)->isVisible());
    }
}

TARVELIN_GUI_TEST_MAIN(WindowMemoryTest)
#include "window_memory_test.moc"
