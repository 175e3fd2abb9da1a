/*
 * Blends blocks of RGBA pixels over a picture and encodes the result as a JPEG, holding only a
 * band of rows at a time where it can. `plan_overlays` turns the request's list into plans whose
 * offsets point into one body of packed pixels, and each JPEG route checks those offsets again
 * before it touches the body. The routes differ in where a band's rows come from (a decoder, a
 * whole decoded picture, a buffer in memory, or a decoder followed by row steps), but all hand
 * them to `blend_and_encode`, which blends through `composite_overlay` and writes. Decoders are
 * driven strictly forwards: open, start, read, finish, and a failure at the finish discards a
 * result already encoded. Two helpers stand apart: one estimates blending work, the other averages
 * the brightness of a region.
 */
#include "image_composite.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "image_check.h"
#include "image_decode.h"
#include "image_encode.h"
#include "image_jpeg.h"

namespace velmora::fw::image {

namespace {

// Keeps all the planning errors in one shape, so they read alike whichever field is at fault.
std::string invalid(const char* command, const std::string& reason) {
    return "invalid args `overlays` for command `" + std::string(command) + "`: " + reason;
}

/// A whole number from `lo` to `hi` under `key` of `obj`; `what` names the
/// entry in the error.
Result<std::int64_t> whole_in(const json& obj, const char* key, std::int64_t lo, std::int64_t hi,
                              const std::string& what, const char* command) {
    const auto it = obj.find(key);
    if (it == obj.end()) return error(invalid(command, what + " has no " + key));
    if (!it->is_number())
        return error(invalid(command, what + ": " + key + " is a " + json_kind(*it) + ", expected a whole number"));
    // The number is judged as a double, so 3.0 passes as 3 while 3.5 is refused.
    const double d = it->get<double>();
    // The range is tested before the cast below, because converting a double that does not fit the
    // integer type is undefined.
    if (!std::isfinite(d) || d != std::floor(d) || d < static_cast<double>(lo) || d > static_cast<double>(hi))
        return error(invalid(command, what + ": " + key + " is " + it->dump() + ", expected a whole number from " +
                                          std::to_string(lo) + " to " + std::to_string(hi)));
    return static_cast<std::int64_t>(d);
}

/// Division rounding down, for a positive divisor.
std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0 && a < 0) ? 1 : 0); }

/// round(v / 255) for v from 0 to 255·255, without a division.
inline std::uint32_t div255(std::uint32_t v) { return (v + 128 + ((v + 128) >> 8)) >> 8; }

// Blends the part `cut` of a block whose top left corner lies at (bx, by) of the picture. `cut` is
// in picture coordinates and has to lie inside both the picture and the block, as `cut_to_picture`
// makes it, since no index is checked here. `shift` takes precedence over `premultiplied`, and
// both expect colours already multiplied by alpha.
void blend_rows(Picture picture, const std::uint8_t* block, std::int64_t block_width, std::int64_t bx, std::int64_t by,
                const Cut& cut, bool premultiplied, bool shift) {
    for (std::int64_t row = 0; row < cut.height; ++row) {
        const std::int64_t py = cut.y + row;
        // Subtracting the block's corner gives the place inside the block: with bx = -20 and a cut
        // starting at column 0, reading starts at the block's column 20.
        const std::uint8_t* s = block + (static_cast<std::size_t>(py - by) * static_cast<std::size_t>(block_width) +
                                         static_cast<std::size_t>(cut.x - bx)) *
                                            4;
        std::uint8_t* d =
            picture.pixels.data() +
            (static_cast<std::size_t>(py) * static_cast<std::size_t>(picture.width) + static_cast<std::size_t>(cut.x)) *
                4;
        for (std::int64_t n = 0; n < cut.width; ++n, s += 4, d += 4) {
            const std::uint32_t a = s[3];
            // Most of a mark's box is transparent: nothing to do there.
            if (a == 0) continue;
            // The share of the picture that stays visible; its own alpha is not read, so the
            // picture counts as opaque.
            const std::uint32_t keep = 255 - a;
            if (shift) {
                // Divides by 256 after adding one to the share, and rounds down, so it can differ
                // by one from the exact division. For s = 0, d = 10 and a = 55 it gives (10 × 201)
                // >> 8 = 7, where the branch below gives 8. At a = 255 the share is 1 and d >> 8
                // is 0, so an opaque mark still covers fully.
                for (int c = 0; c < 3; ++c)
                    d[c] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, s[c] + ((d[c] * (keep + 1)) >> 8)));
            } else if (premultiplied) {
                // The source colour is added as it is. The clamp matters when a colour is larger
                // than its alpha allows, which would otherwise wrap round in the byte.
                for (int c = 0; c < 3; ++c)
                    d[c] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, s[c] + div255(d[c] * keep)));
            } else {
                // Straight colours are weighted here. The two weights add up to 255, so the sum
                // stays within what `div255` accepts and needs no clamp: s = 200, a = 128, d = 100
                // gives 38300 / 255, rounded to 150.
                for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>(div255(s[c] * a + d[c] * keep));
            }
            d[3] = 255;
        }
    }
}

}  // namespace

