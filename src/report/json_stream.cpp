#include "report/json_stream.h"

#include <string>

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

void JsonStreamWriter::dump_to_buffer(const nlohmann::ordered_json& v) {
    buffer_.clear();
    // What ordered_json::dump() does with its defaults (no indent, UTF-8 kept,
    // invalid UTF-8 an error), into the kept buffer.
    nlohmann::detail::serializer<nlohmann::ordered_json> serializer(
        nlohmann::detail::output_adapter<char, std::string>(buffer_), ' ', nlohmann::detail::error_handler_t::strict);
    serializer.dump(v, false, false, 0);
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
