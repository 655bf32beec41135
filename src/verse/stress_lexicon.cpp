#include "verse/stress_lexicon.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <bit>
#include <fstream>
#include <memory>

#include "analysis/text_stats.h"
#include "text/fnv1a.h"

namespace tarvelin::verse {

namespace {

constexpr std::string_view kDigits = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr int kMaxSuffix = 5;
constexpr char kYoCode = 40;  // ё inside a stored form, before folding
// The last line of a lexicon file (a comment to the reader of its lines).
constexpr std::string_view kEndLine = "# конец словаря";

// A table: the parser asks this of every byte of the file.
constexpr std::array<std::int8_t, 256> kDigitValues = [] {
    std::array<std::int8_t, 256> values{};
    values.fill(-1);
    for (std::size_t i = 0; i < kDigits.size(); ++i) values[static_cast<unsigned char>(kDigits[i])] = static_cast<std::int8_t>(i);
    return values;
}();

int digit_value(char c) { return kDigitValues[static_cast<unsigned char>(c)]; }

std::uint32_t hash_codes(std::string_view codes) {
    Fnv1a h;
    for (char c : codes) h.add(static_cast<unsigned char>(c));
    return h.value;
}

// Codes 1 to 32 are а to я (ё is folded to е).
bool is_vowel_code(char code) { return code >= 1 && code <= 32 && is_vowel(static_cast<char32_t>(U'а' + code - 1)); }

char fold(char code) { return code == kYoCode ? 6 : code; }

std::uint64_t suffix_key(std::string_view codes, int length) {
    std::uint64_t key = static_cast<std::uint64_t>(length);
    for (int i = 0; i < length; ++i)
        key = (key << 6) | static_cast<std::uint8_t>(fold(codes[codes.size() - length + i]));
    return key;
}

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
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) throw LexiconError("словарь ударений не найден: " + path.string());
    const std::streamoff size = in.tellg();
    if (size < 0) throw LexiconError("словарь ударений не читается: " + path.string());
    // Not zeroed first: every byte is read over at once.
    const auto bytes = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(size) + 1);
    std::size_t got = 0;
    if (size > 0) {
        in.seekg(0);
        in.read(bytes.get(), size);
        got = static_cast<std::size_t>(in.gcount());
    }
    if (in.bad()) throw LexiconError("словарь ударений не читается: " + path.string());
    const std::string_view text(bytes.get(), got);
    StressLexicon lexicon = parse(text);
    // Every line of the file is whole in itself, so a file cut at a line's
    // end would read as a smaller lexicon: the end line tells it is all there.
    std::string_view rest = text;
    while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r')) rest.remove_suffix(1);
    if (!rest.ends_with(kEndLine) ||
        (rest.size() > kEndLine.size() && rest[rest.size() - kEndLine.size() - 1] != '\n'))
        throw LexiconError("словарь ударений повреждён: файл обрезан, нет последней строки «" + std::string(kEndLine) +
                           "»");
    return lexicon;
}

namespace {

// Appends the codes of the letters from line[i] on (two-byte Cyrillic or a
// hyphen) up to the first other byte; returns where they stop.
std::size_t read_letters(std::string_view line, std::size_t i, std::string& codes, std::size_t line_number) {
    while (i < line.size() && digit_value(line[i]) < 0 && line[i] != ' ') {
        const auto b0 = static_cast<unsigned char>(line[i]);
        if (b0 == '-') {
            codes.push_back(34);
            ++i;
            continue;
        }
        if (i + 1 >= line.size() || (b0 != 0xD0 && b0 != 0xD1)) damaged(line_number, "неверная буква");
        const char32_t c = (static_cast<char32_t>(b0 & 0x1F) << 6) | (static_cast<unsigned char>(line[i + 1]) & 0x3F);
        if (c == U'ё') {
            codes.push_back(kYoCode);
        } else {
            const char code = letter_code(c);
            if (code == 0) damaged(line_number, "неверная буква");
            codes.push_back(code);
        }
        i += 2;
    }
    return i;
}

}  // namespace

