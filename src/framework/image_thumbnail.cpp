/*
 * Turns the bytes of a JPEG, PNG or WebP file into a small upright picture, and answers simple
 * questions about such files from their headers alone. make_thumbnail picks a decoder by the
 * file's first bytes; the decoder settles the target size and yields reduced RGBA pixels as
 * stored, which orient turns before they are encoded. JPEG and PNG rows stream through a Shrinker,
 * which must know the decoded size before the first row arrives, while WebP is scaled by its own
 * library. decode_jpeg_reduced follows the same JPEG path but returns raw pixels and fails on
 * damaged data.
 */
#include "image_thumbnail.h"

#include <png.h>
#include <turbojpeg.h>
#include <webp/decode.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "image_check.h"
#include "image_decode.h"
#include "image_encode.h"
#include "image_jpeg.h"
#include "image_sniff.h"

namespace velmora::fw::image {

namespace {

// Pixels are packed without row padding, so pixel (x, y) starts at (y × w + x) × 4.
struct Rgba {
    std::vector<std::uint8_t> px;
    int w = 0;
    int h = 0;
};

bool is_png(std::span<const std::uint8_t> f) { return starts_with(f, {0x89, 'P', 'N', 'G'}); }

// Averages every source pixel into the output pixel it falls in: the
// decode is already within 2× of the target, so a box filter is enough. Rows
// arrive one at a time, so no full-size picture is ever held.
class Shrinker {
public:
    // w and h must lie between 1 and the source's own sides, otherwise some output pixels receive
    // no source pixel. Each output column has five counters in acc_: the sums of R, G, B and A,
    // then the number of pixels added.
    Shrinker(int src_w, int src_h, int w, int h)
        : src_w_(src_w), src_h_(src_h), acc_(static_cast<std::size_t>(w) * 5, 0) {
        out_.w = w;
        out_.h = h;
        out_.px.assign(static_cast<std::size_t>(w) * h * 4, 0);
        column_.resize(static_cast<std::size_t>(src_w));
        // Worked out once, since every row uses the same columns: with 5 source columns and 2
        // output ones, x × 2 / 5 sends columns 0 to 2 to output 0, and 3 and 4 to output 1.
        for (int x = 0; x < src_w; ++x)
            column_[static_cast<std::size_t>(x)] = static_cast<int>(static_cast<std::int64_t>(x) * w / src_w);
    }

    // Rows must come top to bottom. Those falling in the same output row add up in acc_ until a
    // row of the next one arrives, which makes flush() write the finished averages first. Rows
    // beyond src_h_ are ignored, as they would land below the output.
    void add_row(const std::uint8_t* row) {
        if (y_ >= src_h_) return;
        const int ty = static_cast<int>(static_cast<std::int64_t>(y_) * out_.h / src_h_);
        if (ty != oy_) flush();
        oy_ = ty;
        for (int x = 0; x < src_w_; ++x) {
            auto* a = &acc_[static_cast<std::size_t>(column_[static_cast<std::size_t>(x)]) * 5];
            for (int c = 0; c < 4; ++c) a[c] += row[x * 4 + c];
            a[4] += 1;
        }
        ++y_;
    }

    // The last output row has no successor to trigger its flush, so it is written here. The pixels
    // are moved out, so call this once.
    Rgba finish() {
        flush();
        return std::move(out_);
    }

private:
    // Writes row oy_ as rounded averages and clears the counters for the next one: samples 10 and
    // 11 give (21 + 1) / 2 = 11, where plain division would cut to 10.
    void flush() {
        for (int x = 0; x < out_.w; ++x) {
            auto* a = &acc_[static_cast<std::size_t>(x) * 5];
            auto* o = &out_.px[(static_cast<std::size_t>(oy_) * out_.w + x) * 4];
            for (int c = 0; c < 4; ++c) o[c] = static_cast<std::uint8_t>(a[4] ? (a[c] + a[4] / 2) / a[4] : 0);
        }
        std::fill(acc_.begin(), acc_.end(), 0);
    }

