#pragma once
// Drawing the page's marks onto a decoded photo: the page renders each mark
// (a text, a card, a tile block) into a small RGBA block and the host blends
// the blocks onto the full-size photo, so no full-size canvas exists on the
// page. The blend is the canvas's source-over onto an opaque picture, with
// the canvas's rounding, so the result matches what the page would draw.
// Toolkit-free and pure over buffers: plugins/encoder_plugin.cpp decodes,
// calls in and encodes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "image_adjust.h"
#include "image_decode.h"
#include "json.h"
#include "result.h"

namespace velmora::fw::image {

/// No overlay block is larger than the largest picture decoded here.
inline constexpr std::int64_t kMaxOverlayPixels = 268435456;
/// Placements and steps are whole numbers JSON carries exactly (2^53);
/// everything computed from them stays well inside 64 bits.
inline constexpr std::int64_t kMaxPlacement = 9007199254740992;

/// A block drawn at x + i·step_x, y + j·step_y for every whole i, j whose
/// copy meets the picture.
struct Repeat {
    std::int64_t step_x = 1;
    std::int64_t step_y = 1;
};

struct OverlayPlan {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    /// As a canvas keeps its pixels; false: straight, as getImageData gives them.
    bool premultiplied = false;
    std::optional<Repeat> repeat;
    /// Where its width × height × 4 bytes start in the request's body.
    std::uint64_t offset = 0;
    /// For a premultiplied block: s + ⌊d·(256 − a) / 256⌋, the rounding the
    /// canvas gives solid fills and text, instead of s + d·(255 − a) / 255
    /// rounded, the one it gives shadows and turned pictures.
    bool shift_blend = false;

    std::uint64_t byte_size() const {
        return static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 4;
    }
};

/// Reads the `overlays` argument of `command` against a body of `body_size`
/// bytes: every entry checked, the blocks laid end to end in order, and
/// their total exactly the body's length. Nothing is allocated per pixel.
Result<std::vector<OverlayPlan>> plan_overlays(const json& overlays, std::uint64_t body_size, const char* command);

/// A rectangle inside a picture, in whole pixels.
struct Cut {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
};

/// The part of the block placed at (x, y) that lies inside a W × H picture,
/// in picture coordinates; nullopt when none does.
std::optional<Cut> cut_to_picture(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height,
                                  std::int64_t picture_width, std::int64_t picture_height);

/// The whole i (and j) for which a copy of a block of `size` at
/// `origin + i·step` overlaps [0, extent): first > last when none does.
struct StepRange {
    std::int64_t first = 0;
    std::int64_t last = -1;
};
StepRange steps_meeting(std::int64_t origin, std::int64_t size, std::int64_t step, std::int64_t extent);

/// At most how many pixel blends the overlay costs on a W × H picture
/// (every copy of a repeat counted with the part of it that can fall inside),
/// saturating: the caller refuses a repeat so dense that it would hold a
/// worker for minutes.
std::uint64_t blend_cost(const OverlayPlan& overlay, std::int64_t picture_width, std::int64_t picture_height);

/// An opaque RGBA picture, rows top to bottom, no padding.
struct Picture {
    std::span<std::uint8_t> pixels;
    std::int64_t width = 0;
    std::int64_t height = 0;
};

/// Blends one overlay (its block of width × height × 4 bytes) onto the
/// picture: out = (s·a + d·(255 − a)) / 255 for straight pixels,
/// s + d·(255 − a) / 255 for premultiplied ones, rounded (or s + ⌊d·(256 −
/// a) / 256⌋ when the overlay asks for it); alpha stays 255.
/// Every copy of a repeat is blended in turn, so overlapping copies stack.
void composite_overlay(Picture picture, const OverlayPlan& overlay, std::span<const std::uint8_t> block);

/// Rows a photo's pass holds at once: one row of 4:2:0 MCUs, so a band of a
/// 6000-pixel-wide photo (under 400 KB) stays in a core's own cache between
/// its decode, its blend and its encode.
inline constexpr int kPassBandRows = 16;

/// A JPEG (no colour profile, not CMYK) blended upright with `overlays`
/// (their blocks laid in `body` as plan_overlays checked them) and encoded
/// as JPEG at `quality`, one band of rows at a time: the same bytes as
/// decode_jpeg_rgba, composite_overlay for each overlay in turn and `encode`
/// of the whole picture. A photo stored upright or only mirrored is decoded
/// band by band too, so the whole picture never exists; a flipped or turned
/// one is decoded whole into `stored_storage` (see decode_jpeg_rgba) and
/// turned a band at a time. Decoding is strict, its failures start with
/// `kDamaged`. The file ends up in `storage` (see JpegWriter); returns its
/// size.
Result<std::size_t> composite_jpeg(std::span<const std::uint8_t> file, std::span<const OverlayPlan> overlays,
                                   std::span<const std::uint8_t> body, int quality,
                                   std::unique_ptr<std::uint8_t[]>& storage, std::size_t& capacity,
                                   const StoredStorage& stored_storage = {});

/// The same for a picture already decoded upright (a held decode, the
/// adjustment steps' result): the overlays are blended into `picture`
/// itself, a band at a time, each band encoded while it is still in the
/// cache, into `storage` rather than a new buffer per photo.
Result<std::size_t> composite_picture_jpeg(Picture picture, std::span<const OverlayPlan> overlays,
                                           std::span<const std::uint8_t> body, int quality,
                                           std::unique_ptr<std::uint8_t[]>& storage, std::size_t& capacity);

/// An upright JPEG through the adjustment steps that run row by row
/// (`steps`, planned for its size), blended with `overlays` (placed in the
/// steps' output) and encoded, a band at a time: the same bytes as
/// decode_jpeg_rgba, apply_adjust, composite_overlay and `encode`, without
/// a photo-sized buffer. Every row is decoded, even those a crop leaves
/// out, so damage fails the photo as the whole decode would.
Result<std::size_t> composite_jpeg_steps(std::span<const std::uint8_t> file, const RowSteps& steps,
                                         std::span<const OverlayPlan> overlays, std::span<const std::uint8_t> body,
                                         int quality, std::unique_ptr<std::uint8_t[]>& storage, std::size_t& capacity);

/// The mean of 0.299 R + 0.587 G + 0.114 B over the rectangle cut to the
/// picture (x and y floored, x + w and y + h raised to whole pixels);
/// nullopt when nothing is left of it.
std::optional<double> region_mean(std::span<const std::uint8_t> pixels, std::int64_t width, std::int64_t height,
                                  double x, double y, double w, double h);

}  // namespace velmora::fw::image
