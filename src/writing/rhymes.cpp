/*
 * Builds a rhyme index over every lexicon form and answers queries against it. Each form with one
 * stressed vowel becomes an Entry, and its ending sound is stored once in sounds_ through an
 * open-addressing table keyed by a hash of the sound. Each sound number is filed in a bucket by
 * its vowel class and the syllables after the stress. Calls must run in the order add, then
 * finish: add counts the entries of each sound, and finish turns those counts into contiguous runs
 * in by_sound_. A query compares the asked word's sound with each sound in its bucket once, then
 * walks that sound's entries, drops the word's own forms, flags weak grammatical rhymes and sorts
 * the rest.
 */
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
// With 0, 1, 2 and 3-or-more syllables after the stress, there are 5 × 4 = 20 buckets.
constexpr int kAfterClasses = 4;
// Letters up to the stressed vowel that make two forms one word's.
constexpr std::size_t kStemLetters = 4;  // 0, 1, 2, 3 and more syllables after the stress

// Any count of three or more maps to hyperdactylic, just as bucket() folds such counts into one
// class, so every candidate in a bucket shares the query's ending.
verse::Ending ending_of(int syllables_after) {
    switch (syllables_after) {
        case 0: return verse::Ending::masculine;
        case 1: return verse::Ending::feminine;
        case 2: return verse::Ending::dactylic;
        default: return verse::Ending::hyperdactylic;
    }
}

// The rich flag overrides the quality; the caller sets it only for exact rhymes. The final return
// is reached only for a value outside the enum.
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

// Returns a copy with ё turned into е, so that table endings and stems match whether or not the
// dots are written.
std::u32string folded(std::u32string_view s) {
    std::u32string out(s);
    for (char32_t& c : out)
        if (c == U'ё') c = U'е';
    return out;
}

}  // namespace

// Keeps the longest table ending that both words end in and that passes the stress window;
// skipping endings no longer than the current best leaves the yes/no result unchanged. Example:
// читает (size 6) with ending ает, stressed а at index 3: 6 ≥ 3 + 2 and 3 + 3 + 1 = 7 ≥ 6, so the
// ending holds.
bool grammatical_rhyme(std::u32string_view a, std::size_t a_stressed, std::u32string_view b, std::size_t b_stressed) {
    const std::u32string x = folded(a), y = folded(b);
    std::size_t best = 0;
    for (std::u32string_view e : kInflections) {
        const std::u32string ending = folded(e);
        if (ending.size() <= best || !x.ends_with(ending) || !y.ends_with(ending)) continue;
        // Both have a stem of their own, and the rhyme lies in the ending
        // (with at most the vowel before it: чита́ет / игра́ет).
        auto in_ending = [&](const std::u32string& w, std::size_t stressed) {
            // The first test needs at least two letters of stem. The second places the stressed
            // vowel inside the ending or on the single letter just before it; a stress two letters
            // before the ending gives size − 1 < size and fails.
            return w.size() >= ending.size() + 2 && stressed + ending.size() + 1 >= w.size();
        };
        if (in_ending(x, a_stressed) && in_ending(y, b_stressed)) best = ending.size();
    }
    return best > 0;
}

// The empty string is returned only for a value outside the enum, as in the two name functions
// below.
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

// Example: vowel у (index 2) with 5 syllables after gives 2 × 4 + 3 = 11. A class outside the five
// takes index 4, sharing и's buckets, so the result always stays below 20.
std::size_t RhymeIndex::bucket(char32_t vowel_class, int syllables_after) {
    const std::size_t v = kVowelClasses.find(vowel_class);
    return (v == std::u32string_view::npos ? 4 : v) * kAfterClasses +
           static_cast<std::size_t>(std::min(syllables_after, kAfterClasses - 1));
}

RhymeIndex::RhymeIndex(const verse::StressLexicon& lexicon, const WordFrequencies* frequencies)
    : lexicon_(lexicon), frequencies_(frequencies), buckets_(kVowelClasses.size() * kAfterClasses) {
    // Each kept form gives one entry per stress candidate, so homographs need more than one;
    // reserving up front cuts regrowth during the pass.
    entries_.reserve(lexicon.size() + lexicon.size() / 8);
    letters_.reserve(lexicon.size() * 10);
    // Starts at 131072 slots; sound_number doubles the table whenever it reaches half full.
    sound_slots_.assign(std::size_t{1} << 17, 0);
    lexicon.for_each_form([this](std::u32string_view form, const verse::StressCandidates& stresses) {
        // Compounds written with a hyphen (кто-то) are no rhyme a poet looks up.
        if (form.find(U'-') != std::u32string_view::npos) return;
        // A homograph (за́мок / замо́к) gives one entry per stressed vowel.
        for (int k = 0; k < stresses.count; ++k) add(form, stresses.vowel[static_cast<std::size_t>(k)], false);
    });
    finish();
}

