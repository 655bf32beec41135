/*
 * Counts word forms under a key in lower case with ё folded into е, filled from a "form count"
 * list and from running text. parse reads one line at a time, takes the number after the last
 * space, and adds it to whatever the form already holds. add also sets one bit in seen_ for the
 * key's hash, so count can return zero for most unlisted forms without a map lookup. words_in
 * splits text into lower-case Cyrillic words for add_text.
 */
#include "writing/word_frequencies.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "text/combining.h"
#include "text/utf8.h"
#include "verse/letters.h"

namespace tarvelin::writing {

namespace {

// Folds the same way count does; if the two disagreed, a counted form would never be found.
// Example: "Ёлка" gives the key "елка".
std::u32string key_of(std::u32string_view form) {
    std::u32string key(form);
    for (char32_t& c : key) {
        c = verse::lower_cyrillic(c);
        if (c == U'ё') c = U'е';
    }
    return key;
}

}  // namespace

WordFrequencies WordFrequencies::load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return parse(bytes.str());
}

WordFrequencies WordFrequencies::parse(std::string_view bytes) {
    WordFrequencies out;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos) end = bytes.size();
        const std::string_view line = bytes.substr(pos, end - pos);
        // After the last line pos passes the end, and the loop condition stops there.
        pos = end + 1;
        if (line.empty() || line[0] == '#') continue;
        // The count follows the last space, so a form that contains spaces still parses: "из-за
        // того 12" gives the form "из-за того" and 12.
        const std::size_t space = line.rfind(' ');
        if (space == std::string_view::npos) continue;
        std::uint32_t count = 0;
        const auto [ptr, error] = std::from_chars(line.data() + space + 1, line.data() + line.size(), count);
        // A count that is not digits all the way to the line's end, or does not fit uint32, makes
        // the line be skipped.
        if (error != std::errc() || ptr != line.data() + line.size()) continue;
        const std::optional<std::u32string> form = decode_utf8(line.substr(0, space));
        if (form && !form->empty()) out.add(*form, count);
    }
    return out;
}

namespace {

std::uint32_t key_hash(std::u32string_view key) {
    std::uint32_t h = 2166136261u;
    // XORs in each code point and multiplies. The hash only picks a seen_ bit, so a collision
    // costs one map lookup and nothing more.
    for (char32_t c : key) h = (h ^ static_cast<std::uint32_t>(c)) * 16777619u;
    return h;
}

}  // namespace

void WordFrequencies::add(std::u32string_view form, std::uint32_t count) {
    std::u32string key = key_of(form);
    // Example: a hash of 300000 gives bit 300000 % 262144 = 37856, which is word 591, bit 32.
    const std::uint32_t bit = key_hash(key) % kSeenBits;
    seen_[bit / 64] |= std::uint64_t{1} << (bit % 64);
    // A form seen again adds to its earlier count.
    counts_[std::move(key)] += count;
}

std::vector<std::u32string> words_in(std::u32string_view text) {
    std::vector<std::u32string> out;
    std::u32string word;
    auto flush = [&] {
        while (!word.empty() && word.back() == U'-') word.pop_back();
        if (!word.empty()) out.push_back(word);
        word.clear();
    };
    // An acute or a diaeresis is skipped without ending the word, so "вода́" counts as "вода". Any
    // character other than a letter, a mark or an inner hyphen ends the word.
    for (char32_t c : text) {
        if (verse::is_cyrillic(c)) word.push_back(verse::lower_cyrillic(c));
        else if (c == kCombiningAcute || c == U'\u0308') continue;
        else if (c == U'-' && !word.empty()) word.push_back(c);
        else flush();
    }
    flush();
    return out;
}

void WordFrequencies::add_text(std::u32string_view text) {
    for (const std::u32string& word : words_in(text)) add(word, 1);
}

std::uint32_t WordFrequencies::count(std::u32string_view form) const {
    // An empty list answers at once, before any key is built.
    if (counts_.empty()) return 0;
    // Asked for every form of the lexicon: the key is built in place.
    thread_local std::u32string key;
    key.assign(form);
    for (char32_t& c : key) {
        c = verse::lower_cyrillic(c);
        if (c == U'ё') c = U'е';
    }
    // A clear bit proves that the key was never added. A set bit may belong to another key, so the
    // map still decides.
    const std::uint32_t bit = key_hash(key) % kSeenBits;
    if ((seen_[bit / 64] & (std::uint64_t{1} << (bit % 64))) == 0) return 0;
    const auto it = counts_.find(key);
    return it == counts_.end() ? 0 : it->second;
}

}  // namespace tarvelin::writing