    int src_w_;
    int src_h_;
    // Index of the next source row to arrive.
    int y_ = 0;
    // Output row now being summed in acc_.
    int oy_ = 0;
    Rgba out_;
    std::vector<std::uint32_t> acc_;
    // Output column for each source column.
    std::vector<int> column_;
};

// Turns the stored picture upright as the web view shows it.
Rgba orient(const Rgba& src, int orientation) {
    // 1 is already upright, and values outside 1 to 8 are treated the same.
    if (orientation <= 1 || orientation > 8) return src;
    // Orientations 5 to 8 include a quarter turn, so width and height trade places; the number of
    // bytes stays the same.
    const bool swap = orientation >= 5;
    Rgba out;
    out.w = swap ? src.h : src.w;
    out.h = swap ? src.w : src.h;
    out.px.resize(src.px.size());
    orient_into(src.px.data(), src.w, src.h, orientation, out.px.data(), out.w, out.h);
    return out;
}

// Shorter side `edge`, never enlarged, and never more pixels than a square
// of the largest edge: a panorama asked for at a large edge would otherwise
// make a thumbnail nearly as large as the picture.
void target_size(int w, int h, int edge, int* tw, int* th) {
    // For 6000 × 4000 and edge 256 the scale is 0.064, giving 384 × 256. Both sides are rounded
    // and kept at 1 or more, so even a very thin strip gets a picture.
    double scale = std::min(1.0, static_cast<double>(edge) / std::min(w, h));
    // The pixel count goes with the square of the scale, so the correction is a square root.
    const double pixels = static_cast<double>(w) * h * scale * scale;
    if (pixels > static_cast<double>(kMaxThumbnailPixels))
        scale *= std::sqrt(static_cast<double>(kMaxThumbnailPixels) / pixels);
    *tw = std::max(1, static_cast<int>(w * scale + 0.5));
    *th = std::max(1, static_cast<int>(h * scale + 0.5));
}

Error too_large(std::int64_t w, std::int64_t h) {
    return error("image too large: " + std::to_string(w) + "×" + std::to_string(h));
}

// Decodes at the smallest DCT scale whose shorter side still covers the
// thumbnail, and shrinks the rows as they come.
Result<Rgba> decode_jpeg(std::span<const std::uint8_t> f, int edge, int* full_w, int* full_h) {
    tjhandle tj = tjInitDecompress();
    if (!tj) return error("JPEG decoder could not start");
    // This handle serves for the header only; decode_jpeg_rows below reads the file anew.
    std::unique_ptr<void, int (*)(tjhandle)> guard(tj, &tjDestroy);
    int w = 0, h = 0, subsamp = 0, colorspace = 0;
    if (tjDecompressHeader3(tj, f.data(), static_cast<unsigned long>(f.size()), &w, &h, &subsamp, &colorspace) != 0)
        return error(std::string("not a readable JPEG: ") + tjGetErrorStr2(tj));
    if (w <= 0 || h <= 0) return error("JPEG of no size");
    // Refused before a byte is decoded: a few hundred bytes can declare it.
    if (static_cast<std::int64_t>(w) * h > kMaxDecodePixels) return too_large(w, h);
    *full_w = w;
    *full_h = h;
    // A scaled side is rounded up, hence (w × k + 7) / 8. A 6000 × 4000 photo at edge 256 stops at
    // k = 1 and decodes to 750 × 500. For a photo smaller than edge, its own shorter side is what
    // must be covered, which k = 8 can always meet.
    int eighths = 8;
    for (int k = 1; k <= 8; ++k) {
        const auto cw = (static_cast<std::int64_t>(w) * k + 7) / 8, ch = (static_cast<std::int64_t>(h) * k + 7) / 8;
        if (std::min(cw, ch) >= std::min<std::int64_t>(edge, std::min(w, h))) {
            eighths = k;
            break;
        }
    }
    // Empty until the decoder reports its output size. The first lambda is called before any row
    // reaches the second, so the shrinker exists by then.
    std::optional<Shrinker> shrinker;
    // Corrupt tails still give most of a picture, as the web view shows them.
    auto decoded = decode_jpeg_rows(
        f, eighths, false,
        [&](int ow, int oh) {
            // The target comes from the size actually decoded, so it never exceeds the rows and
            // columns that will arrive.
            int tw = 0, th = 0;
            target_size(ow, oh, edge, &tw, &th);
            shrinker.emplace(ow, oh, tw, th);
            return true;
        },
        [&](int, const std::uint8_t* row) { shrinker->add_row(row); });
    if (!decoded) return error(decoded.error_text());
    return shrinker->finish();
}

/// An interlaced PNG is held whole while its passes arrive: only up to here.
constexpr std::int64_t kMaxInterlacedPngPixels = 64ll << 20;
/// Ancillary chunks (a profile, compressed text) libpng may take into memory.
constexpr png_alloc_size_t kPngMaxChunkBytes = 16u << 20;

// Read position and error text of one decode. libpng holds a pointer to it for both reading and
// errors, so it has to outlive the png struct.
struct PngSource {
    std::span<const std::uint8_t> file;
    std::size_t at = 0;
    std::string error;
};

// src->at never passes the file's size, so the subtraction cannot wrap. png_error does not return,
// so nothing is copied from beyond the end.
void png_from_memory(png_structp png, png_bytep out, png_size_t n) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    if (n > src->file.size() - src->at) png_error(png, "unexpected end of file");
    std::memcpy(out, src->file.data() + src->at, n);
    src->at += n;
}

// libpng requires that an error handler never return. The text is stored first, for decode_png to
// report; the jump then lands in the setjmp of whichever reading function below is running.
[[noreturn]] void png_read_failed(png_structp png, png_const_charp message) {
    static_cast<PngSource*>(png_get_error_ptr(png))->error = message ? message : "unknown error";
    png_longjmp(png, 1);
}

// Drops warnings that libpng's default handler would print to stderr.
void png_read_warning(png_structp, png_const_charp) {}

struct PngFrame {
    png_structp png = nullptr;
    png_infop info = nullptr;
    int w = 0;
    int h = 0;
    bool interlaced = false;
};

// libpng reports errors by longjmp: nothing with a destructor may live in
// these frames, so the caller owns every buffer.
bool png_read_head(PngFrame* fr, PngSource* src) {
    // Reached a second time, with a nonzero value, when libpng fails in a call below. Each reading
    // function sets its own jump point, since jumping into a function that has already returned is
    // undefined.
    if (setjmp(png_jmpbuf(fr->png))) return false;
    png_set_read_fn(fr->png, src, &png_from_memory);
    // The limits are set before png_read_info so that they hold while the header and ancillary
    // chunks are read. They also keep both sides well within int.
    png_set_user_limits(fr->png, 1u << 20, 1u << 20);
    png_set_chunk_malloc_max(fr->png, kPngMaxChunkBytes);
    png_set_chunk_cache_max(fr->png, 128);
    png_read_info(fr->png, fr->info);
    fr->w = static_cast<int>(png_get_image_width(fr->png, fr->info));
    fr->h = static_cast<int>(png_get_image_height(fr->png, fr->info));
    fr->interlaced = png_get_interlace_type(fr->png, fr->info) != PNG_INTERLACE_NONE;
    // Brings the different colour types to 8-bit RGBA: palettes, low-bit greys and transparency
    // chunks are expanded, 16-bit samples cut to 8, grey spread to RGB, and opaque alpha added
    // where there is none. png_read_update_info applies these requests to the info struct, so it
    // has to come after them.
    png_set_expand(fr->png);
    png_set_strip_16(fr->png);
    png_set_gray_to_rgb(fr->png);
    png_set_add_alpha(fr->png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(fr->png);
    png_read_update_info(fr->png, fr->info);
    // decode_png gives each row w × 4 bytes; a row of another length would not match its buffers,
    // so the file is refused.
    return png_get_rowbytes(fr->png, fr->info) == static_cast<png_size_t>(fr->w) * 4;
}

// For pictures that are not interlaced, where a single pass gives each row its final pixels.
bool png_read_rows(PngFrame* fr, std::uint8_t* row, Shrinker* shrinker) {
    if (setjmp(png_jmpbuf(fr->png))) return false;
    for (int y = 0; y < fr->h; ++y) {
        png_read_row(fr->png, row, nullptr);
        shrinker->add_row(row);
    }
    return true;
}

// png_read_image runs through all the passes itself and returns to the same rows each time, so the
// table must cover the whole picture.
bool png_read_whole(PngFrame* fr, png_bytepp rows) {
    if (setjmp(png_jmpbuf(fr->png))) return false;
    png_read_image(fr->png, rows);
    return true;
}

Result<Rgba> decode_png(std::span<const std::uint8_t> f, int edge, int* full_w, int* full_h) {
    PngSource src{f, 0, {}};
    PngFrame fr;
    fr.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &src, &png_read_failed, &png_read_warning);
    if (!fr.png) return error("PNG decoder could not start");
    fr.info = png_create_info_struct(fr.png);
    // Cleans up on every return below. This frame holds no jump point, so a libpng error comes
    // back as a plain false and the destructors here run normally.
    struct Destroy {
        PngFrame* fr;
        ~Destroy() { png_destroy_read_struct(&fr->png, fr->info ? &fr->info : nullptr, nullptr); }
    } destroy{&fr};
    if (!fr.info) return error("PNG decoder could not start");
    if (!png_read_head(&fr, &src)) return error("not a readable PNG: " + src.error);
    if (fr.w <= 0 || fr.h <= 0) return error("PNG of no size");
    const auto pixels = static_cast<std::int64_t>(fr.w) * fr.h;
    if (pixels > kMaxDecodePixels || (fr.interlaced && pixels > kMaxInterlacedPngPixels)) return too_large(fr.w, fr.h);
    *full_w = fr.w;
    *full_h = fr.h;
    int tw = 0, th = 0;
    target_size(fr.w, fr.h, edge, &tw, &th);
    Shrinker shrinker(fr.w, fr.h, tw, th);
    if (!fr.interlaced) {
        std::vector<std::uint8_t> row(static_cast<std::size_t>(fr.w) * 4);
        if (!png_read_rows(&fr, row.data(), &shrinker)) return error("PNG decoding failed: " + src.error);
        return shrinker.finish();
    }
    // At the interlaced limit of 64 Mi pixels this takes 256 MiB.
    std::vector<std::uint8_t> whole(static_cast<std::size_t>(pixels) * 4);
    std::vector<png_bytep> rows(static_cast<std::size_t>(fr.h));
    for (int y = 0; y < fr.h; ++y) rows[static_cast<std::size_t>(y)] = &whole[static_cast<std::size_t>(y) * fr.w * 4];
    if (!png_read_whole(&fr, rows.data())) return error("PNG decoding failed: " + src.error);
    for (int y = 0; y < fr.h; ++y) shrinker.add_row(rows[static_cast<std::size_t>(y)]);
    return shrinker.finish();
}

Result<Rgba> decode_webp(std::span<const std::uint8_t> f, int edge, int* full_w, int* full_h) {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return error("WebP decoder could not start");
    if (WebPGetFeatures(f.data(), f.size(), &config.input) != VP8_STATUS_OK) return error("not a readable WebP");
    if (config.input.width <= 0 || config.input.height <= 0) return error("WebP of no size");
    if (static_cast<std::int64_t>(config.input.width) * config.input.height > kMaxDecodePixels)
        return too_large(config.input.width, config.input.height);
    *full_w = config.input.width;
    *full_h = config.input.height;
    int tw = 0, th = 0;
    target_size(config.input.width, config.input.height, edge, &tw, &th);
    config.options.use_scaling = 1;
    config.options.scaled_width = tw;
    config.options.scaled_height = th;
    config.output.colorspace = MODE_RGBA;
    if (WebPDecode(f.data(), f.size(), &config) != VP8_STATUS_OK) return error("WebP decoding failed");
    Rgba out;
    out.w = config.output.width;
    out.h = config.output.height;
    const auto& rgba = config.output.u.RGBA;
    out.px.resize(static_cast<std::size_t>(out.w) * out.h * 4);
    // Rows in the library's buffer start stride bytes apart, while Rgba is packed, so each row is
    // copied on its own.
    for (int y = 0; y < out.h; ++y)
        std::memcpy(&out.px[static_cast<std::size_t>(y) * out.w * 4],
                    rgba.rgba + static_cast<std::size_t>(y) * rgba.stride, static_cast<std::size_t>(out.w) * 4);
    WebPFreeDecBuffer(&config.output);
    return out;
}

// n is at most 4. Bytes 01 12 read as 0x0112 big-endian and as 0x1201 little-endian.
std::uint32_t read_u(const std::uint8_t* p, int n, bool le) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<std::uint32_t>(p[le ? i : n - 1 - i]) << (8 * i);
    return v;
}

}  // namespace