void RhymeIndex::add(std::u32string_view form, int vowel, bool guessed) {
    // Longer forms are skipped because the entry stores its length, column and syllable count in
    // single bytes.
    if (form.size() > 255) return;
    std::size_t column = std::u32string_view::npos;
    int vowels = 0;
    // Finds the letter column of the vowel-th vowel and counts all vowels as syllables. Example:
    // замок with vowel 1 gives column 3. A vowel index past the last vowel leaves column at npos,
    // and the form is dropped.
    for (std::size_t i = 0; i < form.size(); ++i) {
        if (!verse::is_vowel_letter(form[i])) continue;
        if (vowels == vowel) column = i;
        ++vowels;
    }
    if (column == std::u32string_view::npos) return;
    // Reused on each call within a thread, so its strings keep their capacity across the whole
    // lexicon pass.
    thread_local verse::RhymeSound sound;
    verse::rhyme_sound(form, column, sound);
    // A zero vowel means no sound was found; the support and tail lengths must also fit the
    // Sound's byte fields.
    if (sound.vowel == 0 || sound.support.size() > 255 || sound.tail.size() > 255) return;
    const std::uint32_t number = sound_number(sound);
    // At this stage count is only a tally; finish() turns it into a run in by_sound_.
    ++sounds_[number].count;
    Entry e;
    e.letters = static_cast<std::uint32_t>(letters_.size());
    e.length = static_cast<std::uint8_t>(form.size());
    letters_ += form;
    e.sound = number;
    e.column = static_cast<std::uint8_t>(column);
    e.vowel = static_cast<std::uint8_t>(vowel);
    e.syllables = static_cast<std::uint8_t>(std::min(vowels, 255));
    e.guessed = guessed;
    entries_.push_back(e);
}

namespace {

// FNV-1a over the letters, then mixed so that the low bits (the slot) depend
// on every letter: the endings differ mostly in their last letters.
std::uint32_t sound_hash(char32_t vowel, std::u32string_view support, std::u32string_view tail) {
    std::uint32_t h = 2166136261u;
    // FNV-1a per character; the shifts and multiplies after it are the MurmurHash3 32-bit
    // finalizer.
    auto mix = [&h](char32_t c) { h = (h ^ static_cast<std::uint32_t>(c)) * 16777619u; };
    mix(vowel);
    for (char32_t c : support) mix(c);
    // The separator keeps the split between support and tail in the hash: support "ab" with an
    // empty tail hashes differently from support "a" with tail "b".
    mix(U'|');
    for (char32_t c : tail) mix(c);
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}

}  // namespace

// Returns the number of an equal sound already stored, or appends a new one. Each slot holds
// number + 1, so 0 can mark an empty slot.
std::uint32_t RhymeIndex::sound_number(const verse::RhymeSound& sound) {
    const std::uint32_t h = sound_hash(sound.vowel, sound.support, sound.tail);
    // The check runs before probing, which keeps the load at no more than one half, so every probe
    // reaches an empty slot. Hashes are not stored, so each sound's hash is rebuilt from its
    // letters.
    if (sounds_.size() * 2 >= sound_slots_.size()) {
        // Half full: twice the slots, every sound placed again.
        sound_slots_.assign(sound_slots_.size() * 2, 0);
        for (std::uint32_t n = 0; n < sounds_.size(); ++n) {
            const Sound& s = sounds_[n];
            const std::u32string_view letters = sound_letters_;
            const std::uint32_t g = sound_hash(s.vowel, letters.substr(s.at, s.support_length),
                                               letters.substr(s.at + s.support_length, s.tail_length));
            std::size_t slot = g & (sound_slots_.size() - 1);
            while (sound_slots_[slot] != 0) slot = (slot + 1) & (sound_slots_.size() - 1);
            sound_slots_[slot] = n + 1;
        }
    }
    const std::size_t mask = sound_slots_.size() - 1;
    std::size_t slot = h & mask;
    // Linear probing: the vowel and both lengths are compared first, and the letters only when
    // those agree.
    for (; sound_slots_[slot] != 0; slot = (slot + 1) & mask) {
        const Sound& s = sounds_[sound_slots_[slot] - 1];
        if (s.vowel == sound.vowel && s.support_length == sound.support.size() && s.tail_length == sound.tail.size() &&
            std::u32string_view(sound_letters_).substr(s.at, s.support_length) == sound.support &&
            std::u32string_view(sound_letters_).substr(s.at + s.support_length, s.tail_length) == sound.tail)
            return sound_slots_[slot] - 1;
    }
    // The probe loop stopped on an empty slot, and the new sound takes that slot.
    const auto number = static_cast<std::uint32_t>(sounds_.size());
    Sound s;
    s.at = static_cast<std::uint32_t>(sound_letters_.size());
    s.support_length = static_cast<std::uint8_t>(sound.support.size());
    s.tail_length = static_cast<std::uint8_t>(sound.tail.size());
    // Only the stored copy is capped at 255; the bucket below uses the full count, folded to at
    // most 3.
    s.syllables_after = static_cast<std::uint8_t>(std::min(sound.syllables_after, 255));
    s.vowel = sound.vowel;
    sound_letters_ += sound.support;
    sound_letters_ += sound.tail;
    sounds_.push_back(s);
    sound_slots_[slot] = number + 1;
    buckets_[bucket(sound.vowel, sound.syllables_after)].push_back(number);
    return number;
}

