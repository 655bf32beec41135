// The spelling analyzer with its real back-ends: LanguageTool over HTTP on
// this machine, and Hunspell as fallback.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "spelling/hunspell/hunspell_checker.h"
#include "spelling/languagetool/languagetool_http.h"
#include "spelling/languagetool/languagetool_server.h"
#include "analysis/spelling.h"

namespace tarvelin {

// LanguageTool found as `search` says (a running server on loopback, else a
// local installation started as a child process).
[[nodiscard]] LanguageToolFactory make_languagetool_factory(LanguageToolSearch search);
// The same with the usual places; data_dir is the program's data folder,
// searched first for languagetool-server.jar.
[[nodiscard]] LanguageToolFactory make_languagetool_factory(const std::filesystem::path& data_dir);
// LanguageTool at a URL the user gave explicitly (any host).
[[nodiscard]] LanguageToolFactory make_languagetool_url_factory(std::string url, LanguageToolTimeouts timeouts = {});
// Hunspell with the Russian dictionary from the first of `dirs` that has it.
[[nodiscard]] FallbackFactory make_hunspell_factory(std::vector<std::filesystem::path> dirs = default_hunspell_dirs());

// The window's analyzer: both back-ends, started synchronously.
[[nodiscard]] std::unique_ptr<SpellingAnalyzer> make_default_spelling_analyzer(const std::filesystem::path& data_dir);

// Which back-ends a run uses.
enum class SpellingMode { automatic, languagetool, hunspell, off };
// "auto", "languagetool", "hunspell", "off"; nullopt for anything else.
[[nodiscard]] std::optional<SpellingMode> parse_spelling_mode(std::string_view text);
// An analyzer restricted to the back-ends of `mode`. With languagetool_url,
// LanguageTool is that server instead of the search.
[[nodiscard]] std::unique_ptr<SpellingAnalyzer> make_spelling_analyzer(
    SpellingMode mode, const std::filesystem::path& data_dir, const std::optional<std::string>& languagetool_url);

}  // namespace tarvelin
