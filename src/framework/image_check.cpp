#include "image_check.h"

#include <png.h>
#include <turbojpeg.h>
#include <webp/decode.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "image_decode.h"
#include "image_sniff.h"
#include "image_jpeg.h"

namespace velmora::fw::image {

namespace {

Status damaged(const std::string& why) { return error(std::string(kDamaged) + why); }

Status damaged_too_large(std::int64_t w, std::int64_t h) {
    return damaged("image too large: " + std::to_string(w) + "×" + std::to_string(h));
}

/// The whole scan is entropy-decoded even at 1/8 scale (only the inverse DCT
/// is cut short), so every warning libjpeg has about the data still comes up.
/// Bounded like every decode (image_jpeg.h): a file that declares more than
/// can be decoded is refused as what it is.
Status check_jpeg(std::span<const std::uint8_t> f) {
    std::unique_ptr<void, int (*)(tjhandle)> tj(tjInitDecompress(), &tjDestroy);
    if (!tj) return error("JPEG decoder could not start");
    int w = 0, h = 0, subsamp = 0, colorspace = 0;
    const auto size = static_cast<unsigned long>(f.size());
    if (tjDecompressHeader3(tj.get(), f.data(), size, &w, &h, &subsamp, &colorspace) != 0)
        return damaged(tjGetErrorStr2(tj.get()));
    if (static_cast<std::int64_t>(w) * h > kMaxDecodePixels) return damaged_too_large(w, h);
    // Without stopping at a warning the data is read to its end, and a
    // warning (premature end, corrupt data) still fails the check.
    auto decoded = decode_jpeg_rows(
        f, 1, true, [](int, int) { return true; }, [](int, const std::uint8_t*) {}, true);
    if (!decoded) return damaged(decoded.error_text());
    return ok_status();
}

/// Everything the read changes lives here, outside the frame setjmp returns to.
struct PngRead {
    std::span<const std::uint8_t> file;
    std::size_t at = 0;
    std::string error;
    std::vector<std::uint8_t> row;
};

Status check_png(std::span<const std::uint8_t> f) {
    PngRead io{f};
    png_structp png = png_create_read_struct(
        PNG_LIBPNG_VER_STRING, &io,
        [](png_structp p, png_const_charp msg) {
            static_cast<PngRead*>(png_get_error_ptr(p))->error = msg ? msg : "PNG error";
            png_longjmp(p, 1);
        },
        [](png_structp, png_const_charp) {});
    if (!png) return error("PNG decoder could not start");
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return error("PNG decoder could not start");
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return damaged(io.error.empty() ? "PNG data ends early" : io.error);
    }
    png_set_read_fn(png, &io, [](png_structp p, png_bytep out, png_size_t n) {
        auto* r = static_cast<PngRead*>(png_get_io_ptr(p));
        if (r->file.size() - r->at < n) png_error(p, "PNG data ends early");
        std::memcpy(out, r->file.data() + r->at, n);
        r->at += n;
    });
    // Walked a row at a time, but a row is still held: no picture past the
    // pixel bound, and ancillary chunks bounded like the thumbnails'.
    png_set_user_limits(png, 1u << 20, 1u << 20);
    png_set_chunk_malloc_max(png, 16u << 20);
    png_set_chunk_cache_max(png, 128);
    png_read_info(png, info);
    if (static_cast<std::int64_t>(png_get_image_width(png, info)) * png_get_image_height(png, info) >
        kMaxDecodePixels) {
        const auto w = png_get_image_width(png, info), h = png_get_image_height(png, info);
        png_destroy_read_struct(&png, &info, nullptr);
        return damaged_too_large(w, h);
    }
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    io.row.resize(png_get_rowbytes(png, info));
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < png_get_image_height(png, info); ++y) png_read_row(png, io.row.data(), nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return ok_status();
}

Status check_webp(std::span<const std::uint8_t> f) {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return error("WebP decoder could not start");
    if (WebPGetFeatures(f.data(), f.size(), &config.input) != VP8_STATUS_OK) return damaged("unreadable WebP header");
    // Animations are the web view's to judge.
    if (config.input.has_animation) return ok_status();
    // Scaled output still decodes every row of the data.
    config.options.use_scaling = 1;
    config.options.scaled_width = std::max(1, config.input.width / 8);
    config.options.scaled_height = std::max(1, config.input.height / 8);
    config.output.colorspace = MODE_RGBA;
    const VP8StatusCode status = WebPDecode(f.data(), f.size(), &config);
    WebPFreeDecBuffer(&config.output);
    if (status == VP8_STATUS_OK) return ok_status();
    if (status == VP8_STATUS_NOT_ENOUGH_DATA) return damaged("WebP data ends early");
    if (status == VP8_STATUS_UNSUPPORTED_FEATURE) return ok_status();
    return damaged("corrupt WebP data (status " + std::to_string(static_cast<int>(status)) + ")");
}

}  // namespace

Status check_image(std::span<const std::uint8_t> file) {
    if (file.empty()) return damaged("empty file");
    if (is_jpeg(file)) return check_jpeg(file);
    if (starts_with(file, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'})) return check_png(file);
    if (is_webp(file)) return check_webp(file);
    return ok_status();
}

}  // namespace velmora::fw::image
