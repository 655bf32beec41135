/*
 * Turns tarvelin-check's argument list into a CheckOptions value or a Russian error message, and
 * prints nothing itself. Each argument is either a file name or is looked up in the OPTIONS table
 * by find_option. The matching row's apply function stores the value and returns an error text, or
 * an empty string when the value is accepted. Once every argument is applied, parse_check_options
 * checks how the options combine. When nothing else was asked for, it adds "-" so that the poem is
 * read from standard input.
 */
#include "cli/options.h"

#include <optional>
#include <string_view>

namespace tarvelin::cli {

// Only text for the caller to print: parse_check_options never reads it, so a new option has to be
// added both here and to OPTIONS.
const char* const CHECK_USAGE =
    "Использование: tarvelin-check [--json] [--spelling=auto|languagetool|hunspell|off]\n"
    "                      [--languagetool-url=АДРЕС] [--dictionary=ФАЙЛ]\n"
    "                      [--save-to-corpus] [--add-word=СЛОВО] [--verse]\n"
    "                      [--stress-dictionary=ФАЙЛ] [ФАЙЛ...]\n"
    "       tarvelin-check --rhymes=СЛОВО [--syllables=N] [--limit=N] [--json]\n"
    "       tarvelin-check --synonyms=СЛОВО [--fit-line=N ФАЙЛ] [--json]\n"
    "       tarvelin-check --yo [--json] [ФАЙЛ...]\n"
    "       tarvelin-check --help | --version\n"
    "Без ФАЙЛА или с «-» стихотворение читается со стандартного ввода;\n"
    "с --add-word и без ФАЙЛА ничего не проверяется.\n"
    "--json                   весь анализ каждого файла одной строкой JSON\n"
    "--spelling=auto          LanguageTool, а если он недоступен — Hunspell (по умолчанию)\n"
    "--spelling=languagetool  только LanguageTool\n"
    "--spelling=hunspell      только Hunspell\n"
    "--spelling=off           без проверки орфографии\n"
    "--languagetool-url=АДРЕС сервер LanguageTool по этому адресу вместо поиска на этом компьютере\n"
    "--dictionary=ФАЙЛ        личный словарь из ФАЙЛА (только для чтения)\n"
    "--save-to-corpus         сохранить каждый проверенный текст в корпус\n"
    "--add-word=СЛОВО         добавить СЛОВО в личный словарь\n"
    "--verse                  ещё и стих: ударения, метр, сбои метра, рифмы\n"
    "--stress-dictionary=ФАЙЛ личный словарь ударений из ФАЙЛА (только для чтения)\n"
    "--rhymes=СЛОВО           рифмы к СЛОВУ (ударение можно отметить: замо́к, замОк)\n"
    "--syllables=N            только рифмы из N слогов\n"
    "--limit=N                не больше N рифм на каждое прочтение слова (по умолчанию 50, 0 — все)\n"
    "--synonyms=СЛОВО         синонимы СЛОВА с ударениями и схемой\n"
    "--fit-line=N             проверить каждый синоним в строке N ФАЙЛА: держит ли строка размер\n"
    "--yo                     расставить ё: надёжные замены и варианты для автора\n"
    "--help                   эта справка\n"
    "--version                версия программы\n"
    "Подробнее: man tarvelin-check\n";

namespace {

// A count written in decimal digits (at most a million); nullopt otherwise.
std::optional<int> count_value(std::string_view value) {
    // Values longer than seven characters are refused before the loop, so n stays below 10,000,000
    // and the int cannot overflow. An empty value is refused too, so "--limit=" is an error rather
    // than zero.
    if (value.empty() || value.size() > 7) return std::nullopt;
    int n = 0;
    for (char c : value) {
        // Any sign, space or other non-digit makes the whole value invalid: "-3" and "+3" give
        // nullopt, while "007" gives 7.
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    // Seven digits pass the length check but can still exceed the cap: "1000000" gives 1000000 and
    // "1000001" gives nullopt. Zero comes back as a value, and callers that need a positive count
    // reject it themselves.
    return n <= 1'000'000 ? std::optional(n) : std::nullopt;
}

// An option given as NAME alone, or as NAME=VALUE when it takes a value.
struct OptionRow {
    std::string_view name;
    // Decides how a row matches. A flag row matches only its exact name and a value row only
    // "NAME=...", so "--json=1" and a bare "--rhymes" both end up as unknown options.
    bool takes_value;
    // Records the option; the reason when the value is wrong, else "".
    std::string (*apply)(CheckOptions& options, std::string_view value);
};

// Rows are tried in order and the first match wins. Each lambda captures nothing, so it converts
// to the plain function pointer in OptionRow. Repeating an option keeps its last value, except
// --add-word, which collects every word given.
const OptionRow OPTIONS[] = {
    {"--json", false,
     [](CheckOptions& options, std::string_view) {
         options.json = true;
         return std::string();
     }},
    {"--spelling", true,
     [](CheckOptions& options, std::string_view value) {
         const std::optional<SpellingMode> mode = parse_spelling_mode(value);
         if (!mode) return "неизвестный способ проверки орфографии «" + std::string(value) + "»";
         options.spelling = *mode;
         return std::string();
     }},
    {"--languagetool-url", true,
     [](CheckOptions& options, std::string_view value) {
         if (value.empty()) return std::string("не указан адрес LanguageTool");
         options.languagetool_url = std::string(value);
         return std::string();
     }},
    {"--dictionary", true,
     [](CheckOptions& options, std::string_view value) {
         options.dictionary = std::filesystem::path(std::string(value));
         return std::string();
     }},
    {"--stress-dictionary", true,
     [](CheckOptions& options, std::string_view value) {
         if (value.empty()) return std::string("не указан файл словаря ударений");
         options.stress_dictionary = std::filesystem::path(std::string(value));
         return std::string();
     }},
    {"--save-to-corpus", false,
     [](CheckOptions& options, std::string_view) {
         options.save_to_corpus = true;
         return std::string();
     }},
    {"--add-word", true,
     [](CheckOptions& options, std::string_view value) {
         options.words_to_add.emplace_back(value);
         return std::string();
     }},
    {"--verse", false,
     [](CheckOptions& options, std::string_view) {
         options.verse = true;
         return std::string();
     }},
    {"--rhymes", true,
     [](CheckOptions& options, std::string_view value) {
         if (value.empty()) return std::string("не указано слово для рифм");
         options.rhymes = std::string(value);
         return std::string();
     }},
    {"--syllables", true,
     [](CheckOptions& options, std::string_view value) {
         // The parsed count is stored before it is checked, so a refused "0" still sits in
         // options.syllables. The returned error ends parsing, so that value is never used.
         options.syllables = count_value(value);
         return options.syllables && *options.syllables > 0
                    ? std::string()
                    : "число слогов должно быть целым числом больше нуля, а не «" + std::string(value) + "»";
     }},
    {"--limit", true,
     [](CheckOptions& options, std::string_view value) {
         // Unlike --syllables, zero is accepted here; the usage text gives 0 as "all rhymes".
         options.limit = count_value(value);
         return options.limit ? std::string()
                              : "наибольшее число рифм должно быть целым числом от 0, а не «" + std::string(value) + "»";
     }},
    {"--synonyms", true,
     [](CheckOptions& options, std::string_view value) {
         if (value.empty()) return std::string("не указано слово для синонимов");
         options.synonyms = std::string(value);
         return std::string();
     }},
    {"--fit-line", true,
     [](CheckOptions& options, std::string_view value) {
         // Line numbers start at 1, so zero is refused just like a non-number.
         options.fit_line = count_value(value);
         return options.fit_line && *options.fit_line > 0
                    ? std::string()
                    : "номер строки должен быть целым числом больше нуля, а не «" + std::string(value) + "»";
     }},
    {"--yo", false,
     [](CheckOptions& options, std::string_view) {
         options.yo = true;
         return std::string();
     }},
    {"--help", false,
     [](CheckOptions& options, std::string_view) {
         options.help = true;
         return std::string();
     }},
    {"--version", false,
     [](CheckOptions& options, std::string_view) {
         options.version = true;
         return std::string();
     }},
};

// The table's entry for the argument and the value it carries, or null.
const OptionRow* find_option(std::string_view arg, std::string_view& value) {
    for (const OptionRow& row : OPTIONS) {
        if (!row.takes_value) {
            if (arg == row.name) return &row;
            continue;
        }
        // The '=' test stops a longer argument that merely begins with a row's name from matching
        // that row. "--rhymes=" still matches with an empty value, which the row's apply then
        // judges.
        if (arg.size() > row.name.size() && arg.starts_with(row.name) && arg[row.name.size()] == '=') {
            // value points into arg, so it stays valid only while the caller's string lives;
            // parse_check_options uses it at once.
            value = arg.substr(row.name.size() + 1);
            return &row;
        }
    }
    return nullptr;
}

}  // namespace

ParsedOptions parse_check_options(const std::vector<std::string>& args) {
    CheckOptions options;
    // Set by "--": every later argument, even one that starts with "--", is taken as a file name.
    bool only_files = false;
    for (const std::string& arg : args) {
        // "-" stands for standard input, and anything not starting with "--" is a file. A
        // single-dash argument such as "-x" is therefore a file name, not an option.
        if (only_files || arg == "-" || !arg.starts_with("--")) {
            options.files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            only_files = true;
            continue;
        }
        std::string_view value;
        const OptionRow* row = find_option(arg, value);
        // Parsing stops at the first unknown or refused option, and later arguments are not looked
        // at.
        if (!row) return {std::nullopt, "неизвестный параметр «" + arg + "»"};
        if (std::string error = row->apply(options, value); !error.empty()) return {std::nullopt, std::move(error)};
        // Help and version return at once. Later arguments, even unknown ones, are not read, and
        // none of the combination checks below run, so "--help --bogus" succeeds.
        if (options.help || options.version) return {std::move(options), {}};
    }
    // One query at a time, and its own options only with it.
    if ((options.rhymes ? 1 : 0) + (options.synonyms ? 1 : 0) + (options.yo ? 1 : 0) > 1)
        return {std::nullopt, "--rhymes, --synonyms и --yo не сочетаются: укажите что-то одно"};
    // For example, "--limit=5" alone fails here, while "--rhymes=WORD --limit=5" passes.
    if ((options.syllables || options.limit) && !options.rhymes)
        return {std::nullopt, "--syllables и --limit действуют только вместе с --rhymes"};
    if (options.fit_line && !options.synonyms)
        return {std::nullopt, "--fit-line действует только вместе с --synonyms"};
    // writing_query is true for any of rhymes, synonyms or yo. Those queries replace the analysis,
    // so the options that act on an analysed text cannot join them.
    if (options.writing_query() && (options.verse || options.save_to_corpus || !options.words_to_add.empty()))
        return {std::nullopt, "--rhymes, --synonyms и --yo не сочетаются с --verse, --save-to-corpus и --add-word"};
    if (options.fit_line && options.files.size() > 1)
        return {std::nullopt, "--fit-line читает один ФАЙЛ"};
    // With --fit-line, --synonyms needs the poem; without it, rhymes and synonyms work on the word
    // alone, so any file is an error. --yo is not listed here and may take files.
    if ((options.rhymes || (options.synonyms && !options.fit_line)) && !options.files.empty())
        return {std::nullopt, "--rhymes и --synonyms без --fit-line не читают файлов"};
    // Adding a word is a task of its own: without files, nothing is analysed.
    if (options.files.empty() && options.words_to_add.empty() && !options.rhymes &&
        !(options.synonyms && !options.fit_line))
        options.files.push_back("-");
    // By this point an empty file list with nothing else to do has become {"-"}. "--yo" alone and
    // "--synonyms=WORD --fit-line=2" read standard input. "--add-word=WORD" alone leaves the list
    // empty, so nothing is analysed.
    return {std::move(options), {}};
}

}  // namespace tarvelin::cli
