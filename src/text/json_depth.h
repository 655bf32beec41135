// The one nesting rule for every JSON document the program reads (stored
// files and LanguageTool's replies): the JSON library parses deep nesting
// safely but crashes writing or copying it, so a document is refused while
// it is being parsed, as soon as it nests too deep.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tarvelin {

// Levels a container may open below the top-level value: with the top-level
// container itself, 65 containers nested in each other at most.
inline constexpr int MAX_JSON_DEPTH = 64;

// Thrown by parse_json_bounded for a document nested deeper than the rule.
struct JsonTooDeep {};

// Keeps only the first `most` elements of the list under one member of the
// top-level object (the rest are read past and counted, never built).
struct JsonListCap {
    std::string_view member;
    std::size_t most = 0;
    std::size_t* left_out = nullptr;
};

// Builds the document as the library's plain parser does, under the nesting
// rule and an optional list cap. The library's own callback parser, which
// could do both, looks through a container's elements after each element
// it completes: quadratic in a reply with thousands of matches.
template <typename Json>
class BoundedJsonBuilder {
public:
    using number_integer_t = typename Json::number_integer_t;
    using number_unsigned_t = typename Json::number_unsigned_t;
    using number_float_t = typename Json::number_float_t;
    using string_t = typename Json::string_t;
    using binary_t = typename Json::binary_t;

    BoundedJsonBuilder(Json& result, std::optional<JsonListCap> cap) : dom_(result, true), cap_(cap) {}

    bool null() { return scalar() ? dom_.null() : true; }
    bool boolean(bool value) { return scalar() ? dom_.boolean(value) : true; }
    bool number_integer(number_integer_t value) { return scalar() ? dom_.number_integer(value) : true; }
    bool number_unsigned(number_unsigned_t value) { return scalar() ? dom_.number_unsigned(value) : true; }
    bool number_float(number_float_t value, const string_t& text) {
        return scalar() ? dom_.number_float(value, text) : true;
    }
    bool string(string_t& value) { return scalar() ? dom_.string(value) : true; }
    bool binary(binary_t& value) { return scalar() ? dom_.binary(value) : true; }

    bool start_object(std::size_t size) {
        if (!open_container()) return true;
        return dom_.start_object(size);
    }
    bool key(string_t& name) {
        if (skipping_ > 0) return true;
        if (open_ == 1) in_capped_list_ = cap_ && name == cap_->member;
        return dom_.key(name);
    }
    bool end_object() { return close_container() ? dom_.end_object() : true; }
    bool start_array(std::size_t size) {
        if (!open_container()) return true;
        if (open_ == 2 && in_capped_list_) capped_list_open_ = true;
        return dom_.start_array(size);
    }
    bool end_array() {
        if (skipping_ == 0 && open_ == 2) capped_list_open_ = false;
        return close_container() ? dom_.end_array() : true;
    }

    template <class Exception>
    bool parse_error(std::size_t position, const std::string& last_token, const Exception& error) {
        return dom_.parse_error(position, last_token, error);
    }

private:
    // Whether an element starting now lies past the cap: it is then counted
    // and read past.
    [[nodiscard]] bool element_left_out() {
        if (!capped_list_open_ || open_ != 2) return false;
        if (++elements_ <= cap_->most) return false;
        if (cap_->left_out) ++*cap_->left_out;
        return true;
    }
    // Whether a scalar is built (not inside or as an element read past).
    bool scalar() { return skipping_ == 0 && !element_left_out(); }
    // Whether the container that opens is built.
    bool open_container() {
        if (open_ > MAX_JSON_DEPTH) throw JsonTooDeep{};
        const bool built = skipping_ == 0 && !element_left_out();
        ++open_;
        if (!built) ++skipping_;
        return built;
    }
    // Whether the container that closes was built.
    bool close_container() {
        --open_;
        if (skipping_ == 0) return true;
        --skipping_;
        return false;
    }

    nlohmann::detail::json_sax_dom_parser<Json> dom_;
    std::optional<JsonListCap> cap_;
    int open_ = 0;       // containers open around the next event
    int skipping_ = 0;   // open containers being read past
    bool in_capped_list_ = false;    // the top-level member named by the cap is being read
    bool capped_list_open_ = false;  // and it is a list, now open
    std::size_t elements_ = 0;
};

// Parses a whole document (errors thrown as Json::parse throws them), or
// throws JsonTooDeep.
template <typename Json, typename Input>
[[nodiscard]] Json parse_json_bounded(Input&& input, std::optional<JsonListCap> cap = std::nullopt) {
    Json result;
    BoundedJsonBuilder<Json> builder(result, cap);
    Json::sax_parse(std::forward<Input>(input), &builder);
    return result;
}

}  // namespace tarvelin
