// The LanguageTool reply readers on arbitrary bytes: a reply is either read
// into matches that stay inside the text, or refused with a BackendError;
// nothing else may escape. The text is the first part of the input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "spelling/languagetool/languagetool_reply.h"
#include "text/utf8.h"

namespace {

using namespace tarvelin;

[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // "text\x01reply": the text to check, then the reply body.
    const std::size_t split = bytes.find('\x01');
    const std::u32string text = split == std::string_view::npos ? U"Мороз и солнце; день чудесный!"
                                                                  : from_utf8(bytes.substr(0, split));
    const std::string_view body = split == std::string_view::npos ? bytes : bytes.substr(split + 1);
    try {
        const LanguageToolReply reply = read_languagetool_reply_capped(body, text, 50);
        if (reply.matches.size() > 50) broken("more matches than the cap");
        for (const LanguageToolMatch& m : reply.matches) {
            if (m.offset && (*m.offset < 0 || static_cast<std::size_t>(*m.offset) > text.size()))
                broken("offset outside the text");
            if (m.length && (*m.length < 0 || static_cast<std::size_t>(m.offset.value_or(0) + *m.length) > text.size()))
                broken("length beyond the text");
        }
    } catch (const BackendError&) {
    } catch (...) {
        broken("an exception other than BackendError escaped the reply reader");
    }
    try {
        (void)languagetool_languages_list(body, "ru-RU");
    } catch (...) {
        broken("an exception escaped the languages reader");
    }
    return 0;
}
