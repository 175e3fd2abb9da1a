#include "image_decode.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "image_check.h"
#include "image_jpeg.h"
#include "image_sniff.h"
#include "image_thumbnail.h"

namespace velmora::fw::image {

namespace {

using TjHandle = std::unique_ptr<void, int (*)(tjhandle)>;

struct Header {
    int width = 0;
    int height = 0;
    int orientation = 1;
};

Result<Header> read_header(tjhandle tj, std::span<const std::uint8_t> f) {
    if (!is_jpeg(f)) return error("not a JPEG file");
    int w = 0, h = 0, subsamp = 0, colorspace = 0;
    if (tjDecompressHeader3(tj, f.data(), static_cast<unsigned long>(f.size()), &w, &h, &subsamp, &colorspace) != 0)
        return error(std::string(kDamaged) + "not a readable JPEG: " + tjGetErrorStr2(tj));
    // The web view inverts Adobe CMYK itself; no RGBA output of libjpeg-turbo matches it.
    if (colorspace == TJCS_CMYK || colorspace == TJCS_YCCK) return error("CMYK JPEG");
    // The web view converts a photo with a profile to its own colour space.
    if (jpeg_has_icc_profile(f)) return error("JPEG with an ICC profile");
    if (w <= 0 || h <= 0) return error("JPEG of no size");
    return Header{w, h, jpeg_orientation(f)};
}

// Destination pixel (dx, dy) of the upright picture comes from source pixel
// (sx, sy) of the stored one (W × H), written as a start and two steps so
// the copy needs no switch per pixel.
struct Walk {
    std::ptrdiff_t origin;  // source index of destination (0, 0)
    std::ptrdiff_t step_x;  // source index change per destination column
    std::ptrdiff_t step_y;  // … per destination row
};

Walk walk_of(int orientation, std::ptrdiff_t W, std::ptrdiff_t H) {
    switch (orientation) {
        case 2:
            return {W - 1, -1, W};
        case 3:
            return {(H - 1) * W + W - 1, -1, -W};
        case 4:
            return {(H - 1) * W, 1, -W};
        case 5:
            return {0, W, 1};
        case 6:
            return {(H - 1) * W, -W, 1};
        case 7:
            return {(H - 1) * W + W - 1, -W, -1};
        case 8:
            return {W - 1, W, -1};
        default:
            return {0, 1, W};
    }
}

}  // namespace

void orient_rows_into(const std::uint8_t* src, int sw, int sh, int orientation, std::uint8_t* dst, int dw, int row0,
                      int row1) {
    const Walk walk = walk_of(orientation, sw, sh);
    // Square tiles keep the column-wise reads of a rotation inside the cache.
    constexpr int kTile = 64;
    for (int ty = row0; ty < row1; ty += kTile) {
        const int ey = std::min(row1, ty + kTile);
        for (int tx = 0; tx < dw; tx += kTile) {
            const int ex = std::min(dw, tx + kTile);
            for (int dy = ty; dy < ey; ++dy) {
                std::ptrdiff_t s = walk.origin + walk.step_y * dy + walk.step_x * tx;
                std::uint8_t* d = dst + (static_cast<std::size_t>(dy - row0) * dw + tx) * 4;
                for (int dx = tx; dx < ex; ++dx, s += walk.step_x, d += 4) std::memcpy(d, src + s * 4, 4);
            }
        }
    }
}

void orient_into(const std::uint8_t* src, int sw, int sh, int orientation, std::uint8_t* dst, int dw, int dh) {
    orient_rows_into(src, sw, sh, orientation, dst, dw, 0, dh);
}

bool jpeg_has_icc_profile(std::span<const std::uint8_t> f) {
    if (!is_jpeg(f)) return false;
    std::size_t at = 2;
    while (at + 4 <= f.size() && f[at] == 0xFF) {
        const std::uint8_t marker = f[at + 1];
        if (marker == 0xFF) {  // fill byte before a marker
            ++at;
            continue;
        }
        const std::size_t len = (static_cast<std::size_t>(f[at + 2]) << 8) | f[at + 3];
        if (marker == 0xDA || marker == 0xD9 || len < 2 || len > f.size() - at - 2) break;
        if (marker == 0xE2 && len - 2 >= 12 && std::memcmp(f.data() + at + 4, "ICC_PROFILE\0", 12) == 0) return true;
        at += 2 + len;
    }
    return false;
}

Result<DecodedSize> jpeg_decode_size(std::span<const std::uint8_t> file) {
    TjHandle tj(tjInitDecompress(), &tjDestroy);
    if (!tj) return error("JPEG decoder could not start");
    auto h = read_header(tj.get(), file);
    if (!h) return error(h.error_text());
    const bool swap = h->orientation >= 5;
    return DecodedSize{swap ? h->height : h->width, swap ? h->width : h->height, h->orientation};
}

Status decode_jpeg_rgba(std::span<const std::uint8_t> file, std::span<std::uint8_t> out,
                        const StoredStorage& stored_storage) {
    TjHandle tj(tjInitDecompress(), &tjDestroy);
    if (!tj) return error("JPEG decoder could not start");
    auto h = read_header(tj.get(), file);
    if (!h) return error(h.error_text());
    const std::size_t bytes = static_cast<std::size_t>(h->width) * static_cast<std::size_t>(h->height) * 4;
    if (out.size() != bytes)
        return error("decode buffer holds " + std::to_string(out.size()) + " bytes, needs " + std::to_string(bytes));
    // The stored picture of a turned photo: written whole by the decoder, so
    // not zero-filled first.
    std::unique_ptr<std::uint8_t[]> stored;
    std::uint8_t* target = out.data();
    if (h->orientation != 1) {
        target = stored_storage ? stored_storage(bytes) : nullptr;
        if (!target) {
            stored.reset(new std::uint8_t[bytes]);
            target = stored.get();
        }
    }
    // Bounded like every decode here (image_jpeg.h); strict, since the web
    // view may show a damaged file differently.
    const std::size_t stride = static_cast<std::size_t>(h->width) * 4;
    auto decoded = decode_jpeg_into(
        file, true, [&](int w, int hh) { return w == h->width && hh == h->height; },
        [&](int y) { return target + static_cast<std::size_t>(y) * stride; });
    if (!decoded) return error(std::string(kDamaged) + decoded.error_text());
    if (h->orientation != 1) {
        const bool swap = h->orientation >= 5;
        orient_into(target, h->width, h->height, h->orientation, out.data(), swap ? h->height : h->width,
                    swap ? h->width : h->height);
    }
    return ok_status();
}

}  // namespace velmora::fw::image
