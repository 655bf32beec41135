/*
 * Turns the JSON body of a LanguageTool check reply into matches whose offsets and lengths count
 * code points of the analysed text, and checks a languages list for a code.
 * read_languagetool_reply_capped parses through parse_reply, which caps the top-level "matches"
 * list and turns parse failures into BackendError. It then builds one Utf16Index over the text and
 * hands each match object to read_match with that index. read_match converts UTF-16 unit offsets
 * and lengths through the index and clamps values outside the text instead of rejecting them.
 * languagetool_languages_list reuses parse_reply without a cap and treats a body that fails to
 * parse as one that lists nothing.
 */
#include "spelling/languagetool/languagetool_reply.h"

#include <algorithm>
#include <climits>
#include <nlohmann/json.hpp>
#include <optional>

#include "text/json_depth.h"
#include "text/utf8.h"

namespace tarvelin {

namespace {

using json = nlohmann::json;

// Parses the body. With a cap, elements of the top-level "matches" list past
// it are only counted, never built, so a huge reply never lives in memory
// whole.
json parse_reply(std::string_view body, std::optional<std::size_t> max_matches = std::nullopt,
                 std::size_t* left_out = nullptr) {
    // An empty body is rejected before any parsing, so it gets its own message.
    if (body.empty()) throw BackendError("LanguageTool прислал пустой ответ");
    try {
        if (!max_matches) return parse_json_bounded<json>(body);
        return parse_json_bounded<json>(body, JsonListCap{"matches", *max_matches, left_out});
    } catch (const JsonTooDeep&) {
        throw BackendError("ответ LanguageTool не в ожидаемом виде: слишком глубокая вложенность JSON");
    } catch (const json::parse_error& e) {
        // e.byte is the position the parser reports, put into the message so the faulty spot of
        // the reply can be found.
        throw BackendError("ответ LanguageTool не удалось прочитать как JSON (ошибка около байта " +
                           std::to_string(e.byte) + ")");
    } catch (const json::exception&) {
        // For example a number too large for a double ("1e999").
        throw BackendError("ответ LanguageTool не удалось прочитать: в нём есть значение, которое программа не "
                           "может представить (например, слишком большое число)");
    }
}

// Maps UTF-16 code unit indexes of a text to its code point indexes.
class Utf16Index {
public:
    // starts_ gets, for each code point, the UTF-16 unit where it begins, then one last entry for
    // the total; code points above 0xFFFF take two units. Example: for "aЯ😀" starts_ is {0, 1, 2,
    // 4}, so units() is 4.
    explicit Utf16Index(const std::u32string& text) {
        starts_.reserve(text.size() + 1);
        long long unit = 0;
        for (char32_t c : text) {
            starts_.push_back(unit);
            unit += c > 0xFFFF ? 2 : 1;
        }
        starts_.push_back(unit);
    }

    [[nodiscard]] long long units() const { return starts_.back(); }

    // The code point that holds the unit (half a surrogate pair counts as
    // its whole character); the unit is first cut to the text.
    [[nodiscard]] std::size_t floor_point(long long unit) const {
        // Clamping keeps the unit at least starts_[0], which is 0, so upper_bound never returns
        // begin and the minus one never underflows. With {0, 1, 2, 4}, unit 3 (second half of the
        // pair) gives index 3, so point 2; unit 4 gives index 4, so point 3, one past the last
        // character.
        unit = std::clamp<long long>(unit, 0, units());
        const auto it = std::upper_bound(starts_.begin(), starts_.end(), unit);
        return static_cast<std::size_t>(it - starts_.begin()) - 1;
    }

