#pragma once
// Full-size decoding of JPEG photos into upright RGBA pixels, so a batch
// export does not decode each 24 MP photo on the web view's slow, barely
// parallel decoder. Only files whose pixels come out exactly as the web
// view's own decoder gives them are decoded here; everything else is
// refused with a reason and the caller keeps the web view's road.
// Toolkit-free: plugins/encoder_plugin.cpp carries requests in and pixels out.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "result.h"

namespace velmora::fw::image {

/// No image file larger than this is read: past every photo a camera or an
/// editor writes (a 150 MP JPEG at top quality is about 100 MB), and small
/// enough that one per core still fits in memory.
inline constexpr std::uint64_t kMaxImageFileBytes = 512ull << 20;

/// The web view leaves a canvas past this many pixels blank: nothing larger
/// is decoded here, not even for a thumbnail.
inline constexpr std::int64_t kMaxDecodePixels = 268435456;

struct DecodedSize {
    /// Upright size (EXIF orientation applied).
    int width = 0;
    int height = 0;
    /// The EXIF orientation (1–8) the upright size was found under.
    int orientation = 1;
};

/// Reads the header: the upright size, or why the file is not decoded here
/// (not a JPEG, CMYK, an embedded colour profile the web view would apply;
/// a header that cannot be read is reported as damage, see `kDamaged`).
Result<DecodedSize> jpeg_decode_size(std::span<const std::uint8_t> file);

/// Decodes into `out`, exactly width × height × 4 bytes of the size
/// `jpeg_decode_size` gave, rows top to bottom, alpha 255. Corrupt data,
/// even what libjpeg only warns about, is an error starting with
/// `kDamaged` (image_check.h): such a photo is failed, never drawn.
/// Where a turned photo's stored picture goes before it is turned into
/// `out`: storage of at least `bytes` the caller reuses (a fresh buffer of
/// a photo's size costs a page fault per 4 KiB), or nullptr for a new one.
using StoredStorage = std::function<std::uint8_t*(std::size_t bytes)>;
Status decode_jpeg_rgba(std::span<const std::uint8_t> file, std::span<std::uint8_t> out,
                        const StoredStorage& stored_storage = {});

/// Copies RGBA pixels stored sw × sh under EXIF `orientation` (1–8, anything
/// else taken as 1) into `dst`, upright: dw × dh, which is sh × sw for 5–8.
void orient_into(const std::uint8_t* src, int sw, int sh, int orientation, std::uint8_t* dst, int dw, int dh);
/// Rows [row0, row1) of the same upright picture, written from `dst` on.
void orient_rows_into(const std::uint8_t* src, int sw, int sh, int orientation, std::uint8_t* dst, int dw, int row0,
                      int row1);

/// Whether a JPEG carries an ICC profile (APP2 "ICC_PROFILE").
bool jpeg_has_icc_profile(std::span<const std::uint8_t> file);

}  // namespace velmora::fw::image
