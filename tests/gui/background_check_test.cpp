// Checks on a worker: the window stays usable while one runs, the button and
// Esc stop it (and the work really ends), a text changed meanwhile drops its
// result, closing the window during a check neither crashes nor hangs, and
// start-up does not wait for LanguageTool. The back-ends here block on a
// gate the test opens, so that "while a check runs" is a state the test
// holds, not a matter of timing.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <QLabel>
#include <QSignalSpy>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include "analysis/spelling.h"
#include "gui/main_window.h"
#include "gui/text_views.h"
#include "gui_test_support.h"
#include "window_fixture.h"

using namespace tarvelin;
using namespace tarvelin::gui;
using tarvelin::gui::testing::child;
using tarvelin::gui::testing::table_row_count;
using tarvelin::gui::testing::table_row_texts;
using tarvelin::gui::testing::insert_into_editor;
using tarvelin::gui::testing::make_window;
using tarvelin::gui::testing::marked_range_count;
using tarvelin::gui::testing::type_text;
using tarvelin::gui::testing::wait_for_analyzer;
using tarvelin::gui::testing::wait_for_check;
using tarvelin::gui::testing::Window;

namespace {

// Thirteen distinct words, all unknown to the gated dictionary below.
const QString POEM = QStringLiteral(
    "Мороз и солнце день чудесный\n"
    "Ещё ты дремлешь друг прелестный\n"
    "Пора красавица проснись");
constexpr int POEM_WORDS = 13;

class Gate {
public:
    void open() {
        {
            const std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }
    void wait() {
        std::unique_lock lock(mutex_);
        opened_.wait(lock, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

// What the fake back-ends were asked, and the gates they wait at.
struct Backends {
    Gate suggestions_gate;  // every suggestion waits until it opens
    Gate search_gate;       // finding LanguageTool waits until it opens
    bool search_fails = false;
    std::atomic<int> lookups = 0;      // dictionary look-ups (one per check)
    std::atomic<int> suggestions = 0;  // words whose suggestions were asked for
    std::atomic<int> tool_checks = 0;  // LanguageTool checks
};

// Knows no word; finding suggestions waits at the gate.
class GatedDictionary : public FallbackChecker {
public:
    explicit GatedDictionary(std::shared_ptr<Backends> backends) : backends_(std::move(backends)) {}
    std::vector<std::u32string> unrecognised(const std::vector<std::u32string>& words) override {
        ++backends_->lookups;
        return words;
    }
    std::vector<std::u32string> candidates(const std::u32string& word) override {
        ++backends_->suggestions;
        backends_->suggestions_gate.wait();
        return {word + U"а"};
    }

private:
    std::shared_ptr<Backends> backends_;
};

class QuietLanguageTool : public LanguageToolChecker {
public:
    explicit QuietLanguageTool(std::shared_ptr<Backends> backends) : backends_(std::move(backends)) {}
    std::vector<LanguageToolMatch> check(const std::u32string&) override {
        ++backends_->tool_checks;
        return {};
    }

private:
    std::shared_ptr<Backends> backends_;
};

// The gates open when the test ends, whatever it asserted: a window waiting
// for its workers must not wait for ever.
struct OpenGatesAtEnd {
    std::shared_ptr<Backends> backends;
    ~OpenGatesAtEnd() {
        backends->suggestions_gate.open();
        backends->search_gate.open();
    }
};

// A window whose dictionary blocks in suggestions, on one suggestion worker
// so that exactly one word is in work at a time.
Window window_with_gated_dictionary(const std::shared_ptr<Backends>& backends) {
    return make_window([backends] {
        auto analyzer = std::make_unique<SpellingAnalyzer>(
            LanguageToolFactory{}, [backends] { return std::make_unique<GatedDictionary>(backends); });
        analyzer->set_suggestion_workers(1);
        return analyzer;
    });
}

// A window whose LanguageTool is found only when the search gate opens.
Window window_with_late_languagetool(const std::shared_ptr<Backends>& backends) {
    return make_window(
        [backends] {
            return std::make_unique<SpellingAnalyzer>([backends]() -> std::unique_ptr<LanguageToolChecker> {
                backends->search_gate.wait();
                if (backends->search_fails) throw BackendError("сервер не ответил");
                return std::make_unique<QuietLanguageTool>(backends);
            });
        },
        {}, false);
}

QString status(const Window& w) { return child<QLabel>(w, "status_bar_label")->text(); }
QPushButton* analyze_button(const Window& w) { return child<QPushButton>(w, "analyze_button"); }
int remark_rows(const Window& w) { return table_row_count(child<QTreeView>(w, "remark_table")); }

void show_active(const Window& w) {
    w.root->show();
    w.root->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.root.get()));
}

}  // namespace

class BackgroundCheckTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void running_check_shows_its_steps_and_leaves_the_editor_usable();
    void typing_during_a_check_drops_its_result();
    void verse_step_is_shown_last();
    void typing_while_the_result_is_shown_drops_it();
    void stopping_ends_the_work_data();
    void stopping_ends_the_work();
    void second_start_while_one_runs_starts_nothing();
    void word_added_during_a_check_checks_again();
    void closing_during_a_check_stops_it();
    void startup_does_not_wait_for_languagetool_data();
    void startup_does_not_wait_for_languagetool();
    void check_waiting_for_languagetool_can_be_stopped();
};

void BackgroundCheckTest::running_check_shows_its_steps_and_leaves_the_editor_usable() {
    auto backends = std::make_shared<Backends>();
    Window w = window_with_gated_dictionary(backends);
    const OpenGatesAtEnd gates{backends};
    QVERIFY(wait_for_analyzer(w));
    w.root->show();
    insert_into_editor(w.app, POEM);
    auto* progress = child<QProgressBar>(w, "check_progress");
    QVERIFY(!progress->isVisible());

    // WHEN a check runs into the suggestions, which wait at the gate
    analyze_button(w)->click();
    QTRY_COMPARE(backends->suggestions.load(), 1);

    // THEN the button stops it, the status line counts the step and the bar shows it
    QCOMPARE(analyze_button(w)->text(), QStringLiteral("Остановить"));
    QVERIFY(progress->isVisible());
    QTRY_COMPARE(status(w), QStringLiteral("Варианты исправлений: найдены для 0 из %1 слов").arg(POEM_WORDS));
    QCOMPARE(child<QLabel>(w, "status_label")->text(), status(w));
    QCOMPARE(progress->maximum(), POEM_WORDS);
    QCOMPARE(progress->value(), 0);
    // and the editor takes the author's keys meanwhile
    QVERIFY(!child<PoemEditor>(w, "text_input")->isReadOnly());

    // WHEN the suggestions are let through
    backends->suggestions_gate.open();
    QVERIFY(wait_for_check(w));

    // THEN the result is applied as after any check
    QCOMPARE(status(w), QStringLiteral("Анализ выполнен"));
    QCOMPARE(analyze_button(w)->text(), QStringLiteral("Проверить текст"));
    QVERIFY(!progress->isVisible());
    QCOMPARE(backends->suggestions.load(), POEM_WORDS);
    QVERIFY(remark_rows(w) >= POEM_WORDS);
}

void BackgroundCheckTest::typing_during_a_check_drops_its_result() {
    // GIVEN a check waiting in its suggestions
    auto backends = std::make_shared<Backends>();
    Window w = window_with_gated_dictionary(backends);
    const OpenGatesAtEnd gates{backends};
    w.root->show();
    insert_into_editor(w.app, POEM);
    analyze_button(w)->click();
    QTRY_COMPARE(backends->suggestions.load(), 1);

    // WHEN the author types meanwhile, and the check then ends
    auto* editor = child<PoemEditor>(w, "text_input");
    editor->moveCursor(QTextCursor::End);
    type_text(editor, QStringLiteral("!"));
    backends->suggestions_gate.open();
    QVERIFY(wait_for_check(w));

    // THEN its result is dropped and the status line says why
    QCOMPARE(status(w), QStringLiteral("Текст изменён во время проверки"));
    QCOMPARE(child<QLabel>(w, "status_label")->text(), QStringLiteral("Текст изменён во время проверки"));
    QCOMPARE(remark_rows(w), 0);
    QCOMPARE(marked_range_count(w.app), 0);
    QVERIFY(tarvelin::gui::testing::editor_raw_text(w.app).endsWith(QStringLiteral("проснись!")));
    QCOMPARE(analyze_button(w)->text(), QStringLiteral("Проверить текст"));

    // and the next check gives the result of the text as it is now
    analyze_button(w)->click();
    QVERIFY(wait_for_check(w));
    QCOMPARE(status(w), QStringLiteral("Анализ выполнен"));
    QVERIFY(remark_rows(w) > 0);
}

void BackgroundCheckTest::verse_step_is_shown_last() {
    // GIVEN a window whose check runs freely
    auto backends = std::make_shared<Backends>();
    Window w = window_with_gated_dictionary(backends);
    const OpenGatesAtEnd gates{backends};
    backends->suggestions_gate.open();
    insert_into_editor(w.app, POEM);
    auto* runner = child<CheckRunner>(w, "check_runner");
    auto* progress = child<QProgressBar>(w, "check_progress");
    QStringList steps;
    int last_bar_percent = -1;
    // After the window's own handler: what it shows for each step.
    QObject::connect(runner, &CheckRunner::progressed, w.app, [&] {
        if (steps.isEmpty() || steps.back() != status(w)) steps << status(w);
        last_bar_percent = progress->value() * 100 / std::max(1, progress->maximum());
    });

    // WHEN a check runs to its end
    analyze_button(w)->click();
    QVERIFY(wait_for_check(w));

    // THEN metre and rhymes are a step of their own, after the spelling, and
    // the bar is full once they are done
    QVERIFY2(steps.size() >= 3, qPrintable(steps.join(QStringLiteral(" | "))));
    QCOMPARE(steps.front(), QStringLiteral("Проверка: ритмика и стиль…"));
    QCOMPARE(steps.back(), QStringLiteral("Проверка: метр и рифмы…"));
    QCOMPARE(steps.count(QStringLiteral("Проверка: метр и рифмы…")), 1);
    QVERIFY(steps.contains(QStringLiteral("Варианты исправлений: найдены для %1 из %1 слов").arg(POEM_WORDS)));
    QCOMPARE(last_bar_percent, 100);
    QCOMPARE(status(w), QStringLiteral("Анализ выполнен"));
    QVERIFY(!child<QLabel>(w, "verse_summary")->text().isEmpty());
}

void BackgroundCheckTest::typing_while_the_result_is_shown_drops_it() {
    // GIVEN a check whose worker has ended, its result going into the tabs
    auto backends = std::make_shared<Backends>();
    Window w = window_with_gated_dictionary(backends);
    const OpenGatesAtEnd gates{backends};
    backends->suggestions_gate.open();
    w.root->show();
    insert_into_editor(w.app, POEM);
    auto* runner = child<CheckRunner>(w, "check_runner");
    auto* editor = child<PoemEditor>(w, "text_input");
    QSignalSpy ended(runner, &CheckRunner::checkEnded);
    bool running_while_shown = false;
    int ended_while_shown = -1;
    // After the window's own handler, which has put in the first part.
    QMetaObject::Connection once;
    once = QObject::connect(runner, &CheckRunner::outcomeReady, w.app, [&] {
        QObject::disconnect(once);
        running_while_shown = runner->running();
        ended_while_shown = static_cast<int>(ended.size());
        // WHEN the author types before the rest is in
        editor->moveCursor(QTextCursor::End);
        type_text(editor, QStringLiteral("!"));
    });
    analyze_button(w)->click();
    QVERIFY(wait_for_check(w));

    // THEN the check had not ended while its result went in
    QVERIFY(running_while_shown);
    QCOMPARE(ended_while_shown, 0);
    QCOMPARE(ended.size(), 1);
    // and the window holds no part of the result: no rows, marks or metre
    QCOMPARE(status(w), QStringLiteral("Текст изменён во время проверки"));
    QCOMPARE(remark_rows(w), 0);
    QCOMPARE(marked_range_count(w.app), 0);
    QCOMPARE(table_row_count(child<QTreeView>(w, "verse_table")), 0);
    QVERIFY(tarvelin::gui::testing::editor_raw_text(w.app).endsWith(QStringLiteral("проснись!")));
    QCOMPARE(analyze_button(w)->text(), QStringLiteral("Проверить текст"));

    // and the next check is whole again
    analyze_button(w)->click();
    QVERIFY(wait_for_check(w));
    QCOMPARE(status(w), QStringLiteral("Анализ выполнен"));
    QVERIFY(remark_rows(w) > 0);
    QCOMPARE(table_row_count(child<QTreeView>(w, "verse_table")), 3);
}

void BackgroundCheckTest::stopping_ends_the_work_data() {
    QTest::addColumn<bool>("by_escape");
    QTest::newRow("the button") << false;
    QTest::newRow("Esc") << true;
}

void BackgroundCheckTest::stopping_ends_the_work() {
    QFETCH(bool, by_escape);
    // GIVEN a check waiting in the first of its thirteen suggestions
    auto backends = std::make_shared<Backends>();
    Window w = window_with_gated_dictionary(backends);
    const OpenGatesAtEnd gates{backends};
    show_active(w);
    insert_into_editor(w.app, POEM);
    analyze_button(w)->click();
    QTRY_COMPARE(backends->suggestions.load(), 1);

    // WHEN the author stops it
    if (by_escape)
        QTest::keyClick(child<PoemEditor>(w, "text_input"), Qt::Key_Escape);
    else
        analyze_button(w)->click();
    // and the word in work is let through
    backends->suggestions_gate.open();
    QVERIFY(wait_for_check(w));

    // THEN no further word was looked at, nothing of it is shown, and the status line says so
    QCOMPARE(backends->suggestions.load(), 1);
    QCOMPARE(status(w), QStringLiteral("Проверка остановлена"));
    QCOMPARE(remark_rows(w), 0);
    QCOMPARE(marked_range_count(w.app), 0);
    QCOMPARE(analyze_button(w)->text(), QStringLiteral("Проверить текст"));
    QVERIFY(!child<QProgressBar>(w, "check_progress")->isVisible());
    // and the analyzer serves the next check
    analyze_button(w)->click();
    QVERIFY(wait_for_check(w));
    QCOMPARE(status(w), QStringLiteral("Анализ выполнен"));
}

void BackgroundCheckTest::second_start_while_one_runs_starts_nothing() {
    auto backends = std::make_shared<Backends>();
    Window w = window_with_gated_dictionary(backends);
    const OpenGatesAtEnd gates{backends};
    show_active(w);
    insert_into_editor(w.app, POEM);
    analyze_button(w)->click();
    QTRY_COMPARE(backends->suggestions.load(), 1);

    // WHEN Ctrl+Return is pressed while the check runs
    QTest::keyClick(child<PoemEditor>(w, "text_input"), Qt::Key_Return, Qt::ControlModifier);

    // THEN that check goes on alone: the button still stops it, and the key
    // was no line break
    QCOMPARE(analyze_button(w)->text(), QStringLiteral("Остановить"));
    QCOMPARE(tarvelin::gui::testing::editor_raw_text(w.app), POEM);
    backends->suggestions_gate.open();
    QVERIFY(wait_for_check(w));
    QCOMPARE(status(w), QStringLiteral("Анализ выполнен"));
    QCOMPARE(backends->lookups.load(), 1);
    QCOMPARE(backends->suggestions.load(), POEM_WORDS);
}

void BackgroundCheckTest::word_added_during_a_check_checks_again() {
    auto backends = std::make_shared<Backends>();
    Window w = window_with_gated_dictionary(backends);
    const OpenGatesAtEnd gates{backends};
    w.root->show();
    insert_into_editor(w.app, POEM);
    analyze_button(w)->click();
    QTRY_COMPARE(backends->suggestions.load(), 1);

    // WHEN a word goes into the word list while the check runs
    child<QLineEdit>(w, "dictionary_entry")->setText(QStringLiteral("Мороз"));
    child<QPushButton>(w, "dictionary_add_button")->click();
    backends->suggestions_gate.open();
    QVERIFY(wait_for_check(w));

    // THEN the running check gave way to a new one that knows the word
    QCOMPARE(backends->lookups.load(), 2);
    QCOMPARE(status(w), QStringLiteral("Анализ выполнен"));
    QVERIFY(remark_rows(w) > 0);
    for (int i = 0; i < remark_rows(w); ++i)
        QVERIFY(table_row_texts(child<QTreeView>(w, "remark_table"), i)[4] != QStringLiteral("Мороз"));
    QCOMPARE(w.boxes->shown.size(), std::size_t{1});  // "Словарь обновлён"
}

void BackgroundCheckTest::closing_during_a_check_stops_it() {
    // GIVEN a check waiting in the first of its suggestions
    auto backends = std::make_shared<Backends>();
    Window w = window_with_gated_dictionary(backends);
    w.root->show();
    insert_into_editor(w.app, POEM);
    analyze_button(w)->click();
    QTRY_COMPARE(backends->suggestions.load(), 1);

    // WHEN the window is closed and goes; the word in work is let through a
    // moment later, from another thread, as a slow dictionary would finish it
    std::thread finisher([backends] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        backends->suggestions_gate.open();
    });
    w.root->close();
    w.root.reset();
    finisher.join();

