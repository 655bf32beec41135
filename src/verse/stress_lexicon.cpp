#include "verse/stress_lexicon.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace tarvelin::verse {

namespace {

constexpr std::string_view kDigits = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr int kMaxSuffix = 5;
constexpr char kYoCode = 40;  // ё inside a stored form, before folding

int digit_value(char c) {
    const std::size_t p = kDigits.find(c);
    return p == std::string_view::npos ? -1 : static_cast<int>(p);
}

bool is_vowel_code(char code) {
    // а е и о у ы э ю я (ё is folded to е)
    switch (code) {
        case 1: case 6: case 9: case 15: case 20: case 28: case 30: case 31: case 32: return true;
        default: return false;
    }
}

char fold(char code) { return code == kYoCode ? 6 : code; }

std::uint64_t suffix_key(const std::string& codes, int length) {
    std::uint64_t key = static_cast<std::uint64_t>(length);
    for (int i = 0; i < length; ++i)
        key = (key << 6) | static_cast<std::uint8_t>(fold(codes[codes.size() - length + i]));
    return key;
}

std::uint64_t mix(std::uint64_t key) {
    key ^= key >> 31;
    key *= 0x7fb5d329728ea185ULL;
    return key ^ (key >> 27);
}

constexpr std::size_t kSuffixSlots = 1u << 17;  // about 63,000 endings

[[noreturn]] void damaged(std::size_t line, const char* what) {
    throw LexiconError("словарь ударений повреждён: строка " + std::to_string(line) + " — " + what);
}

}  // namespace

char letter_code(char32_t c) {
    if (c >= U'а' && c <= U'я') return static_cast<char>(c - U'а' + 1);
    if (c == U'ё') return 6;
    if (c == U'-') return 34;
    return 0;
}

StressLexicon StressLexicon::load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw LexiconError("словарь ударений не найден: " + path.string());
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw LexiconError("словарь ударений не читается: " + path.string());
    return parse(bytes);
}

StressLexicon StressLexicon::parse(std::string_view bytes) {
    StressLexicon lexicon;
    lexicon.entries_.reserve(bytes.size() / 6);
    lexicon.suffixes_.resize(kSuffixSlots);
    lexicon.letters_.reserve(bytes.size() / 2);
    bool sorted = true;
    std::string previous;  // codes, ё kept as kYoCode
    std::string word;
    std::string key;
    std::size_t line_number = 0;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos) end = bytes.size();
        const std::string_view line = bytes.substr(pos, end - pos);
        pos = end + 1;
        ++line_number;
        if (line.empty() || line[0] == '#') continue;
        const int shared = digit_value(line[0]);
        if (shared < 0 || static_cast<std::size_t>(shared) > previous.size()) damaged(line_number, "неверная общая часть");
        word.assign(previous, 0, static_cast<std::size_t>(shared));
        std::size_t i = 1;
        // Two-byte UTF-8 letters of the Cyrillic block, or a hyphen.
        while (i < line.size() && digit_value(line[i]) < 0) {
            const auto b0 = static_cast<unsigned char>(line[i]);
            if (b0 == '-') {
                word.push_back(34);
                ++i;
                continue;
            }
            if (i + 1 >= line.size() || (b0 != 0xD0 && b0 != 0xD1)) damaged(line_number, "неверная буква");
            const char32_t c = (static_cast<char32_t>(b0 & 0x1F) << 6) | (static_cast<unsigned char>(line[i + 1]) & 0x3F);
            if (c == U'ё') {
                word.push_back(kYoCode);
            } else {
                const char code = letter_code(c);
                if (code == 0) damaged(line_number, "неверная буква");
                word.push_back(code);
            }
            i += 2;
        }
        if (word.empty() || i == line.size()) damaged(line_number, "нет слова или ударения");
        std::array<int, 40> vowel_at{};
        int vowels = 0;
        for (std::size_t k = 0; k < word.size() && vowels < 40; ++k)
            if (word[k] == kYoCode || is_vowel_code(word[k])) vowel_at[vowels++] = static_cast<int>(k);
        if (word.size() > 255) damaged(line_number, "слишком длинное слово");
        if (lexicon.entries_.empty() || lexicon.letters(lexicon.entries_.back(), lexicon.letters_) != word) {
            if (!lexicon.entries_.empty() && lexicon.letters(lexicon.entries_.back(), lexicon.letters_) > word)
                sorted = false;
            lexicon.entries_.push_back({static_cast<std::uint32_t>(lexicon.letters_.size()),
                                        static_cast<std::uint8_t>(word.size()), {}});
            lexicon.letters_ += word;
        }
        StressCandidates& entry = lexicon.entries_.back().stresses;
        for (; i < line.size(); ++i) {
            const int v = digit_value(line[i]);
            if (v < 0 || v > vowels) damaged(line_number, "неверный номер ударной гласной");
            if (v == 0 || entry.count == entry.vowel.size()) continue;
            const auto index = static_cast<std::uint8_t>(v - 1);
            int found = -1;
            for (int k = 0; k < entry.count; ++k)
                if (entry.vowel[k] == index) found = k;
            const bool yo = word[vowel_at[index]] == kYoCode;
            if (found < 0) {
                found = entry.count++;
                entry.vowel[found] = index;
                if (yo) entry.yo_mask |= static_cast<std::uint8_t>(1u << found);
            } else if (!yo) {
                entry.yo_mask &= static_cast<std::uint8_t>(~(1u << found));
            }
        }
        if (entry.count == 1 && vowels >= 2) lexicon.add_suffixes(word, vowels, entry.vowel[0]);
        previous = word;
    }
    if (lexicon.entries_.empty()) throw LexiconError("словарь ударений пуст или повреждён");
    auto by_letters = [](const std::string& block) {
        return [&block](const Entry& a, const Entry& b) {
            return std::string_view(block).substr(a.offset, a.length) < std::string_view(block).substr(b.offset, b.length);
        };
    };
    if (!sorted) std::stable_sort(lexicon.entries_.begin(), lexicon.entries_.end(), by_letters(lexicon.letters_));
    for (const Entry& e : lexicon.entries_) {
        const std::string_view w = lexicon.letters(e, lexicon.letters_);
        if (w.find(kYoCode) == std::string_view::npos) continue;
        key.assign(w);
        for (char& c : key)
            if (c == kYoCode) c = 6;
        lexicon.folded_.push_back({static_cast<std::uint32_t>(lexicon.folded_letters_.size()),
                                   static_cast<std::uint8_t>(key.size()), e.stresses});
        lexicon.folded_letters_ += key;
    }
    std::stable_sort(lexicon.folded_.begin(), lexicon.folded_.end(), by_letters(lexicon.folded_letters_));
    return lexicon;
}

