// The bounded JSON reader: the document it builds is the library's own
// reading of it; only nesting past the rule and list elements past a cap are
// refused or read past.
#include <gtest/gtest.h>

#include <string>

#include "text/json_depth.h"

namespace tarvelin {
namespace {

using Json = nlohmann::ordered_json;

std::string nested_arrays(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

TEST(BoundedJson, BuildsWhatTheLibraryReads) {
    for (const char* text : {R"({"b":1,"a":[true,null,-2,3.5,"ё"],"c":{"d":[[]],"e":{}}})", R"([1,{"x":[2]}])",
                             R"("plain")", "42"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parse_json_bounded<Json>(std::string(text)), Json::parse(text));
    }
    EXPECT_THROW((void)parse_json_bounded<Json>(std::string(R"({"a":[1,2})")), Json::parse_error);
    EXPECT_THROW((void)parse_json_bounded<Json>(std::string("[1] x")), Json::parse_error);
}

TEST(BoundedJson, RefusesNestingPastTheRule) {
    // The top-level container and MAX_JSON_DEPTH levels below it are read.
    EXPECT_NO_THROW((void)parse_json_bounded<Json>(nested_arrays(MAX_JSON_DEPTH + 1)));
    EXPECT_THROW((void)parse_json_bounded<Json>(nested_arrays(MAX_JSON_DEPTH + 2)), JsonTooDeep);
    // Also inside an element that a cap reads past.
    const std::string deep_tail = R"({"m":[1,)" + nested_arrays(MAX_JSON_DEPTH + 1) + "]}";
    EXPECT_THROW((void)parse_json_bounded<Json>(deep_tail, JsonListCap{"m", 1, nullptr}), JsonTooDeep);
}

struct CapCase {
    const char* name;
    const char* text;
    std::size_t most;
    const char* kept;
    std::size_t left_out;
};

class BoundedJsonCap : public testing::TestWithParam<CapCase> {};

TEST_P(BoundedJsonCap, KeepsTheFirstElementsAndCountsTheRest) {
    const CapCase& c = GetParam();
    std::size_t left_out = 0;
    EXPECT_EQ(parse_json_bounded<Json>(std::string(c.text), JsonListCap{"m", c.most, &left_out}), Json::parse(c.kept));
    EXPECT_EQ(left_out, c.left_out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BoundedJsonCap,
    testing::Values(
        CapCase{"ScalarsAndContainers", R"({"m":[1,{"a":[2,3]},[4],"x",null],"z":0})", 2, R"({"m":[1,{"a":[2,3]}],"z":0})",
                3},
        CapCase{"NothingPastTheCap", R"({"m":[{"a":1},{"b":2}]})", 2, R"({"m":[{"a":1},{"b":2}]})", 0},
        CapCase{"CapOfNothing", R"({"m":[[1],[2]],"n":[1,2]})", 0, R"({"m":[],"n":[1,2]})", 2},
        // Only the top-level member is capped: a list of that name further
        // down, or a list under another name, is read whole.
        CapCase{"OnlyTheTopLevelMember", R"({"k":{"m":[1,2,3]},"n":[1,2,3],"m":[5,6,7]})", 1,
                R"({"k":{"m":[1,2,3]},"n":[1,2,3],"m":[5]})", 2},
        CapCase{"NotAList", R"({"m":{"a":1,"b":2}})", 1, R"({"m":{"a":1,"b":2}})", 0}),
    [](const testing::TestParamInfo<CapCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvelin
