/*
 * Wraps a Hunspell dictionary as a spell checker: the constructor checks both files can be read,
 * loads them and builds a Codec between the program's UTF-32 words and the encoding the dictionary
 * declares. recognised, stems and candidates encode a word, ask Hunspell and decode its answers;
 * candidates goes through a suggestion cache that every checker made by make_worker from the same
 * dictionary shares under a mutex. default_hunspell_dirs and find_hunspell_dictionary locate a
 * dictionary by name. russian_lemma_source builds a stem lookup over the Russian dictionary,
 * optionally from a trimmed temporary copy of its .dic, and remembers each form's stems behind one
 * lock.
 */
#include "spelling/hunspell/hunspell_checker.h"

#include "text/utf8.h"

#include <hunspell/hunspell.hxx>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/unistr.h>
#if !defined(_WIN32)
#include <unistd.h>
#endif

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <unordered_map>

#include "text/utf8.h"

namespace tarvelin {

namespace fs = std::filesystem;

namespace {

// Suggestions of a long session are kept up to this many words; beyond it the
// cache starts afresh rather than grow without end.
constexpr std::size_t MAX_CACHED_SUGGESTIONS = 20'000;

// The error_code overload makes a missing or inaccessible path return false instead of throwing;
// opening the file also catches a regular file that cannot be read.
bool readable_file(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    return static_cast<bool>(in);
}

// Title-cases only the first code point and leaves the rest as written.
std::u32string capitalised(const std::u32string& word) {
    if (word.empty()) return word;
    std::u32string out = word;
    out[0] = static_cast<char32_t>(u_totitle(static_cast<UChar32>(out[0])));
    return out;
}

}  // namespace

// Converts between the program's text and the encoding the dictionary declares.
class HunspellChecker::Codec {
public:
    explicit Codec(const std::string& encoding) {
        std::string name = encoding;
        // Hunspell's own name for this code page; ICU knows it as windows-1251.
        if (name == "microsoft-cp1251") name = "windows-1251";
        // The four spellings of UTF-8 skip ICU entirely; encode and decode then use the program's
        // own UTF-8 routines.
        utf8_ = name == "UTF-8" || name == "utf-8" || name == "UTF8" || name == "utf8";
        if (utf8_) return;
        UErrorCode status = U_ZERO_ERROR;
        converter_ = ucnv_open(name.c_str(), &status);
        if (U_FAILURE(status) || !converter_)
            throw BackendError("кодировка словаря Hunspell «" + encoding + "» не поддерживается");
        // A character the encoding lacks makes the word unknown instead of
        // being replaced by a look-alike that Hunspell might accept.
        status = U_ZERO_ERROR;
        ucnv_setFromUCallBack(converter_, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    }
    ~Codec() {
        if (converter_) ucnv_close(converter_);
    }
    Codec(const Codec&) = delete;
    Codec& operator=(const Codec&) = delete;

    // Goes through UTF-16 for ICU; the output buffer allows 4 bytes per UTF-16 unit plus slack.
    // With the STOP callback, a character the encoding lacks fails the conversion and gives
    // nullopt, which callers treat as an unknown word.
    [[nodiscard]] std::optional<std::string> encode(const std::u32string& text) const {
        if (utf8_) return to_utf8(text);
        const icu::UnicodeString u =
            icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(text.data()), static_cast<int32_t>(text.size()));
        std::string out(static_cast<std::size_t>(u.length()) * 4 + 16, '\0');
        UErrorCode status = U_ZERO_ERROR;
        // The converter is reused across calls, so state left by the previous conversion is
        // cleared first.
        ucnv_reset(converter_);
        const int32_t n = ucnv_fromUChars(converter_, out.data(), static_cast<int32_t>(out.size()), u.getBuffer(),
                                          u.length(), &status);
        if (U_FAILURE(status)) return std::nullopt;
        out.resize(static_cast<std::size_t>(n));
        return out;
    }

    [[nodiscard]] std::u32string decode(const std::string& bytes) const {
        if (utf8_) return from_utf8(bytes);
        // Two UTF-16 units per input byte plus slack is enough for any single-byte or multi-byte
        // code page.
        std::u16string buffer(bytes.size() * 2 + 16, u'\0');
        UErrorCode status = U_ZERO_ERROR;
        ucnv_reset(converter_);
        const int32_t n = ucnv_toUChars(converter_, reinterpret_cast<UChar*>(buffer.data()),
                                        static_cast<int32_t>(buffer.size()), bytes.data(),
                                        static_cast<int32_t>(bytes.size()), &status);
        // A failed conversion falls back to reading the bytes as UTF-8 rather than dropping the
        // word.
        if (U_FAILURE(status)) return from_utf8(bytes);
        const icu::UnicodeString u(reinterpret_cast<const UChar*>(buffer.data()), n);
        std::u32string out(static_cast<std::size_t>(u.countChar32()), U'\0');
        status = U_ZERO_ERROR;
        u.toUTF32(reinterpret_cast<UChar32*>(out.data()), static_cast<int32_t>(out.size()), status);
        return out;
    }

private:
    bool utf8_ = false;
    UConverter* converter_ = nullptr;
};

// Order matters: find_hunspell_dictionary takes the first directory that has both files. On macOS
// the user's Library/Spelling comes first when HOME is set and non-empty.
std::vector<fs::path> default_hunspell_dirs() {
    std::vector<fs::path> dirs;
#ifdef __APPLE__
    if (const char* home = std::getenv("HOME"); home && *home) dirs.push_back(fs::path(home) / "Library/Spelling");
    for (const char* dir : {"/Library/Spelling", "/opt/homebrew/share/hunspell", "/usr/local/share/hunspell"})
        dirs.emplace_back(dir);
#else
    for (const char* dir : {"/usr/share/hunspell", "/usr/share/myspell", "/usr/share/myspell/dicts",
                            "/usr/local/share/hunspell"})
        dirs.emplace_back(dir);
#endif
    return dirs;
}

std::optional<HunspellDictionary> find_hunspell_dictionary(const std::string& name, const std::vector<fs::path>& dirs) {
    for (const fs::path& dir : dirs) {
        HunspellDictionary d{dir / (name + ".aff"), dir / (name + ".dic")};
        std::error_code ec;
        // Only checks that both are regular files; the constructor checks that they can be read. A
        // directory that cannot be inspected is skipped, not thrown on.
        if (fs::is_regular_file(d.aff, ec) && fs::is_regular_file(d.dic, ec)) return d;
    }
    return std::nullopt;
}

// Suggestions of one dictionary, shared by the checkers of its workers.
class HunspellChecker::SuggestionCache {
public:
    // Returns a copy made under the lock, so no caller holds a reference into the map after the
    // lock is released.
    [[nodiscard]] std::optional<std::vector<std::u32string>> find(const std::u32string& word) const {
        const std::lock_guard lock(mutex_);
        const auto it = entries_.find(word);
        if (it == entries_.end()) return std::nullopt;
        return it->second;
    }
    void add(const std::u32string& word, const std::vector<std::u32string>& suggestions) {
        const std::lock_guard lock(mutex_);
        // On reaching the limit the whole map is dropped, not its oldest entries, so the size
        // never exceeds MAX_CACHED_SUGGESTIONS.
        if (entries_.size() >= MAX_CACHED_SUGGESTIONS) entries_.clear();
        // emplace keeps an existing entry: when two workers compute the same word at once, the
        // first one stored stays.
        entries_.emplace(word, suggestions);
    }
    [[nodiscard]] std::size_t size() const {
        const std::lock_guard lock(mutex_);
        return entries_.size();
    }

private:
    mutable std::mutex mutex_;
    std::unordered_map<std::u32string, std::vector<std::u32string>> entries_;
};

// A checker made directly gets its own fresh cache; only workers made from it share that cache.
HunspellChecker::HunspellChecker(const HunspellDictionary& dictionary)
    : HunspellChecker(dictionary, std::make_shared<SuggestionCache>()) {}

HunspellChecker::HunspellChecker(const HunspellDictionary& dictionary, std::shared_ptr<SuggestionCache> cache)
    : dictionary_(dictionary), suggestion_cache_(std::move(cache)) {
    // Hunspell itself reports no loading failure: an unreadable file just
    // gives an empty dictionary that rejects every word.
    for (const fs::path& file : {dictionary.aff, dictionary.dic})
        if (!readable_file(file)) throw BackendError("не удалось прочитать словарь Hunspell " + file.string());
    hunspell_ = std::make_unique<Hunspell>(dictionary.aff.c_str(), dictionary.dic.c_str());
    const char* encoding = hunspell_->get_dic_encoding();
    // A dictionary declaring no encoding is read as ISO8859-1; Codec throws BackendError if ICU
    // does not know the declared name.
    encoding_ = encoding ? encoding : "ISO8859-1";
    codec_ = std::make_unique<Codec>(encoding_);
}

HunspellChecker::~HunspellChecker() = default;

std::unique_ptr<FallbackChecker> HunspellChecker::make_worker() {
    // Each worker loads its own Hunspell from the same files, so only the locked suggestion cache
    // is shared between workers.
    return std::unique_ptr<FallbackChecker>(new HunspellChecker(dictionary_, suggestion_cache_));
}

std::size_t HunspellChecker::cached_suggestions() const { return suggestion_cache_->size(); }

bool HunspellChecker::recognised(const std::u32string& word) {
    // A word whose characters the encoding cannot express fails this attempt instead of throwing.
    if (const std::optional<std::string> as_written = codec_->encode(word); as_written && hunspell_->spell(*as_written))
        return true;
    // Retries with a capital first letter, so a form the dictionary lists only capitalised is
    // accepted in lower case too.
    const std::u32string capital = capitalised(word);
    // A word already capitalised, or starting with a character that has no title case, gets no
    // second lookup.
    if (capital == word) return false;
    const std::optional<std::string> encoded = codec_->encode(capital);
    return encoded && hunspell_->spell(*encoded);
}

std::vector<std::u32string> HunspellChecker::stems(const std::u32string& word) {
    std::vector<std::u32string> out;
    // A word that cannot be encoded has no stems: the result stays empty.
    if (const std::optional<std::string> encoded = codec_->encode(word))
        for (const std::string& s : hunspell_->stem(*encoded)) out.push_back(codec_->decode(s));
    return out;
}

namespace {

// The encoding an .aff declares (its SET line); ISO8859-1 without one, as Hunspell reads it.
std::string declared_encoding(const fs::path& aff) {
    std::ifstream in(aff, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // Needs "SET" plus a blank at the line's start; "SET UTF-8\r" yields "UTF-8", since the
        // carriage return of a CRLF file ends the name. A SET line with nothing after it is passed
        // over.
        if (line.rfind("SET", 0) != 0 || line.size() < 4 || (line[3] != ' ' && line[3] != '\t')) continue;
        const std::size_t from = line.find_first_not_of(" \t", 3);
        const std::size_t to = line.find_first_of(" \t\r", from);
        if (from != std::string::npos) return line.substr(from, to == std::string::npos ? std::string::npos : to - from);
    }
    return "ISO8859-1";
}

// A copy of a dictionary's .dic with only the entries whose root `keep`
// accepts, in a private temporary file that goes with this object.
class TrimmedDictionary {
public:
    // Returns nullptr on Windows, for a non-UTF-8 dictionary, an unreadable .dic, a failed mkstemp
    // or a short write; callers then use the whole dictionary.
    static std::unique_ptr<TrimmedDictionary> make(const fs::path& dic, const std::string& encoding,
                                                   const std::function<bool(std::u32string_view)>& keep) {
#if defined(_WIN32)
        (void)dic, (void)encoding, (void)keep;
        return nullptr;  // no mkstemp: the whole dictionary serves
#else
        // Roots are compared as UTF-8 text; another encoding keeps the whole dictionary.
        if (encoding != "UTF-8" && encoding != "utf-8") return nullptr;
        std::ifstream in(dic, std::ios::binary);
        if (!in) return nullptr;
        std::string kept;
        std::string line;
        std::size_t count = 0;
        bool first = true;
        while (std::getline(in, line)) {
            if (first) {  // the entry count, written anew below
                first = false;
                continue;
            }
            // An escaped slash belongs to the root; such a rare line is kept whole.
            const std::size_t end = line.find_first_of("/ \t\r");
            // The root ends at the first flag slash, blank or carriage return.
            const std::string_view root = std::string_view(line).substr(0, end);
            // Blank lines are dropped and not counted.
            if (root.empty()) continue;
            if (line.find('\\') == std::string::npos) {
                const std::optional<std::u32string> decoded = decode_utf8(root);
                // A root that is not valid UTF-8 is dropped along with the roots `keep` rejects.
                if (!decoded || !keep(*decoded)) continue;
            }
            kept += line;
            kept += '\n';
            ++count;
        }
        fs::path pattern = fs::temp_directory_path() / "tarvelin-lemmas-XXXXXX";
        std::string name = pattern.string();
        // mkstemp replaces the XXXXXX in `name` itself, so `name` then holds the real path.
        const int fd = mkstemp(name.data());  // created readable only by us
        if (fd < 0) return nullptr;
        // Made before writing, so any return after this point removes the file through the
        // destructor.
        auto trimmed = std::unique_ptr<TrimmedDictionary>(new TrimmedDictionary(name));
        const std::string bytes = std::to_string(count) + '\n' + kept;
        std::size_t written = 0;
        while (written < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
            // A failed or zero write stops the loop; the shortfall is caught below and the partial
            // file removed.
            if (n <= 0) break;
            written += static_cast<std::size_t>(n);
        }
        ::close(fd);
        if (written != bytes.size()) return nullptr;
        return trimmed;
#endif
    }
    ~TrimmedDictionary() {
        std::error_code ignored;
        // Removal errors are ignored: a file that cannot be removed does not make destruction
        // throw.
        fs::remove(path, ignored);
    }
    TrimmedDictionary(const TrimmedDictionary&) = delete;
    TrimmedDictionary& operator=(const TrimmedDictionary&) = delete;

