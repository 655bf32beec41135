// How a check running on a worker thread tells how far it has got, and how
// its caller stops it. The default control never stops and reports nowhere,
// so synchronous callers need not know about it.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <stop_token>
#include <utility>

namespace tarvelin {

// The steps of one check, in the order they run.
enum class CheckStage {
    rhythm_and_style,  // done/total: 0 of 1, then 1 of 1
    languagetool,      // the request to LanguageTool: 0 of 1, then 1 of 1
    spelling,          // distinct words looked up in the dictionary
    suggestions,       // unknown words whose suggestions are found
    verse,             // metre and rhymes, after the analysis: 0 of 1, then 1 of 1
};

struct CheckProgress {
    CheckStage stage = CheckStage::rhythm_and_style;
    std::size_t done = 0;
    std::size_t total = 0;
};

// Thrown out of analyze_poem and SpellingAnalyzer::analyze when the caller
// asked the check to stop; the partial result is gone.
class CheckCancelled : public std::exception {
public:
    [[nodiscard]] const char* what() const noexcept override { return "Проверка остановлена"; }
};

class CheckControl {
public:
    // Called on the thread running the check or on one of its suggestion
    // workers, never two at once; within a stage `done` never goes back.
    using ProgressCallback = std::function<void(const CheckProgress&)>;

    CheckControl() = default;
    explicit CheckControl(std::stop_token stop, ProgressCallback progress = {})
        : stop_(std::move(stop)), progress_(std::move(progress)) {}

    [[nodiscard]] bool stop_requested() const { return stop_.stop_requested(); }
    [[nodiscard]] const std::stop_token& stop_token() const { return stop_; }
    void throw_if_stopped() const {
        if (stop_requested()) throw CheckCancelled();
    }
    void report(CheckStage stage, std::size_t done, std::size_t total) const {
        if (progress_) progress_(CheckProgress{stage, done, total});
    }

private:
    std::stop_token stop_;
    ProgressCallback progress_;
};

}  // namespace tarvelin