// The suffix model comes with the file (~ending and four counts), made by
// scripts/make-stress-lexicon from the same forms: counting the endings of
// 180,000 forms at every start cost more than the rest of the load.
void StressLexicon::add_suffix_line(std::string_view line, std::size_t line_number) {
    std::string ending;
    std::size_t i = read_letters(line, 1, ending, line_number);
    if (ending.empty() || static_cast<int>(ending.size()) > kMaxSuffix) damaged(line_number, "неверное окончание");
    SuffixSlot slot;
    slot.key = suffix_key(ending, static_cast<int>(ending.size()));
    for (std::uint32_t& count : slot.from_end) {
        if (i >= line.size() || line[i] != ' ') damaged(line_number, "неверные числа окончания");
        const auto [end, error] = std::from_chars(line.data() + i + 1, line.data() + line.size(), count);
        if (error != std::errc() || end == line.data() + i + 1) damaged(line_number, "неверные числа окончания");
        i = static_cast<std::size_t>(end - line.data());
    }
    if (i != line.size()) damaged(line_number, "неверные числа окончания");
    suffixes_.push_back(slot);
}

StressLexicon StressLexicon::parse(std::string_view bytes) {
    StressLexicon lexicon;
    // Records are about one and a half times the front-coded lines.
    lexicon.records_.reserve(bytes.size() * 2);
    bool sorted = true;
    std::size_t current = std::string::npos;  // the record being filled
    StressCandidates stresses;                // its stresses, written into it when it is done
    auto close_record = [&] {
        if (current != std::string::npos) std::memcpy(&lexicon.records_[current + 1], &stresses, sizeof stresses);
    };
    std::string previous;  // codes, ё kept as kYoCode
    std::string word;
    std::string key;
    // Per letter of the previous form: how many vowels stand before it, and where its vowels stand.
    std::array<int, 257> vowels_before{};
    std::array<std::uint8_t, 40> vowel_at{};
    std::size_t line_number = 0;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos) end = bytes.size();
        const std::string_view line = bytes.substr(pos, end - pos);
        pos = end + 1;
        ++line_number;
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '~') {
            lexicon.add_suffix_line(line, line_number);
            continue;
        }
        const int shared = digit_value(line[0]);
        if (shared < 0 || static_cast<std::size_t>(shared) > previous.size()) damaged(line_number, "неверная общая часть");
        word.assign(previous, 0, static_cast<std::size_t>(shared));
        std::size_t i = read_letters(line, 1, word, line_number);
        if (word.empty() || i == line.size()) damaged(line_number, "нет слова или ударения");
        if (word.size() > 255) damaged(line_number, "слишком длинное слово");
        // The shared letters' vowels are the previous form's: only the rest is counted.
        int vowels = vowels_before[static_cast<std::size_t>(shared)];
        for (std::size_t k = static_cast<std::size_t>(shared); k < word.size(); ++k) {
            vowels_before[k] = vowels;
            if (vowels < 40 && (word[k] == kYoCode || is_vowel_code(word[k]))) vowel_at[static_cast<std::size_t>(vowels++)] = static_cast<std::uint8_t>(k);
        }
        vowels_before[word.size()] = vowels;
        // `previous` is the last form's letters, and the first `shared` agree.
        const std::string_view rest = std::string_view(word).substr(static_cast<std::size_t>(shared));
        const std::string_view previous_rest = std::string_view(previous).substr(static_cast<std::size_t>(shared));
        if (lexicon.count_ == 0 || rest != previous_rest) {
            if (lexicon.count_ != 0 && previous_rest > rest) sorted = false;
            close_record();
            current = lexicon.records_.size();
            lexicon.records_.push_back(static_cast<char>(word.size()));
            lexicon.records_.append(sizeof(StressCandidates), '\0');
            lexicon.records_ += word;
            stresses = {};
            ++lexicon.count_;
        }
        StressCandidates& entry = stresses;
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
        previous.swap(word);
    }
    close_record();
    if (lexicon.count_ == 0) throw LexiconError("словарь ударений пуст или повреждён");
    if (lexicon.records_.size() >= (std::size_t{1} << 31)) throw LexiconError("словарь ударений слишком велик");
    // The records in the order of their letters: the file's own order, or
    // (a file written by hand) sorted, equal forms kept in the file's order.
    std::vector<std::uint32_t> order;
    if (!sorted) {
        for (std::size_t at = 0; at < lexicon.records_.size(); at += kRecordHead + static_cast<unsigned char>(lexicon.records_[at]))
            order.push_back(static_cast<std::uint32_t>(at));
        std::stable_sort(order.begin(), order.end(), [&lexicon](std::uint32_t a, std::uint32_t b) {
            return lexicon.record_letters(a) < lexicon.record_letters(b);
        });
    }
    auto each_record = [&](auto&& visit) {
        if (sorted) {
            for (std::size_t at = 0; at < lexicon.records_.size(); at += kRecordHead + static_cast<unsigned char>(lexicon.records_[at]))
                visit(static_cast<std::uint32_t>(at));
        } else {
            for (std::uint32_t at : order) visit(at);
        }
    };
    auto by_letters = [](const std::string& block) {
        return [&block](const Entry& a, const Entry& b) {
            return std::string_view(block).substr(a.offset, a.length) < std::string_view(block).substr(b.offset, b.length);
        };
    };
    each_record([&](std::uint32_t at) {
        const std::string_view w = lexicon.record_letters(at);
        if (w.find(kYoCode) == std::string_view::npos) return;
        key.assign(w);
        for (char& c : key)
            if (c == kYoCode) c = 6;
        lexicon.folded_.push_back({static_cast<std::uint32_t>(lexicon.folded_letters_.size()),
                                   static_cast<std::uint8_t>(key.size()), lexicon.record_stresses(at)});
        lexicon.folded_letters_ += key;
    });
    std::stable_sort(lexicon.folded_.begin(), lexicon.folded_.end(), by_letters(lexicon.folded_letters_));
    auto by_key = [](const SuffixSlot& a, const SuffixSlot& b) { return a.key < b.key; };
    if (!std::is_sorted(lexicon.suffixes_.begin(), lexicon.suffixes_.end(), by_key))
        std::sort(lexicon.suffixes_.begin(), lexicon.suffixes_.end(), by_key);
    // A hash index over the forms: a text's words are looked up one by one,
    // and a binary search over 180,000 forms misses the cache at every step.
    // A slot holds the entry's number + 1 in its low bits and the top bits of
    // its hash above them: half the memory of a hash beside a number, which
    // the load pays for in page faults, and still one entry read per lookup.
    std::size_t slots = 1024;
    while (slots < lexicon.count_ * 5 / 4) slots *= 2;
    lexicon.entry_bits_ = std::bit_width(lexicon.records_.size());
    lexicon.index_.assign(slots, 0);
    // In batches whose slots are fetched ahead: the writes land all over the table.
    constexpr std::size_t kBatch = 16;
    std::array<std::uint32_t, kBatch> hashes{};
    std::array<std::uint32_t, kBatch> records{};
    std::size_t pending = 0;
    const std::size_t mask = slots - 1;
    auto insert_pending = [&] {
        for (std::size_t b = 0; b < pending; ++b) {
            std::size_t i = hashes[b] & mask;
            while (lexicon.index_[i] != 0) i = (i + 1) & mask;
            lexicon.index_[i] = lexicon.slot_tag(hashes[b]) | (records[b] + 1);
        }
        pending = 0;
    };
    each_record([&](std::uint32_t at) {
        hashes[pending] = hash_codes(lexicon.record_letters(at));
        records[pending] = at;
        __builtin_prefetch(&lexicon.index_[hashes[pending] & mask], 1);
        if (++pending == kBatch) insert_pending();
    });
    insert_pending();
    return lexicon;
}

