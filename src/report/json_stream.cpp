#include "report/json_stream.h"

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tarvelin {

void JsonStreamWriter::separate() {
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (!has_element_.empty()) {
        if (has_element_.back()) out_ << ',';
        has_element_.back() = true;
    }
}

namespace {

// The library's own writing of a value, appended.
void append_by_library(std::string& out, const nlohmann::ordered_json& v) {
    nlohmann::detail::serializer<nlohmann::ordered_json> serializer(
        nlohmann::detail::output_adapter<char, std::string>(out), ' ', nlohmann::detail::error_handler_t::strict);
    serializer.dump(v, false, false, 0);
}

// The length of the well-formed UTF-8 sequence at s[i], or 0.
std::size_t utf8_sequence(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (i + length > s.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return length;
}

// A string as the library writes it (quotes, the short escapes, \u00xx for
// the other control characters, UTF-8 kept), in runs rather than a byte at a
// time: the library's escaping was the largest part of a long report.
// False, with nothing appended, for text that is not UTF-8.
bool append_string(std::string& out, std::string_view s) {
    const std::size_t start = out.size();
    out += '"';
    std::size_t run = 0;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            const std::size_t length = utf8_sequence(s, i);
            if (length == 0) {
                out.resize(start);
                return false;
            }
            i += length;
            continue;
        }
        if (c >= 0x20 && c != '"' && c != '\\') {
            ++i;
            continue;
        }
        out.append(s.substr(run, i - run));
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: {
            static const char* const HEX = "0123456789abcdef";
            out += "\\u00";
            out += HEX[c >> 4];
            out += HEX[c & 0xF];
        }
        }
        run = ++i;
    }
    out.append(s.substr(run));
    out += '"';
    return true;
}

void append_json(std::string& out, const nlohmann::ordered_json& v) {
    switch (v.type()) {
    case nlohmann::ordered_json::value_t::string: {
        const auto& text = v.get_ref<const std::string&>();
        // Not UTF-8: the library says so, in its own words.
        if (!append_string(out, text)) append_by_library(out, v);
        return;
    }
    case nlohmann::ordered_json::value_t::object: {
        out += '{';
        bool first = true;
        for (const auto& [name, member] : v.items()) {
            if (!first) out += ',';
            first = false;
            if (!append_string(out, name)) append_by_library(out, nlohmann::ordered_json(name));
            out += ':';
            append_json(out, member);
        }
        out += '}';
        return;
    }
    case nlohmann::ordered_json::value_t::array: {
        out += '[';
        bool first = true;
        for (const nlohmann::ordered_json& element : v) {
            if (!first) out += ',';
            first = false;
            append_json(out, element);
        }
        out += ']';
        return;
    }
    default:
        append_by_library(out, v);
    }
}

}  // namespace

void JsonStreamWriter::dump_to_buffer(const nlohmann::ordered_json& v) {
    buffer_.clear();
    // What ordered_json::dump() does with its defaults (no indent, UTF-8 kept,
    // invalid UTF-8 an error), into the kept buffer.
    append_json(buffer_, v);
}

void JsonStreamWriter::write_dumped(const nlohmann::ordered_json& v) {
    dump_to_buffer(v);
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
}

void JsonStreamWriter::key(std::string_view name) {
    separate();
    write_dumped(nlohmann::ordered_json(std::string(name)));
    out_.put(':');
    after_key_ = true;
}

void JsonStreamWriter::value(const nlohmann::ordered_json& v) {
    separate();
    write_dumped(v);
}

void JsonStreamWriter::begin_string() {
    separate();
    out_ << '"';
}

void JsonStreamWriter::string_piece(std::string_view utf8) {
    dump_to_buffer(nlohmann::ordered_json(std::string(utf8)));
    // Without the quotes around the piece.
    out_.write(buffer_.data() + 1, static_cast<std::streamsize>(buffer_.size() - 2));
}

void JsonStreamWriter::open(char bracket) {
    separate();
    out_ << bracket;
    has_element_.push_back(false);
}

void JsonStreamWriter::close(char bracket) {
    has_element_.pop_back();
    out_ << bracket;
}

}  // namespace tarvelin