    // THEN the window waited for the worker, which stopped instead of going on
    // through the other words
    QVERIFY(backends->suggestions.load() < POEM_WORDS);
}

void BackgroundCheckTest::startup_does_not_wait_for_languagetool_data() {
    QTest::addColumn<bool>("search_fails");
    QTest::newRow("found late") << false;
    QTest::newRow("not found, late") << true;
}

void BackgroundCheckTest::startup_does_not_wait_for_languagetool() {
    QFETCH(bool, search_fails);
    // GIVEN a search for LanguageTool that ends only when the test says so
    auto backends = std::make_shared<Backends>();
    backends->search_fails = search_fails;
    // WHEN the window is built and shown: it is, while the search goes on
    Window w = window_with_late_languagetool(backends);
    const OpenGatesAtEnd gates{backends};
    w.root->show();
    QCOMPARE(status(w), QStringLiteral("Подключение к LanguageTool…"));
    insert_into_editor(w.app, POEM);

    // WHEN a check is asked for before the search ends
    analyze_button(w)->click();
    // THEN it waits for the search with a moving bar, and can be stopped
    auto* progress = child<QProgressBar>(w, "check_progress");
    QVERIFY(progress->isVisible());
    QCOMPARE(progress->maximum(), 0);
    QCOMPARE(analyze_button(w)->text(), QStringLiteral("Остановить"));
    QCOMPARE(status(w), QStringLiteral("Подключение к LanguageTool…"));
    QVERIFY(w.boxes->shown.empty());

    // WHEN the search ends
    backends->search_gate.open();
    QVERIFY(wait_for_check(w));

    // THEN the check ran with what was found
    QCOMPARE(status(w), QStringLiteral("Анализ выполнен"));
    QCOMPARE(backends->tool_checks.load(), search_fails ? 0 : 1);
    QVERIFY(child<TextView>(w, "summary_metrics")->toPlainText().contains(QStringLiteral("Строк")));
    if (!search_fails) {
        QVERIFY(w.boxes->shown.empty());
        return;
    }
    // and a failed search is told in the warning box, over the window
    QTRY_COMPARE(w.boxes->shown.size(), std::size_t{1});
    QCOMPARE(w.boxes->shown[0].kind, QStringLiteral("warning"));
    QCOMPARE(w.boxes->shown[0].title, QStringLiteral("LanguageTool недоступен"));
    QVERIFY2(w.boxes->shown[0].text.contains(QStringLiteral("сервер не ответил")), qPrintable(w.boxes->shown[0].text));
    QVERIFY(w.boxes->shown[0].window_visible);
}

