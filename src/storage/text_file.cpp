#include "storage/text_file.h"

#include <sys/stat.h>
#include <unicode/uchar.h>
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
    "не удаётся определить кодировку текста (ожидались UTF-8, UTF-16, Windows-1251, KOI8-R, CP866, "
    "ISO-8859-5 или Mac-Cyrillic)";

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

// Whether most letters are bytes of the upper half (Cyrillic in every
// single-byte Cyrillic charset) rather than Latin letters with a few accented
// ones.
bool mostly_high_letters(std::string_view bytes) {
    std::size_t high = 0, latin = 0;
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80) ++high;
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

// The Cyrillic single-byte charsets, by our name and ICU's, in the order a
// tie is settled (the commonest first).
struct Charset {
    const char* name;
    const char* icu_name;
};
constexpr Charset kCyrillicCharsets[] = {
    {"Windows-1251", "windows-1251"}, {"KOI8-R", "KOI8-R"},          {"CP866", "ibm-866"},
    {"Mac-Cyrillic", "macos-7_3-10.2"}, {"ISO-8859-5", "ISO-8859-5"},
};

// 4 × ln of the share of each pair of letters (а..я, ё as е, then the gap
// between words) in Russian verse: scripts/make-russian-bigrams.
constexpr int kGap = 32;
constexpr signed char kPairWeight[kGap + 1][kGap + 1] = {
#include "storage/russian_bigrams.inc"
};
// A character from the upper half that is neither a Russian letter nor a
// mark of Russian typography (box drawing, a Serbian letter, a sign) costs
// more than a pair of letters never seen in Russian: it also spares its
// reading the pairs of the letter it stands for.
constexpr long kOddCharacterCost = 70;
// So does a word in mixed case ("лОПНЪ") or mixing Latin and Cyrillic.
constexpr long kBadWordCost = 50;
// A line of verse starts with a capital. Where two charsets differ only in
// the capitals (Windows-1251 and Mac-Cyrillic), the wrong one reads the
// capital as a quotation mark or a dash before a small letter.
constexpr long kSmallLineStartCost = 20;
// A mark of typography from the upper half costs about a pair of letters, so
// that a reading which makes a capital a dash is not the cheaper for having
// fewer letters.
constexpr long kMarkCost = 20;
// A lead this large (4 × ln of how many times likelier the best reading is)
// makes the guess certain: about e^10, a few letters' worth of evidence.
constexpr long kCertainLead = 40;
// The mean weight per pair of letters of a reading that is Russian at all;
// Russian verse gives about -21, a wrong charset's letters -30 and less.
constexpr long kRussianMeanPair = -27;
// The part of a long text its charset is guessed from.
constexpr std::size_t kSampleBytes = 64 * 1024;

int russian_letter(char32_t c) {
    if (c >= U'а' && c <= U'я') return static_cast<int>(c - U'а');
    if (c >= U'А' && c <= U'Я') return static_cast<int>(c - U'А');
    if (c == U'ё' || c == U'Ё') return static_cast<int>(U'е' - U'а');
    return -1;
}

bool is_capital(char32_t c) { return (c >= U'А' && c <= U'Я') || c == U'Ё'; }

// What Russian texts hold beyond ASCII besides letters.
bool typographic(char32_t c) {
    switch (c) {
    case 0xA0: case 0xAB: case 0xBB: case 0xAD: case 0xB0: case 0xA7: case 0xB7:
    case 0x2013: case 0x2014: case 0x2026: case 0x201C: case 0x201D: case 0x201E:
    case 0x2018: case 0x2019: case 0x2116:
        return true;
    default:
        return false;
    }
}

struct Reading {
    std::string name;      // ours
    const char* icu_name;  // nullptr for UTF-8
    std::u32string sample;
    long score = 0;
    long pair_weights = 0;  // the part of the score from pairs of letters
    long pairs = 0;       // pairs of letters weighed
    long letters = 0;     // Russian letters
    long words = 0;       // words with a character beyond ASCII
    long bad_words = 0;   // of them in mixed case or mixed script
    long beyond_ascii = 0;
    long odd = 0;         // beyond ASCII, neither a Russian letter nor typographic
    long small_line_starts = 0;  // lines whose first letter is a small Russian one
    long marks = 0;       // beyond ASCII and typographic
};

