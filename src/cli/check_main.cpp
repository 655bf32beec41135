// tarvelin-check: the analysis of the window, for poems kept in files.
#include <cerrno>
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
#include "analysis/spelling.h"
#include "analysis/spelling_backends.h"
#include "cli/result_json.h"
#include "cli/storage_options.h"
#include "report/maps.h"
#include "storage/paths.h"

namespace {

using namespace tarvelin;

constexpr const char* kUsage =
    "Использование: tarvelin-check [--json] [--spelling=auto|languagetool|hunspell|off]\n"
    "                      [--languagetool-url=АДРЕС] [--dictionary=ФАЙЛ]\n"
    "                      [--save-to-corpus] [--add-word=СЛОВО] [ФАЙЛ...]\n"
    "Без ФАЙЛА или с «-» стихотворение читается со стандартного ввода;\n"
    "с --add-word и без ФАЙЛА ничего не проверяется.\n"
    "--spelling=auto          LanguageTool, а если он недоступен — Hunspell (по умолчанию)\n"
    "--spelling=languagetool  только LanguageTool\n"
    "--spelling=hunspell      только Hunspell\n"
    "--spelling=off           без проверки орфографии\n"
    "--languagetool-url=АДРЕС сервер LanguageTool по этому адресу вместо поиска на этом компьютере\n";

struct Options {
    bool json = false;
    SpellingMode spelling = SpellingMode::automatic;
    std::optional<std::string> languagetool_url;
    std::vector<std::string> files;
    std::optional<std::filesystem::path> dictionary;
    bool save_to_corpus = false;
    std::vector<std::string> words_to_add;

    [[nodiscard]] bool writes_data() const { return save_to_corpus || !words_to_add.empty(); }
};

// nullopt on a usage error (already reported).
std::optional<Options> parse_options(int argc, char** argv) {
    Options options;
    bool only_files = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (only_files || arg == "-" || arg.rfind("--", 0) != 0) {
            options.files.push_back(arg);
        } else if (arg == "--") {
            only_files = true;
        } else if (arg == "--json") {
            options.json = true;
        } else if (arg.rfind("--spelling=", 0) == 0) {
            const std::optional<SpellingMode> mode = parse_spelling_mode(std::string_view(arg).substr(11));
            if (!mode) {
                std::cerr << "tarvelin-check: неизвестный способ проверки орфографии «" << arg.substr(11) << "»\n"
                          << kUsage;
                return std::nullopt;
            }
            options.spelling = *mode;
        } else if (arg.rfind("--languagetool-url=", 0) == 0) {
            if (arg.size() == 19) {
                std::cerr << "tarvelin-check: не указан адрес LanguageTool\n" << kUsage;
                return std::nullopt;
            }
            options.languagetool_url = arg.substr(19);
        } else if (arg.rfind("--dictionary=", 0) == 0) {
            options.dictionary = std::filesystem::path(arg.substr(std::strlen("--dictionary=")));
        } else if (arg == "--save-to-corpus") {
            options.save_to_corpus = true;
        } else if (arg.rfind("--add-word=", 0) == 0) {
            options.words_to_add.push_back(arg.substr(std::strlen("--add-word=")));
        } else if (arg == "--help") {
            std::cout << kUsage;
            std::exit(0);
        } else {
            std::cerr << "tarvelin-check: неизвестный параметр «" << arg << "»\n" << kUsage;
            return std::nullopt;
        }
    }
    // Adding a word is a task of its own: without files, nothing is analysed.
    if (options.files.empty() && options.words_to_add.empty()) options.files.push_back("-");
    return options;
}

// The data folder, searched first for a LanguageTool installation; empty
// (not searched) when there is no home folder to put it in.
std::filesystem::path data_folder_for_languagetool() {
    try {
        return get_user_data_dir();
    } catch (const std::exception&) {
        return {};
    }
}

// The bytes of a file, or of standard input for "-"; nullopt with a message.
std::optional<std::string> read_input(const std::string& file, std::string& error) {
    if (file == "-") {
        std::ostringstream buffer;
        buffer << std::cin.rdbuf();
        return buffer.str();
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = errno == ENOENT ? "файл не найден" : std::string("не удаётся открыть файл: ") + std::strerror(errno);
        return std::nullopt;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = std::string("не удаётся прочитать файл: ") + std::strerror(errno);
        return std::nullopt;
    }
    return bytes;
}

