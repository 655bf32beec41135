#include "storage/text_file.h"

#include <sys/stat.h>
#include <unicode/ucnv.h>
#include <unicode/ucsdet.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <system_error>
#include <vector>

#include "storage/file_io.h"
#include "text/utf8.h"

namespace tarvelin {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

const char* const NOT_TEXT = "это не текстовый файл (в нём есть двоичные данные)";
const char* const UNKNOWN_CHARSET =
    "не удаётся определить кодировку текста (ожидались UTF-8, UTF-16, Windows-1251 или KOI8-R)";

// UTF-16 after its byte-order mark; nullopt for a broken surrogate pair or an
// odd number of bytes.
std::optional<std::u32string> decode_utf16(std::string_view bytes, bool little_endian) {
    if (bytes.size() % 2 != 0) return std::nullopt;
    std::u32string out;
    out.reserve(bytes.size() / 2);
    auto unit = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char32_t>(little_endian ? (b << 8 | a) : (a << 8 | b));
    };
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        const char32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 2 >= bytes.size()) return std::nullopt;
            const char32_t low = unit(i + 2);
            if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
            out.push_back(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
            i += 2;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            return std::nullopt;
        } else {
            out.push_back(u);
        }
    }
    return out;
}

// Control characters a typed text never holds (a tab, line and page breaks
// are text): their presence means a binary file that happens to decode.
bool looks_binary(std::u32string_view text) {
    return std::any_of(text.begin(), text.end(), [](char32_t c) {
        return (c < 0x20 && c != U'\t' && c != U'\n' && c != U'\r' && c != U'\f' && c != U'\v') || c == 0x7F;
    });
}

// The bytes through an ICU converter; nullopt when a byte has no character.
std::optional<std::u32string> convert(std::string_view bytes, const char* charset) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(charset, &status);
    if (U_FAILURE(status)) return std::nullopt;
    const std::unique_ptr<UConverter, decltype(&ucnv_close)> owner(converter, ucnv_close);
    ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    std::u32string out;
    out.reserve(bytes.size());
    const char* source = bytes.data();
    const char* const end = bytes.data() + bytes.size();
    while (source < end) {
        const UChar32 c = ucnv_getNextUChar(converter, &source, end, &status);
        if (U_FAILURE(status)) return std::nullopt;
        // ICU maps the holes of a single-byte charset (0x98 of Windows-1251)
        // to the C1 controls: a byte the charset has no letter for.
        if (c >= 0x80 && c <= 0x9F) return std::nullopt;
        out.push_back(static_cast<char32_t>(c));
    }
    return out;
}

// Russian texts are mostly small letters. In Windows-1251 the small Cyrillic
// letters are bytes E0–FF and the capitals C0–DF; in KOI8-R the other way
// round. `lean` is positive when Windows-1251 reads more of them as small.
struct CaseLean {
    long lean = 0;
    long letters = 0;
};

CaseLean windows_1251_lean(std::string_view bytes) {
    CaseLean out;
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0xC0) continue;
        ++out.letters;
        out.lean += b >= 0xE0 ? 1 : -1;
    }
    return out;
}

// Whether most letters are bytes of the upper half (Cyrillic in either
// charset) rather than Latin letters with a few accented ones.
bool mostly_high_letters(std::string_view bytes) {
    std::size_t high = 0, latin = 0;
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0xC0 || b == 0xA8 || b == 0xB8 || b == 0xA3 || b == 0xB3) ++high;  // Ёё of either charset
        else if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) ++latin;
    }
    return high > 0 && high >= latin;
}

struct Candidate {
    std::string name;  // ICU's name
    int confidence = 0;
};

std::vector<Candidate> detect(std::string_view bytes) {
    std::vector<Candidate> out;
    UErrorCode status = U_ZERO_ERROR;
    UCharsetDetector* detector = ucsdet_open(&status);
    if (U_FAILURE(status)) return out;
    const std::unique_ptr<UCharsetDetector, decltype(&ucsdet_close)> owner(detector, ucsdet_close);
    // The detector reads an int32_t length; the first megabyte tells as much as the rest.
    const auto length = static_cast<int32_t>(std::min<std::size_t>(bytes.size(), 1u << 20));
    ucsdet_setText(detector, bytes.data(), length, &status);
    int32_t count = 0;
    const UCharsetMatch** matches = ucsdet_detectAll(detector, &count, &status);
    if (U_FAILURE(status)) return out;
    for (int32_t i = 0; i < count; ++i) {
        UErrorCode s = U_ZERO_ERROR;
        const char* name = ucsdet_getName(matches[i], &s);
        const int confidence = ucsdet_getConfidence(matches[i], &s);
        if (U_SUCCESS(s) && name != nullptr) out.push_back({name, confidence});
    }
    return out;
}

