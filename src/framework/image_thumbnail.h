#pragma once
// Small pictures of photos for the library strip, made from the file's
// bytes without a full-size decode where the format allows it: JPEG decodes
// straight at 1/2 … 1/8 of its size in the DCT domain, WebP scales while it
// decodes. A 24 MP photo then costs what `djpeg -scale 1/8` costs instead of
// a 96 MB decode on the page's thread. Toolkit-free.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "bytes.h"
#include "result.h"

namespace velmora::fw::image {

struct Thumbnail {
    /// Size of the whole picture as the web view shows it (EXIF orientation
    /// applied, so a portrait photo stored sideways reports its upright size).
    std::int64_t width = 0;
    std::int64_t height = 0;
    /// Shorter side `edge` pixels (the picture's own when smaller), upright:
    /// a JPEG for JPEG photos, a PNG (transparency kept) for the others.
    Bytes encoded;
    const char* type = "image/jpeg";
};

/// No thumbnail has more pixels than this (4096 × 4096): past it the shorter
/// side is made smaller than asked.
inline constexpr std::int64_t kMaxThumbnailPixels = 4096ll * 4096;

/// The formats made here; anything else (GIF, BMP) is left to the caller.
bool thumbnail_supported(std::span<const std::uint8_t> file);

/// Fails with a reason for files it cannot decode.
Result<Thumbnail> make_thumbnail(std::span<const std::uint8_t> file, int edge);

/// The pixels a JPEG, PNG or WebP file's header declares (width × height),
/// read without decoding; nullopt for other formats or an unreadable header.
std::optional<std::int64_t> declared_pixels(std::span<const std::uint8_t> file);

/// Upright RGBA pixels (alpha 255), `w` × `h`.
struct ReducedPicture {
    std::vector<std::uint8_t> px;
    int w = 0;
    int h = 0;
};

/// A JPEG photo decoded straight at the size it will be drawn: shorter side
/// `edge` (the photo's own when smaller; no cap on pixels beyond the
/// decoder's), decoded at the smallest DCT scale that covers it and shrunk
/// as the rows come, EXIF orientation applied. Refuses what the full decode
/// refuses (`jpeg_decode_size`: another format, CMYK, an embedded profile);
/// data libjpeg only warns about fails with `kDamaged` (image_check.h),
/// since every scan is still read to its end at any scale.
Result<ReducedPicture> decode_jpeg_reduced(std::span<const std::uint8_t> file, int edge);

/// The EXIF orientation (1 to 8) of a JPEG file; 1 when absent or unreadable.
int jpeg_orientation(std::span<const std::uint8_t> file);

}  // namespace velmora::fw::image
