// FNV-1a, 32 bits: the hash of the stress lexicon's index (built by the
// lexicon's loader and probed by its look-ups, so both must agree bit for bit)
// and of the words' own tables.
#pragma once

#include <cstdint>

namespace tarvelin {

struct Fnv1a {
    std::uint32_t value = 2166136261u;

    // One unit of the key: a code, a byte or a character.
    constexpr void add(std::uint32_t unit) { value = (value ^ unit) * 16777619u; }
};

}  // namespace tarvelin