// Checks the list entry by entry and stops at the first fault, so no partial plan is ever
// returned. The blocks lie in the body in list order without gaps, which is why the entries carry
// no offset: each one starts where the one before it ends. An empty list is valid only with an
// empty body.
Result<std::vector<OverlayPlan>> plan_overlays(const json& overlays, std::uint64_t body_size, const char* command) {
    if (!overlays.is_array())
        return error(invalid(command, "invalid type: " + json_kind(overlays) + ", expected a list"));
    std::vector<OverlayPlan> plans;
    std::uint64_t end = 0;
    for (std::size_t i = 0; i < overlays.size(); ++i) {
        const json& o = overlays[i];
        const std::string what = "overlay " + std::to_string(i);
        if (!o.is_object()) return error(invalid(command, what + " is a " + json_kind(o) + ", expected an object"));
        OverlayPlan p;
        // Positions may be negative, as a block can start left of or above the picture; the
        // clipping happens when it is drawn.
        auto x = whole_in(o, "x", -kMaxPlacement, kMaxPlacement, what, command);
        if (!x) return error(x.error_text());
        auto y = whole_in(o, "y", -kMaxPlacement, kMaxPlacement, what, command);
        if (!y) return error(y.error_text());
        auto w = whole_in(o, "width", 1, kMaxOverlayPixels, what, command);
        if (!w) return error(w.error_text());
        auto h = whole_in(o, "height", 1, kMaxOverlayPixels, what, command);
        if (!h) return error(h.error_text());
        // Both at most 2^28: the product cannot overflow.
        if (*w * *h > kMaxOverlayPixels)
            return error(invalid(command, what + " is too large: " + std::to_string(*w) + "×" + std::to_string(*h) +
                                              " (at most " + std::to_string(kMaxOverlayPixels) + " pixels)"));
        p.x = *x;
        p.y = *y;
        p.width = *w;
        p.height = *h;
        // Here and for the two optional fields below, an explicit null counts as absent and leaves
        // the plan's default.
        if (const auto pm = o.find("premultiplied"); pm != o.end() && !pm->is_null()) {
            if (!pm->is_boolean())
                return error(
                    invalid(command, what + ": premultiplied is a " + json_kind(*pm) + ", expected a boolean"));
            p.premultiplied = pm->get<bool>();
        }
        if (const auto bl = o.find("blend"); bl != o.end() && !bl->is_null()) {
            if (!bl->is_string() || (*bl != "divide" && *bl != "shift"))
                return error(
                    invalid(command, what + ": blend is " + bl->dump() + ", expected \"divide\" or \"shift\""));
            // Recorded whatever `premultiplied` says, but it takes effect only together with it,
            // when `composite_overlay` picks the arithmetic.
            p.shift_blend = *bl == "shift";
        }
        if (const auto rep = o.find("repeat"); rep != o.end() && !rep->is_null()) {
            if (!rep->is_object())
                return error(invalid(command, what + ": repeat is a " + json_kind(*rep) + ", expected an object"));
            // A step of at least 1 keeps the divisions in `steps_meeting` valid and the number of
            // copies finite.
            auto sx = whole_in(*rep, "stepX", 1, kMaxPlacement, what + "'s repeat", command);
            if (!sx) return error(sx.error_text());
            auto sy = whole_in(*rep, "stepY", 1, kMaxPlacement, what + "'s repeat", command);
            if (!sy) return error(sy.error_text());
            p.repeat = Repeat{*sx, *sy};
        }
        p.offset = end;
        // Each block is at most 2^30 bytes and `end` never passes the body's
        // length before this: no overflow.
        end += p.byte_size();
        if (end > body_size)
            return error(invalid(command, "the body holds " + std::to_string(body_size) +
                                              " bytes, fewer than the overlays' pixels need (" + what + " ends at " +
                                              std::to_string(end) + ")"));
        plans.push_back(p);
    }
    // Leftover bytes are refused too: they would mean that the sizes in the list do not describe
    // this body, and later blocks could be read from the wrong place.
    if (end != body_size)
        return error(invalid(command, "the body holds " + std::to_string(body_size) + " bytes, the overlays' pixels " +
                                          std::to_string(end)));
    return plans;
}

