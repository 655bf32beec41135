// tarvelin-check: the analysis of the window, for poems kept in files.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/pipeline.h"
#include "check/check.h"
#include "analysis/spelling.h"
#include "spelling/spelling_backends.h"
#include "cli/options.h"
#include "cli/result_json.h"
#include "cli/storage_options.h"
#include "cli/writing_commands.h"
#include "report/maps.h"
#include "storage/file_io.h"
#include "storage/paths.h"
#include "text/lines.h"
#include "text/numbers.h"
#include "text/poem.h"
#include "text/terminal_text.h"
#include "text/utf8.h"
#include "verse/verse.h"
#include "verse/verse_report.h"

namespace {

using namespace tarvelin;

// The data folder, searched first for a LanguageTool installation; empty
// (not searched) when there is no home folder to put it in.
std::filesystem::path data_folder_for_languagetool() {
    try {
        return get_user_data_dir();
    } catch (const std::exception&) {
        return {};
    }
}

const std::string TOO_LARGE_INPUT = "больше " + std::to_string(MAX_STORED_FILE_BYTES / (1024 * 1024)) +
                                     " МБ — такой текст программа не читает";

// The bytes of a file, or of standard input for "-", at most the stored-file
// limit; nullopt with a message. Folders and special files are not read.
std::optional<std::string> read_input(const std::string& file, std::string& error) {
    if (file == "-") {
        std::string bytes;
        char buffer[1 << 16];
        while (std::cin.read(buffer, sizeof buffer) || std::cin.gcount() > 0) {
            if (bytes.size() + static_cast<std::size_t>(std::cin.gcount()) > MAX_STORED_FILE_BYTES) {
                error = TOO_LARGE_INPUT;
                return std::nullopt;
            }
            bytes.append(buffer, static_cast<std::size_t>(std::cin.gcount()));
        }
        return bytes;
    }
    try {
        return read_regular_file(file);
    } catch (const StorageError& failure) {
        if (failure.code() == std::errc::no_such_file_or_directory)
            error = "файл не найден";
        else if (failure.code() == std::errc::file_too_large)
            error = TOO_LARGE_INPUT;
        else
            error = "не удаётся прочитать файл: " + failure.description();
        return std::nullopt;
    }
}

// Counted from 1 for people; a line's end reads as its first column.
std::string column_of(const TextPosition& position) {
    return position.column ? std::to_string(*position.column + 1) : "1";
}

// The verse analysis' tools and the author's stresses over the lexicon
// (from `file`, or the data folder's list); null after a message on standard
// error when the lexicon is missing or damaged. A damaged stress list is
// named and the check goes on without it.
struct VerseSetUp {
    std::shared_ptr<const VerseTools> tools;
    std::shared_ptr<const verse::StressLexicon> lexicon;
};
std::optional<VerseSetUp> set_up_verse(const std::optional<std::filesystem::path>& file,
                                      std::string_view skipped = "анализ стиха пропущен") {
    VerseSetUp out;
    try {
        out.tools = VerseTools::load();
    } catch (const verse::LexiconError& e) {
        std::cerr << "tarvelin-check: " << e.what() << "; " << skipped << '\n';
        return std::nullopt;
    }
    std::optional<std::filesystem::path> path = file;
    if (!path) {
        try {
            path = data_paths().user_stresses;
        } catch (const std::exception&) {
            // No home folder: there is no stress list of the author's to read.
        }
    }
    AuthorStresses stresses;
    if (path) stresses = read_author_stresses(UserStressList(*path));
    if (stresses.problem)
        std::cerr << "tarvelin-check: словарь ударений " << for_terminal(path->string(), KeptControls::none)
                  << " не прочитан: " << *stresses.problem << "; проверка идёт без его ударений\n";
    out.lexicon = out.tools->with_author_stresses(stresses.marked);
    return out;
}

// The program's own text with the text's controls shown (see terminal_text.h).
std::string shown(std::u32string_view text) {
    return for_terminal(to_utf8(text), KeptControls::line_feeds_and_tabs);
}

void print_for_people(const std::string& shown_file, const AnalysisResult& result) {
    for (const Remark& remark : result.remarks) {
        std::cout << shown_file << ':' << remark.line_number << ':' << column_of(remark.start) << ": "
                  << to_utf8(key(remark.category)) << '/' << to_utf8(key(remark.severity)) << ": "
                  << shown(remark.title) << " — " << shown(remark.message) << '\n';
    }
    // The maps go out row by row: a long text's map is never held whole.
    for (auto rows : {rhythm_map_rows, style_map_rows}) {
        std::cout << '\n';
        bool first = true;
        rows(result, [&](std::u32string_view row) {
            if (!first) std::cout << '\n';
            first = false;
            std::cout << shown(row);
        });
        std::cout << '\n';
    }
    std::cout << '\n' << shown(result.editorial_commentary) << '\n';
}

// The decoded text of a file ("-": standard input), a byte-order mark
// dropped; nullopt after a message on standard error.
std::optional<std::u32string> read_poem(const std::string& file, const std::string& name) {
    std::string error;
    std::optional<std::string> bytes = read_input(file, error);
    if (!bytes) {
        std::cerr << "tarvelin-check: " << name << ": " << error << '\n';
        return std::nullopt;
    }
    std::size_t bad_byte = 0;
    std::optional<std::u32string> decoded = decode_utf8(*bytes, &bad_byte);
    if (!decoded) {
        std::cerr << "tarvelin-check: " << name << ": текст не в кодировке UTF-8 (неверный байт на позиции "
                  << bad_byte << ")\n";
        return std::nullopt;
    }
    // A NUL never occurs in a text a person wrote; a file full of them is
    // an image, an archive or a damaged disk block.
    if (const std::size_t nul = bytes->find('\0'); nul != std::string::npos) {
        std::cerr << "tarvelin-check: " << name << ": это не текст — в нём есть нулевой байт (на позиции " << nul
                  << ")\n";
        return std::nullopt;
    }
    // A long text is held as few times as possible: the bytes go once
    // decoded, and the decoded copy is kept only for the corpus.
    bytes.reset();
    // A byte-order mark marks the encoding and is no part of the text: kept,
    // it would shift the first line's columns (the window drops it too).
    if (!decoded->empty() && decoded->front() == U'\uFEFF') decoded->erase(0, 1);
    return decoded;
}

}  // namespace