    // The first code point that starts at or after the unit.
    [[nodiscard]] std::size_t ceil_point(long long unit) const {
        unit = std::clamp<long long>(unit, 0, units());
        // lower_bound takes the first start not below the unit. With {0, 1, 2, 4}, unit 3 gives
        // point 3, so an end inside a pair takes in the whole character. The result is at most the
        // count of code points.
        const auto it = std::lower_bound(starts_.begin(), starts_.end(), unit);
        return static_cast<std::size_t>(it - starts_.begin());
    }

private:
    // Ascending, with one more entry than the text has code points; never empty, so back() is
    // always defined.
    std::vector<long long> starts_;
};

// Missing members and members that are not integers (floats, strings) give nothing. Unsigned
// values above LLONG_MAX saturate to LLONG_MAX instead of turning negative, and later clamping
// cuts them to the text's end.
std::optional<long long> integer_member(const json& object, const char* name) {
    const auto it = object.find(name);
    if (it == object.end()) return std::nullopt;
    if (it->is_number_unsigned()) {
        const auto value = it->get<unsigned long long>();
        return value > static_cast<unsigned long long>(LLONG_MAX) ? LLONG_MAX : static_cast<long long>(value);
    }
    if (it->is_number_integer()) return it->get<long long>();
    return std::nullopt;
}

std::optional<std::u32string> string_member(const json& object, const char* name) {
    const auto it = object.find(name);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return from_utf8(it->get_ref<const std::string&>());
}

// A length in code points for a length in UTF-16 units starting at the unit
// offset (0 when the offset is not carried), cut to the end of the text.
long long point_length(const Utf16Index& index, std::optional<long long> unit_offset, long long unit_length) {
    // Zero and negative lengths give 0 code points.
    if (unit_length <= 0) return 0;
    const long long start_unit = std::clamp<long long>(unit_offset.value_or(0), 0, index.units());
    const long long end_unit =
        unit_length > index.units() - start_unit ? index.units() : start_unit + unit_length;
    const std::size_t start = index.floor_point(start_unit);
    // The start is floored and the end ceiled, so a piece cut inside a surrogate pair widens to
    // whole characters; max keeps the result non-negative. Example with {0, 1, 2, 4}: offset 3 and
    // length 1 give start_unit 3, end_unit 4, start point 2, end point 3, length 1.
    const std::size_t end = std::max(index.ceil_point(end_unit), start);
    return static_cast<long long>(end - start);
}

LanguageToolMatch read_match(const json& m, const std::u32string& text, const Utf16Index& index) {
    LanguageToolMatch match;
    const std::optional<long long> unit_offset = integer_member(m, "offset");
    // floor_point clamps, so the offset is at most text.size() and always a valid substr position.
    if (unit_offset) match.offset = static_cast<long long>(index.floor_point(*unit_offset));

    const auto length_member = [&](const char* name) -> std::optional<long long> {
        const std::optional<long long> units = integer_member(m, name);
        if (!units) return std::nullopt;
        return point_length(index, unit_offset, *units);
    };
    // The first of these names that holds an integer wins. Each length is converted with the raw
    // unit offset, not the converted one, because point_length maps both ends itself.
    for (const char* name : {"errorLength", "error_length", "length"}) {
        match.length = length_member(name);
        if (match.length) break;
    }

    // With both values in code points inside the text, the piece is cut from the text itself;
    // otherwise the reply's own matchedText is used when it is a string.
    if (match.offset && match.length) {
        match.matchedText =
            text.substr(static_cast<std::size_t>(*match.offset), static_cast<std::size_t>(*match.length));
    } else {
        match.matchedText = string_member(m, "matchedText");
    }

    const auto replacements = m.find("replacements");
    if (replacements != m.end() && replacements->is_array()) {
        std::vector<std::u32string> values;
        for (const json& r : *replacements) {
            // Non-object entries and entries without a string value are skipped; an array with
            // none usable still sets an empty list, not an absent one.
            if (!r.is_object()) continue;
            if (std::optional<std::u32string> value = string_member(r, "value")) values.push_back(std::move(*value));
        }
        match.replacements = std::move(values);
    }

    match.message = string_member(m, "message");
    const auto context = m.find("context");
    if (context != m.end() && context->is_object()) match.context = string_member(*context, "text");
    return match;
}

}  // namespace

// Uses the default cap: matches past MAX_LANGUAGETOOL_MATCHES are dropped here without notice,
// since left_out is not returned.
std::vector<LanguageToolMatch> read_languagetool_reply(std::string_view body, const std::u32string& text) {
    return read_languagetool_reply_capped(body, text).matches;
}

// kept + left_out is the total the reply carried; for example kept 10000 and left_out 5 report
// 10005.
std::u32string left_out_matches_note(std::size_t kept, std::size_t left_out) {
    return from_utf8("LanguageTool прислал слишком много замечаний (" + std::to_string(kept + left_out) +
                     "): прочитаны первые " + std::to_string(kept) + ", остальные " + std::to_string(left_out) +
                     " не показаны.");
}

LanguageToolReply read_languagetool_reply_capped(std::string_view body, const std::u32string& text,
                                                 std::size_t max_matches) {
    LanguageToolReply read;
    // parse_reply writes the count of elements past the cap straight into read.left_out.
    const json reply = parse_reply(body, max_matches, &read.left_out);
    if (!reply.is_object()) throw BackendError("ответ LanguageTool не является объектом JSON");
    const auto matches = reply.find("matches");
    if (matches == reply.end() || !matches->is_array())
        throw BackendError("в ответе LanguageTool нет списка «matches»");

    const Utf16Index index(text);
    read.matches.reserve(matches->size());
    for (const json& m : *matches) {
        // One non-object element fails the whole reply, while a wrong-typed member inside a match
        // only leaves that field absent.
        if (!m.is_object())
            throw BackendError("ответ LanguageTool не в ожидаемом виде: элемент списка «matches» не является объектом");
        read.matches.push_back(read_match(m, text, index));
    }
    return read;
}

// Any failure to parse, an empty body included, answers false instead of throwing.
bool languagetool_languages_list(std::string_view body, std::string_view code) {
    json languages;
    try {
        languages = parse_reply(body);
    } catch (const BackendError&) {
        return false;
    }
    if (!languages.is_array()) return false;
    for (const json& language : languages) {
        if (!language.is_object()) continue;
        // Either key matching is enough, so a code listed only as "longCode" or only as "code" is
        // found.
        for (const char* name : {"longCode", "code"}) {
            const auto it = language.find(name);
            if (it != language.end() && it->is_string() && it->get_ref<const std::string&>() == code) return true;
        }
    }
    return false;
}

}  // namespace tarvelin
