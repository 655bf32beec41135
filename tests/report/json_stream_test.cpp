#include "report/json_stream.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace tarvelin {
namespace {

using nlohmann::ordered_json;

std::string streamed(const ordered_json& v) {
    std::ostringstream out;
    JsonStreamWriter writer(out);
    writer.value(v);
    return out.str();
}

// Every value is written byte for byte as the library's dump() writes it.
TEST(JsonStream, ValuesAsTheLibraryWritesThem) {
    std::string controls;
    for (char c = 0; c < 0x20; ++c) controls += c;
    const ordered_json values[] = {
        "",
        "Мороз и солнце; день чудесный!",
        "кавычки \" и \\ обратная черта / косая",
        controls,
        "\x7f удалить, «ёлка» — …, 🙂 и \u2028 разделитель",
        ordered_json::array(),
        ordered_json::object(),
        {{"строка", 1}, {"ключ \"в кавычках\"\n", {1.5, -2, 18446744073709551615ull, 0.1, 1e300, true, nullptr}}},
        {ordered_json::array({ordered_json::object({{"a", ordered_json::array()}})}), "x", false},
        3.0,
        -0.0,
    };
    for (const ordered_json& v : values) EXPECT_EQ(streamed(v), v.dump()) << v.dump();
}

// Text that is not UTF-8 (a stray byte, a cut sequence, an encoded surrogate,
// an overlong form) is refused as the library refuses it.
TEST(JsonStream, TextNotUtf8IsRefusedAsByTheLibrary) {
    for (const std::string& bad : {std::string("a\xff"), std::string("\xd0"), std::string("\xed\xa0\x80"),
                                  std::string("\xc0\xaf"), std::string("\xf4\x90\x80\x80")}) {
        EXPECT_THROW((void)ordered_json(bad).dump(), nlohmann::json::type_error);
        EXPECT_THROW((void)streamed(ordered_json(bad)), nlohmann::json::type_error);
        EXPECT_THROW((void)streamed(ordered_json{{bad, 1}}), nlohmann::json::type_error);
    }
}

}  // namespace
}  // namespace tarvelin