// Intersects the block's rectangle with the picture, both with exclusive right and lower ends. A
// block at x = -20 and 50 wide on a picture 100 wide gives columns 0 to 30, a cut 30 wide.
// Touching only at an edge counts as no overlap and gives nullopt, so a returned cut has at least
// one pixel.
std::optional<Cut> cut_to_picture(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height,
                                  std::int64_t picture_width, std::int64_t picture_height) {
    const std::int64_t x0 = std::max<std::int64_t>(0, x);
    const std::int64_t y0 = std::max<std::int64_t>(0, y);
    const std::int64_t x1 = std::min(picture_width, x + width);
    const std::int64_t y1 = std::min(picture_height, y + height);
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    return Cut{x0, y0, x1 - x0, y1 - y0};
}

// Finds the indices i, negative ones included, for which a copy at origin + i × step touches the
// range from 0 to `extent`. With origin 10, size 30, step 50 and extent 200 the result is 0 to 3:
// copies start at 10, 60, 110 and 160, while copy -1 ends at -10 and copy 4 starts at 210. Both
// ends are inclusive, and `last` below `first` means that no copy meets the range.
StepRange steps_meeting(std::int64_t origin, std::int64_t size, std::int64_t step, std::int64_t extent) {
    if (step < 1 || size < 1 || extent < 1) return {};
    // origin + i·step + size > 0 and origin + i·step < extent.
    const std::int64_t first = floor_div(-size - origin, step) + 1;
    // Negating around the downward division rounds up instead, so a copy starting exactly at
    // `extent` is left out: origin 0, step 50 and extent 200 give 4 - 1 = 3.
    const std::int64_t last = -floor_div(origin - extent, step) - 1;
    return {first, last};
}

// Gives an upper estimate of the pixels to be blended, for weighing the work beforehand. Each copy
// counts at the block's size capped to the picture's, even when only a corner of it shows, and a
// single block counts in full even when it lies outside the picture.
std::uint64_t blend_cost(const OverlayPlan& o, std::int64_t picture_width, std::int64_t picture_height) {
    const auto w = static_cast<std::uint64_t>(std::min(o.width, picture_width));
    const auto h = static_cast<std::uint64_t>(std::min(o.height, picture_height));
    if (!o.repeat) return w * h;
    const auto cols = steps_meeting(o.x, o.width, o.repeat->step_x, picture_width);
    const auto rows = steps_meeting(o.y, o.height, o.repeat->step_y, picture_height);
    if (cols.last < cols.first || rows.last < rows.first) return 0;
    // Each factor is below 2^58 (fewer than 2^30 copies of at most 2^28 pixels).
    const auto across = static_cast<std::uint64_t>(cols.last - cols.first + 1) * w;
    const auto down = static_cast<std::uint64_t>(rows.last - rows.first + 1) * h;
    // Tested by division before multiplying, so a huge repeat yields the largest value instead of
    // wrapping round to a small, cheap looking one.
    if (across != 0 && down > UINT64_MAX / across) return UINT64_MAX;
    return across * down;
}

