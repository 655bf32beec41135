/*
 * Connects tarvelin-check to its stored data: preparing the data folder, adding a word to the
 * personal dictionary, saving a text to the corpus, and reading the list of words to ignore. The
 * functions that return bool catch std::exception, write a message prefixed "tarvelin-check: " to
 * the error stream and return false. The caller then chooses the exit code. Writers get
 * StoreOptions that print every damaged file set aside while writing.
 */
#include "cli/storage_options.h"

#include <exception>
#include <ostream>

#include "analysis/records.h"
#include "storage/corpus_manager.h"
#include "storage/paths.h"
#include "storage/user_dictionary.h"
#include "text/case_mapping.h"
#include "text/lines.h"
#include "text/terminal_text.h"
#include "text/utf8.h"

namespace tarvelin::cli {

namespace {

// Damaged files kept aside are reported on standard error as they happen.
StoreOptions reporting_store_options(std::ostream& errors) {
    StoreOptions options;
    // The lambda captures errors by reference, so the options it returns are used only inside the
    // call that made them, while that stream is alive.
    options.on_set_aside = [&errors](const DamagedFileSetAside& set_aside) {
        errors << "tarvelin-check: " << set_aside_message(set_aside) << '\n';
    };
    return options;
}

}  // namespace

std::string set_aside_message(const DamagedFileSetAside& set_aside) {
    return "файл " + set_aside.new_file.string() + " был повреждён (" + set_aside.problem +
           "); его прежнее содержимое сохранено в " + set_aside.kept_aside.string() + ", а на его месте записан новый " +
           set_aside.new_file.filename().string();
}

bool prepare_data_folder(std::ostream& errors) {
    try {
        initialize_user_data_dir();
        return true;
    } catch (const std::exception& e) {
        errors << "tarvelin-check: не удалось подготовить папку данных: " << e.what() << '\n';
        return false;
    }
}

bool add_word_to_dictionary(const std::string& word, std::ostream& out, std::ostream& errors) {
    const std::optional<std::u32string> decoded = decode_utf8(word);
    // A word that is not valid UTF-8 is refused rather than repaired.
    if (!decoded) {
        errors << "tarvelin-check: слово для словаря не в кодировке UTF-8\n";
        return false;
    }
    try {
        // When add_word returns false (the word is already present or empty), the function still
        // returns true. Only bad encoding or an exception counts as failure. The word shown is
        // stripped and lower-cased here, for display only.
        if (UserDictionaryManager(data_paths().user_dictionary, current_local_time,
                                  reporting_store_options(errors))
                .add_word(*decoded))
            out << "Слово «" << for_terminal(to_utf8(to_lower(strip(*decoded))), KeptControls::none)
                << "» добавлено в локальный словарь.\n";
        else
            out << "Слово уже есть в словаре или введено пустое значение.\n";
        return true;
    } catch (const std::exception& e) {
        errors << "tarvelin-check: не удалось записать слово в словарь: " << e.what() << '\n';
        return false;
    }
}

bool save_text_to_corpus(const std::u32string& text, std::ostream& out, std::ostream& errors) {
    try {
        // The text is stripped before it is saved; the title printed is taken from the entry that
        // save_text returns.
        const CorpusEntry entry = CorpusManager(data_paths().corpus, current_local_time, reporting_store_options(errors))
                                     .save_text(strip(text));
        // The title is the poem's own first line: its controls are shown, not sent.
        out << "Текст добавлен в корпус:\n" << for_terminal(to_utf8(entry.title), KeptControls::none) << '\n';
        return true;
    } catch (const std::exception& e) {
        errors << "tarvelin-check: не удалось сохранить текст в корпус: " << e.what() << '\n';
        return false;
    }
}

WordSet read_ignored_words(const std::optional<std::filesystem::path>& file, std::ostream& errors) {
    try {
        // --dictionary replaces the data folder's dictionary rather than adding to it.
        const std::filesystem::path path = file ? *file : data_paths().user_dictionary;
        UserDictionaryManager::WordListRead read = UserDictionaryManager(path).read_word_list();
        // A damaged or refused file only produces a warning. The words that were read are still
        // returned, and the check goes on.
        if (read.state == StoredFileState::damaged || read.state == StoredFileState::refused)
            errors << "tarvelin-check: словарь " << for_terminal(path.string(), KeptControls::none) << " не прочитан: " << read.problem
                   << "; проверка идёт без его слов\n";
        return std::move(read.words);
    } catch (const std::exception&) {
        // No home directory: there is no personal word list to read.
        return {};
    }
}

}  // namespace tarvelin::cli
