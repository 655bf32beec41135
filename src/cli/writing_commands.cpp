/*
 * Answers three writing queries from the command line: rhymes for a word, synonyms for a word
 * (optionally judged against a line of a poem), and placing ё in whole texts. run_writing_query
 * picks the query by which option is set, trying rhymes, then synonyms, and otherwise ё. Each
 * runner prints either one JSON object per result on its own line or text columns aligned by
 * width(), which gives the combining stress accent no column. Before the rhyme index is queried,
 * it takes extra candidate words and word counts from the author's corpus and personal word list.
 * The exit status is 0 when everything asked for was answered and 1 when a word, the thesaurus, a
 * fit line or any file could not be used.
 */
#include "cli/writing_commands.h"

#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "spelling/hunspell/hunspell_checker.h"
#include "cli/storage_options.h"
#include "storage/json_store.h"
#include "storage/paths.h"
#include "text/terminal_text.h"
#include "text/utf8.h"
#include "spelling/hunspell/hunspell_word_forms.h"
#include "writing/rhymes.h"
#include "writing/synonyms.h"
#include "writing/yo.h"

namespace tarvelin::cli {

namespace {

using Json = nlohmann::ordered_json;
using namespace writing;

// Rhymes shown per reading unless --limit says otherwise.
constexpr int kDefaultLimit = 50;

// Converts one word or phrase to UTF-8 with KeptControls::none; only run_yo's whole text keeps
// line feeds and tabs.
std::string shown(std::u32string_view text) { return for_terminal(to_utf8(text), KeptControls::none); }

// Characters a terminal gives a column to: the accents take none.
std::size_t width(std::u32string_view text) {
    // Counts code points, so anything other than U+0301 takes exactly one column. For example,
    // "соба́ка" is 7 code points and has width 6.
    std::size_t n = 0;
    for (char32_t c : text) n += c == U'\u0301' ? 0 : 1;
    return n;
}

// Never truncates: text already at or past `to` comes back without padding. Width 4 and `to` 7
// give three trailing spaces.
std::string padded(std::u32string_view text, std::size_t to) {
    std::string out = shown(text);
    for (std::size_t w = width(text); w < to; ++w) out.push_back(' ');
    return out;
}

// Picks the Russian plural by the last one and two digits: 1, 21 and 101 give "слог" but 11 does
// not; 2–4 and 22–24 give "слога" but 12–14 do not. Every other count, including 0, 5–20 and 112,
// gives "слогов".
std::string syllables_text(int n) {
    const int last = n % 10, two = n % 100;
    const char* word = (last == 1 && two != 11) ? "слог" : (last >= 2 && last <= 4 && (two < 12 || two > 14)) ? "слога" : "слогов";
    return std::to_string(n) + " " + word;
}

// The author's poems and personal word list: their words join the
// candidates, and the poems count in how common a word is.
void add_authors_words(RhymeIndex& index, WordFrequencies& frequencies, const CheckOptions& options) {
    // Gathered from both sources and handed to the index in one add_words call at the end.
    std::vector<std::u32string> words;
    try {
        // Only a valid file holding an array counts; a damaged, refused or missing corpus adds
        // nothing and prints nothing here. Entries without a string "text" are skipped one by one.
        const StoredFileRead corpus = read_json_file(data_paths().corpus);
        if (corpus.state == StoredFileState::valid && corpus.value.is_array())
            for (const auto& entry : corpus.value)
                if (entry.is_object() && entry.contains("text") && entry["text"].is_string()) {
                    const std::u32string text = from_utf8(entry["text"].get<std::string>());
                    // Each poem's words raise their counts, so the author's own usage weighs in
                    // how common a rhyme is.
                    frequencies.add_text(text);
                    for (std::u32string& w : words_in(text)) words.push_back(std::move(w));
                }
    } catch (const std::exception&) {
        // No home folder or an unreadable corpus: the lexicon's forms alone.
    }
    // Sits outside the try, and read_ignored_words reports its own problems on standard error.
    for (const std::u32string& w : read_ignored_words(options.dictionary, std::cerr)) words.push_back(w);
    index.add_words(words);
}

int run_rhymes(const CheckOptions& options, const verse::StressLexicon& lexicon) {
    // Relies on being reached only when --rhymes is set; run_writing_query guarantees this.
    const std::u32string word = from_utf8(*options.rhymes);
    WordFrequencies frequencies;
    // The frequency file is optional; without it, the counts come from the author's corpus alone.
    if (const std::optional<std::filesystem::path> path = find_resource("word-frequencies.txt"))
        frequencies = WordFrequencies::load(*path);
    // The index keeps the address of `frequencies`, so the corpus counts added on the next line go
    // into the object it was given. Both must stay alive while the index is used.
    RhymeIndex index(lexicon, &frequencies);
    add_authors_words(index, frequencies, options);
    RhymeFilter filter;
    filter.syllables = options.syllables;
    // Without --limit, each reading shows at most kDefaultLimit (50) rhymes.
    filter.limit = static_cast<std::size_t>(options.limit.value_or(kDefaultLimit));
    const std::optional<std::vector<RhymeReading>> readings = index.rhymes(word, filter);
    // No readings at all means the word was refused, which is an error; a reading with no rhymes
    // is not.
    if (!readings) {
        std::cerr << "tarvelin-check: «" << shown(word) << "» — не русское слово с гласной\n";
        return 1;
    }
    // Ending and quality go out as stable ids rather than the Russian names the text form prints.
    if (options.json) {
        Json out;
        out["word"] = to_utf8(word);
        out["readings"] = Json::array();
        for (const RhymeReading& r : *readings) {
            Json reading;
            reading["stressed"] = to_utf8(r.stressed);
            reading["ending"] = std::string(verse::ending_id(r.ending));
            reading["rhymes"] = Json::array();
            for (const Rhyme& rhyme : r.rhymes)
                reading["rhymes"].push_back(Json{{"word", to_utf8(rhyme.word)},
                                                 {"stressed", to_utf8(rhyme.stressed)},
                                                 {"syllables", rhyme.syllables},
                                                 {"ending", std::string(verse::ending_id(rhyme.ending))},
                                                 {"quality", std::string(grade_id(rhyme.quality))},
                                                 {"grammatical", rhyme.grammatical},
                                                 {"guessed", rhyme.guessed}});
            out["readings"].push_back(std::move(reading));
        }
        std::cout << out.dump() << '\n';
        return 0;
    }
    // Separates readings by a blank line, with none before the first.
    bool first = true;
    for (const RhymeReading& r : *readings) {
        if (!first) std::cout << '\n';
        first = false;
        std::cout << shown(r.stressed) << " — " << shown(ending_name(r.ending)) << " рифма"
                  << (r.guessed ? " (ударение угадано)" : "") << '\n';
        // A reading is still printed when nothing rhymes with it, followed by a note.
        if (r.rhymes.empty()) {
            std::cout << "  рифм не найдено\n";
            continue;
        }
        // The widest stressed form sets the column, and +2 keeps at least two spaces after it.
        // With widest width 6, every form is padded to 8.
        std::size_t column = 0;
        for (const Rhyme& rhyme : r.rhymes) column = std::max(column, width(rhyme.stressed));
        for (const Rhyme& rhyme : r.rhymes) {
            // Nine columns fit the longest likely count such as "12 слогов"; "3 слога" (width 7)
            // gets two spaces, then two more before the grade.
            std::cout << "  " << padded(rhyme.stressed, column + 2) << padded(from_utf8(syllables_text(rhyme.syllables)), 9) << "  "
                      << shown(grade_name(rhyme.quality));
            if (rhyme.grammatical) std::cout << ", грамматическая";
            if (rhyme.guessed) std::cout << ", ударение угадано";
            std::cout << '\n';
        }
    }
    return 0;
}

int run_synonyms(const CheckOptions& options, const verse::StressLexicon& lexicon, const TextReader& read_text) {
    // Reached only when --synonyms is set.
    const std::u32string word = from_utf8(*options.synonyms);
    std::unique_ptr<Thesaurus> thesaurus;
    try {
        // Only ThesaurusError is turned into a message and exit 1; any other exception leaves this
        // function.
        thesaurus = Thesaurus::open_russian();
    } catch (const ThesaurusError& e) {
        std::cerr << "tarvelin-check: " << e.what() << '\n';
        return 1;
    }
    const verse::LemmaSource lemmas = russian_lemma_source();
    // An empty lemma source is passed on as nullptr rather than as an empty object.
    const verse::LemmaSource* lemma_source = lemmas ? &lemmas : nullptr;
    std::optional<FitLine> line;
    if (options.fit_line) {
        // --fit-line reads only the first file and relies on at least one being given.
        const std::string& file = options.files.front();
        const std::optional<std::u32string> text = read_text(file);
        // read_text has already printed why the file could not be used.
        if (!text) return 1;
        std::string error;
        // On nullopt, prepare_fit_line leaves its reason in `error`, which is printed below with
        // the file's name.
        line = prepare_fit_line(*text, *options.fit_line, word, lexicon, error, lemma_source);
        if (!line) {
            std::cerr << "tarvelin-check: " << (file == "-" ? "стандартный ввод" : for_terminal(file, KeptControls::none))
                      << ": " << error << '\n';
            return 1;
        }
    }
    // Passed on as a raw pointer, while ownership stays here for the rest of the function.
    const std::unique_ptr<WordForms> forms = russian_word_forms();
    const SynonymResult result = find_synonyms(word, *thesaurus, forms.get(), lexicon, line ? &*line : nullptr, lemma_source);
    if (options.json) {
        Json out;
        out["word"] = to_utf8(result.word);
        // An empty lemma means the word is not in the thesaurus; JSON gives null, and the text
        // form says so below.
        out["lemma"] = result.lemma.empty() ? Json(nullptr) : Json(to_utf8(result.lemma));
        out["synonyms"] = Json::array();
        for (const Synonym& s : result.synonyms)
            out["synonyms"].push_back(Json{{"word", to_utf8(s.word)},
                                           {"lemma", to_utf8(s.lemma)},
                                           {"stressed", to_utf8(s.stressed)},
                                           {"syllables", s.syllables},
                                           {"scheme", to_utf8(s.scheme)},
                                           {"inflected", s.inflected},
                                           {"fits", s.fits ? Json(*s.fits) : Json(nullptr)}});
        std::cout << out.dump() << '\n';
        return 0;
    }
    // A word missing from the thesaurus is an answer, not an error, so the exit status is 0.
    if (result.lemma.empty()) {
        std::cout << "Слова «" << shown(word) << "» нет в словаре синонимов\n";
        return 0;
    }
    std::cout << "Синонимы к слову «" << shown(word) << "»";
    // The dictionary form is named only when it differs from the word as typed.
    if (result.lemma != result.word) std::cout << " (словарная форма: " << shown(result.lemma) << ")";
    // With a fit line but no regular metre, the author is told that the metre was not determined.
    if (line && (line->metre == verse::Metre::none || line->metre == verse::Metre::free))
        std::cout << "; размер стихотворения не определён";
    std::cout << '\n';
    if (result.synonyms.empty()) std::cout << "  синонимов нет\n";
    // The stressed column uses width() to skip accents; the scheme column counts code points.
    std::size_t column = 0, scheme_column = 0;
    for (const Synonym& s : result.synonyms) {
        column = std::max(column, width(s.stressed));
        scheme_column = std::max(scheme_column, s.scheme.size());
    }
    for (const Synonym& s : result.synonyms) {
        std::string notes;
        // Without a fit line, fits is empty and no fit note is written.
        if (s.fits) notes = *s.fits ? "в размер" : "не в размер";
        // The notes are joined with ", " only between them, never leading.
        if (!s.inflected) notes += std::string(notes.empty() ? "" : ", ") + "словарная форма";
        if (s.guessed) notes += std::string(notes.empty() ? "" : ", ") + "ударение угадано";
        std::string row = "  " + padded(s.stressed, column + 2) + padded(s.scheme, scheme_column + 2) + notes;
        while (row.back() == ' ') row.pop_back();
        std::cout << row << '\n';
    }
    return 0;
}

int run_yo(const CheckOptions& options, const verse::StressLexicon& lexicon, const TextReader& read_text) {
    // Built once and shared by every file.
    const verse::LemmaSource lemmas = russian_lemma_source();
    const verse::LemmaSource* lemma_source = lemmas ? &lemmas : nullptr;
    // all becomes false on any unreadable file; first keeps blank lines only between texts.
    bool all = true, first = true;
    for (const std::string& file : options.files) {
        const std::optional<std::u32string> text = read_text(file);
        // A file that cannot be read does not stop the rest, but makes the exit status 1.
        if (!text) {
            all = false;
            continue;
        }
        const YoResult result = place_yo(*text, lexicon, lemma_source);
        // Each file yields its own one-line JSON object, so several files give several lines.
        if (options.json) {
            Json out;
            out["text"] = to_utf8(result.text);
            out["replaced"] = Json::array();
            for (const YoReplacement& r : result.replaced)
                out["replaced"].push_back(
                    Json{{"line", r.line}, {"column", r.column}, {"from", to_utf8(r.from)}, {"to", to_utf8(r.to)}});
            out["choices"] = Json::array();
            for (const YoChoice& c : result.choices) {
                Json options_json = Json::array();
                for (const std::u32string& o : c.options) options_json.push_back(to_utf8(o));
                out["choices"].push_back(Json{{"line", c.line},
                                              {"column", c.column},
                                              {"word", to_utf8(c.word)},
                                              {"options", std::move(options_json)},
                                              {"metre_choice", c.metre_choice ? Json(to_utf8(*c.metre_choice)) : Json(nullptr)}});
            }
            std::cout << out.dump() << '\n';
            // Skips the text output; the JSON lines need no blank separator.
            continue;
        }
        if (!first) std::cout << '\n';
        first = false;
        // Unlike the single words shown elsewhere, the whole text keeps its line feeds and tabs.
        std::cout << for_terminal(to_utf8(result.text), KeptControls::line_feeds_and_tabs) << '\n';
        // With no ambiguous words, only the corrected text is printed.
        if (result.choices.empty()) continue;
        std::cout << "\nВыбор за автором:\n";
        for (const YoChoice& c : result.choices) {
            std::cout << "строка " << c.line << ", столбец " << c.column << ": ";
            // The alternatives are joined by " или ", the first without a prefix.
            for (std::size_t i = 0; i < c.options.size(); ++i) std::cout << (i ? " или " : "") << shown(c.options[i]);
            if (c.metre_choice) std::cout << " (по размеру: " << shown(*c.metre_choice) << ")";
            std::cout << '\n';
        }
    }
    // Returns 0 only if every file was read.
    return all ? 0 : 1;
}

}  // namespace

// If several queries are set, --rhymes wins, then --synonyms; ё placement is the fallback.
int run_writing_query(const CheckOptions& options, const verse::StressLexicon& lexicon, const TextReader& read_text) {
    if (options.rhymes) return run_rhymes(options, lexicon);
    if (options.synonyms) return run_synonyms(options, lexicon, read_text);
    return run_yo(options, lexicon, read_text);
}

}  // namespace tarvelin::cli