// Draws one overlay, with all its copies, into `picture`, which may be a whole picture or a band
// of one. The pixels are changed in place through the view. When a buffer's size does not match
// its stated dimensions nothing is drawn and nothing is reported, so callers that need an error
// have to check first.
void composite_overlay(Picture picture, const OverlayPlan& o, std::span<const std::uint8_t> block) {
    if (block.size() != o.byte_size() ||
        picture.pixels.size() != static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4)
        return;
    const auto draw = [&](std::int64_t bx, std::int64_t by) {
        if (auto cut = cut_to_picture(bx, by, o.width, o.height, picture.width, picture.height))
            blend_rows(picture, block.data(), o.width, bx, by, *cut, o.premultiplied, o.premultiplied && o.shift_blend);
    };
    // A single block goes through the same clipping as the copies, so one that lies outside is
    // simply not drawn.
    if (!o.repeat) return draw(o.x, o.y);
    // Only copies that meet the picture are visited. For a band this also means that the rows of
    // copies above and below it cost nothing.
    const auto cols = steps_meeting(o.x, o.width, o.repeat->step_x, picture.width);
    const auto rows = steps_meeting(o.y, o.height, o.repeat->step_y, picture.height);
    // In the order a page drawing them row by row would: later copies over earlier ones.
    for (std::int64_t j = rows.first; j <= rows.last; ++j)
        for (std::int64_t i = cols.first; i <= cols.last; ++i)
            draw(o.x + i * o.repeat->step_x, o.y + j * o.repeat->step_y);
}

namespace {

/// Puts upright rows [top, top + count) of the picture, each width × 4
/// bytes and one after the other, at `rows` (or points `rows` at them).
using BandSource = std::function<Status(int top, int count, std::uint8_t*& rows)>;

/// The picture's rows, band by band from `next`, blended with the overlays
/// and encoded as they come: one band is all the pass holds of its own.
Result<std::size_t> blend_and_encode(int width, int height, std::span<const OverlayPlan> overlays,
                                     std::span<const std::uint8_t> body, int quality,
                                     std::unique_ptr<std::uint8_t[]>& storage, std::size_t& capacity,
                                     std::uint8_t* band, const BandSource& next) {
    // The encoded bytes go to `storage`, with `capacity` as its size, both kept by the caller;
    // what is returned is the length of the JPEG.
    JpegWriter writer;
    if (auto st = writer.open(width, height, quality, storage, capacity); !st) return error(st.error_text());
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    std::array<std::uint8_t*, kPassBandRows> rows{};
    // Bands have to go from top to bottom without gaps, since both the sources that decode and the
    // writer take rows in order. The last band may be shorter.
    for (int top = 0; top < height; top += kPassBandRows) {
        const int count = std::min(kPassBandRows, height - top);
        // Starts at the shared band buffer, but the source may point it elsewhere. `band` may
        // therefore be null only when the source always sets it.
        std::uint8_t* first = band;
        if (auto st = next(top, count, first); !st) return error(st.error_text());
        // Each pixel meets the overlays, and a repeat's copies, in the order
        // the whole picture would: the result is the same, band by band.
        const Picture part{{first, stride * static_cast<std::size_t>(count)}, width, count};
        for (const auto& o : overlays) {
            // The plan is copied so that moving it into the band's coordinates leaves the original
            // for the next band. An overlay at y = 100 becomes y = 36 in a band that starts at row
            // 64 and y = -28 in one that starts at row 128. A repeat keeps its spacing, since
            // shifting the origin shifts all its copies alike.
            OverlayPlan at = o;
            at.y -= top;
            composite_overlay(part, at, body.subspan(o.offset, o.byte_size()));
        }
        for (int r = 0; r < count; ++r)
            rows[static_cast<std::size_t>(r)] = first + stride * static_cast<std::size_t>(r);
        if (auto st = writer.write(rows.data(), count); !st) return error(st.error_text());
    }
    if (auto st = writer.finish(); !st) return error(st.error_text());
    return writer.size();
}

// Has to pass before `blend_and_encode` runs, because `subspan` there does not check its bounds.
// The comparison subtracts from the body's size instead of adding to the offset, so a large offset
// cannot overflow past it.
Status overlays_in_body(std::span<const OverlayPlan> overlays, std::span<const std::uint8_t> body) {
    for (const auto& o : overlays)
        if (o.offset > body.size() || o.byte_size() > body.size() - o.offset)
            return error("an overlay's pixels lie past the body");
    return ok_status();
}

/// Reverses each of `count` rows of `width` pixels: a mirrored photo's rows
/// come out of the decoder in their upright order, only flipped.
void mirror_rows(std::uint8_t* rows, int width, int count) {
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (int r = 0; r < count; ++r) {
        std::uint8_t* row = rows + stride * static_cast<std::size_t>(r);
        // The two ends move towards each other and stop at the middle: in a row 5 wide, pixels 0
        // and 4 change places, then 1 and 3, and pixel 2 stays.
        for (int a = 0, b = width - 1; a < b; ++a, --b)
            std::swap_ranges(row + static_cast<std::size_t>(a) * 4, row + static_cast<std::size_t>(a) * 4 + 4,
                             row + static_cast<std::size_t>(b) * 4);
    }
}

}  // namespace