// Walks the segments after the two-byte start marker to the first Exif block and looks there for
// the orientation tag. Broken structure gives 1, so the picture is shown as stored instead of
// failing.
int jpeg_orientation(std::span<const std::uint8_t> f) {
    if (!is_jpeg(f)) return 1;
    std::size_t at = 2;
    while (at + 4 <= f.size() && f[at] == 0xFF) {
        const std::uint8_t marker = f[at + 1];
        // The length counts its own two bytes but not the two marker bytes: a segment at 2 with
        // length 16 has 14 bytes of content, and the next begins at 2 + 2 + 16 = 20.
        const std::size_t len = (static_cast<std::size_t>(f[at + 2]) << 8) | f[at + 3];
        // 0xDA starts the scan data and 0xD9 ends the image, so the chain of segments stops there.
        // A length under 2 would make n wrap, and one past the file's end would lead reads out of
        // it.
        if (marker == 0xDA || marker == 0xD9 || len < 2 || len > f.size() - at - 2) break;
        const std::uint8_t* seg = f.data() + at + 4;
        const std::size_t n = len - 2;
        // Fourteen bytes are the six of the Exif mark and the eight of the TIFF header, so reading
        // the byte order and directory offset stays inside. APP1 segments of another kind, such as
        // XMP, are passed over.
        if (marker == 0xE1 && n >= 14 && std::memcmp(seg, "Exif\0\0", 6) == 0) {
            // Offsets in the block count from here, not from the start of the segment.
            const std::uint8_t* tiff = seg + 6;
            const std::size_t tn = n - 6;
            const bool le = tiff[0] == 'I' && tiff[1] == 'I';
            if (!le && !(tiff[0] == 'M' && tiff[1] == 'M')) return 1;
            // The offset is the file's word: compared as a subtraction from
            // the bound, so no value of it can wrap past the check.
            const std::uint64_t ifd = read_u(tiff + 4, 4, le);
            if (ifd > tn || tn - ifd < 2) return 1;
            const std::uint32_t count = read_u(tiff + ifd, 2, le);
            for (std::uint32_t i = 0; i < count; ++i) {
                // Entries of 12 bytes follow a two-byte count: with the directory at 8, entry 1 is
                // at 8 + 2 + 12 = 22. A count too large for the block ends at the bounds check.
                const std::uint64_t e = ifd + 2 + static_cast<std::uint64_t>(i) * 12;
                if (e > tn || tn - e < 12) return 1;
                if (read_u(tiff + e, 2, le) != 0x0112) continue;
                // Tag 0x0112 is the orientation, a 16-bit number at the start of the value field,
                // 8 bytes into the entry.
                const auto v = read_u(tiff + e + 8, 2, le);
                return v >= 1 && v <= 8 ? static_cast<int>(v) : 1;
            }
            return 1;
        }
        at += 2 + len;
    }
    return 1;
}

