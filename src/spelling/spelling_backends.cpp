/*
 * Builds the factories a SpellingAnalyzer uses to reach its back-ends and picks them by spelling
 * mode. Each factory is a lambda that owns copies of its settings and searches, connects or loads
 * only when called, so building an analyzer starts nothing. make_spelling_analyzer leaves the
 * factory of each back-end the mode excludes empty.
 */
#include "spelling/spelling_backends.h"

namespace tarvelin {

namespace fs = std::filesystem;

LanguageToolFactory make_languagetool_factory(LanguageToolSearch search) {
    // search is moved into the lambda, so every call repeats the whole search with the same
    // settings.
    return [search = std::move(search)]() -> std::unique_ptr<LanguageToolChecker> {
        return find_languagetool(search);
    };
}

LanguageToolFactory make_languagetool_factory(const fs::path& data_dir) {
    return make_languagetool_factory(default_languagetool_search(data_dir));
}

LanguageToolFactory make_languagetool_url_factory(std::string url, LanguageToolTimeouts timeouts) {
    return [url = std::move(url), timeouts]() -> std::unique_ptr<LanguageToolChecker> {
        return connect_languagetool(url, timeouts);
    };
}

FallbackFactory make_hunspell_factory(std::vector<fs::path> dirs) {
    return [dirs = std::move(dirs)]() -> std::unique_ptr<FallbackChecker> {
        const std::optional<HunspellDictionary> dictionary = find_hunspell_dictionary(HUNSPELL_RUSSIAN_DICTIONARY, dirs);
        // A missing dictionary is a BackendError, the same failure kind the LanguageTool factories
        // throw.
        if (!dictionary) throw BackendError("словарь Hunspell ru_RU не найден");
        return std::make_unique<HunspellChecker>(*dictionary);
    };
}

std::unique_ptr<SpellingAnalyzer> make_default_spelling_analyzer(const fs::path& data_dir) {
    return std::make_unique<SpellingAnalyzer>(make_languagetool_factory(data_dir), make_hunspell_factory());
}

std::optional<SpellingMode> parse_spelling_mode(std::string_view text) {
    if (text == "auto") return SpellingMode::automatic;
    if (text == "languagetool") return SpellingMode::languagetool;
    if (text == "hunspell") return SpellingMode::hunspell;
    if (text == "off") return SpellingMode::off;
    // Only these exact lowercase words match.
    return std::nullopt;
}

std::unique_ptr<SpellingAnalyzer> make_spelling_analyzer(SpellingMode mode, const fs::path& data_dir,
                                                         const std::optional<std::string>& languagetool_url) {
    LanguageToolFactory tool;
    FallbackFactory spell;
    if (mode == SpellingMode::automatic || mode == SpellingMode::languagetool)
        tool = languagetool_url ? make_languagetool_url_factory(*languagetool_url) : make_languagetool_factory(data_dir);
    if (mode == SpellingMode::automatic || mode == SpellingMode::hunspell) spell = make_hunspell_factory();
    // Mode off leaves both factories empty.
    return std::make_unique<SpellingAnalyzer>(std::move(tool), std::move(spell));
}

}  // namespace tarvelin