    fs::path path;

private:
    explicit TrimmedDictionary(fs::path p) : path(std::move(p)) {}
};

}  // namespace

// Returns an empty function when no Russian dictionary is found or it fails to load, so callers
// must test it before calling. With no useful_root the whole dictionary is loaded.
std::function<void(std::u32string_view, std::vector<std::u32string>&)> russian_lemma_source(
    const std::function<bool(std::u32string_view root)>& useful_root) {
    const std::optional<HunspellDictionary> found = find_hunspell_dictionary(HUNSPELL_RUSSIAN_DICTIONARY, default_hunspell_dirs());
    if (!found) return {};
    std::shared_ptr<HunspellChecker> checker;
    try {
        HunspellDictionary dictionary = *found;
        // Hunspell reads its files while it is made: the trimmed copy may go right after.
        std::unique_ptr<TrimmedDictionary> trimmed;
        // Without a trimmed copy (no temporary folder, say) the whole dictionary serves.
        try {
            // Making the copy can throw (no temporary folder, for one); the catch below falls back
            // to the full dictionary instead of giving up.
            if (useful_root) trimmed = TrimmedDictionary::make(found->dic, declared_encoding(found->aff), useful_root);
        } catch (const std::exception&) {
            trimmed.reset();
        }
        if (trimmed) dictionary.dic = trimmed->path;
        // Made while `trimmed` is still alive, so the temporary .dic still exists while Hunspell
        // reads it.
        checker = std::make_shared<HunspellChecker>(dictionary);
    } catch (const std::exception&) {
        return {};
    }
    // A poem repeats its forms, and a stem() costs tens of microseconds: each
    // form is asked once. Hunspell is not thread-safe: one caller at a time.
    struct Shared {
        std::mutex lock;
        std::unordered_map<std::u32string, std::vector<std::u32string>> known;
    };
    auto shared = std::make_shared<Shared>();
    // The lambda holds both shared pointers, so the checker and the memo live as long as the
    // returned function; every call, including the stem() call itself, runs under the one lock.
    return [checker, shared](std::u32string_view form, std::vector<std::u32string>& out) {
        const std::lock_guard<std::mutex> hold(shared->lock);
        std::u32string key(form);
        auto found = shared->known.find(key);
        if (found == shared->known.end()) {
            std::vector<std::u32string> stems = checker->stems(key);
            // An empty stem list is stored as well, so a form the dictionary does not know is also
            // asked only once.
            found = shared->known.emplace(std::move(key), std::move(stems)).first;
        }
        // Appends to `out`; whatever the caller already put there stays.
        out.insert(out.end(), found->second.begin(), found->second.end());
    };
}

std::vector<std::u32string> HunspellChecker::unrecognised(const std::vector<std::u32string>& words) {
    std::set<std::u32string> seen;
    std::vector<std::u32string> unknown;
    for (const std::u32string& word : words) {
        // A repeated word is checked only once; unknown words come back in the order they first
        // appear.
        if (!seen.insert(word).second) continue;
        if (!recognised(word)) unknown.push_back(word);
    }
    return unknown;
}

std::vector<std::u32string> HunspellChecker::candidates(const std::u32string& word) {
    // A cached empty list is a hit too, so a word with no suggestions is not asked again.
    if (std::optional<std::vector<std::u32string>> cached = suggestion_cache_->find(word)) return std::move(*cached);
    std::vector<std::u32string> result;
    // A word the encoding cannot express gets no suggestions, and that empty result is cached like
    // any other.
    if (const std::optional<std::string> encoded = codec_->encode(word)) {
        for (const std::string& s : hunspell_->suggest(*encoded)) result.push_back(codec_->decode(s));
    }
    suggestion_cache_->add(word, result);
    return result;
}

}  // namespace tarvelin