// Gives what the header claims without applying kMaxDecodePixels, so a caller can hold it against
// a bound. The sides are multiplied in 64 bits because the product may not fit an int.
std::optional<std::int64_t> declared_pixels(std::span<const std::uint8_t> f) {
    if (is_jpeg(f)) {
        std::unique_ptr<void, int (*)(tjhandle)> tj(tjInitDecompress(), &tjDestroy);
        int w = 0, h = 0, subsamp = 0, colorspace = 0;
        if (!tj || tjDecompressHeader3(tj.get(), f.data(), static_cast<unsigned long>(f.size()), &w, &h, &subsamp,
                                       &colorspace) != 0)
            return std::nullopt;
        return static_cast<std::int64_t>(w) * h;
    }
    if (is_png(f)) {
        if (f.size() < 24) return std::nullopt;
        // The eight signature bytes, then the first chunk's length and type of four bytes each,
        // put the width at 16 and the height at 20.
        const auto w = read_u(f.data() + 16, 4, false), h = read_u(f.data() + 20, 4, false);
        // PNG sides stop at 2^31 - 1; past it the header is no PNG's (and
        // the product would not fit).
        if (w > 0x7FFFFFFFu || h > 0x7FFFFFFFu) return std::nullopt;
        return static_cast<std::int64_t>(w) * h;
    }
    if (is_webp(f)) {
        int w = 0, h = 0;
        if (!WebPGetInfo(f.data(), f.size(), &w, &h)) return std::nullopt;
        return static_cast<std::int64_t>(w) * h;
    }
    return std::nullopt;
}

