#include "verse/words.h"

#include <algorithm>
#include <array>
#include <optional>

#include "text/combining.h"
#include "text/fnv1a.h"
#include "verse/letters.h"

namespace tarvelin::verse {

namespace {

bool in_list(std::u32string_view word, std::initializer_list<std::u32string_view> list) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

// Word lists sorted at compile time: every distinct word of a text is looked up.
template <std::size_t N>
constexpr std::array<std::u32string_view, N> sorted(std::array<std::u32string_view, N> words) {
    std::sort(words.begin(), words.end());
    return words;
}

template <std::size_t N>
constexpr std::size_t longest(const std::array<std::u32string_view, N>& words) {
    std::size_t n = 0;
    for (std::u32string_view w : words) n = std::max(n, w.size());
    return n;
}

// A word longer than every word of the list is not searched for: most of a
// text's words are.
template <const auto& kWords>
bool in_sorted(std::u32string_view word) {
    static constexpr std::size_t kLongest = longest(kWords);
    return word.size() <= kLongest && std::binary_search(kWords.begin(), kWords.end(), word);
}

// Words that lean on their neighbours and carry a stress only when the
// metre wants it.
constexpr auto kFunctionWords = sorted(std::to_array<std::u32string_view>({
    U"а", U"б", U"без", U"бы", U"в", U"ведь", U"во", U"вот", U"вы", U"вас", U"вам", U"где", U"да",
    U"для", U"до", U"же", U"ж", U"за", U"и", U"иль", U"из", U"изо", U"им", U"их", U"к", U"ко",
    U"как", U"кто", U"ли", U"лишь", U"ль", U"меж", U"мне", U"мной", U"мой", U"мы", U"на", U"над",
    U"нам", U"нас", U"не", U"ней", U"нем", U"нём", U"ни", U"ним", U"но", U"о", U"об", U"он",
    U"от", U"по", U"под", U"пред", U"при", U"про", U"пусть", U"с", U"сей", U"со", U"там",
    U"твой", U"свой", U"тех", U"то", U"тот", U"ту", U"ты", U"у", U"уж", U"хоть", U"чем", U"что",
    U"чтоб", U"я", U"ей", U"ей", U"всё", U"все", U"весь", U"вся", U"сквозь", U"чей", U"тем",
    U"той", U"том", U"тут", U"раз", U"коль", U"де", U"ка", U"кой", U"сам", U"сих", U"тебе",
    U"либо", U"нибудь", U"таки", U"кое"}));

constexpr auto kWeakPolysyllables = sorted(std::to_array<std::u32string_view>({
    U"через", U"между", U"перед", U"передо", U"около", U"возле", U"или", U"либо", U"чтобы",
    U"если", U"будто", U"словно", U"даже", U"тоже", U"также", U"меня", U"тебя", U"себя", U"его",
    U"её", U"ему", U"она", U"оно", U"они", U"моя", U"твоя", U"своя", U"мою", U"твою", U"свою",
    U"моё", U"твоё", U"когда", U"пока", U"хотя", U"зато", U"обо", U"ото", U"подо", U"надо",
    U"предо", U"нибудь", U"ещё", U"уже", U"опять", U"какой", U"который", U"этот", U"эта",
    U"это", U"того", U"тому", U"чтоб", U"нибудь", U"под", U"над"}));

// Prepositions that may take the stress of a short word after them (на́ гору).
constexpr auto kTakingStress =
    sorted(std::to_array<std::u32string_view>({U"на", U"за", U"по", U"под", U"из", U"без", U"до", U"от", U"не"}));

// The phrases in which they do: fixed ones, as the dictionaries of stress
// list them (на́ ночь, за́ руку, по́ морю, и́з дому, бе́з вести…), and не
// before быть (не́ был). Anywhere else the noun keeps its stress (на холма́х,
// not на́ холмах).
constexpr auto kStressedPhrases = sorted(std::to_array<std::u32string_view>({
    U"на бок", U"на берег", U"на воду", U"на волю", U"на гору", U"на год", U"на голову", U"на два",
    U"на день", U"на дом", U"на море", U"на душу", U"на зиму", U"на ноги", U"на ногу", U"на нос", U"на ночь",
    U"на пол", U"на поле", U"на руки", U"на руку", U"на смерть", U"на смех", U"на спину", U"на сторону",
    U"на сто", U"на три", U"на ухо", U"на уши",
    U"за борт", U"за год", U"за голову", U"за город", U"за два", U"за день", U"за душу", U"за зиму",
    U"за море", U"за морем", U"за ноги", U"за ногу", U"за нос", U"за ночь", U"за полночь", U"за руки", U"за руку",
    U"за спину", U"за сто", U"за три", U"за ухо", U"за уши",
    U"по бору", U"по двое", U"по лесу", U"по морю", U"по носу", U"по полю", U"по полу", U"по трое",
    U"по ветру", U"по небу", U"по сту",
    U"под вечер", U"под гору", U"под ноги", U"под ногу", U"под нос", U"под руки", U"под руку",
    U"из дому", U"из лесу", U"из виду", U"из носу",
    U"без вести", U"без толку", U"без году",
    U"до дому", U"до смерти", U"до полу", U"до ночи",
    U"от роду",
    // The negation takes the stress of a few forms of быть (не́ был, не́ было).
    U"не был", U"не было", U"не были"}));

bool stressed_phrase(std::u32string_view preposition, std::u32string_view word) {
    std::u32string phrase;
    phrase.reserve(preposition.size() + 1 + word.size());
    phrase += preposition;
    phrase += U' ';
    phrase += word;
    return std::binary_search(kStressedPhrases.begin(), kStressedPhrases.end(), std::u32string_view(phrase));
}

bool is_function_word(std::u32string_view w) { return in_sorted<kFunctionWords>(w); }
bool is_weak_polysyllable(std::u32string_view w) { return in_sorted<kWeakPolysyllables>(w); }
bool can_take_stress(std::u32string_view w) { return in_sorted<kTakingStress>(w); }

constexpr std::array<std::u32string_view, 22> kPrefixes = {
    U"пере", U"недо", U"раз", U"рас", U"без", U"бес", U"при", U"пре", U"про", U"под", U"над", U"не",
    U"за", U"по", U"на", U"от", U"об", U"из", U"ис", U"вы", U"до", U"у"};

int count_vowels(std::u32string_view w) {
    return static_cast<int>(std::count_if(w.begin(), w.end(), is_vowel_letter));
}

// A guessed word's other places: the least, and what the ending model's
// doubt adds to it.
constexpr float kOffGuess = 0.8F;
constexpr float kOffGuessDoubt = 0.7F;
// A reading after the usual one costs a little: enough to lose a tie in the
// scansion, never enough to outweigh the metre.
constexpr float kLessUsual = 0.02F;
// A form known through its dictionary form: the other vowels cost more than
// for a mere guess, the metre still overrules a wrong derivation.
constexpr float kAgainstLemma = 1.5F;

std::vector<int> vowel_places(std::u32string_view w) {
    std::vector<int> places;
    for (std::size_t i = 0; i < w.size(); ++i)
        if (is_vowel_letter(w[i])) places.push_back(static_cast<int>(i));
    return places;
}

char32_t without_yo(char32_t c) { return c == U'ё' ? U'е' : c; }

// The stress a form takes from its dictionary form (0-based vowel), or -1.
// Where the lemma's stress lies in the letters the two share, it stays there
// (просну́ться: просну́тся), unless the lemma ends in a consonant after its
// stressed vowel and its genitive stresses the ending (король, короля́:
// короля́м). Where it lies past them, on the lemma's ending (рука́, нести́),
// the form's ending takes it (рука́ми, несу́т).
int stress_from_lemma(std::u32string_view form, std::u32string_view lemma, const StressLexicon& lexicon) {
    const std::optional<StressCandidates> c = lexicon.find(lemma);
    if (!c || c->count != 1) return -1;
    const std::vector<int> lemma_vowels = vowel_places(lemma);
    const std::vector<int> form_vowels = vowel_places(form);
    const int stressed = c->vowel[0];
    if (lemma_vowels.empty() || form_vowels.empty() || stressed >= static_cast<int>(lemma_vowels.size())) return -1;
    std::size_t shared = 0;
    while (shared < form.size() && shared < lemma.size() && without_yo(form[shared]) == without_yo(lemma[shared])) ++shared;
    if (shared < 2) return -1;
    auto first_vowel_from = [&](std::size_t at) {
        for (std::size_t k = 0; k < form_vowels.size(); ++k)
            if (form_vowels[k] >= static_cast<int>(at)) return static_cast<int>(k);
        return static_cast<int>(form_vowels.size()) - 1;
    };
    const int place = lemma_vowels[static_cast<std::size_t>(stressed)];
    if (static_cast<std::size_t>(place) >= shared) return first_vowel_from(shared);
    if (stressed + 1 == static_cast<int>(lemma_vowels.size()) && !is_vowel_letter(lemma.back())) {
        std::u32string stem(lemma);
        if (stem.back() == U'ь' || stem.back() == U'й') stem.pop_back();
        for (std::u32string_view ending : {U"а", U"я"}) {
            const std::optional<StressCandidates> genitive = lexicon.find(stem + std::u32string(ending));
            if (!genitive || genitive->count != 1) continue;
            if (genitive->vowel[0] == lemma_vowels.size()) return first_vowel_from(stem.size());
            break;
        }
    }
    return stressed < static_cast<int>(form_vowels.size()) ? stressed : -1;
}

// Stress options of a polysyllable from the lexicon, its dictionary form, a
// known stem after a prefix, or the suffix model.
void lexical_options(std::vector<StressOption>& options, std::uint8_t& yo_mask, std::u32string_view lower_word,
                     int vowels, const StressLexicon& lexicon, const LemmaSource* lemmas,
                     std::vector<std::u32string>& lemma_scratch) {
    if (const std::optional<StressCandidates> c = lexicon.find(lower_word); c && c->count > 0) {
        for (int k = 0; k < c->count; ++k) {
            options.push_back({1u << c->vowel[k], static_cast<float>(k) * kLessUsual, false});
            if (c->yo_mask & (1u << k)) yo_mask |= static_cast<std::uint8_t>(1u << c->vowel[k]);
        }
        return;
    }
    if (lemmas != nullptr && *lemmas) {
        lemma_scratch.clear();
        (*lemmas)(lower_word, lemma_scratch);
        std::uint32_t derived = 0;
        int order = 0;
        std::array<int, 2> first{-1, -1};
        for (const std::u32string& lemma : lemma_scratch) {
            if (lemma == lower_word) continue;
            const int v = stress_from_lemma(lower_word, lemma, lexicon);
            if (v < 0 || (derived >> v) & 1u || order == 2) continue;
            derived |= 1u << v;
            first[static_cast<std::size_t>(order++)] = v;
        }
        if (derived != 0) {
            for (int v = 0; v < vowels; ++v) {
                const float cost = v == first[0] ? 0.0F : v == first[1] ? kLessUsual : kAgainstLemma;
                options.push_back({1u << v, cost, true});
            }
            return;
        }
    }
    int stress = -1;
    for (std::u32string_view prefix : kPrefixes) {
        if (lower_word.size() <= prefix.size() + 2 || lower_word.compare(0, prefix.size(), prefix) != 0) continue;
        const std::optional<StressCandidates> c = lexicon.find(lower_word.substr(prefix.size()));
        if (!c || c->count != 1) continue;
        // вы- takes the stress of the perfective verbs it makes.
        stress = prefix == U"вы" ? 0 : count_vowels(prefix) + c->vowel[0];
        break;
    }
    // A place other than the guess costs as much as the ending model doubts
    // it: a place its forms never stress (the first of five syllables, for
    // most endings) costs more than one they often do, so that the metre
    // does not push a guess to the front of a long word for nothing.
    std::array<float, 4> shares{};
    if (stress < 0) {
        stress = lexicon.guess(lower_word, vowels, shares);
    } else {
        shares.fill(0.0F);
        if (const int from_end = vowels - 1 - stress; from_end < 4) shares[static_cast<std::size_t>(from_end)] = 1.0F;
    }
    for (int v = 0; v < vowels; ++v) {
        const int from_end = vowels - 1 - v;
        const float share = from_end < 4 ? shares[static_cast<std::size_t>(from_end)] : 0.0F;
        options.push_back({1u << v, v == stress ? 0.0F : kOffGuess + kOffGuessDoubt * (1.0F - share), true});
    }
}

constexpr float kTake = 0.3F;   // по́ морю
constexpr float kYield = 0.5F;
constexpr StressOption kLeaning{0, 0.0F, false};

std::uint32_t hash_of(std::u32string_view s) {
    Fnv1a h;
    for (char32_t c : s) h.add(c);
    return h.value ^ (h.value >> 15);
}

}  // namespace

WordReader::Reading WordReader::read_word(std::u32string_view raw) {
    Reading word;
    word.first_offset = static_cast<std::uint32_t>(offsets_.size());
    word.first_option = static_cast<std::uint32_t>(options_.size());
    lower_.clear();
    std::uint32_t marks = 0;
    bool any_lower = false;
    std::uint32_t capital_vowels = 0;  // syllable i is a capital vowel after the first letter
    std::uint32_t secondary = 0;       // syllable i carries the author's secondary stress
    int vowels = 0;
    for (std::size_t j = 0; j < raw.size(); ++j) {
        const char32_t c = raw[j];
        if (c == kCombiningAcute) {
            if (vowels > 0 && offsets_.back() + 1 == j) marks |= 1u << (vowels - 1);
            continue;
        }
        if (is_word_mark(c)) {
            // е + U+0308 is ё, и + U+0306 is й; a secondary stress (U+0300)
            // neither parts the word nor counts as its stress.
            if (lower_.empty()) continue;
            if (c == kCombiningGrave && vowels > 0 && offsets_.back() + 1 == j) secondary |= 1u << (vowels - 1);
            const char32_t letter = composed_letter(lower_.back(), c);
            if (letter == 0) continue;
            lower_.back() = letter;
            if (letter == U'й' && vowels > 0 && offsets_.back() + 1 == j) {
                offsets_.pop_back();
                --vowels;
                marks &= ~(1u << vowels);
                capital_vowels &= ~(1u << vowels);
            }
            continue;
        }
        any_lower = any_lower || is_lower_cyrillic(c);
        if (is_vowel_letter(c) && vowels < 31) {
            if (!is_lower_cyrillic(c) && j > 0) capital_vowels |= 1u << vowels;
            if (without_grave(c) != c) secondary |= 1u << vowels;
            offsets_.push_back(static_cast<std::uint32_t>(j));
            ++vowels;
        }
        lower_.push_back(lower_cyrillic(c));
    }
    // A capital vowel inside a lower-case word is the author's stress (вьюгА).
    if (any_lower) marks |= capital_vowels;
    word.syllables = static_cast<std::uint8_t>(vowels);
    if (vowels == 0) return word;
    const std::u32string_view lower_word = lower_;
    // The author's stress list counts as the author's own mark in the text.
    if (marks == 0) {
        if (const StressCandidates* own = lexicon_.personal(lower_word)) {
            for (int k = 0; k < own->count; ++k)
                if (own->vowel[static_cast<std::size_t>(k)] < vowels) marks |= 1u << own->vowel[static_cast<std::size_t>(k)];
        }
    }
    const std::size_t yo = lower_word.find(U'ё');
    if (marks != 0) {
        word.fixed = true;
        word.kind = vowels == 1 ? WordKind::content_mono : WordKind::poly;
        options_.push_back({marks, 0.0F, false});
    } else if (yo != std::u32string_view::npos) {
        word.fixed = true;
        word.kind = vowels == 1 ? (is_function_word(lower_word) ? WordKind::function_mono : WordKind::content_mono)
                                : WordKind::poly;
        const int v = count_vowels(lower_word.substr(0, yo));
        options_.push_back({1u << v, 0.0F, false});
        if (word.kind == WordKind::function_mono) options_.push_back({0, 0.0F, false});
    } else if (vowels == 1) {
        if (is_function_word(lower_word)) {
            word.kind = WordKind::function_mono;
            options_.push_back({0, 0.0F, false});
            options_.push_back({1, 0.05F, false});
        } else {
            word.kind = WordKind::content_mono;
            options_.push_back({1, 0.0F, false});
        }
    } else {
        word.kind = is_weak_polysyllable(lower_word) ? WordKind::function_poly : WordKind::poly;
        lexical_options(options_, word.yo_mask, lower_word, vowels, lexicon_, lemmas_, lemma_scratch_);
        // The author's secondary stress marks a vowel that is not the main
        // one (пѐревоплоще́нье): a guess keeps off it.
        for (std::size_t k = word.first_option; k < options_.size(); ++k)
            if (options_[k].guessed && (options_[k].mask & secondary) != 0) options_[k].cost += kAgainstLemma;
        if (word.kind == WordKind::function_poly) options_.push_back({0, 0.5F, false});
    }
    word.option_count = static_cast<std::uint8_t>(options_.size() - word.first_option);
    word.can_take = can_take_stress(lower_word);
    // The particles after a hyphen lean on their word (где-то, скажи-ка).
    word.hyphen_particle = marks == 0 && in_list(lower_word, {U"то", U"ка", U"либо", U"нибудь", U"таки", U"де", U"с"});
    return word;
}

void WordReader::grow() {
    std::vector<Slot> old(slots_.empty() ? 1024 : slots_.size() * 2);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.length == 0) continue;
        std::size_t i = slot.hash & mask;
        while (slots_[i].length != 0) i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

const WordReader::Slot* WordReader::known(std::u32string_view raw, std::uint32_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask; slots_[i].length != 0; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.hash == hash && std::u32string_view(keys_).substr(slot.key, slot.length) == raw) return &slot;
    }
    return nullptr;
}

