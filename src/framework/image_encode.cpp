#include "image_encode.h"

#include <png.h>
#include <turbojpeg.h>
#include <webp/encode.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace velmora::fw::image {

namespace {

std::string dims(std::int64_t w, std::int64_t h) { return std::to_string(w) + "×" + std::to_string(h); }

/// Codec-owned output handed on as Bytes without a copy.
template <class Free>
Bytes adopt(std::uint8_t* data, std::size_t size, Free free_fn) {
    std::shared_ptr<const void> owner(data, [free_fn](const void* p) { free_fn(const_cast<void*>(p)); });
    return Bytes(std::move(owner), data, size);
}

/// Colour times alpha, as a canvas stores it and its JPEG encoder writes it.
std::vector<std::uint8_t> premultiplied_rgb(const RgbaImage& img) {
    const auto count = static_cast<std::size_t>(img.width * img.height);
    std::vector<std::uint8_t> out(count * 3);
    const std::uint8_t* in = img.pixels.data();
    for (std::size_t i = 0; i < count; ++i, in += 4) {
        const unsigned a = in[3];
        for (int c = 0; c < 3; ++c) out[i * 3 + c] = static_cast<std::uint8_t>((in[c] * a + 127) / 255);
    }
    return out;
}

// The web view's canvas encoder writes 4:2:0 at every quality (measured from
// 0.05 to 1; tests/e2e/encode.e2e.ts compares the two), so an export looks
// the same whichever encoder made it.
constexpr int kJpegSubsampling = TJSAMP_420;

Result<Bytes> encode_jpeg(const RgbaImage& img, int quality) {
    tjhandle tj = tjInitCompress();
    if (!tj) return error(std::string("JPEG encoder could not start: ") + tjGetErrorStr2(nullptr));
    std::unique_ptr<void, int (*)(tjhandle)> guard(tj, &tjDestroy);

    const bool opaque = img.known_opaque || is_opaque(img.pixels);
    std::vector<std::uint8_t> flat;
    const std::uint8_t* src = img.pixels.data();
    int pitch = static_cast<int>(img.width * 4);
    int pixel_format = TJPF_RGBX;
    if (!opaque) {
        flat = premultiplied_rgb(img);
        src = flat.data();
        pitch = static_cast<int>(img.width * 3);
        pixel_format = TJPF_RGB;
    }
    unsigned char* out = nullptr;
    unsigned long out_size = 0;
    if (tjCompress2(tj, src, static_cast<int>(img.width), pitch, static_cast<int>(img.height), pixel_format, &out,
                    &out_size, kJpegSubsampling, quality, 0) != 0) {
        std::string why = tjGetErrorStr2(tj);
        tjFree(out);
        return error("JPEG encoding failed: " + why);
    }
    return adopt(out, out_size, [](void* p) { tjFree(static_cast<unsigned char*>(p)); });
}

struct PngSink {
    std::vector<std::uint8_t> bytes;
};

void png_append(png_structp png, png_bytep data, png_size_t size) {
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    bool grown = true;
    try {
        sink->bytes.insert(sink->bytes.end(), data, data + size);
    } catch (const std::bad_alloc&) {
        grown = false;
    }
    // Outside the handler: png_error longjmps, which must not leave a catch block.
    if (!grown) png_error(png, "out of memory");
}

void png_flush(png_structp) {}

[[noreturn]] void png_fail(png_structp png, png_const_charp message) {
    auto* text = static_cast<std::string*>(png_get_error_ptr(png));
    if (text) *text = message ? message : "unknown error";
    png_longjmp(png, 1);
}

void png_ignore_warning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp: nothing with a destructor may live in
// this frame, so the caller owns the sink and the error text.
bool write_png(const RgbaImage& img, PngSettings settings, bool opaque, PngSink& sink, std::string& error_text) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error_text, &png_fail, &png_ignore_warning);
    if (!png) {
        error_text = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        error_text = "out of memory";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &sink, &png_append, &png_flush);
    png_set_compression_level(png, settings.zlib_level);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, settings.filters);
    png_set_IHDR(png, info, static_cast<png_uint_32>(img.width), static_cast<png_uint_32>(img.height), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    // Opaque rows still arrive as RGBA: libpng drops the fourth byte itself.
    if (opaque) png_set_filler(png, 0, PNG_FILLER_AFTER);
    const std::size_t stride = static_cast<std::size_t>(img.width) * 4;
    for (std::int64_t y = 0; y < img.height; ++y)
        png_write_row(png, const_cast<png_bytep>(img.pixels.data() + static_cast<std::size_t>(y) * stride));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

PngSettings default_png_settings() {
    // Measured on 24 MP photos (bench/image_encode.cpp): libpng's default,
    // level 6 with adaptive filters, took 14–20 s on a smooth photo where
    // levels 1 to 3 took 1.5–2.4 s for files about a quarter larger; among
    // those, the Up filter gave the smallest files and level 2 was fastest
    // in both a smooth and a noisy photo. No filter: files 45 % larger.
    return {2, PNG_FILTER_UP};
}

Result<Bytes> encode_png(const RgbaImage& img, PngSettings settings) {
    const bool opaque = img.known_opaque || is_opaque(img.pixels);
    auto sink = std::make_shared<PngSink>();
    // A photo at level 1 comes out near half its raw size; reserving that
    // spares most regrowth copies of the output.
    sink->bytes.reserve(img.pixels.size() / 2 + 4096);
    std::string why;
    if (!write_png(img, settings, opaque, *sink, why)) return error("PNG encoding failed: " + why);
    const auto* data = sink->bytes.data();
    const auto size = sink->bytes.size();
    return Bytes(std::move(sink), data, size);
}

namespace {

Result<Bytes> encode_webp(const RgbaImage& img, int quality) {
    std::uint8_t* out = nullptr;
    const std::size_t size =
        WebPEncodeRGBA(img.pixels.data(), static_cast<int>(img.width), static_cast<int>(img.height),
                       static_cast<int>(img.width * 4), static_cast<float>(quality), &out);
    if (size == 0 || !out) {
        WebPFree(out);
        return error("WebP encoding failed");
    }
    return adopt(out, size, [](void* p) { WebPFree(p); });
}

}  // namespace

std::optional<Format> format_from_type(std::string_view type) {
    if (type == "image/png") return Format::Png;
    if (type == "image/jpeg") return Format::Jpeg;
    if (type == "image/webp") return Format::Webp;
    return std::nullopt;
}

std::string_view type_name(Format f) {
    switch (f) {
        case Format::Png:
            return "image/png";
        case Format::Jpeg:
            return "image/jpeg";
        case Format::Webp:
            return "image/webp";
    }
    return "";
}

bool has_signature(std::span<const std::uint8_t> b, Format f) {
    switch (f) {
        case Format::Jpeg:
            return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
        case Format::Png: {
            static constexpr std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
            return b.size() >= 8 && std::memcmp(b.data(), sig, 8) == 0;
        }
        case Format::Webp:
            return b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0 && std::memcmp(b.data() + 8, "WEBP", 4) == 0;
    }
    return false;
}

bool is_opaque(std::span<const std::uint8_t> rgba) {
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        if (rgba[i] != 255) return false;
    return true;
}

Status check_size(std::int64_t width, std::int64_t height, Format f) {
    if (width <= 0 || height <= 0) return error("image size must be positive, got " + dims(width, height));
    if (f == Format::Png) {
        // Checked before multiplying, so the product below cannot overflow.
        if (width > static_cast<std::int64_t>(kMaxPngPixels) || height > static_cast<std::int64_t>(kMaxPngPixels) ||
            static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxPngPixels)
            return error("PNG is limited to " + std::to_string(kMaxPngPixels) + " pixels, got " + dims(width, height));
    } else if (width > kMaxLossySide || height > kMaxLossySide) {
        return error(std::string(f == Format::Jpeg ? "JPEG" : "WebP") + " is limited to " +
                     std::to_string(kMaxLossySide) + " pixels a side, got " + dims(width, height));
    }
    return ok_status();
}

Status check_image(const RgbaImage& img, Format f) {
    if (auto st = check_size(img.width, img.height, f); !st) return st;
    const std::uint64_t need = static_cast<std::uint64_t>(img.width) * static_cast<std::uint64_t>(img.height) * 4u;
    if (img.pixels.size() != need)
        return error("pixel buffer holds " + std::to_string(img.pixels.size()) + " bytes, " +
                     dims(img.width, img.height) + " RGBA needs " + std::to_string(need));
    return ok_status();
}

Status check_quality(std::int64_t quality) {
    if (quality < 1 || quality > 100) return error("quality must be from 1 to 100, got " + std::to_string(quality));
    return ok_status();
}

Result<Bytes> encode(const RgbaImage& img, Format f, int quality) {
    if (auto st = check_image(img, f); !st) return error(st.error_text());
    if (f != Format::Png)
        if (auto st = check_quality(quality); !st) return error(st.error_text());
    auto out = f == Format::Jpeg  ? encode_jpeg(img, quality)
               : f == Format::Png ? encode_png(img, default_png_settings())
                                  : encode_webp(img, quality);
    if (!out) return out;
    if (!has_signature(out->span(), f)) return error("encoder output is not " + std::string(type_name(f)));
    return out;
}

}  // namespace velmora::fw::image