// Decodes the photo, turns it upright and blends and encodes it. Orientations 1 and 2 stream band
// by band; the others need the whole stored picture in memory first. Faults in the photo's data
// come back with the `kDamaged` prefix, whereas faults of the plan or the encoder do not.
Result<std::size_t> composite_jpeg(std::span<const std::uint8_t> file, std::span<const OverlayPlan> overlays,
                                   std::span<const std::uint8_t> body, int quality,
                                   std::unique_ptr<std::uint8_t[]>& storage, std::size_t& capacity,
                                   const StoredStorage& stored_storage) {
    if (auto st = overlays_in_body(overlays, body); !st) return error(st.error_text());
    auto size = jpeg_decode_size(file);
    if (!size) return error(size.error_text());
    if (auto st = check_size(size->width, size->height, Format::Jpeg); !st) return error(st.error_text());
    const int width = size->width, height = size->height, orientation = size->orientation;
    const bool swap = orientation >= 5;
    // Orientations from 5 up exchange the sides: a photo stored as 4000×3000 is 3000×4000 upright.
    // The decoder works in stored sizes, the overlays and the encoder in upright ones.
    const int stored_width = swap ? height : width, stored_height = swap ? width : height;
    const auto damaged = [](const Status& st) { return error(std::string(kDamaged) + st.error_text()); };
    JpegReader reader;
    if (auto st = reader.open(file, 8, true); !st) return damaged(st);
    // All strides and buffer sizes below come from the header's figures, so a decoder that would
    // give other dimensions must be stopped before it writes a row.
    if (reader.width() != stored_width || reader.height() != stored_height)
        return error(std::string(kDamaged) + "JPEG output size refused");
    if (auto st = reader.start(); !st) return damaged(st);
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> band(stride * kPassBandRows);
    // Upright or only mirrored: each band is decoded as it is needed.
    if (orientation == 1 || orientation == 2) {
        std::array<std::uint8_t*, kPassBandRows> rows{};
        auto written = blend_and_encode(width, height, overlays, body, quality, storage, capacity, band.data(),
                                        [&](int, int count, std::uint8_t*& first) -> Status {
                                            for (int r = 0; r < count; ++r)
                                                rows[static_cast<std::size_t>(r)] =
                                                    first + stride * static_cast<std::size_t>(r);
                                            // The reader continues where the previous band ended,
                                            // which is right only because `blend_and_encode` asks
                                            // for the bands in order.
                                            if (auto st = reader.read(rows.data(), count); !st) return damaged(st);
                                            // Mirroring comes before the blending, so the overlays
                                            // themselves are not flipped.
                                            if (orientation == 2) mirror_rows(first, width, count);
                                            return ok_status();
                                        });
        if (!written) return error(written.error_text());
        // The picture is already encoded at this point, but a fault reported only at the end of
        // the data still makes the whole call fail.
        if (auto st = reader.finish(); !st) return damaged(st);
        return written;
    }
    // Flipped or turned: the upright picture's first row is among the last
    // the decoder gives, so the stored picture is decoded whole first and
    // the bands are cut from it as the whole road turns it.
    const std::size_t bytes = stride * static_cast<std::size_t>(height);
    // Owns the buffer only when the caller supplies none, either because `stored_storage` is empty
    // or because it returns null. It has to live until the encoding below returns, as the bands
    // are cut from it.
    std::unique_ptr<std::uint8_t[]> own;
    std::uint8_t* stored = stored_storage ? stored_storage(bytes) : nullptr;
    if (!stored) {
        own.reset(new std::uint8_t[bytes]);
        stored = own.get();
    }
    const std::size_t stored_stride = static_cast<std::size_t>(stored_width) * 4;
    for (int y = 0; y < stored_height; ++y) {
        // Rows are stored by the stored width, not the upright one; the total is the same either
        // way, so `bytes` fits both.
        std::uint8_t* row = stored + stored_stride * static_cast<std::size_t>(y);
        if (auto st = reader.read(&row, 1); !st) return damaged(st);
    }
    // Here the decoder is finished before encoding starts, so damaged data costs no encoding.
    if (auto st = reader.finish(); !st) return damaged(st);
    return blend_and_encode(width, height, overlays, body, quality, storage, capacity, band.data(),
                            [&](int top, int count, std::uint8_t*& first) -> Status {
                                // Each band is produced afresh in the band buffer, so blending
                                // never alters the stored picture, from which later bands still
                                // have to be cut.
                                orient_rows_into(stored, stored_width, stored_height, orientation, first, width, top,
                                                 top + count);
                                return ok_status();
                            });
}