// How much the text looks like Russian: the weights of its pairs of letters,
// less the cost of odd characters and badly formed words.
void weigh(Reading& r) {
    int previous = kGap;
    auto step = [&](int current) {
        if (current == kGap && previous == kGap) return;
        r.pair_weights += kPairWeight[previous][current];
        ++r.pairs;
        previous = current;
    };
    // The word being read: whether it has a character beyond ASCII, a Latin
    // letter, a Russian one, and whether its case is one of the three.
    bool in_word = false, wide = false, latin = false, russian = false, case_ok = true;
    std::size_t position = 0;  // of the letter in the word
    bool line_start = true;
    bool first_capital = false, later_capital = false, later_small = false;
    auto end_word = [&] {
        if (in_word && wide) {
            ++r.words;
            const bool well_cased = !later_capital || (!later_small && first_capital);
            if (!case_ok || !well_cased || (latin && russian)) ++r.bad_words;
        }
        in_word = wide = latin = russian = false;
        case_ok = true;
        position = 0;
        first_capital = later_capital = later_small = false;
    };
    for (char32_t c : r.sample) {
        const int letter = russian_letter(c);
        const bool alpha = letter >= 0 || u_isalpha(static_cast<UChar32>(c));
        if (c >= 0x80) ++r.beyond_ascii;
        if (c == U'\n' || c == U'\r') line_start = true;
        if (!alpha) {
            end_word();
            if (c >= 0x80) ++(typographic(c) ? r.marks : r.odd);
            step(kGap);
            continue;
        }
        in_word = true;
        if (c >= 0x80) wide = true;
        if (line_start && letter >= 0 && !is_capital(c)) ++r.small_line_starts;
        line_start = false;
        if (letter >= 0) {
            russian = true;
            ++r.letters;
            const bool capital = is_capital(c);
            if (position == 0) first_capital = capital;
            else if (capital) later_capital = true;
            else later_small = true;
            step(letter);
        } else {
            if (c < 0x80) latin = true;
            else {
                ++r.odd;
                case_ok = false;
            }
            if (position == 0) first_capital = u_isupper(static_cast<UChar32>(c));
            step(kGap);
        }
        ++position;
    }
    end_word();
    step(kGap);
    r.score = r.pair_weights - (kOddCharacterCost * r.odd + kBadWordCost * r.bad_words +
                                kSmallLineStartCost * r.small_line_starts + kMarkCost * r.marks);
}

// Whether the reading is Russian text at all: few odd characters and badly
// formed words, and pairs of letters about as frequent as Russian ones.
bool reads_russian(const Reading& r) {
    return r.letters > 0 && 10 * r.odd <= r.beyond_ascii && 5 * r.bad_words <= r.words &&
           r.pair_weights >= kRussianMeanPair * r.pairs;
}

// The readings of the bytes' first part in each Cyrillic charset that has a
// character for every byte, the likeliest first.
std::vector<Reading> cyrillic_readings(std::string_view bytes) {
    const std::string_view sample = bytes.substr(0, kSampleBytes);
    std::vector<Reading> out;
    for (const Charset& charset : kCyrillicCharsets) {
        std::optional<std::u32string> text = convert(sample, charset.icu_name);
        if (!text) continue;
        Reading r{charset.name, charset.icu_name, std::move(*text)};
        weigh(r);
        out.push_back(std::move(r));
    }
    // Stable: a tie goes to the commoner charset.
    std::stable_sort(out.begin(), out.end(), [](const Reading& a, const Reading& b) { return a.score > b.score; });
    return out;
}

// The readings after the chosen one that read the bytes otherwise, as
// plausible text, the likeliest first.
std::vector<std::string> alternatives_to(const std::vector<Reading>& readings, const std::u32string& chosen) {
    std::vector<std::string> out;
    for (const Reading& r : readings)
        if (r.sample != chosen && reads_russian(r)) out.push_back(r.name);
    return out;
}

// The lead of the chosen reading over the next one that reads the bytes
// otherwise (two charsets alike for every byte of the text are one reading).
bool clear_lead(const std::vector<Reading>& readings, const Reading& chosen) {
    for (const Reading& r : readings)
        if (&r != &chosen && r.sample != chosen.sample) return chosen.score - r.score >= kCertainLead;
    return true;
}

std::string display_name(std::string_view icu_name) {
    for (const Charset& charset : kCyrillicCharsets)
        if (icu_name == charset.icu_name) return charset.name;
    if (icu_name.rfind("windows-", 0) == 0) return "Windows-" + std::string(icu_name.substr(8));
    return std::string(icu_name);
}

const char* icu_name_of(std::string_view name) {
    for (const Charset& charset : kCyrillicCharsets)
        if (name == charset.name) return charset.icu_name;
    return nullptr;
}

// Whether valid UTF-8 is better read in a Cyrillic charset: a short text
// (a few characters beyond ASCII, none of them Cyrillic) that a Cyrillic
// charset reads as well-formed Russian words. A KOI8-R «её» is valid UTF-8
// ("ţ"), and so is many a short CP866 word; a real UTF-8 text of any length
// in Latin, Greek or CJK is read in no Cyrillic charset as Russian words.
constexpr std::size_t kShortUtf8 = 64;

bool has_cyrillic(std::u32string_view text) {
    return std::any_of(text.begin(), text.end(), [](char32_t c) { return c >= 0x400 && c <= 0x52F; });
}

