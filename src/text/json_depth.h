// The one nesting rule for every JSON document the program reads (stored
// files and LanguageTool's replies): the JSON library parses deep nesting
// safely but crashes writing or copying it, so a document is refused while
// it is being parsed, as soon as it nests too deep.
#pragma once

#include <nlohmann/json.hpp>

namespace tarvelin {

// Levels a container may open below the top-level value: with the top-level
// container itself, 65 containers nested in each other at most.
inline constexpr int MAX_JSON_DEPTH = 64;

// For a parser callback: whether this event opens a container deeper than
// MAX_JSON_DEPTH. depth counts the containers around the event.
[[nodiscard]] inline bool opens_too_deep(int depth, nlohmann::json::parse_event_t event) {
    return depth > MAX_JSON_DEPTH &&
           (event == nlohmann::json::parse_event_t::object_start || event == nlohmann::json::parse_event_t::array_start);
}

}  // namespace tarvelin