const StressLexicon::Entry* StressLexicon::search(const std::vector<Entry>& list, const std::string& block,
                                                  std::string_view codes) const {
    const auto it = std::lower_bound(list.begin(), list.end(), codes,
                                     [&](const Entry& e, std::string_view c) { return letters(e, block) < c; });
    return it != list.end() && letters(*it, block) == codes ? &*it : nullptr;
}

std::optional<StressCandidates> StressLexicon::indexed(std::string_view codes) const {
    const std::uint32_t hash = hash_codes(codes);
    const std::size_t mask = index_.size() - 1;
    const std::uint32_t tag = slot_tag(hash);
    const std::uint32_t number_mask = (std::uint32_t{1} << entry_bits_) - 1;
    for (std::size_t i = hash & mask; index_[i] != 0; i = (i + 1) & mask) {
        if ((index_[i] & ~number_mask) != tag) continue;
        const std::uint32_t at = (index_[i] & number_mask) - 1;
        if (record_letters(at) == codes) return record_stresses(at);
    }
    return std::nullopt;
}

void StressLexicon::prefetch(std::u32string_view lower_word) const {
    if (base_) {
        base_->prefetch(lower_word);
        return;
    }
    Fnv1a h;  // hash_codes, without building the codes
    for (char32_t c : lower_word) {
        const char code = c == U'ё' ? kYoCode : letter_code(c);
        if (code == 0) return;
        h.add(static_cast<unsigned char>(code));
    }
    __builtin_prefetch(&index_[h.value & (index_.size() - 1)]);
}

