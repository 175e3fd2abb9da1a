#pragma once
// Whether a picture file decodes whole. Decoders in the web view draw what
// they could read of a cut-off or damaged file and call it done (the rest
// left grey or transparent), so a photo with broken data would be exported
// as if it were fine; this decodes the file's data to its end with the
// host's own libraries and says what is wrong. Toolkit-free.
#include <cstdint>
#include <span>
#include <string_view>

#include "result.h"

namespace velmora::fw::image {

/// How every "this file's data is damaged" error text starts (the page tells
/// such a file apart from one that is merely left to the web view).
inline constexpr std::string_view kDamaged = "damaged image: ";

/// Ok for a JPEG, PNG or WebP file whose data decodes to its end without
/// errors or warnings, and for formats not checked here (the web view judges
/// those); an error starting with `kDamaged` and the decoder's reason
/// otherwise (an empty file included).
Status check_image(std::span<const std::uint8_t> file);

}  // namespace velmora::fw::image