// Takes a picture already upright in memory and blends into it, so its pixels hold the overlays
// afterwards, at least in the upper bands if the call fails partway.
Result<std::size_t> composite_picture_jpeg(Picture picture, std::span<const OverlayPlan> overlays,
                                           std::span<const std::uint8_t> body, int quality,
                                           std::unique_ptr<std::uint8_t[]>& storage, std::size_t& capacity) {
    if (auto st = overlays_in_body(overlays, body); !st) return error(st.error_text());
    // `composite_overlay` would skip a mismatched buffer silently and the writer would read past
    // it, hence an error here.
    if (picture.width < 1 || picture.height < 1 ||
        picture.pixels.size() != static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4)
        return error("the picture's buffer does not hold its width × height pixels");
    if (auto st = check_size(picture.width, picture.height, Format::Jpeg); !st) return error(st.error_text());
    const std::size_t stride = static_cast<std::size_t>(picture.width) * 4;
    // Each band is blended where it lies and encoded while it is still in the cache.
    return blend_and_encode(static_cast<int>(picture.width), static_cast<int>(picture.height), overlays, body, quality,
                            storage, capacity, nullptr, [&](int top, int, std::uint8_t*& first) -> Status {
                                // Points the band into the picture itself, which is why no band
                                // buffer is passed and no row is copied.
                                first = picture.pixels.data() + stride * static_cast<std::size_t>(top);
                                return ok_status();
                            });
}

