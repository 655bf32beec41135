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

void JsonStreamWriter::key(std::string_view name) {
    separate();
    out_ << nlohmann::ordered_json(std::string(name)).dump() << ':';
    after_key_ = true;
}

void JsonStreamWriter::value(const nlohmann::ordered_json& v) {
    separate();
    out_ << v.dump();
}

void JsonStreamWriter::begin_string() {
    separate();
    out_ << '"';
}

void JsonStreamWriter::string_piece(std::string_view utf8) {
    const std::string quoted = nlohmann::ordered_json(std::string(utf8)).dump();
    out_.write(quoted.data() + 1, static_cast<std::streamsize>(quoted.size() - 2));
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