void BackgroundCheckTest::check_waiting_for_languagetool_can_be_stopped() {
    auto backends = std::make_shared<Backends>();
    Window w = window_with_late_languagetool(backends);
    const OpenGatesAtEnd gates{backends};
    w.root->show();
    insert_into_editor(w.app, POEM);
    analyze_button(w)->click();

    // WHEN the author stops the check that waits for the search
    analyze_button(w)->click();

    // THEN it ends at once, and none runs when the search ends later
    QCOMPARE(status(w), QStringLiteral("Проверка остановлена"));
    QCOMPARE(analyze_button(w)->text(), QStringLiteral("Проверить текст"));
    QVERIFY(!child<QProgressBar>(w, "check_progress")->isVisible());
    backends->search_gate.open();
    QVERIFY(wait_for_analyzer(w));
    QCOMPARE(status(w), QStringLiteral("Проверка остановлена"));
    QCOMPARE(backends->tool_checks.load(), 0);
    QCOMPARE(remark_rows(w), 0);

    // and the next check uses LanguageTool
    analyze_button(w)->click();
    QVERIFY(wait_for_check(w));
    QCOMPARE(backends->tool_checks.load(), 1);
    QCOMPARE(status(w), QStringLiteral("Анализ выполнен"));
}

TARVELIN_GUI_TEST_MAIN(BackgroundCheckTest)
#include "background_check_test.moc"