std::u32string without_trailing_whitespace(std::u32string text) {
    while (!text.empty() && is_strip_space(text.back())) text.pop_back();
    return text;
}

std::string column_of(const std::u32string& position) {
    const std::size_t dot = position.find(U'.');
    if (dot == std::u32string::npos) return "1";
    try {
        return std::to_string(std::stoll(to_utf8(position.substr(dot + 1))) + 1);
    } catch (const std::exception&) {
        return "1";
    }
}

void print_for_people(const std::string& file, const AnalysisResult& result) {
    for (const Highlight& h : result.highlights) {
        std::cout << file << ':' << h.line_number << ':' << column_of(h.start) << ": " << to_utf8(h.category) << '/'
                  << to_utf8(h.severity) << ": " << to_utf8(h.title) << " — " << to_utf8(h.message) << '\n';
    }
    // The maps go out row by row: a long text's map is never held whole.
    for (auto rows : {rhythm_map_rows, style_map_rows}) {
        std::cout << '\n';
        bool first = true;
        rows(result, [&](std::u32string_view row) {
            if (!first) std::cout << '\n';
            first = false;
            std::cout << to_utf8(row);
        });
        std::cout << '\n';
    }
    std::cout << '\n' << to_utf8(result.editorial_commentary) << '\n';
}

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::optional<Options> options = parse_options(argc, argv);
    if (!options) return 2;

    // Confirmations of stored changes stay off standard output in JSON mode,
    // which carries one object per line and nothing else.
    std::ostream& confirmations = options->json ? std::cerr : std::cout;
    bool all_done = true;
    if (options->writes_data() && !cli::prepare_data_folder(std::cerr)) return 1;
    for (const std::string& word : options->words_to_add)
        all_done = cli::add_word_to_dictionary(word, confirmations, std::cerr) && all_done;
    if (options->files.empty()) return all_done ? 0 : 1;
    // Read after the words were added, so that they count in this analysis.
    const WordSet ignored_words = cli::read_ignored_words(options->dictionary);

    std::unique_ptr<SpellingAnalyzer> analyzer =
        make_spelling_analyzer(options->spelling, data_folder_for_languagetool(), options->languagetool_url);
    if (!options->json && analyzer->startup_warning())
        std::cerr << "tarvelin-check: " << to_utf8(*analyzer->startup_warning()) << '\n';

    bool all_analysed = all_done;
    bool first = true;
    for (const std::string& file : options->files) {
        const std::string name = file == "-" ? "стандартный ввод" : file;
        std::string error;
        std::optional<std::string> bytes = read_input(file, error);
        if (!bytes) {
            std::cerr << "tarvelin-check: " << name << ": " << error << '\n';
            all_analysed = false;
            continue;
        }
        std::size_t bad_byte = 0;
        std::optional<std::u32string> decoded = decode_utf8(*bytes, &bad_byte);
        if (!decoded) {
            std::cerr << "tarvelin-check: " << name << ": текст не в кодировке UTF-8 (неверный байт на позиции "
                      << bad_byte << ")\n";
            all_analysed = false;
            continue;
        }
        // A long text is held as few times as possible: the bytes go once
        // decoded, and the decoded copy is kept only for the corpus.
        bytes.reset();
        std::u32string text =
            without_trailing_whitespace(options->save_to_corpus ? *decoded : std::move(*decoded));
        if (is_blank(text)) {
            std::cerr << "tarvelin-check: " << name << ": нет текста — файл пуст или содержит только пробелы\n";
            all_analysed = false;
            continue;
        }

        const AnalysisResult result = analyze_poem(std::move(text), *analyzer, ignored_words);
        if (options->json) {
            write_result_json(std::cout, file, result, analyzer->startup_warning());
            std::cout << '\n';
        } else {
            if (!first) std::cout << '\n';
            for (const std::u32string& w : result.technical_warnings)
                std::cerr << "tarvelin-check: " << name << ": " << to_utf8(w) << '\n';
            print_for_people(file, result);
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