// Streams the photo through the row steps, so neither the source nor the output is ever held
// whole. `steps` has to be planned for this photo's size, as it is given rows of the photo's
// width, and the configuration it holds on to must still exist.
Result<std::size_t> composite_jpeg_steps(std::span<const std::uint8_t> file, const RowSteps& steps,
                                         std::span<const OverlayPlan> overlays, std::span<const std::uint8_t> body,
                                         int quality, std::unique_ptr<std::uint8_t[]>& storage, std::size_t& capacity) {
    if (auto st = overlays_in_body(overlays, body); !st) return error(st.error_text());
    auto size = jpeg_decode_size(file);
    if (!size) return error(size.error_text());
    // Row steps count source rows from the top of the upright picture, and those match the
    // decoder's order only when the photo is stored upright.
    if (size->orientation != 1) return error("a turned photo is adjusted whole");
    if (steps.width() > std::numeric_limits<int>::max() || steps.height() > std::numeric_limits<int>::max())
        return error("the picture's size is out of range");
    const int width = static_cast<int>(steps.width()), height = static_cast<int>(steps.height());
    if (auto st = check_size(width, height, Format::Jpeg); !st) return error(st.error_text());
    const auto damaged = [](const Status& st) { return error(std::string(kDamaged) + st.error_text()); };
    JpegReader reader;
    if (auto st = reader.open(file, 8, true); !st) return damaged(st);
    if (reader.width() != size->width || reader.height() != size->height)
        return error(std::string(kDamaged) + "JPEG output size refused");
    if (auto st = reader.start(); !st) return damaged(st);
    const int in_height = size->height;
    const std::size_t in_stride = static_cast<std::size_t>(size->width) * 4;
    // Two buffers are needed because the window may have another width than the photo: `source`
    // holds decoded rows, `band` the output rows made from them.
    std::vector<std::uint8_t> source(in_stride * kPassBandRows);
    std::vector<std::uint8_t> band(static_cast<std::size_t>(width) * 4 * kPassBandRows);
    std::array<std::uint8_t*, kPassBandRows> rows{};
    int next = 0;  // the next row the decoder gives
    // Decodes rows [next, until) into `source`, a band at a time.
    const auto read_to = [&](int until) -> Status {
        // Does nothing when `until` has been reached already, which is the normal case between
        // bands, as each one starts where the last one ended. Otherwise the rows are decoded and
        // overwritten, because the decoder cannot jump ahead.
        while (next < until) {
            const int count = std::min(kPassBandRows, until - next);
            for (int r = 0; r < count; ++r)
                rows[static_cast<std::size_t>(r)] = source.data() + in_stride * static_cast<std::size_t>(r);
            if (auto st = reader.read(rows.data(), count); !st) return damaged(st);
            next += count;
        }
        return ok_status();
    };
    auto written = blend_and_encode(
        width, height, overlays, body, quality, storage, capacity, band.data(),
        [&](int top, int count, std::uint8_t*& first) -> Status {
            // Output rows take consecutive source rows: skip to the band's
            // first, then decode its rows into `source` from the start.
            const std::int64_t from = steps.source_row(top);
            // The clamps keep the decoding to rows that exist. With a window starting at row -10
            // and 64 rows asked of a photo 1000 high, `start` is 0 and `end` is 54, and the first
            // 10 output rows have no source. For a band wholly below the photo both are 1000 and
            // nothing is read.
            const int start = static_cast<int>(std::clamp<std::int64_t>(from, 0, in_height));
            const int end = static_cast<int>(std::clamp<std::int64_t>(from + count, 0, in_height));
            // The skipping must come before the band's own rows are decoded, since it uses the
            // same `source` buffer as scratch.
            if (auto st = read_to(start); !st) return st;
            if (end > start) {
                for (int r = 0; r < end - start; ++r)
                    rows[static_cast<std::size_t>(r)] = source.data() + in_stride * static_cast<std::size_t>(r);
                if (auto st = reader.read(rows.data(), end - start); !st) return damaged(st);
                // Keeps the count in step with the reader, which was called directly here;
                // otherwise the next `read_to` would decode rows a second time.
                next = end;
            }
            steps.run(
                top, count,
                [&](std::int64_t sy) -> const std::uint8_t* {
                    // Rows outside the photo are answered with null, which `run` takes as a row
                    // without a source. The others are found relative to `start`, the first row
                    // held in `source`.
                    if (sy < start || sy >= end) return nullptr;
                    return source.data() + in_stride * static_cast<std::size_t>(sy - start);
                },
                first);
            return ok_status();
        });
    if (!written) return error(written.error_text());
    // Decodes what lies below the window too, so damage there fails the photo just as it would
    // without a crop. The text already carries the `kDamaged` prefix, so it is passed on and not
    // wrapped again.
    if (auto st = read_to(in_height); !st) return error(st.error_text());
    if (auto st = reader.finish(); !st) return damaged(st);
    return written;
}

// Averages the brightness of the pixels under a rectangle given in fractions of pixels, on a scale
// from 0 to 255; alpha is ignored.
std::optional<double> region_mean(std::span<const std::uint8_t> pixels, std::int64_t width, std::int64_t height,
                                  double x, double y, double w, double h) {
    // The rectangle is widened to whole pixels and then held to the picture: x = 1.2 with w = 2.5
    // covers columns 1 to 3, as the end 3.7 rounds up to an exclusive 4. A pixel touched only in
    // part counts in full.
    const double fx0 = std::max(0.0, std::floor(x));
    const double fy0 = std::max(0.0, std::floor(y));
    const double fx1 = std::min(static_cast<double>(width), std::ceil(x + w));
    const double fy1 = std::min(static_cast<double>(height), std::ceil(y + h));
    // Written so NaN leaves nothing too.
    if (!(fx1 > fx0 && fy1 > fy0)) return std::nullopt;
    const auto x0 = static_cast<std::int64_t>(fx0), x1 = static_cast<std::int64_t>(fx1);
    const auto y0 = static_cast<std::int64_t>(fy0), y1 = static_cast<std::int64_t>(fy1);
    if (pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) return std::nullopt;
    // Summed in the page's order and precision, so both give the same figure.
    double sum = 0;
    for (std::int64_t row = y0; row < y1; ++row) {
        const std::uint8_t* p =
            pixels.data() + (static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + x0) * 4;
        for (std::int64_t col = x0; col < x1; ++col, p += 4) sum += 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
    }
    // The divisor is at least 1, because an empty rectangle has already returned nullopt.
    return sum / static_cast<double>((x1 - x0) * (y1 - y0));
}

}  // namespace velmora::fw::image
