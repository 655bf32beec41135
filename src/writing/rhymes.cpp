#include "writing/rhymes.h"

#include <algorithm>
#include <array>

#include "verse/letters.h"
#include "verse/rhyme.h"
#include "writing/word_stress.h"

namespace tarvelin::writing {

namespace {

// The vowel classes of rhyme_sound: а о у э и.
constexpr std::u32string_view kVowelClasses = U"аоуэи";
constexpr int kAfterClasses = 4;
// Letters up to the stressed vowel that make two forms one word's.
constexpr std::size_t kStemLetters = 4;  // 0, 1, 2, 3 and more syllables after the stress

verse::Ending ending_of(int syllables_after) {
    switch (syllables_after) {
        case 0: return verse::Ending::masculine;
        case 1: return verse::Ending::feminine;
        case 2: return verse::Ending::dactylic;
        default: return verse::Ending::hyperdactylic;
    }
}

RhymeGrade grade_of(verse::RhymeQuality quality, bool rich) {
    if (rich) return RhymeGrade::rich;
    switch (quality) {
        case verse::RhymeQuality::exact: return RhymeGrade::exact;
        case verse::RhymeQuality::approximate: return RhymeGrade::approximate;
        case verse::RhymeQuality::assonance: return RhymeGrade::assonance;
    }
    return RhymeGrade::assonance;
}

// Inflections of one part of speech that poets count as a weak rhyme when
// they rhyme with themselves: verbs (infinitive, present, past, reflexive),
// adjectives and participles, the oblique plural of nouns. Without parts of
// speech the table reads endings only, so a noun ending like a verb
// (крова́ть) is taken for one; short endings shared by many unrelated words
// (-ом, -ой, -ет) are left out for the same reason.
constexpr std::array<std::u32string_view, 75> kInflections = {
    U"ать", U"ять", U"еть", U"ить", U"уть", U"ыть", U"оть", U"ться", U"ешь", U"ёшь", U"ишь", U"ает",
    U"яет", U"еет", U"ует", U"ают", U"яют", U"еют", U"уют", U"ете", U"ёте", U"ите", U"ала", U"яла", U"ила",
    U"ела", U"ула", U"ыла", U"али", U"яли", U"или", U"ели", U"ули", U"ыли", U"ало", U"яло", U"ило", U"ело",
    U"ется", U"ится", U"ются", U"ятся", U"ался", U"ился", U"алась", U"илась", U"ались", U"ились",
    U"ого", U"его", U"ому", U"ему", U"ыми", U"ими", U"ая", U"яя", U"ое", U"ее", U"ые", U"ие", U"ую", U"юю",
    U"ами", U"ями", U"ющий", U"ящий", U"ющая", U"ящая", U"вший", U"вшая", U"енный", U"анный", U"ённый", U"ущий",
    U"ащий",
};

std::u32string folded(std::u32string_view s) {
    std::u32string out(s);
    for (char32_t& c : out)
        if (c == U'ё') c = U'е';
    return out;
}

}  // namespace

bool grammatical_rhyme(std::u32string_view a, std::size_t a_stressed, std::u32string_view b, std::size_t b_stressed) {
    const std::u32string x = folded(a), y = folded(b);
    std::size_t best = 0;
    for (std::u32string_view e : kInflections) {
        const std::u32string ending = folded(e);
        if (ending.size() <= best || !x.ends_with(ending) || !y.ends_with(ending)) continue;
        // Both have a stem of their own, and the rhyme lies in the ending
        // (with at most the vowel before it: чита́ет / игра́ет).
        auto in_ending = [&](const std::u32string& w, std::size_t stressed) {
            return w.size() >= ending.size() + 2 && stressed + ending.size() + 1 >= w.size();
        };
        if (in_ending(x, a_stressed) && in_ending(y, b_stressed)) best = ending.size();
    }
    return best > 0;
}

std::string_view grade_id(RhymeGrade grade) {
    switch (grade) {
        case RhymeGrade::rich: return "rich";
        case RhymeGrade::exact: return "exact";
        case RhymeGrade::approximate: return "approximate";
        case RhymeGrade::assonance: return "assonance";
    }
    return "";
}

std::u32string_view grade_name(RhymeGrade grade) {
    switch (grade) {
        case RhymeGrade::rich: return U"богатая";
        case RhymeGrade::exact: return U"точная";
        case RhymeGrade::approximate: return U"неточная";
        case RhymeGrade::assonance: return U"ассонанс";
    }
    return U"";
}

std::u32string_view ending_name(verse::Ending ending) {
    switch (ending) {
        case verse::Ending::masculine: return U"мужская";
        case verse::Ending::feminine: return U"женская";
        case verse::Ending::dactylic: return U"дактилическая";
        case verse::Ending::hyperdactylic: return U"гипердактилическая";
    }
    return U"";
}

std::size_t RhymeIndex::bucket(char32_t vowel_class, int syllables_after) {
    const std::size_t v = kVowelClasses.find(vowel_class);
    return (v == std::u32string_view::npos ? 4 : v) * kAfterClasses +
           static_cast<std::size_t>(std::min(syllables_after, kAfterClasses - 1));
}

RhymeIndex::RhymeIndex(const verse::StressLexicon& lexicon, const WordFrequencies* frequencies)
    : lexicon_(lexicon), frequencies_(frequencies), buckets_(kVowelClasses.size() * kAfterClasses) {
    entries_.reserve(lexicon.size() + lexicon.size() / 8);
    letters_.reserve(lexicon.size() * 10);
    sounds_.reserve(lexicon.size() * 8);
    lexicon.for_each_form([this](std::u32string_view form, const verse::StressCandidates& stresses) {
        // Compounds written with a hyphen (кто-то) are no rhyme a poet looks up.
        if (form.find(U'-') != std::u32string_view::npos) return;
        for (int k = 0; k < stresses.count; ++k) add(form, stresses.vowel[static_cast<std::size_t>(k)], false);
    });
}

void RhymeIndex::add(std::u32string_view form, int vowel, bool guessed) {
    if (form.size() > 255) return;
    std::size_t column = std::u32string_view::npos;
    int vowels = 0;
    for (std::size_t i = 0; i < form.size(); ++i) {
        if (!verse::is_vowel_letter(form[i])) continue;
        if (vowels == vowel) column = i;
        ++vowels;
    }
    if (column == std::u32string_view::npos) return;
    thread_local verse::RhymeSound sound;
    verse::rhyme_sound(form, column, sound);
    if (sound.vowel == 0 || sound.support.size() > 255 || sound.tail.size() > 255) return;
    Entry e;
    e.letters = static_cast<std::uint32_t>(letters_.size());
    e.length = static_cast<std::uint8_t>(form.size());
    letters_ += form;
    e.sound = static_cast<std::uint32_t>(sounds_.size());
    e.support_length = static_cast<std::uint8_t>(sound.support.size());
    e.tail_length = static_cast<std::uint8_t>(sound.tail.size());
    sounds_ += sound.support;
    sounds_ += sound.tail;
    e.vowel = static_cast<std::uint8_t>(vowel);
    e.syllables = static_cast<std::uint8_t>(std::min(vowels, 255));
    e.syllables_after = static_cast<std::uint8_t>(std::min(sound.syllables_after, 255));
    e.guessed = guessed;
    e.frequency = frequencies_ != nullptr ? frequencies_->count(form) : 0;
    buckets_[bucket(sound.vowel, sound.syllables_after)].push_back(static_cast<std::uint32_t>(entries_.size()));
    entries_.push_back(e);
}

void RhymeIndex::add_words(const std::vector<std::u32string>& words) {
    for (const std::u32string& raw : words) {
        const std::optional<WordStress> word = read_word_stress(raw, lexicon_);
        if (!word || word->readings.empty() || word->lower.find(U'-') != std::u32string::npos) continue;
        // A form of the lexicon is in the index already.
        if (lexicon_.find(word->lower)) continue;
        for (const StressReading& r : word->readings) add(spelled(*word, r), r.vowel, r.guessed);
    }
}

std::size_t RhymeIndex::memory() const {
    std::size_t bytes = sizeof *this + letters_.capacity() * sizeof(char32_t) + sounds_.capacity() * sizeof(char32_t) +
                        entries_.capacity() * sizeof(Entry);
    for (const auto& b : buckets_) bytes += b.capacity() * sizeof(std::uint32_t);
    return bytes;
}

std::optional<std::vector<RhymeReading>> RhymeIndex::rhymes(std::u32string_view raw, const RhymeFilter& filter) const {
    const std::optional<WordStress> word = read_word_stress(raw, lexicon_);
    if (!word || word->readings.empty()) return std::nullopt;
    std::vector<RhymeReading> out;
    verse::RhymeSound candidate;
    for (const StressReading& reading : word->readings) {
        const std::u32string form = spelled(*word, reading);
        const std::size_t column = word->vowels[static_cast<std::size_t>(reading.vowel)];
        const verse::RhymeSound sound = verse::rhyme_sound(form, column);
        RhymeReading r;
        r.stressed = stressed_text(*word, reading);
        r.ending = ending_of(sound.syllables_after);
        r.guessed = reading.guessed;
        const std::u32string stem = folded(std::u32string_view(form).substr(0, column + 1));
        std::vector<std::uint32_t> found;
        for (std::uint32_t id : buckets_[bucket(sound.vowel, sound.syllables_after)]) {
            const Entry& e = entries_[id];
            if (filter.syllables && e.syllables != *filter.syllables) continue;
            candidate.support.assign(sounds_, e.sound, e.support_length);
            candidate.tail.assign(sounds_, e.sound + e.support_length, e.tail_length);
            candidate.vowel = sound.vowel;
            candidate.syllables_after = e.syllables_after;
            if (!verse::compare_rhyme(sound, candidate)) continue;
            // The word itself and its own forms stressed alike (говори́ть /
            // говори́т) are no rhyme to it: the same letters up to the stressed
            // vowel, when they are a stem (ве́тер / ве́чер share only "ве").
            std::size_t c_column = 0;
            for (int v = 0, i = 0; i < e.length; ++i)
                if (verse::is_vowel_letter(letters(e)[static_cast<std::size_t>(i)]) && v++ == e.vowel)
                    c_column = static_cast<std::size_t>(i);
            if ((stem.size() >= kStemLetters || letters(e) == form) && folded(letters(e).substr(0, c_column + 1)) == stem)
                continue;
            found.push_back(id);
        }
        r.rhymes.reserve(found.size());
        for (std::uint32_t id : found) {
            const Entry& e = entries_[id];
            candidate.support.assign(sounds_, e.sound, e.support_length);
            candidate.tail.assign(sounds_, e.sound + e.support_length, e.tail_length);
            candidate.vowel = sound.vowel;
            candidate.syllables_after = e.syllables_after;
            Rhyme rhyme;
            rhyme.word.assign(letters(e));
            WordStress w;
            w.lower = rhyme.word;
            for (std::size_t i = 0; i < w.lower.size(); ++i)
                if (verse::is_vowel_letter(w.lower[i])) w.vowels.push_back(i);
            const StressReading cr{e.vowel, false, e.guessed};
            rhyme.stressed = stressed_text(w, cr);
            rhyme.syllables = e.syllables;
            rhyme.ending = ending_of(e.syllables_after);
            rhyme.quality = grade_of(*verse::compare_rhyme(sound, candidate), verse::rich_rhyme(sound, candidate));
            rhyme.grammatical = grammatical_rhyme(form, column, rhyme.word, w.vowels[e.vowel]);
            rhyme.guessed = e.guessed;
            rhyme.frequency = e.frequency;
            r.rhymes.push_back(std::move(rhyme));
        }
        std::sort(r.rhymes.begin(), r.rhymes.end(), [](const Rhyme& a, const Rhyme& b) {
            if (a.quality != b.quality) return a.quality < b.quality;
            if (a.grammatical != b.grammatical) return !a.grammatical;
            if (a.frequency != b.frequency) return a.frequency > b.frequency;
            return a.word < b.word;
        });
        if (filter.limit > 0 && r.rhymes.size() > filter.limit) r.rhymes.resize(filter.limit);
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace tarvelin::writing