std::size_t count_beyond_ascii(std::u32string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char32_t c) { return c >= 0x80; }));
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
        return DecodedText{std::move(*text), "UTF-8", true, {}};
    }
    if (bytes.size() >= 2 && (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF")) {
        const bool little = bytes[0] == '\xFF';
        std::optional<std::u32string> text = decode_utf16(bytes.substr(2), little);
        if (!text || looks_binary(*text)) {
            error = text ? NOT_TEXT : "файл помечен как UTF-16, но повреждён";
            return std::nullopt;
        }
        return DecodedText{std::move(*text), little ? "UTF-16LE" : "UTF-16BE", true, {}};
    }
    if (std::optional<std::u32string> text = decode_utf8(bytes)) {
        if (looks_binary(*text)) {
            error = NOT_TEXT;
            return std::nullopt;
        }
        DecodedText utf8{std::move(*text), "UTF-8", true, {}};
        const std::size_t wide = count_beyond_ascii(utf8.text);
        if (wide == 0 || wide > kShortUtf8 || has_cyrillic(utf8.text)) return utf8;
        const std::vector<Reading> readings = cyrillic_readings(bytes);
        std::vector<std::string> others = alternatives_to(readings, utf8.text);
        if (others.empty()) return utf8;
        const Reading& best = readings.front();
        if (reads_russian(best) && best.odd == 0 && best.bad_words == 0 && !looks_binary(best.sample)) {
            std::optional<std::u32string> whole = convert(bytes, best.icu_name);
            if (!whole) return utf8;
            DecodedText cyrillic{std::move(*whole), best.name, false, alternatives_to(readings, best.sample)};
            cyrillic.alternatives.insert(cyrillic.alternatives.begin(), "UTF-8");
            return cyrillic;
        }
        utf8.certain = false;
        utf8.alternatives = std::move(others);
        return utf8;
    }
    if (bytes.find('\0') != std::string_view::npos) {
        error = NOT_TEXT;
        return std::nullopt;
    }
    const std::vector<Reading> readings = cyrillic_readings(bytes);
    for (const Reading& r : readings) {
        if (!reads_russian(r)) break;
        // A few Latin words with accents (a quotation in French) are no
        // Russian text even where a Cyrillic charset reads their letters.
        if (!mostly_high_letters(bytes) && r.bad_words > 0) break;
        std::optional<std::u32string> text = convert(bytes, r.icu_name);
        if (!text) continue;  // a byte beyond the sample has no character here
        if (looks_binary(*text)) {
            error = NOT_TEXT;
            return std::nullopt;
        }
        return DecodedText{std::move(*text), r.name, clear_lead(readings, r), alternatives_to(readings, r.sample)};
    }
    // A Latin text with accents: the detector's best single-byte guess, when
    // it has one; never certain.
    for (const Candidate& c : detect(bytes)) {
        if (c.confidence < 10 || c.name.rfind("UTF-", 0) == 0) continue;
        std::optional<std::u32string> text = convert(bytes, c.name.c_str());
        if (!text) break;
        if (looks_binary(*text)) {
            error = NOT_TEXT;
            return std::nullopt;
        }
        std::vector<std::string> others;
        for (const Reading& r : readings) others.push_back(r.name);
        return DecodedText{std::move(*text), display_name(c.name), false, std::move(others)};
    }
    error = UNKNOWN_CHARSET;
    return std::nullopt;
}

const std::vector<std::string>& text_encodings() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out{"UTF-8"};
        for (const Charset& charset : kCyrillicCharsets) out.push_back(charset.name);
        out.push_back("UTF-16LE");
        out.push_back("UTF-16BE");
        return out;
    }();
    return names;
}

std::optional<std::u32string> decode_text_as(std::string_view bytes, std::string_view encoding, std::string& error) {
    std::optional<std::u32string> text;
    if (encoding == "UTF-8") {
        if (bytes.substr(0, 3) == kUtf8Bom) bytes.remove_prefix(3);
        text = decode_utf8(bytes);
    } else if (encoding == "UTF-16LE" || encoding == "UTF-16BE") {
        const bool little = encoding == "UTF-16LE";
        if (bytes.substr(0, 2) == (little ? "\xFF\xFE" : "\xFE\xFF")) bytes.remove_prefix(2);
        text = decode_utf16(bytes, little);
    } else {
        const char* icu_name = icu_name_of(encoding);
        const std::string other(encoding);
        text = convert(bytes, icu_name != nullptr ? icu_name : other.c_str());
    }
    if (!text) {
        error = "в файле есть байты, которых нет в кодировке " + std::string(encoding);
        return std::nullopt;
    }
    if (looks_binary(*text)) {
        error = NOT_TEXT;
        return std::nullopt;
    }
    return text;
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