WordReader::Reading WordReader::reading_of(std::u32string_view raw) {
    return raw.empty() ? Reading{} : reading_of(raw, hash_of(raw));
}

WordReader::Reading WordReader::reading_of(std::u32string_view raw, std::uint32_t hash) {
    if ((used_ + 1) * 2 > slots_.size()) grow();
    std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    for (; slots_[i].length != 0; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.hash == hash && std::u32string_view(keys_).substr(slot.key, slot.length) == raw) return slot.reading;
    }
    // A capital at the start of a line changes nothing in how a word is
    // read (only a capital vowel inside it is the author's mark): Ветер is
    // read as ветер, and the lexicon is asked once for both.
    Reading reading;
    if (is_cyrillic(raw[0]) && !is_lower_cyrillic(raw[0]) &&
        std::none_of(raw.begin() + 1, raw.end(), [](char32_t c) { return is_cyrillic(c) && !is_lower_cyrillic(c); })) {
        std::u32string lowered(raw);
        lowered[0] = lower_cyrillic(lowered[0]);
        reading = reading_of(lowered);
        if ((used_ + 1) * 2 > slots_.size()) grow();
        mask = slots_.size() - 1;
        for (i = hash & mask; slots_[i].length != 0; i = (i + 1) & mask) {}
    } else {
        reading = read_word(raw);
    }
    Slot& slot = slots_[i];
    slot.hash = hash;
    slot.key = static_cast<std::uint32_t>(keys_.size());
    slot.length = static_cast<std::uint32_t>(raw.size());
    keys_ += raw;
    slot.reading = reading;
    ++used_;
    return reading;
}

