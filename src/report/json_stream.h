// JSON written as it is built: the bytes of ordered_json::dump() without
// holding the whole tree, so a long text's report costs memory in proportion
// to one member at a time rather than to the whole document.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tarvelin {

class JsonStreamWriter {
public:
    explicit JsonStreamWriter(std::ostream& out) : out_(out) {}

    void begin_object() { open('{'); }
    void end_object() { close('}'); }
    void begin_array() { open('['); }
    void end_array() { close(']'); }
    // The name of the next member of the object being written.
    void key(std::string_view name);
    // A whole value (an element of an array, or the value after key()).
    void value(const nlohmann::ordered_json& v);
    // A string value written in pieces (UTF-8), for strings too long to hold
    // twice: the pieces are escaped one by one, which is how the whole string
    // would be escaped.
    void begin_string();
    void string_piece(std::string_view utf8);
    void end_string() { out_ << '"'; }
    // A member with a small value in one call.
    void member(std::string_view name, const nlohmann::ordered_json& v) {
        key(name);
        value(v);
    }

private:
    // Writes v as dump() would, through one buffer kept between values: a
    // fresh string per value made the allocator's work grow with the report.
    void dump_to_buffer(const nlohmann::ordered_json& v);
    void write_dumped(const nlohmann::ordered_json& v);
    void separate();
    void open(char bracket);
    void close(char bracket);

    std::ostream& out_;
    // One entry per open object or array: has it an element yet?
    std::vector<bool> has_element_;
    bool after_key_ = false;
    std::string buffer_;
};

}  // namespace tarvelin
