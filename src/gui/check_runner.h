// Checks off the window's thread: the spelling analyzer is made on a worker
// (finding LanguageTool may take seconds), and each check runs on a worker
// with a stop the engine looks at. One check at a time, so the analyzer is
// never used by two checks at once.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include "analysis/check_control.h"
#include "analysis/records.h"
#include "analysis/spelling.h"
#include "check/check.h"
#include "verse/stress_lexicon.h"
#include "verse/verse.h"

namespace tarvelin::gui {

// What a check is given.
struct CheckInput {
    std::u32string text;  // as text_for_analysis gives it
    WordSet ignored_words;
    // The verse analysis runs when a lexicon is given (the author's
    // stresses over the shipped one), with the tools' dictionary forms.
    std::shared_ptr<const verse::StressLexicon> lexicon;
    std::shared_ptr<const VerseTools> verse_tools;
};

// Everything a check produces for the window.
struct CheckOutput {
    AnalysisResult result;
    std::optional<verse::VerseAnalysis> verse;
};

// The worker's whole job: everything a check needs, computed off the
// window's thread. Throws CheckCancelled when stopped.
[[nodiscard]] CheckOutput run_check(CheckInput input, SpellingAnalyzer& analyzer, const CheckControl& control);

// How a check ended.
struct CheckOutcome {
    enum class Kind { done, stopped, failed };
    Kind kind = Kind::stopped;
    std::optional<CheckOutput> output;  // with done
    QString failure;                    // with failed: the reason
};

class CheckRunner : public QObject {
    Q_OBJECT
public:
    using AnalyzerFactory = std::function<std::unique_ptr<SpellingAnalyzer>()>;

    // An empty factory makes an analyzer without back-ends. Nothing runs
    // until start_search().
    explicit CheckRunner(AnalyzerFactory make_analyzer, QObject* parent = nullptr);
    // Stops a running check and waits for the workers.
    ~CheckRunner() override;
    CheckRunner(const CheckRunner&) = delete;
    CheckRunner& operator=(const CheckRunner&) = delete;

    // Starts making the analyzer on a worker; once only.
    void start_search();
    [[nodiscard]] bool analyzer_ready() const { return analyzer_ != nullptr; }
    // What the analyzer reported when it was made; nothing before that.
    [[nodiscard]] std::optional<std::u32string> startup_warning() const;
    // A check was asked for and has not ended (it may still wait for the
    // analyzer, or its outcome is being shown).
    [[nodiscard]] bool running() const { return running_; }
    // The worker has ended and the window is showing the outcome.
    [[nodiscard]] bool showing_outcome() const { return showing_; }
    [[nodiscard]] bool waiting_for_analyzer() const { return running_ && !analyzer_; }

    // Starts a check; ignored while one runs. It waits for the analyzer if
    // that is still being made.
    void start(CheckInput input);
    // Asks the running check to stop; outcomeReady follows once the worker
    // has. Nothing once the outcome is being shown.
    void stop();
    // The window has shown the outcome (in as many steps as it took): the
    // check has ended, checkEnded follows.
    void finish();
    // Stops a running check and waits until no worker is left, the search for
    // the analyzer included. Nothing is reported afterwards.
    void shut_down();

    // The outcome of the check whose worker has just ended; valid in outcomeReady.
    [[nodiscard]] CheckOutcome take_outcome() { return std::move(outcome_); }

Q_SIGNALS:
    void analyzerReady();
    void progressed(tarvelin::CheckProgress progress);
    // The worker has ended (or a check waiting for the analyzer was stopped):
    // take_outcome() and show it, then finish(). Without a receiver the check
    // ends at once.
    void outcomeReady();
    // The check has ended and its outcome is shown: nothing of it is left to do.
    void checkEnded();

private:
    void on_analyzer_made();
    void launch();
    void on_check_finished();
    void end_check(CheckOutcome outcome);

    AnalyzerFactory make_analyzer_;
    bool search_started_ = false;
    QFutureWatcher<std::shared_ptr<SpellingAnalyzer>> analyzer_watcher_;
    QFutureWatcher<std::shared_ptr<CheckOutcome>> check_watcher_;
    std::shared_ptr<SpellingAnalyzer> analyzer_;
    std::optional<CheckInput> pending_;
    std::stop_source stop_;
    bool running_ = false;
    bool showing_ = false;
    bool shut_down_ = false;
    CheckOutcome outcome_;
};

}  // namespace tarvelin::gui