// Groups the entries by their sound (a counting sort, in the order added).
void RhymeIndex::finish() {
    // Prefix sums turn counts into starts: counts 3, 1, 2 give firsts 0, 3, 4. Count is then reset
    // and reused as a fill cursor, so it ends equal to its old value and finish() can run again
    // after add_words.
    std::uint32_t next = 0;
    for (Sound& s : sounds_) {
        s.first = next;
        next += s.count;
        s.count = 0;
    }
    by_sound_.assign(entries_.size(), 0);
    for (std::uint32_t id = 0; id < entries_.size(); ++id) {
        Sound& s = sounds_[entries_[id].sound];
        by_sound_[s.first + s.count++] = id;
    }
}

// Words that fail to read, have no reading, contain a hyphen or are lexicon forms are skipped;
// each remaining reading is added with its guessed flag, and the runs are rebuilt.
void RhymeIndex::add_words(const std::vector<std::u32string>& words) {
    for (const std::u32string& raw : words) {
        const std::optional<WordStress> word = read_word_stress(raw, lexicon_);
        if (!word || word->readings.empty() || word->lower.find(U'-') != std::u32string::npos) continue;
        // A form of the lexicon is in the index already.
        if (lexicon_.find(word->lower)) continue;
        for (const StressReading& r : word->readings) add(spelled(*word, r), r.vowel, r.guessed);
    }
    finish();
}

// Counts the capacity of each inner bucket vector, not just its size.
std::size_t RhymeIndex::memory() const {
    std::size_t bytes = sizeof *this + letters_.capacity() * sizeof(char32_t) +
                        sound_letters_.capacity() * sizeof(char32_t) + entries_.capacity() * sizeof(Entry) +
                        sounds_.capacity() * sizeof(Sound) + by_sound_.capacity() * sizeof(std::uint32_t);
    for (const auto& b : buckets_) bytes += b.capacity() * sizeof(std::uint32_t);
    bytes += sound_slots_.capacity() * sizeof(std::uint32_t);
    return bytes;
}

