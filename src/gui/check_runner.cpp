/*
 * Runs checks on Qt worker threads in two stages: start_search builds the spelling analyzer once,
 * and each start launches one check with it, or keeps its input pending until on_analyzer_made
 * launches it. running_ lasts from a request to finish(); showing_ lasts from the outcome to
 * finish(), so stop() does nothing while the window shows a result. Every outcome passes through
 * end_check, which waits for the window's finish() when outcomeReady has a receiver and ends the
 * check at once otherwise. shut_down disconnects both watchers and then waits for both workers, so
 * no slot or signal follows it.
 */
#include "gui/check_runner.h"

#include <exception>
#include <utility>

#include <QMetaMethod>
#include <QMetaObject>
#include <QtConcurrent/QtConcurrentRun>


namespace tarvelin::gui {

CheckOutput run_check(CheckInput input, SpellingAnalyzer& analyzer, const CheckControl& control) {
    // Dictionary forms are used only when a lexicon and verse tools are both given; otherwise null
    // is passed.
    const verse::LemmaSource* lemmas = input.lexicon && input.verse_tools ? input.verse_tools->lemmas() : nullptr;
    CheckedPoem checked =
        check_poem(std::move(input.text), analyzer, input.ignored_words, input.lexicon.get(), lemmas, control);
    return {std::move(checked.result), std::move(checked.verse)};
}

CheckRunner::CheckRunner(AnalyzerFactory make_analyzer, QObject* parent)
    : QObject(parent), make_analyzer_(std::move(make_analyzer)) {
    setObjectName(QStringLiteral("check_runner"));
    connect(&analyzer_watcher_, &QFutureWatcherBase::finished, this, &CheckRunner::on_analyzer_made);
    connect(&check_watcher_, &QFutureWatcherBase::finished, this, &CheckRunner::on_check_finished);
}

void CheckRunner::start_search() {
    // Only the first call does anything, and none does after shut_down.
    if (search_started_ || shut_down_) return;
    search_started_ = true;
    // The factory is moved into the worker, so make_analyzer_ is left without it after the search
    // starts.
    analyzer_watcher_.setFuture(QtConcurrent::run([make = std::move(make_analyzer_)] {
        std::shared_ptr<SpellingAnalyzer> analyzer;
        try {
            if (make) analyzer = make();
        } catch (const std::exception&) {
            // The analyzer's own factories report failures as its warning; a
            // factory that throws leaves the window without spelling back-ends.
        }
        // A throwing factory or a null result both give an analyzer without back-ends, so
        // analyzer_ is never null once made.
        if (!analyzer) analyzer = std::make_shared<SpellingAnalyzer>();
        return analyzer;
    }));
}

CheckRunner::~CheckRunner() { shut_down(); }

std::optional<std::u32string> CheckRunner::startup_warning() const {
    if (!analyzer_) return std::nullopt;
    return analyzer_->startup_warning();
}

void CheckRunner::start(CheckInput input) {
    if (running_ || shut_down_) return;
    running_ = true;
    // A fresh stop source is used for each check, so a stop requested for an earlier check cannot
    // cancel this one.
    stop_ = std::stop_source();
    pending_ = std::move(input);
    if (analyzer_)
        launch();
    else
        start_search();
}

void CheckRunner::stop() {
    // Once the outcome is being shown, the worker is gone and there is nothing left to stop.
    if (!running_ || showing_) return;
    stop_.request_stop();
    // A check still waiting for the analyzer has no worker to wait for.
    if (!analyzer_) {
        pending_.reset();
        // An empty CheckOutcome has the default kind, stopped, and no output.
        end_check({});
    }
}

void CheckRunner::shut_down() {
    if (shut_down_) return;
    shut_down_ = true;
    stop_.request_stop();
    pending_.reset();
    // Disconnecting before waiting keeps the finished watchers from calling on_analyzer_made or
    // on_check_finished on a runner that is shutting down.
    disconnect(&analyzer_watcher_, nullptr, this, nullptr);
    disconnect(&check_watcher_, nullptr, this, nullptr);
    check_watcher_.waitForFinished();
    analyzer_watcher_.waitForFinished();
    running_ = false;
    showing_ = false;
}

void CheckRunner::on_analyzer_made() {
    analyzer_ = analyzer_watcher_.result();
    Q_EMIT analyzerReady();
    // A check that was stopped while waiting has no pending input left, so nothing launches.
    if (running_ && pending_) launch();
}

void CheckRunner::launch() {
    // Progress comes from the checking thread or a suggestion worker; it
    // reaches the window through its event loop, and not at all once the
    // runner is gone.
    // (The runner outlives its workers: shut_down waits for them.)
    CheckControl control(stop_.get_token(), [this](const CheckProgress& progress) {
        QMetaObject::invokeMethod(
            this, [this, progress] {
                // Checked on the window's thread: progress that arrives after the check has ended
                // is dropped.
                if (running_) Q_EMIT progressed(progress);
            },
            Qt::QueuedConnection);
    });
    check_watcher_.setFuture(QtConcurrent::run(
        [analyzer = analyzer_, input = std::move(*pending_), control = std::move(control)]() mutable {
            auto outcome = std::make_shared<CheckOutcome>();
            try {
                outcome->output = run_check(std::move(input), *analyzer, control);
                outcome->kind = CheckOutcome::Kind::done;
            } catch (const CheckCancelled&) {
                outcome->kind = CheckOutcome::Kind::stopped;
            } catch (const std::exception& error) {
                outcome->kind = CheckOutcome::Kind::failed;
                outcome->failure = QString::fromUtf8(error.what());
            }
            // A check that was asked to stop is stopped, whatever it managed.
            if (control.stop_requested()) {
                outcome->kind = CheckOutcome::Kind::stopped;
                outcome->output.reset();
            }
            return outcome;
        }));
    pending_.reset();
}

void CheckRunner::on_check_finished() {
    std::shared_ptr<CheckOutcome> outcome = check_watcher_.result();
    // A null result from the watcher ends the check as stopped.
    end_check(outcome ? std::move(*outcome) : CheckOutcome{});
}

void CheckRunner::end_check(CheckOutcome outcome) {
    outcome_ = std::move(outcome);
    showing_ = true;
    // Without a receiver, no window will call finish(), so the check has to be ended here.
    if (isSignalConnected(QMetaMethod::fromSignal(&CheckRunner::outcomeReady)))
        Q_EMIT outcomeReady();
    else
        finish();
}

void CheckRunner::finish() {
    // Acts only after end_check, and only once per check.
    if (!running_ || !showing_) return;
    running_ = false;
    showing_ = false;
    Q_EMIT checkEnded();
}

}  // namespace tarvelin::gui