void WordReader::read(std::u32string_view line, LineWords& out) {
    out.words.clear();
    out.columns.clear();
    out.choices.clear();
    out.syllables = 0;
    line_readings_.clear();
    spans_.clear();
    word_spans_.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        if (!is_cyrillic(line[i])) {
            ++i;
            continue;
        }
        // A word: letters with the author's accents inside; a hyphen cuts it
        // into parts that are scanned as words of their own (кто-то, сине-зелёный).
        std::size_t j = i;
        while (j < line.size() && (is_word_mark(line[j]) || is_cyrillic(line[j]))) ++j;
        spans_.push_back({i, j, 0});
        i = j;
        if (i < line.size() && line[i] == U'-') ++i;
    }
    // The line's words are looked for in the table all at once: each lookup
    // waits on memory, and fetched together they wait once. Room is made
    // first (a word may add itself and its lower-case form).
    while ((used_ + 2 * spans_.size() + 1) * 2 > slots_.size()) grow();
    for (Span& span : spans_) {
        span.hash = hash_of(line.substr(span.begin, span.end - span.begin));
        __builtin_prefetch(&slots_[span.hash & (slots_.size() - 1)]);
    }
    // Then the letters the slots point to, to compare them.
    for (const Span& span : spans_) {
        const Slot& slot = slots_[span.hash & (slots_.size() - 1)];
        if (slot.length != 0) __builtin_prefetch(keys_.data() + slot.key);
    }
    // Then what a known word's reading points to, and the lexicon's entry
    // for a word met for the first time.
    for (const Span& span : spans_) {
        const std::u32string_view raw = line.substr(span.begin, span.end - span.begin);
        if (const Slot* slot = known(raw, span.hash)) {
            __builtin_prefetch(&offsets_[slot->reading.first_offset]);
            __builtin_prefetch(&options_[slot->reading.first_option]);
            continue;
        }
        prefetch_lower_.clear();
        for (char32_t c : raw)
            if (!is_word_mark(c)) prefetch_lower_.push_back(lower_cyrillic(c));
        lexicon_.prefetch(prefetch_lower_);
    }
    for (const Span& span : spans_) {
        i = span.begin;
        Reading reading = reading_of(line.substr(i, span.end - i), span.hash);
        if (reading.syllables > 0) {
            const bool after_hyphen = i > 0 && line[i - 1] == U'-' && i > 1 && is_cyrillic(line[i - 2]);
            if (after_hyphen && reading.hyphen_particle) {
                // It leans on its word: one unstressed option, added below for no options.
                reading.can_take = false;
                reading.option_count = 0;
            }
            LineWord word;
            word.kind = reading.kind;
            word.fixed = reading.fixed;
            word.can_take = reading.can_take;
            word.yo_mask = reading.yo_mask;
            word.first_syllable = out.syllables;
            word.syllables = reading.syllables;
            for (std::uint32_t k = 0; k < reading.syllables; ++k)
                out.columns.push_back(i + offsets_[reading.first_offset + k]);
            out.syllables += word.syllables;
            out.words.push_back(word);
            line_readings_.push_back(reading);
            word_spans_.push_back(span);
        }
    }
    const std::size_t n = out.words.size();
    // Whether word w takes the stress of the word after it: a fixed phrase.
    auto takes = [&](std::size_t w) {
        if (!out.words[w].can_take || out.words[w].syllables != 1 || w + 1 >= n) return false;
        const LineWord& next = out.words[w + 1];
        if (next.fixed || next.kind == WordKind::function_mono || next.syllables > 2) return false;
        auto lower_of = [&](std::size_t k, std::u32string& into) {
            into.clear();
            for (std::size_t i = word_spans_[k].begin; i < word_spans_[k].end; ++i)
                if (!is_word_mark(line[i])) into.push_back(lower_cyrillic(line[i]));
        };
        lower_of(w, phrase_first_);
        lower_of(w + 1, phrase_second_);
        return stressed_phrase(phrase_first_, phrase_second_);
    };
    bool previous_takes = false;
    for (std::size_t w = 0; w < n; ++w) {
        LineWord& word = out.words[w];
        const Reading& reading = line_readings_[w];
        word.first_choice = static_cast<std::uint32_t>(out.choices.size());
        if (reading.option_count == 0) out.choices.push_back({kLeaning, OptionRole::normal});
        for (std::uint32_t k = 0; k < reading.option_count; ++k)
            out.choices.push_back({options_[reading.first_option + k], OptionRole::normal});
        const bool this_takes = takes(w);
        if (this_takes) out.choices.push_back({{1, kTake, false}, OptionRole::take});
        if (previous_takes) out.choices.push_back({{0, kYield, false}, OptionRole::yield});
        previous_takes = this_takes;
        word.choice_count = static_cast<std::uint32_t>(out.choices.size()) - word.first_choice;
    }
}

bool WordReader::ends_in_homograph(std::u32string_view line) {
    std::size_t end = line.size();
    while (end > 0 && !is_cyrillic(line[end - 1]) && !is_word_mark(line[end - 1])) --end;
    std::size_t begin = end;
    while (begin > 0 && (is_cyrillic(line[begin - 1]) || is_word_mark(line[begin - 1]))) --begin;
    if (begin == end) return false;
    const Reading r = reading_of(line.substr(begin, end - begin));
    if (r.fixed || r.kind != WordKind::poly || r.option_count < 2) return false;
    return std::none_of(options_.begin() + r.first_option, options_.begin() + r.first_option + r.option_count,
                        [](const StressOption& o) { return o.guessed; });
}

LineWords read_line_words(std::u32string_view line, const StressLexicon& lexicon, const LemmaSource* lemmas) {
    LineWords out;
    WordReader(lexicon, lemmas).read(line, out);
    return out;
}

}  // namespace tarvelin::verse
