// A check run from a worker: progress in order up to the totals, a stop that
// really stops the back-ends, and suggestions on several workers giving the
// same answers as on one.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stop_token>
#include <thread>

#include "analysis/pipeline.h"
#include "analysis/spelling.h"
#include "spelling/spelling_backends.h"
#include "fake_languagetool_server.h"
#include "text/utf8.h"

using namespace tarvelin;

namespace {

// Counts every call of all its workers; no word is known, and a word's
// suggestions are made from the word itself, so any mix-up shows.
struct Calls {
    std::atomic<int> looked_up{0};   // words handed to unrecognised()
    std::atomic<int> suggested{0};   // candidates() calls
    // Incremented once per make_worker() call that returns a worker, so it counts the extra
    // workers only, never the first checker.
    std::atomic<int> workers_made{0};
    // When set, candidates() throws BackendError for any word that begins with it.
    std::optional<std::u32string> failing_word;
};

// Every worker made from one instance shares its Calls, so the counters add up across threads.
// unrecognised() returns its input unchanged, so every word it is handed is unknown. candidates()
// appends 1 and 2 to the word.
class CountingFallback : public FallbackChecker {
public:
    explicit CountingFallback(std::shared_ptr<Calls> calls, bool can_make_workers = true)
        : calls_(std::move(calls)), can_make_workers_(can_make_workers) {}

    std::vector<std::u32string> unrecognised(const std::vector<std::u32string>& words) override {
        calls_->looked_up += static_cast<int>(words.size());
        return words;
    }
    std::vector<std::u32string> candidates(const std::u32string& word) override {
        ++calls_->suggested;
        if (calls_->failing_word && word.starts_with(*calls_->failing_word))
            throw BackendError("сбой на слове " + to_utf8(word));
        return {word + U"1", word + U"2"};
    }
    std::unique_ptr<FallbackChecker> make_worker() override {
        // With can_make_workers false this returns nullptr.
        // ACheckerThatCannotMakeWorkersWorksAlone expects the analyzer then to give every
        // suggestion from this checker alone.
        if (!can_make_workers_) return nullptr;
        ++calls_->workers_made;
        // A worker is made with the default true and shares calls_ with the checker that made it.
        return std::make_unique<CountingFallback>(calls_);
    }

private:
    std::shared_ptr<Calls> calls_;
    bool can_make_workers_;
};

// A text of `count` distinct made-up words, four to a line.
std::u32string words_text(int count) {
    std::u32string text;
    for (int i = 0; i < count; ++i) {
        std::u32string word = U"сло";
        // Writes the decimal digits of i lowest first, as letters from а (0) to й (9), so distinct
        // numbers give distinct words: 37 gives сло + з + г, and 10 gives слоаб.
        for (int n = i; ; n /= 10) {
            word += static_cast<char32_t>(U'а' + n % 10);
            if (n < 10) break;
        }
        // Every fourth word ends its line, so 600 words make 150 lines.
        text += word + (i % 4 == 3 ? U"\n" : U" ");
    }
    return text;
}

struct Counted {
    // Declared before analyzer so it is built first; the factory lambda reads calls through this
    // whenever the analyzer asks for a checker.
    std::shared_ptr<Calls> calls = std::make_shared<Calls>();
    SpellingAnalyzer analyzer;

    explicit Counted(std::size_t workers, bool can_make_workers = true)
        : analyzer({}, [this, can_make_workers] { return std::make_unique<CountingFallback>(calls, can_make_workers); }) {
        analyzer.set_suggestion_workers(workers);
    }
};

}  // namespace

TEST(CheckControl, ProgressComesInOrderAndReachesEachTotal) {
    // Runs once on a single checker and once with three suggestion workers; the mutex lets the
    // callback push into seen from whichever thread reports.
    for (std::size_t workers : {1u, 3u}) {
        SCOPED_TRACE(workers);
        Counted rig(workers);
        std::stop_source stop;
        std::mutex mutex;
        std::vector<CheckProgress> seen;
        const CheckControl control(stop.get_token(), [&](const CheckProgress& p) {
            const std::lock_guard lock(mutex);
            seen.push_back(p);
        });
        // 600 distinct words: more than two batches of the dictionary lookup,
        // of which the first hundred in code-point order get suggestions.
        const AnalysisResult result = analyze_poem(words_text(600), rig.analyzer, {}, control);
        // CountingFallback knows no word, yet only 100 of the 600 become issues.
        ASSERT_EQ(result.spelling_issues.size(), 100u);

        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front().stage, CheckStage::rhythm_and_style);
        for (std::size_t i = 1; i < seen.size(); ++i) {
            SCOPED_TRACE(i);
            // Stages never go back; within one stage, done never falls and total never changes.
            ASSERT_LE(seen[i - 1].stage, seen[i].stage);
            if (seen[i - 1].stage == seen[i].stage) {
                EXPECT_LE(seen[i - 1].done, seen[i].done);
                EXPECT_EQ(seen[i - 1].total, seen[i].total);
            }
            EXPECT_LE(seen[i].done, seen[i].total);
        }
        // Returns the final report of a stage, or nothing if that stage never reported.
        auto last_of = [&](CheckStage stage) {
            std::optional<CheckProgress> last;
            for (const CheckProgress& p : seen)
                if (p.stage == stage) last = p;
            return last;
        };
        ASSERT_TRUE(last_of(CheckStage::rhythm_and_style) && last_of(CheckStage::spelling) &&
                    last_of(CheckStage::suggestions));
        EXPECT_EQ(last_of(CheckStage::rhythm_and_style)->done, 1u);
        // The lookup's total is the 600 distinct words; the suggestions' total is the 100 words
        // that get them.
        EXPECT_EQ(last_of(CheckStage::spelling)->done, 600u);
        EXPECT_EQ(last_of(CheckStage::spelling)->total, 600u);
        EXPECT_EQ(last_of(CheckStage::suggestions)->done, 100u);
        EXPECT_EQ(last_of(CheckStage::suggestions)->total, 100u);
        EXPECT_FALSE(last_of(CheckStage::languagetool).has_value());
    }
}