const StressLexicon::SuffixSlot* StressLexicon::suffix(std::uint64_t key) const {
    const auto it = std::lower_bound(suffixes_.begin(), suffixes_.end(), key,
                                     [](const SuffixSlot& slot, std::uint64_t k) { return slot.key < k; });
    return it != suffixes_.end() && it->key == key ? &*it : nullptr;
}

StressLexicon StressLexicon::with_personal(std::shared_ptr<const StressLexicon> base, PersonalStresses personal) {
    StressLexicon lexicon;
    // A lexicon that already carries a list gives its own forms, not that list.
    lexicon.base_ = base && base->base_ ? base->base_ : std::move(base);
    lexicon.personal_ = std::make_shared<const PersonalStresses>(std::move(personal));
    return lexicon;
}

const StressCandidates* StressLexicon::personal(std::u32string_view lower_word) const {
    if (!personal_ || personal_->empty()) return nullptr;
    const auto found = personal_->find(std::u32string(lower_word));
    return found == personal_->end() ? nullptr : &found->second;
}

std::optional<std::pair<std::u32string, StressCandidates>> read_marked_form(std::u32string_view marked) {
    std::u32string form;
    StressCandidates stresses;
    int vowels = 0;
    bool after_vowel = false;
    for (char32_t c : marked) {
        if (c == U'\u0301') {
            if (!after_vowel || stresses.count == stresses.vowel.size()) return std::nullopt;
            const auto index = static_cast<std::uint8_t>(vowels - 1);
            if (form.back() == U'ё') stresses.yo_mask |= static_cast<std::uint8_t>(1u << stresses.count);
            stresses.vowel[stresses.count++] = index;
            after_vowel = false;
            continue;
        }
        char32_t lower = c;
        if (c >= U'А' && c <= U'Я') lower = c + 32;
        else if (c == U'Ё') lower = U'ё';
        if (letter_code(lower) == 0) return std::nullopt;
        form.push_back(lower);
        after_vowel = std::u32string_view(U"аеёиоуыэюя").find(lower) != std::u32string_view::npos;
        if (after_vowel) ++vowels;
        if (vowels > 40) return std::nullopt;
    }
    if (stresses.count == 0) return std::nullopt;
    return std::make_pair(std::move(form), stresses);
}

