// What a file's first bytes say it is: a name only says what it claims to be.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

namespace velmora::fw::image {

/// Whether `sig` sits at `at`; a file too short for it simply does not match.
inline bool starts_with(std::span<const std::uint8_t> f, std::initializer_list<std::uint8_t> sig, std::size_t at = 0) {
    if (f.size() < at || f.size() - at < sig.size()) return false;
    return std::equal(sig.begin(), sig.end(), f.begin() + static_cast<std::ptrdiff_t>(at));
}

inline bool is_jpeg(std::span<const std::uint8_t> f) { return starts_with(f, {0xFF, 0xD8, 0xFF}); }

inline bool is_webp(std::span<const std::uint8_t> f) {
    return starts_with(f, {'R', 'I', 'F', 'F'}) && starts_with(f, {'W', 'E', 'B', 'P'}, 8);
}

}  // namespace velmora::fw::image
