// The host's readers of photo files, as an imported folder from anywhere
// feeds them: the EXIF orientation, the ICC check, the whole-file damage
// check, thumbnails at several
// edges, the batch's decode size and decode into a buffer sized as the
// encoder plug-in sizes it, and the batch's pass in bands against it. Allocations are bounded by the run's
// -malloc_limit_mb (tests/fuzz/run.sh) besides the decoders' own bounds.
#include <turbojpeg.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>

#include "framework/image_check.h"
#include "framework/image_composite.h"
#include "framework/image_decode.h"
#include "framework/image_encode.h"
#include "framework/image_thumbnail.h"

namespace {

using namespace velmora::fw;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fuzz_image: %s\n", what);
    std::abort();
}

// The thumbnail's own pixel size, read from its header.
bool thumb_size(const Bytes& b, const char* type, int* w, int* h) {
    const auto s = b.span();
    if (std::string_view(type) == "image/png") {
        if (s.size() < 24) return false;
        *w = static_cast<int>((s[16] << 24) | (s[17] << 16) | (s[18] << 8) | s[19]);
        *h = static_cast<int>((s[20] << 24) | (s[21] << 16) | (s[22] << 8) | s[23]);
        return true;
    }
    tjhandle tj = tjInitDecompress();
    int sub = 0, cs = 0;
    const bool ok = tjDecompressHeader3(tj, s.data(), static_cast<unsigned long>(s.size()), w, h, &sub, &cs) == 0;
    tjDestroy(tj);
    return ok;
}

/// Pixels the batch decode is run on here: the plug-in goes up to the web
/// view's canvas bound, which only makes a fuzzing run slower.
constexpr std::int64_t kFuzzDecodePixels = 4 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    // The first byte picks the thumbnail edge; the rest is the file.
    static constexpr int kEdges[] = {1, 7, 64, 160, 320, 4096};
    const int edge = kEdges[data[0] % std::size(kEdges)];
    const std::span<const std::uint8_t> file(data + 1, size - 1);

    const int orientation = image::jpeg_orientation(file);
    if (orientation < 1 || orientation > 8) fail("orientation outside 1 to 8");
    (void)image::jpeg_has_icc_profile(file);
    // Decodes only of pictures small enough to keep the run fast: a header
    // declaring the largest size costs a decode of millions of stand-in
    // pixels for every mutation of it (the unit tests hold the bounds of
    // those); headers of any size still reach every reader above.
    const auto declared = image::declared_pixels(file);
    if (declared && *declared > kFuzzDecodePixels) {
        (void)image::jpeg_decode_size(file);
        return 0;
    }
    (void)image::check_image(file);

    auto size_of = image::jpeg_decode_size(file);
    auto thumb = image::make_thumbnail(file, edge);
    if (thumb) {
        if (thumb->width <= 0 || thumb->height <= 0) fail("thumbnail of a picture of no size");
        if (thumb->width * thumb->height > image::kMaxDecodePixels) fail("thumbnail past the pixel bound");
        if (size_of && (thumb->width != size_of->width || thumb->height != size_of->height))
            fail("thumbnail and decode disagree on the upright size");
        int tw = 0, th = 0;
        if (!thumb_size(thumb->encoded, thumb->type, &tw, &th)) fail("thumbnail not readable");
        // Shorter side `edge` (never enlarged), within a pixel of rounding.
        const auto shorter = std::min(thumb->width, thumb->height);
        const auto want = std::min<std::int64_t>(edge, shorter);
        if (static_cast<std::int64_t>(tw) * th > image::kMaxThumbnailPixels + 2 * (tw + th))
            fail("thumbnail past its pixel bound");
        const bool capped = static_cast<double>(want) * want * thumb->width * thumb->height / (shorter * shorter) >
                            static_cast<double>(image::kMaxThumbnailPixels);
        if (!capped && std::abs(std::min(tw, th) - want) > 1) fail("thumbnail's shorter side is not the edge");
        const bool portrait = thumb->height > thumb->width, small_portrait = th > tw;
        if (thumb->width != thumb->height && tw != th && portrait != small_portrait)
            fail("thumbnail turned the other way");
    }
    if (size_of) {
        const auto pixels = static_cast<std::int64_t>(size_of->width) * size_of->height;
        if (pixels <= 0 || pixels > image::kMaxDecodePixels) fail("decode size outside the bounds");
        if (pixels <= kFuzzDecodePixels) {
            const auto bytes = static_cast<std::size_t>(pixels) * 4;
            std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[bytes]);
            const auto decoded = image::decode_jpeg_rgba(file, {out.get(), bytes});
            // The batch's pass in bands takes what the whole decode takes
            // (within JPEG's sides), turned or not, and writes the same file.
            std::unique_ptr<std::uint8_t[]> stored;
            std::size_t capacity = 0;
            auto banded = image::composite_jpeg(file, {}, {}, 90, stored, capacity);
            const bool fits = size_of->width <= image::kMaxLossySide && size_of->height <= image::kMaxLossySide;
            if (banded.ok() != (fits && decoded.ok())) fail("the band pass and the whole decode disagree");
            if (banded) {
                auto whole =
                    image::encode({{out.get(), bytes}, size_of->width, size_of->height, true}, image::Format::Jpeg, 90);
                if (!whole || whole->size() != *banded || std::memcmp(whole->data(), stored.get(), *banded) != 0)
                    fail("the band pass wrote other bytes than the whole road");
            }
        }
    }
    return 0;
}