TEST(CheckControl, StoppingEndsTheWorkNotOnlyTheWait) {
    struct Case {
        const char* name;
        CheckStage stop_at;
        std::size_t after;  // stop once this stage reports this many done
        std::size_t workers;
    };
    const Case cases[] = {
        {"before anything runs", CheckStage::rhythm_and_style, 0, 1},
        {"during the dictionary lookup", CheckStage::spelling, 256, 1},
        {"during suggestions, one worker", CheckStage::suggestions, 10, 1},
        {"during suggestions, three workers", CheckStage::suggestions, 10, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Counted rig(c.workers);
        std::stop_source stop;
        const CheckControl control(stop.get_token(), [&](const CheckProgress& p) {
            // The stop is requested from inside the progress callback, so the analyzer must notice
            // it at its next look at the token, not at the end of the run.
            if (p.stage == c.stop_at && p.done >= c.after) stop.request_stop();
        });
        EXPECT_THROW((void)analyze_poem(words_text(600), rig.analyzer, {}, control), CheckCancelled);

        switch (c.stop_at) {
        case CheckStage::rhythm_and_style:
            // A stop at the first report, with zero done, comes before any back-end call.
            EXPECT_EQ(rig.calls->looked_up, 0);
            EXPECT_EQ(rig.calls->suggested, 0);
            break;
        case CheckStage::spelling:
            // Stopping once 256 are reported done leaves exactly 256 looked up: the first batch
            // finished and no second batch began.
            EXPECT_EQ(rig.calls->looked_up, 256);
            EXPECT_EQ(rig.calls->suggested, 0);
            break;
        default:
            // Suggestions start only after all 600 words have been looked up.
            EXPECT_EQ(rig.calls->looked_up, 600);
            // A worker finishes the word it is on, then looks at the token.
            EXPECT_GE(rig.calls->suggested, 10);
            // With three workers, the other two may each be on a word when the stop arrives, so at
            // most 12 calls are made.
            EXPECT_LE(rig.calls->suggested, 10 + static_cast<int>(c.workers) - 1);
            break;
        }
    }
}

TEST(CheckControl, AStoppedCheckLeavesTheAnalyzerReadyForTheNext) {
    Counted rig(3);
    std::stop_source stop;
    // The stop is requested before the call, so the check throws before doing any work.
    stop.request_stop();
    EXPECT_THROW((void)analyze_poem(words_text(20), rig.analyzer, {}, CheckControl(stop.get_token())),
                 CheckCancelled);
    // The same analyzer and its three workers must then check normally: 20 unknown words, below
    // the cap of 100, give 20 issues.
    const AnalysisResult result = analyze_poem(words_text(20), rig.analyzer, {});
    EXPECT_EQ(result.spelling_issues.size(), 20u);
}

TEST(ParallelSuggestions, AnyNumberOfWorkersGivesTheAnswersOfOne) {
    const std::u32string text = words_text(150);
    Counted one(1);
    // On a single checker, 150 words give the capped 100 issues and no worker is made.
    const auto [expected, no_warnings] = one.analyzer.analyze(text, {});
    ASSERT_EQ(expected.size(), 100u);
    EXPECT_EQ(one.calls->workers_made, 0);

    for (std::size_t workers : {2u, 4u, 7u}) {
        SCOPED_TRACE(workers);
        Counted many(workers);
        // Two rounds show that the workers made in the first round are reused in the second.
        for (int round = 0; round < 2; ++round) {
            const auto [issues, warnings] = many.analyzer.analyze(text, {});
            ASSERT_EQ(issues.size(), expected.size());
            for (std::size_t i = 0; i < issues.size(); ++i) {
                EXPECT_EQ(issues[i].word, expected[i].word);
                EXPECT_EQ(issues[i].suggestions, expected[i].suggestions);
                EXPECT_EQ(issues[i].start, expected[i].start);
            }
        }
        // Workers are made once and kept for the next check.
        EXPECT_EQ(many.calls->workers_made, static_cast<int>(workers) - 1);
        // Each round makes 100 suggestion calls over two rounds, so no word is asked twice in a
        // round and the 50 words past the cap are never asked.
        EXPECT_EQ(many.calls->suggested, 200);
    }
}

TEST(ParallelSuggestions, ACheckerThatCannotMakeWorkersWorksAlone) {
    // Four workers are asked for, but make_worker() gives none; all 30 words still get
    // suggestions, with one candidates() call each.
    Counted rig(4, /*can_make_workers=*/false);
    const auto [issues, warnings] = rig.analyzer.analyze(words_text(30), {});
    EXPECT_EQ(issues.size(), 30u);
    EXPECT_EQ(rig.calls->suggested, 30);
}

TEST(ParallelSuggestions, AFailingWordFailsTheCheckAsOnOneWorker) {
    for (std::size_t workers : {1u, 3u}) {
        SCOPED_TRACE(workers);
        Counted rig(workers);
        // Words 1, 11, 21 and 31 start with this prefix because their lowest digit is 1. All 40
        // words are unknown and below the cap, so all four are among those sent for suggestions.
        rig.calls->failing_word = U"слоб";  // "слоб", "слобб", "слобв", ...
        try {
            (void)rig.analyzer.analyze(words_text(40), {});
            // Reached only if analyze returns instead of throwing.
            ADD_FAILURE() << "no failure";
        } catch (const BackendError& e) {
            // The first failing word in code-point order, whichever worker met it.
            EXPECT_STREQ(e.what(), "сбой на слове слоб");
        }
    }
}

TEST(CheckControl, AStopDuringTheLanguageToolRequestDoesNotFallBack) {
    class StoppingTool : public LanguageToolChecker {
    public:
        explicit StoppingTool(std::stop_source stop) : stop_(std::move(stop)) {}
        // Requests the stop and then fails as a broken connection would, so the analyzer sees a
        // back-end error with the token already stopped.
        std::vector<LanguageToolMatch> check(const std::u32string&) override {
            stop_.request_stop();
            throw BackendError("соединение прервано");
        }

    private:
        std::stop_source stop_;
    };
    std::stop_source stop;
    auto calls = std::make_shared<Calls>();
    SpellingAnalyzer analyzer([&] { return std::make_unique<StoppingTool>(stop); },
                              [&] { return std::make_unique<CountingFallback>(calls); });
    std::vector<CheckProgress> seen;
    const CheckControl control(stop.get_token(), [&](const CheckProgress& p) { seen.push_back(p); });
    EXPECT_THROW((void)analyzer.analyze(U"слово", {}, control), CheckCancelled);
    // The stop wins over the error: no fallback lookup is made, and the only progress report is
    // the languagetool one.
    EXPECT_EQ(calls->looked_up, 0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].stage, CheckStage::languagetool);
}