bool thumbnail_supported(std::span<const std::uint8_t> f) { return is_jpeg(f) || is_png(f) || is_webp(f); }

Result<ReducedPicture> decode_jpeg_reduced(std::span<const std::uint8_t> f, int edge) {
    if (edge < 1) return error("decode edge must be at least 1");
    auto upright = jpeg_decode_size(f);
    if (!upright) return error(upright.error_text());
    const int orientation = jpeg_orientation(f);
    // The scale is chosen and the rows are shrunk as stored, so the upright sides are swapped back
    // for 5 to 8. The turn comes last, on the few pixels left.
    const bool swap = orientation >= 5;
    const int w = swap ? upright->height : upright->width;
    const int h = swap ? upright->width : upright->height;
    if (static_cast<std::int64_t>(w) * h > kMaxDecodePixels) return too_large(w, h);
    const double scale = std::min(1.0, static_cast<double>(edge) / std::min(w, h));
    const int tw = std::max(1, static_cast<int>(std::lround(w * scale)));
    const int th = std::max(1, static_cast<int>(std::lround(h * scale)));
    // Both sides must be covered, as tw and th are already fixed. 4000 × 3000 at edge 1000 has the
    // target 1333 × 1000: k = 2 yields only 1000 × 750, so k = 3 with 1500 × 1125 is taken.
    int eighths = 8;
    for (int k = 1; k <= 8; ++k) {
        const auto cw = (static_cast<std::int64_t>(w) * k + 7) / 8, ch = (static_cast<std::int64_t>(h) * k + 7) / 8;
        if (cw >= tw && ch >= th) {
            eighths = k;
            break;
        }
    }
    std::optional<Shrinker> shrinker;
    auto decoded = decode_jpeg_rows(
        f, eighths, true,
        [&](int ow, int oh) {
            // A smaller output would leave target rows or columns without any source pixel.
            if (ow < tw || oh < th) return false;
            shrinker.emplace(ow, oh, tw, th);
            return true;
        },
        [&](int, const std::uint8_t* row) { shrinker->add_row(row); });
    if (!decoded) return error(std::string(kDamaged) + decoded.error_text());
    Rgba small = shrinker->finish();
    // Tested here too, since orient() would copy a picture that needs no turn.
    if (orientation > 1 && orientation <= 8) small = orient(small, orientation);
    return ReducedPicture{std::move(small.px), small.w, small.h};
}