const StressLexicon::Entry* StressLexicon::search(const std::vector<Entry>& list, const std::string& block,
                                                  std::string_view codes) const {
    const auto it = std::lower_bound(list.begin(), list.end(), codes,
                                     [&](const Entry& e, std::string_view c) { return letters(e, block) < c; });
    return it != list.end() && letters(*it, block) == codes ? &*it : nullptr;
}

const StressLexicon::SuffixSlot* StressLexicon::suffix(std::uint64_t key) const {
    if (suffixes_.empty()) return nullptr;
    for (std::size_t i = mix(key) & (kSuffixSlots - 1);; i = (i + 1) & (kSuffixSlots - 1)) {
        if (suffixes_[i].key == key) return &suffixes_[i];
        if (suffixes_[i].key == 0) return nullptr;
    }
}

void StressLexicon::add_suffixes(const std::string& codes, int vowels, int stress) {
    const int from_end = vowels - 1 - stress;
    if (from_end > 3) return;
    const int longest = std::min<int>(kMaxSuffix, static_cast<int>(codes.size()) - 1);
    for (int length = 1; length <= longest; ++length) {
        const std::uint64_t key = suffix_key(codes, length);
        std::size_t i = mix(key) & (kSuffixSlots - 1);
        while (suffixes_[i].key != 0 && suffixes_[i].key != key) i = (i + 1) & (kSuffixSlots - 1);
        // A full table only stops the model from learning more endings.
        if (suffixes_[i].key == 0 && ++suffix_count_ > kSuffixSlots * 3 / 4) return;
        suffixes_[i].key = key;
        ++suffixes_[i].from_end[static_cast<std::size_t>(from_end)];
    }
}

std::optional<StressCandidates> StressLexicon::find(std::u32string_view lower_word) const {
    std::string exact;
    std::string folded;
    for (char32_t c : lower_word) {
        const char code = letter_code(c);
        if (code == 0) return std::nullopt;
        exact.push_back(c == U'ё' ? kYoCode : code);
        folded.push_back(code);
    }
    const Entry* as_written = search(entries_, letters_, exact);
    const Entry* with_yo = folded == exact ? search(folded_, folded_letters_, folded) : nullptr;
    if (as_written == nullptr && with_yo == nullptr) return std::nullopt;
    if (with_yo == nullptr) return as_written->stresses;
    if (as_written == nullptr) return with_yo->stresses;
    // все and всё: both readings stand.
    StressCandidates merged = as_written->stresses;
    for (int k = 0; k < with_yo->stresses.count && merged.count < merged.vowel.size(); ++k) {
        const auto v = with_yo->stresses.vowel[static_cast<std::size_t>(k)];
        bool have = false;
        for (int m = 0; m < merged.count; ++m) have = have || merged.vowel[static_cast<std::size_t>(m)] == v;
        if (have) continue;
        merged.vowel[merged.count] = v;
        if (with_yo->stresses.yo_mask & (1u << k)) merged.yo_mask |= static_cast<std::uint8_t>(1u << merged.count);
        ++merged.count;
    }
    return merged;
}

int StressLexicon::guess(std::u32string_view lower_word, int vowels) const {
    std::string codes;
    for (char32_t c : lower_word) codes.push_back(letter_code(c));
    const int longest = std::min<int>(kMaxSuffix, static_cast<int>(codes.size()) - 1);
    // The longest ending seen on enough words decides; shorter ones are
    // only a fallback, they mix unrelated words.
    for (int length = longest; length >= 1; --length) {
        const SuffixSlot* slot = suffix(suffix_key(codes, length));
        if (slot == nullptr) continue;
        std::uint32_t total = 0;
        int best = -1;
        for (int k = 0; k < 4 && k < vowels; ++k) {
            total += slot->from_end[static_cast<std::size_t>(k)];
            if (best < 0 || slot->from_end[static_cast<std::size_t>(k)] > slot->from_end[static_cast<std::size_t>(best)]) best = k;
        }
        if (total < 3 || best < 0 || slot->from_end[static_cast<std::size_t>(best)] == 0) continue;
        return vowels - 1 - best;
    }
    return vowels >= 2 ? vowels - 2 : 0;
}

}  // namespace tarvelin::verse