int main(int argc, char** argv) {
    // A file-size limit must fail the write (EFBIG, reported), not end the
    // program in the middle of a save.
    std::signal(SIGXFSZ, SIG_IGN);
    std::ios::sync_with_stdio(false);
    const cli::ParsedOptions parsed = cli::parse_check_options(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        std::cerr << "tarvelin-check: " << parsed.error << '\n' << cli::CHECK_USAGE;
        return 2;
    }
    const cli::CheckOptions* options = &*parsed.options;
    if (options->help) {
        std::cout << cli::CHECK_USAGE;
        return 0;
    }
    if (options->version) {
        std::cout << "tarvelin-check (Tarvelin) " TARVELIN_VERSION "\n";
        return 0;
    }

    if (options->writing_query()) {
        const std::optional<VerseSetUp> verse_set_up =
            set_up_verse(options->stress_dictionary, "без него ни рифм, ни ударений, ни ё");
        if (!verse_set_up) return 1;
        return cli::run_writing_query(*options, *verse_set_up->lexicon, [](const std::string& file) -> std::optional<std::u32string> {
            const std::string name = file == "-" ? "стандартный ввод" : for_terminal(file, KeptControls::none);
            std::optional<std::u32string> decoded = read_poem(file, name);
            if (!decoded) return std::nullopt;
            std::u32string text = text_for_analysis(std::move(*decoded));
            if (shows_nothing(text)) {
                std::cerr << "tarvelin-check: " << name << ": нет текста — файл пуст или содержит только пробелы\n";
                return std::nullopt;
            }
            return text;
        });
    }

    // Confirmations of stored changes stay off standard output in JSON mode,
    // which carries one object per line and nothing else.
    std::ostream& confirmations = options->json ? std::cerr : std::cout;
    bool all_done = true;
    if (options->writes_data() && !cli::prepare_data_folder(std::cerr)) return 1;
    for (const std::string& word : options->words_to_add)
        all_done = cli::add_word_to_dictionary(word, confirmations, std::cerr) && all_done;
    if (options->files.empty()) return all_done ? 0 : 1;
    // Read after the words were added, so that they count in this analysis.
    const WordSet ignored_words = cli::read_ignored_words(options->dictionary, std::cerr);

    std::unique_ptr<SpellingAnalyzer> analyzer =
        make_spelling_analyzer(options->spelling, data_folder_for_languagetool(), options->languagetool_url);
    if (!options->json && analyzer->startup_warning())
        std::cerr << "tarvelin-check: " << to_utf8(*analyzer->startup_warning()) << '\n';

    bool all_analysed = all_done;
    // Hunspell's dictionary forms load beside the first file's analysis; the
    // tools are kept to the end (reachable from a static, so that no leak
    // checker counts them): the process's end frees their memory at no cost,
    // their tear-down would not be.
    static const VerseSetUp* verse_set_up = nullptr;
    if (options->verse) {
        if (std::optional<VerseSetUp> made = set_up_verse(options->stress_dictionary))
            verse_set_up = new VerseSetUp(std::move(*made));
        else
            all_analysed = false;
    }
    const verse::StressLexicon* lexicon = verse_set_up ? verse_set_up->lexicon.get() : nullptr;
    bool first = true;
    for (const std::string& file : options->files) {
        // A name may hold a line feed or an escape sequence: shown, it must
        // neither split a FILE:LINE:COL line nor reach the terminal raw.
        const std::string name = file == "-" ? "стандартный ввод" : for_terminal(file, KeptControls::none);
        std::optional<std::u32string> decoded = read_poem(file, name);
        if (!decoded) {
            all_analysed = false;
            continue;
        }
        std::u32string text = text_for_analysis(options->save_to_corpus ? *decoded : std::move(*decoded));
        // Only invisible characters (a byte-order mark, zero-width spaces) are
        // no more a poem than only spaces.
        if (shows_nothing(text)) {
            std::cerr << "tarvelin-check: " << name << ": нет текста — файл пуст или содержит только пробелы\n";
            all_analysed = false;
            continue;
        }
        if (const std::size_t lines = line_count(text); lines > MAX_ANALYSED_LINES) {
            std::cerr << "tarvelin-check: " << name << ": слишком много строк (" << to_utf8(number_text(static_cast<long long>(lines)))
                      << ") — программа проверяет текст не длиннее "
                      << to_utf8(number_text(static_cast<long long>(MAX_ANALYSED_LINES))) << " строк\n";
            all_analysed = false;
            continue;
        }

        const CheckedPoem checked = check_poem(std::move(text), *analyzer, ignored_words, lexicon,
                                               lexicon ? verse_set_up->tools->lemmas() : nullptr);
        const AnalysisResult& result = checked.result;
        if (options->json) {
            std::optional<const verse::VerseAnalysis*> verse_member;
            if (options->verse) verse_member = checked.verse ? &*checked.verse : nullptr;
            write_result_json(std::cout, file, result, analyzer->startup_warning(), verse_member);
            std::cout << '\n';
        } else {
            if (!first) std::cout << '\n';
            for (const std::u32string& w : result.technical_warnings)
                std::cerr << "tarvelin-check: " << name << ": " << shown(w) << '\n';
            print_for_people(file == "-" ? file : name, result);
            if (checked.verse) {
                std::cout << '\n';
                verse::write_verse_text(*checked.verse, [](std::u32string_view piece) { std::cout << shown(piece); });
                std::cout << '\n';
            }
        }
        if (options->save_to_corpus) {
            if (!options->json) std::cout << '\n';
            std::cout.flush();
            all_analysed = cli::save_text_to_corpus(*decoded, confirmations, std::cerr) && all_analysed;
        }
        std::cout.flush();
        first = false;
    }
    return all_analysed ? 0 : 1;
}