std::optional<std::vector<RhymeReading>> RhymeIndex::rhymes(std::u32string_view raw, const RhymeFilter& filter) const {
    const std::optional<WordStress> word = read_word_stress(raw, lexicon_);
    if (!word || word->readings.empty()) return std::nullopt;
    std::vector<RhymeReading> out;
    verse::RhymeSound candidate;
    struct Found {
        std::uint32_t id;
        RhymeGrade grade;
        bool grammatical;
        std::uint32_t frequency;
    };
    std::vector<Found> found;
    for (const StressReading& reading : word->readings) {
        const std::u32string form = spelled(*word, reading);
        // word->vowels maps a vowel index to its letter column.
        const std::size_t column = word->vowels[static_cast<std::size_t>(reading.vowel)];
        const verse::RhymeSound sound = verse::rhyme_sound(form, column);
        RhymeReading r;
        r.stressed = stressed_text(*word, reading);
        r.ending = ending_of(sound.syllables_after);
        r.guessed = reading.guessed;
        // The letters up to and including the stressed vowel, folded; used below to spot forms of
        // the same word.
        const std::u32string stem = folded(std::u32string_view(form).substr(0, column + 1));
        const std::u32string folded_form = folded(form);
        // The inflections of the table this word may rhyme on with itself.
        std::vector<std::u32string> inflections;
        // The same stress window as grammatical_rhyme, applied to the asked word alone, so each
        // candidate later needs only a suffix test.
        for (std::u32string_view e : kInflections) {
            std::u32string ending = folded(e);
            if (folded_form.ends_with(ending) && folded_form.size() >= ending.size() + 2 &&
                column + ending.size() + 1 >= folded_form.size())
                inflections.push_back(std::move(ending));
        }
        found.clear();
        // Only sounds with the same vowel class and syllables-after class are compared at all.
        for (std::uint32_t sid : buckets_[bucket(sound.vowel, sound.syllables_after)]) {
            const Sound& s = sounds_[sid];
            // One RhymeSound is refilled for each sound, so the loop does not build new strings.
            candidate.support.assign(sound_letters_, s.at, s.support_length);
            candidate.tail.assign(sound_letters_, s.at + s.support_length, s.tail_length);
            candidate.vowel = sound.vowel;
            candidate.syllables_after = s.syllables_after;
            // Compared once per sound; every entry of that sound inherits the grade.
            const std::optional<verse::RhymeQuality> quality = verse::compare_rhyme(sound, candidate);
            if (!quality) continue;
            const RhymeGrade grade =
                grade_of(*quality, *quality == verse::RhymeQuality::exact && verse::rich_rhyme(sound, candidate));
            for (std::uint32_t k = 0; k < s.count; ++k) {
                const std::uint32_t id = by_sound_[s.first + k];
                const Entry& e = entries_[id];
                if (filter.syllables && e.syllables != *filter.syllables) continue;
                const std::u32string_view letters_of = letters(e);
                // The word itself and its own forms stressed alike (говори́ть /
                // говори́т) are no rhyme to it: the same letters up to the
                // stressed vowel, when they are a stem (ве́тер / ве́чер share
                // only "ве").
                if (e.column + 1U == stem.size() && (stem.size() >= kStemLetters || letters_of == form)) {
                    bool same = true;
                    for (std::size_t i = 0; i < stem.size() && same; ++i)
                        same = (letters_of[i] == U'ё' ? U'е' : letters_of[i]) == stem[i];
                    if (same) continue;
                }
                bool grammatical = false;
                // A candidate is grammatical when it ends in one of the asked word's inflections
                // and its own stress lies in the same window.
                for (const std::u32string& ending : inflections) {
                    if (letters_of.size() < ending.size() + 2 || e.column + ending.size() + 1 < letters_of.size())
                        continue;
                    bool ends = true;
                    for (std::size_t i = 0; i < ending.size() && ends; ++i) {
                        const char32_t c = letters_of[letters_of.size() - ending.size() + i];
                        ends = (c == U'ё' ? U'е' : c) == ending[i];
                    }
                    if (ends) {
                        grammatical = true;
                        break;
                    }
                }
                // Frequencies are read at query time, so counts added after the index was built
                // still apply; without a source every frequency is 0.
                found.push_back({id, grade, grammatical, frequencies_ != nullptr ? frequencies_->count(letters_of) : 0});
            }
        }
        // RhymeGrade's order puts rich first. Non-grammatical rhymes come before grammatical ones,
        // then the more frequent, then by letters, so the output order never depends on the order
        // of insertion.
        auto before = [this](const Found& a, const Found& b) {
            if (a.grade != b.grade) return a.grade < b.grade;
            if (a.grammatical != b.grammatical) return !a.grammatical;
            if (a.frequency != b.frequency) return a.frequency > b.frequency;
            return letters(entries_[a.id]) < letters(entries_[b.id]);
        };
        std::size_t shown = found.size();
        // With a limit smaller than the match count, only the first `shown` items are ordered.
        if (filter.limit > 0 && filter.limit < found.size()) {
            shown = filter.limit;
            std::partial_sort(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(shown), found.end(), before);
        } else {
            std::sort(found.begin(), found.end(), before);
        }
        r.rhymes.reserve(shown);
        WordStress w;
        for (std::size_t i = 0; i < shown; ++i) {
            const Entry& e = entries_[found[i].id];
            Rhyme rhyme;
            rhyme.word.assign(letters(e));
            // A minimal WordStress is rebuilt for each candidate: its vowel columns let
            // stressed_text place the acute after the entry's stressed vowel.
            w.lower = rhyme.word;
            w.vowels.clear();
            for (std::size_t k = 0; k < w.lower.size(); ++k)
                if (verse::is_vowel_letter(w.lower[k])) w.vowels.push_back(k);
            rhyme.stressed = stressed_text(w, {e.vowel, false, e.guessed});
            rhyme.syllables = e.syllables;
            rhyme.ending = r.ending;
            rhyme.quality = found[i].grade;
            rhyme.grammatical = found[i].grammatical;
            rhyme.guessed = e.guessed;
            rhyme.frequency = found[i].frequency;
            r.rhymes.push_back(std::move(rhyme));
        }
        // One RhymeReading per reading of the asked word, so a homograph returns several lists.
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace tarvelin::writing
