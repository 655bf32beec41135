// Tests write the places they expect as the keys the JSON output shows.
#pragma once

#include <optional>
#include <string>

#include "text/text_position.h"

namespace tarvelin::testing {

// The key of a place that may be absent.
inline std::optional<std::u32string> key_of(const std::optional<TextPosition>& position) {
    if (!position) return std::nullopt;
    return position->key();
}

}  // namespace tarvelin::testing