TEST(CheckControl, AStopEndsARequestToAServerThatNeverAnswers) {
    // GIVEN a LanguageTool server that takes the request and never answers,
    // with timeouts far beyond the test's patience
    tarvelin::testing::BackgroundServer server(
        tarvelin::testing::languagetool_handler({200, "", tarvelin::testing::FakeResponse::Kind::hang}));
    // Only the check timeout is raised, to ten minutes, so nothing but the stop can end the
    // hanging request in test time.
    LanguageToolTimeouts patient;
    patient.check = std::chrono::minutes(10);
    auto calls = std::make_shared<Calls>();
    SpellingAnalyzer analyzer(make_languagetool_url_factory(server.url(), patient),
                              [&] { return std::make_unique<CountingFallback>(calls); });
    // Startup against this server must succeed before any check request is sent.
    ASSERT_FALSE(analyzer.startup_warning().has_value());

    // WHEN the check is stopped once the server has the request
    std::stop_source stop;
    // Polls the fake server every 5 ms until it has recorded a /v2/check request, then stops the
    // check. Its own token give_up is requested when the jthread is destroyed, so the loop also
    // ends if that request never comes.
    std::jthread stopper([&](std::stop_token give_up) {
        auto has_check = [&] {
            for (const tarvelin::testing::FakeRequest& r : server.server().requests())
                if (r.path == "/v2/check") return true;
            return false;
        };
        while (!give_up.stop_requested() && !has_check()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        stop.request_stop();
    });

    // THEN the transfer ends as stopped, without falling back to the dictionary
    EXPECT_THROW((void)analyzer.analyze(U"слово", {}, CheckControl(stop.get_token())), CheckCancelled);
    // A stop means cancellation, not a failure handed to the dictionary.
    EXPECT_EQ(calls->looked_up, 0);
    // The stop was in force, so CheckCancelled came from the stopper and not from a timeout.
    ASSERT_TRUE(stop.stop_requested());
}
