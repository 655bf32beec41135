// The decision log: one compact JSON line per decision the author records,
// only ever appended.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json_fwd.hpp>

#include "analysis/records.h"
#include "storage/store_options.h"
#include "storage/local_time.h"

namespace tarvelin {

struct AppendResult {
    bool written = false;
    // The system's description of why the record was not written.
    std::optional<std::u32string> failure;
};

class DecisionLog {
public:
    // Touches nothing on disk.
    explicit DecisionLog(std::filesystem::path path, LocalClock clock = current_local_time,
                             StoreOptions options = {});

    // Creates the folder and an empty file when missing; throws StorageError.
    // The caller holds the data folder's lock.
    void ensure_file() const;

    // Appends the record of a decision on the remark: created_at, decision,
    // category, severity, line_number, fragment, title, message, poem_title,
    // poem_id (null when absent), note.
    [[nodiscard]] AppendResult append_decision(Decision decision, const Remark& remark,
                                               const std::u32string& poem_title,
                                               std::optional<std::u32string> poem_id = {},
                                               std::u32string note = {}) const;

    // Appends the record as one line with one write under the data folder's
    // lock, so that a record is never split; on failure (a lock not had in
    // time included) the file is as it was.
    [[nodiscard]] AppendResult append_record(const nlohmann::ordered_json& record) const;

    std::filesystem::path path;

private:
    LocalClock clock_;
    StoreOptions options_;
};

}  // namespace tarvelin
