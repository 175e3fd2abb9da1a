#pragma once
// Encoding un-premultiplied RGBA pixels as PNG, JPEG or WebP files. The web
// view's canvas encoders are slow (PNG) or wrong (its WebP is a PNG), so every
// export of the interface comes here. Toolkit-free: the plug-in in
// plugins/encoder_plugin.cpp carries requests in and bytes out.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "bytes.h"
#include "result.h"

namespace velmora::fw::image {

enum class Format { Png, Jpeg, Webp };

/// JPEG and WebP store each side in 16 bits (WebP 14); both stop at 16,383.
inline constexpr std::int64_t kMaxLossySide = 16383;
/// The web view leaves a canvas past this many pixels blank, so nothing
/// larger can come from the interface.
inline constexpr std::uint64_t kMaxPngPixels = 268435456;

/// "image/png", "image/jpeg", "image/webp"; nullopt for anything else.
std::optional<Format> format_from_type(std::string_view type);
std::string_view type_name(Format f);

/// Whether `bytes` start with the signature of `f`.
bool has_signature(std::span<const std::uint8_t> bytes, Format f);

/// Whether every alpha byte is 255.
bool is_opaque(std::span<const std::uint8_t> rgba);

struct RgbaImage {
    /// Exactly width × height × 4 bytes, rows top to bottom, no padding.
    std::span<const std::uint8_t> pixels;
    std::int64_t width = 0;
    std::int64_t height = 0;
    /// The caller vouches that every alpha byte is 255, so the encoders skip
    /// scanning for it. Nothing checks the claim: a wrong one writes PNG as
    /// RGB and JPEG without darkening translucent pixels.
    bool known_opaque = false;
};

/// Checks sizes, buffer length and format limits; the error text says which
/// one failed. Quality is checked apart (PNG has none).
Status check_image(const RgbaImage& img, Format f);
/// The size limits alone, with the same texts, for a picture not yet in memory.
Status check_size(std::int64_t width, std::int64_t height, Format f);
/// Quality 1 to 100 for JPEG and WebP.
Status check_quality(std::int64_t quality);

/// Encodes a checked image. JPEG drops alpha the way the web view's canvas
/// does (colour times alpha: transparent areas become black); PNG is RGB
/// when every pixel is opaque and RGBA otherwise; WebP keeps alpha.
/// The result's signature has been checked.
Result<Bytes> encode(const RgbaImage& img, Format f, int quality);

/// zlib level and libpng filter mask (PNG_FILTER_*) of a PNG encode.
struct PngSettings {
    int zlib_level;
    int filters;
};
/// What `encode` uses for PNG (chosen by bench/image_encode.cpp).
PngSettings default_png_settings();
/// PNG with other settings, for measuring them against the default.
Result<Bytes> encode_png(const RgbaImage& img, PngSettings settings);

}  // namespace velmora::fw::image