// The charset of bytes that are not UTF-8. ICU's detection hesitates on
// short texts (a line of verse ties Windows-1251 with Greek or Hebrew), and
// the files an author of Russian verse opens are Russian: a text whose
// letters are mostly of the upper half is read in a Cyrillic charset, the
// detector's when it is sure of one, else by which of them makes the
// letters small.
std::optional<std::string> choose_charset(std::string_view bytes) {
    const std::vector<Candidate> found = detect(bytes);
    auto confidence_of = [&](std::string_view name) {
        for (const Candidate& c : found)
            if (c.name == name) return c.confidence;
        return 0;
    };
    if (mostly_high_letters(bytes)) {
        const int cp1251 = confidence_of("windows-1251"), koi8 = confidence_of("KOI8-R");
        const CaseLean lean = windows_1251_lean(bytes);
        // Measured: on a stanza the detector is sure (57 points against 2);
        // on a line of verse it often names the wrong one of the two, or
        // neither, while the letters' case is plain from a few words on.
        constexpr std::size_t kLongText = 256;
        constexpr int kSure = 20;
        if (bytes.size() >= kLongText && cp1251 >= koi8 + kSure) return "windows-1251";
        if (bytes.size() >= kLongText && koi8 >= cp1251 + kSure) return "KOI8-R";
        if (4 * std::abs(lean.lean) >= lean.letters) return lean.lean > 0 ? "windows-1251" : "KOI8-R";
        if (cp1251 != koi8) return cp1251 > koi8 ? "windows-1251" : "KOI8-R";
        return lean.lean >= 0 ? "windows-1251" : "KOI8-R";
    }
    // A Latin text with accents (a quotation in French): the detector's best
    // single-byte guess, when it has one.
    for (const Candidate& c : found)
        if (c.confidence >= 10 && c.name.rfind("UTF-", 0) != 0) return c.name;
    return std::nullopt;
}

std::string display_name(std::string_view icu_name) {
    if (icu_name.rfind("windows-", 0) == 0) return "Windows-" + std::string(icu_name.substr(8));
    return std::string(icu_name);
}

// 0666 less the process's umask, read without changing it (umask() would,
// for a moment, for every thread of the window).
unsigned new_document_mode() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) != 0) continue;
        try {
            return 0666u & ~static_cast<unsigned>(std::stoul(line.substr(6), nullptr, 8));
        } catch (const std::exception&) {
            break;
        }
    }
    return 0644u;
}

}  // namespace

std::optional<DecodedText> decode_text(std::string_view bytes, std::string& error) {
    if (bytes.substr(0, 3) == kUtf8Bom) {
        std::optional<std::u32string> text = decode_utf8(bytes.substr(3));
        if (!text || looks_binary(*text)) {
            error = text ? NOT_TEXT : "файл помечен как UTF-8, но в нём есть байты не в этой кодировке";
            return std::nullopt;
        }
        return DecodedText{std::move(*text), "UTF-8"};
    }
    if (bytes.size() >= 2 && (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF")) {
        const bool little = bytes[0] == '\xFF';
        std::optional<std::u32string> text = decode_utf16(bytes.substr(2), little);
        if (!text || looks_binary(*text)) {
            error = text ? NOT_TEXT : "файл помечен как UTF-16, но повреждён";
            return std::nullopt;
        }
        return DecodedText{std::move(*text), little ? "UTF-16LE" : "UTF-16BE"};
    }
    if (std::optional<std::u32string> text = decode_utf8(bytes)) {
        if (looks_binary(*text)) {
            error = NOT_TEXT;
            return std::nullopt;
        }
        return DecodedText{std::move(*text), "UTF-8"};
    }
    if (bytes.find('\0') != std::string_view::npos) {
        error = NOT_TEXT;
        return std::nullopt;
    }
    const std::optional<std::string> charset = choose_charset(bytes);
    std::optional<std::u32string> text = charset ? convert(bytes, charset->c_str()) : std::nullopt;
    if (!text) {
        error = UNKNOWN_CHARSET;
        return std::nullopt;
    }
    if (looks_binary(*text)) {
        error = NOT_TEXT;
        return std::nullopt;
    }
    return DecodedText{std::move(*text), display_name(*charset)};
}

DecodedText read_text_file(const std::filesystem::path& path) {
    const std::string bytes = read_regular_file(path);
    std::string error;
    std::optional<DecodedText> decoded = decode_text(bytes, error);
    if (!decoded) throw StorageError(std::make_error_code(std::errc::illegal_byte_sequence), path, error);
    return std::move(*decoded);
}

void write_text_file(const std::filesystem::path& path, std::u32string_view text) {
    std::filesystem::path target = path;
    std::error_code error;
    if (std::filesystem::is_symlink(path, error)) {
        target = std::filesystem::weakly_canonical(path, error);
        if (error) throw StorageError(error, path);
    }
    write_file_atomically(target, to_utf8(text), new_document_mode());
}

}  // namespace tarvelin
