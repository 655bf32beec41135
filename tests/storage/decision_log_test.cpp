
/*
 * Tests of the append-only decision log: one JSON object per line, in the order appended. The
 * first append creates the missing folder. Failures come back as a Russian reason with the
 * system's text, not as an exception. A record that cannot be written whole leaves the file
 * exactly as it was. A fixed clock makes the created_at field exact.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "storage/decision_log.h"
#include "storage_test_support.h"

namespace tarvelin {
namespace {

namespace fs = std::filesystem;
using namespace tarvelin::testing;

// The message holds guillemets, a quote, a backslash, a newline and U+2028, and the fragment holds
// a tab. In the expected line only the quote, the backslash, \n and \t are escaped; U+2028 and the
// Cyrillic stay raw UTF-8.
Remark sample_remark() {
    Remark remark;
    remark.id = U"0123456789abcdef";
    remark.category = Category::style;
    remark.severity = Severity::medium;
    remark.line_number = 12;
    remark.start = TextPosition::at(12, 0);
    remark.end = TextPosition::at(12, 5);
    remark.title = U"Плотная пунктуация";
    remark.message = U"Строка «с кавычками» \"так\",\\ и\nпереносом\u2028";
    remark.fragment = U"…!?\t";
    return remark;
}

class DecisionLogFile : public ::testing::Test {
protected:
    ScratchDir scratch;
    // The folder does not exist yet and its name has a space, so the first append must create it.
    fs::path file = scratch / "new folder" / "feedback.jsonl";
    DecisionLog log{file, fixed_clock({2025, 11, 30, 23, 59, 1})};
};

TEST_F(DecisionLogFile, FirstAppendCreatesFolderAndWritesOneExactLine) {
    const auto [ok, error] = log.append_decision(Decision::authorial_device, sample_remark(), U"Зимнее утро");
    EXPECT_TRUE(ok);
    EXPECT_FALSE(error.has_value());
    // The expected line has a fixed key order. The remark's id and positions are not written.
    // poem_id is null when none is given, and note is an empty string.
    EXPECT_EQ(read_bytes(file),
              "{\"created_at\": \"2025-11-30T23:59:01\", \"decision\": \"authorial_device\", \"category\": \"style\", "
              "\"severity\": \"medium\", \"line_number\": 12, \"fragment\": \"…!?\\t\", "
              "\"title\": \"Плотная пунктуация\", "
              "\"message\": \"Строка «с кавычками» \\\"так\\\",\\\\ и\\nпереносом\u2028\", "
              "\"poem_title\": \"Зимнее утро\", \"poem_id\": null, \"note\": \"\"}\n");
}

TEST_F(DecisionLogFile, AppendsInOrderWithIdAndNote) {
    ASSERT_TRUE(log.append_decision(Decision::ignored, sample_remark(), U"А").written);
    ASSERT_TRUE(log.append_decision(Decision::added_to_dictionary, sample_remark(), U"Б", U"id-7", U"заметка").written);
    const std::string bytes = read_bytes(file);
    const auto first_end = bytes.find('\n');
    ASSERT_NE(first_end, std::string::npos);
    const std::string second = bytes.substr(first_end + 1);
    EXPECT_NE(bytes.substr(0, first_end).find("\"decision\": \"ignored\""), std::string::npos);
    EXPECT_NE(second.find("\"decision\": \"added_to_dictionary\""), std::string::npos);
    EXPECT_TRUE(second.ends_with("\"poem_title\": \"Б\", \"poem_id\": \"id-7\", \"note\": \"заметка\"}\n")) << second;
    // Exactly two newlines: each record is one line, even with the newline inside the message.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 2);
}

TEST_F(DecisionLogFile, EnsureFileCreatesEmptyAndKeepsExisting) {
    log.ensure_file();
    EXPECT_EQ(read_bytes(file), "");
    write_bytes(file, "{\"kept\": true}\n");
    // A second ensure_file must keep existing content, not truncate it.
    log.ensure_file();
    EXPECT_EQ(read_bytes(file), "{\"kept\": true}\n");
}

TEST_F(DecisionLogFile, UncreatableFolderReturnsSystemDescription) {
    DecisionLog blocked(path_under_regular_file(scratch, "data/feedback.jsonl"));
    // append_record writes an arbitrary JSON object; the failure text starts with the Russian
    // sentence for ENOTDIR.
    const auto [ok, error] = blocked.append_record({{"a", 1}});
    EXPECT_FALSE(ok);
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->starts_with(U"в пути вместо папки стоит файл (Not a directory): "));
}

TEST_F(DecisionLogFile, UnopenableFileReturnsDescriptionAndStaysAsItWas) {
    // A folder stands where the log file should be; its content must survive the failed append.
    fs::create_directories(file / "inside");
    const auto [ok, error] = log.append_record({{"a", 1}});
    EXPECT_FALSE(ok);
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->starts_with(U"на месте файла стоит папка (Is a directory): "));
    EXPECT_TRUE(fs::is_directory(file / "inside"));
}

TEST_F(DecisionLogFile, RecordThatDoesNotFitLeavesNoPartOfItself) {
    log.ensure_file();
    write_bytes(file, "{\"earlier\": 1}\n");
    AppendResult result;
    {
        // The earlier line is 15 bytes, and the new record does not fit in the 25 bytes left under
        // the limit. The limit ends with the block, before the checks.
        FileSizeLimit limit(40);
        result = log.append_decision(Decision::ignored, sample_remark(), U"Стих");
    }
    EXPECT_FALSE(result.written);
    EXPECT_TRUE(result.failure.has_value());
    EXPECT_EQ(read_bytes(file), "{\"earlier\": 1}\n");
}

}  // namespace
}  // namespace tarvelin