Result<Thumbnail> make_thumbnail(std::span<const std::uint8_t> f, int edge) {
    if (edge < 1) return error("thumbnail edge must be at least 1");
    int w = 0, h = 0, orientation = 1;
    // Stays as it is when no format matches, so the common check below reports it.
    Result<Rgba> decoded = error("unsupported image format");
    if (is_jpeg(f)) {
        decoded = decode_jpeg(f, edge, &w, &h);
        orientation = jpeg_orientation(f);
    } else if (is_png(f)) {
        decoded = decode_png(f, edge, &w, &h);
    } else if (is_webp(f)) {
        decoded = decode_webp(f, edge, &w, &h);
    }
    if (!decoded) return error(decoded.error_text());
    const Rgba small = orient(*decoded, orientation);
    Thumbnail t;
    // The reported size is the whole picture's: a 6000 × 4000 photo with orientation 6 and edge
    // 256 gives a 256 × 384 thumbnail and reports 4000 × 6000.
    const bool swap = orientation >= 5;
    t.width = swap ? h : w;
    t.height = swap ? w : h;
    const Format format = is_jpeg(f) ? Format::Jpeg : Format::Png;
    t.type = format == Format::Jpeg ? "image/jpeg" : "image/png";
    auto encoded = encode(RgbaImage{small.px, small.w, small.h}, format, 85);
    if (!encoded) return error(encoded.error_text());
    t.encoded = std::move(*encoded);
    return t;
}

}  // namespace velmora::fw::image
