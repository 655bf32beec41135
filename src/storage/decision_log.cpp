/*
 * Appends one JSON line per recorded decision. append_decision turns a remark into an ordered JSON
 * object, so keys are written in insertion order, and passes it to append_record. append_record
 * takes the data folder's lock, creates the file if missing and appends the record with its
 * newline in a single write. Storage failures come back as an AppendResult carrying the message
 * instead of an exception.
 */
#include "storage/decision_log.h"

#include "storage/file_io.h"
#include "storage/json_store.h"
#include "text/utf8.h"

namespace tarvelin {

DecisionLog::DecisionLog(std::filesystem::path path, LocalClock clock, StoreOptions options)
    : path(std::move(path)), clock_(std::move(clock)), options_(std::move(options)) {}

void DecisionLog::ensure_file() const {
    make_directories(path.parent_path());
    // Appending no bytes creates an empty file when none exists and never truncates an existing
    // one.
    append_to_file(path, {});
}

AppendResult DecisionLog::append_decision(Decision decision, const Remark& remark,
                                              const std::u32string& poem_title,
                                              std::optional<std::u32string> poem_id, std::u32string note) const {
    nlohmann::ordered_json record;
    record["created_at"] = to_utf8(iso_local_time(clock_()));
    record["decision"] = to_utf8(key(decision));
    record["category"] = to_utf8(key(remark.category));
    record["severity"] = to_utf8(key(remark.severity));
    record["line_number"] = remark.line_number;
    record["fragment"] = to_utf8(remark.fragment);
    record["title"] = to_utf8(remark.title);
    record["message"] = to_utf8(remark.message);
    record["poem_title"] = to_utf8(poem_title);
    // Absent ids are written as JSON null rather than an empty string, so readers can tell the two
    // apart.
    record["poem_id"] = poem_id ? nlohmann::ordered_json(to_utf8(*poem_id)) : nlohmann::ordered_json(nullptr);
    record["note"] = to_utf8(note);
    return append_record(record);
}

AppendResult DecisionLog::append_record(const nlohmann::ordered_json& record) const {
    try {
        const DataFolderLock lock(path.parent_path(), options_.lock_wait);
        ensure_file();
        // The newline goes out in the same write as the record, so a line ending never appears
        // without its record.
        append_to_file(path, to_compact_line(record) + "\n");
    } catch (const StorageError& failure) {
        // Only StorageError is turned into a result; its what() carries both the reason and the
        // path. Other exceptions still propagate.
        return {false, from_utf8(failure.what())};
    }
    return {true, std::nullopt};
}

}  // namespace tarvelin