std::optional<StressCandidates> StressLexicon::find(std::u32string_view lower_word) const {
    if (const StressCandidates* own = personal(lower_word)) return *own;
    if (base_) return base_->find(lower_word);
    std::string exact;
    std::string folded;
    for (char32_t c : lower_word) {
        const char code = letter_code(c);
        if (code == 0) return std::nullopt;
        exact.push_back(c == U'ё' ? kYoCode : code);
        folded.push_back(code);
    }
    const std::optional<StressCandidates> as_written = indexed(exact);
    // Every form under folded_ has an е where its ё stood: a word without е is not there.
    const Entry* with_yo = folded == exact && folded.find(static_cast<char>(6)) != std::string::npos
                               ? search(folded_, folded_letters_, folded)
                               : nullptr;
    if (!as_written && with_yo == nullptr) return std::nullopt;
    if (with_yo == nullptr) return as_written;
    if (!as_written) return with_yo->stresses;
    // Both readings stand, the one with ё first: a text that writes е for ё
    // means the ё form more often than the other form of the same letters
    // (слёзы / слезы́, звёзды / звезды́, моём / мо́ем).
    StressCandidates merged = with_yo->stresses;
    for (int k = 0; k < as_written->count && merged.count < merged.vowel.size(); ++k) {
        const auto v = as_written->vowel[static_cast<std::size_t>(k)];
        bool have = false;
        for (int m = 0; m < merged.count; ++m) {
            if (merged.vowel[static_cast<std::size_t>(m)] != v) continue;
            // небо and нёбо stress the same vowel: the letter stays as written.
            merged.yo_mask &= static_cast<std::uint8_t>(~(1u << m));
            have = true;
        }
        if (have) continue;
        merged.vowel[merged.count] = v;
        ++merged.count;
    }
    return merged;
}

std::optional<StressCandidates> StressLexicon::find_as_written(std::u32string_view lower_word) const {
    if (const StressCandidates* own = personal(lower_word)) return *own;
    if (base_) return base_->find_as_written(lower_word);
    std::string exact;
    for (char32_t c : lower_word) {
        const char code = letter_code(c);
        if (code == 0) return std::nullopt;
        exact.push_back(c == U'ё' ? kYoCode : code);
    }
    return indexed(exact);
}

void StressLexicon::for_each_form(
    const std::function<void(std::u32string_view form, const StressCandidates&)>& visit) const {
    if (base_) {
        // The author's forms are heard as the author stresses them: over the
        // shipped reading where the lexicon has the form, and after it where not.
        base_->for_each_form([&](std::u32string_view form, const StressCandidates& stresses) {
            const StressCandidates* own = personal(form);
            visit(form, own ? *own : stresses);
        });
        if (personal_)
            for (const auto& [form, stresses] : *personal_)
                if (!base_->find_as_written(form)) visit(form, stresses);
        return;
    }
    std::u32string form;
    for (std::size_t at = 0; at < records_.size(); at += kRecordHead + static_cast<unsigned char>(records_[at])) {
        form.clear();
        for (char code : record_letters(static_cast<std::uint32_t>(at))) {
            if (code == kYoCode) form.push_back(U'ё');
            else if (code == 34) form.push_back(U'-');
            else form.push_back(static_cast<char32_t>(U'а' + code - 1));
        }
        visit(form, record_stresses(static_cast<std::uint32_t>(at)));
    }
}

int StressLexicon::guess(std::u32string_view lower_word, int vowels) const {
    std::array<float, 4> shares{};
    return guess(lower_word, vowels, shares);
}

int StressLexicon::guess(std::u32string_view lower_word, int vowels, std::array<float, 4>& shares) const {
    if (base_) return base_->guess(lower_word, vowels, shares);
    shares.fill(0.0F);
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
        for (int k = 0; k < 4 && k < vowels; ++k)
            shares[static_cast<std::size_t>(k)] =
                static_cast<float>(slot->from_end[static_cast<std::size_t>(k)]) / static_cast<float>(total);
        return vowels - 1 - best;
    }
    if (vowels >= 2) shares[1] = 1.0F;
    else shares[0] = 1.0F;
    return vowels >= 2 ? vowels - 2 : 0;
}

}  // namespace tarvelin::verse
