/*
 * Pins the text keys of the Category, Severity and Decision enums in both directions, checks that
 * near-misses read back as no value, and fixes the older severity words that style warnings still
 * use. Each table pairs a value with its key; each loop checks key() on the value and the matching
 * *_from_key on the key. A renamed key, or a value added without its mapping, fails here.
 */
#include <gtest/gtest.h>

#include <string>

#include "analysis/records.h"
#include "analysis/remark_kinds.h"
#include "text/utf8.h"

using namespace tarvelin;

// The keys are what feedback.jsonl and --json write: a changed key would
// split one decision log into two vocabularies.
TEST(RemarkKinds, EveryValueHasItsKeyAndTheKeyNamesItBack) {
    const std::pair<Category, std::u32string> categories[] = {
        {Category::rhythm, U"rhythm"},         {Category::technical, U"technical"}, {Category::spelling, U"spelling"},
        {Category::repetition, U"repetition"}, {Category::style, U"style"},         {Category::editorial, U"editorial"},
        {Category::metre, U"metre"},
    };
    // On a failure the key is printed as UTF-8, so the failing word shows readably in the test
    // log.
    for (const auto& [category, k] : categories) {
        EXPECT_EQ(key(category), k);
        EXPECT_EQ(category_from_key(k), category) << to_utf8(k);
    }
    const std::pair<Severity, std::u32string> severities[] = {
        {Severity::info, U"info"}, {Severity::weak, U"weak"}, {Severity::medium, U"medium"}, {Severity::strong, U"strong"}};
    for (const auto& [severity, k] : severities) {
        EXPECT_EQ(key(severity), k);
        EXPECT_EQ(severity_from_key(k), severity) << to_utf8(k);
    }
    const std::pair<Decision, std::u32string> decisions[] = {
        {Decision::accepted_problem, U"accepted_problem"}, {Decision::authorial_device, U"authorial_device"},
        {Decision::ignored, U"ignored"},                   {Decision::check_later, U"check_later"},
        {Decision::added_to_dictionary, U"added_to_dictionary"},
    };
    for (const auto& [decision, k] : decisions) {
        EXPECT_EQ(key(decision), k);
        EXPECT_EQ(decision_from_key(k), decision) << to_utf8(k);
    }
}

TEST(RemarkKinds, WordsThatAreNoKeyNameNothing) {
    // Matching is exact: a change of case, a trailing blank, the empty string, a Russian word and
    // the style-warning words high and low all read back as nullopt.
    for (std::u32string_view word : {U"", U"Rhythm", U"rhythm ", U"mystery", U"high", U"low", U"ритмика"}) {
        EXPECT_EQ(category_from_key(word), std::nullopt) << to_utf8(std::u32string(word));
        EXPECT_EQ(severity_from_key(word), std::nullopt) << to_utf8(std::u32string(word));
        EXPECT_EQ(decision_from_key(word), std::nullopt) << to_utf8(std::u32string(word));
    }
}

// Only weak, medium and strong have a style-warning word here; weak and strong read differently
// from key(Severity).
TEST(RemarkKinds, StyleWarningsKeepTheirOlderSeverityWords) {
    EXPECT_EQ(style_warning_key(Severity::weak), U"low");
    EXPECT_EQ(style_warning_key(Severity::medium), U"medium");
    EXPECT_EQ(style_warning_key(Severity::strong), U"high");
}
