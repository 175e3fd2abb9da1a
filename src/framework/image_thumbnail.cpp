#include "image_thumbnail.h"

#include <png.h>
#include <turbojpeg.h>
#include <webp/decode.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "image_encode.h"

namespace velmora::fw::image {

namespace {

struct Rgba {
    std::vector<std::uint8_t> px;
    int w = 0;
    int h = 0;
};

bool starts_with(std::span<const std::uint8_t> f, std::initializer_list<std::uint8_t> sig, std::size_t at = 0) {
    if (f.size() < at + sig.size()) return false;
    return std::equal(sig.begin(), sig.end(), f.begin() + static_cast<std::ptrdiff_t>(at));
}
bool is_jpeg(std::span<const std::uint8_t> f) { return starts_with(f, {0xFF, 0xD8, 0xFF}); }
bool is_png(std::span<const std::uint8_t> f) { return starts_with(f, {0x89, 'P', 'N', 'G'}); }
bool is_webp(std::span<const std::uint8_t> f) { return starts_with(f, {'R', 'I', 'F', 'F'}) && starts_with(f, {'W', 'E', 'B', 'P'}, 8); }

// Averages every source pixel into the output pixel it falls in: the
// decode is already within 2× of the target, so a box filter is enough.
Rgba shrink(const Rgba& src, int w, int h) {
    if (w >= src.w && h >= src.h) return src;
    Rgba out;
    out.w = w;
    out.h = h;
    out.px.assign(static_cast<std::size_t>(w) * h * 4, 0);
    std::vector<std::uint32_t> acc(static_cast<std::size_t>(w) * 5, 0);
    int oy = 0;
    for (int y = 0; y < src.h; ++y) {
        const int ty = static_cast<int>(static_cast<std::int64_t>(y) * h / src.h);
        if (ty != oy) {
            for (int x = 0; x < w; ++x) {
                auto* a = &acc[static_cast<std::size_t>(x) * 5];
                auto* o = &out.px[(static_cast<std::size_t>(oy) * w + x) * 4];
                for (int c = 0; c < 4; ++c) o[c] = static_cast<std::uint8_t>(a[4] ? (a[c] + a[4] / 2) / a[4] : 0);
            }
            std::fill(acc.begin(), acc.end(), 0);
            oy = ty;
        }
        const auto* row = &src.px[static_cast<std::size_t>(y) * src.w * 4];
        for (int x = 0; x < src.w; ++x) {
            const int tx = static_cast<int>(static_cast<std::int64_t>(x) * w / src.w);
            auto* a = &acc[static_cast<std::size_t>(tx) * 5];
            for (int c = 0; c < 4; ++c) a[c] += row[x * 4 + c];
            a[4] += 1;
        }
    }
    for (int x = 0; x < w; ++x) {
        auto* a = &acc[static_cast<std::size_t>(x) * 5];
        auto* o = &out.px[(static_cast<std::size_t>(oy) * w + x) * 4];
        for (int c = 0; c < 4; ++c) o[c] = static_cast<std::uint8_t>(a[4] ? (a[c] + a[4] / 2) / a[4] : 0);
    }
    return out;
}

// Turns the stored picture upright as the web view shows it.
Rgba orient(const Rgba& src, int orientation) {
    if (orientation <= 1 || orientation > 8) return src;
    const bool swap = orientation >= 5;
    Rgba out;
    out.w = swap ? src.h : src.w;
    out.h = swap ? src.w : src.h;
    out.px.resize(src.px.size());
    for (int dy = 0; dy < out.h; ++dy) {
        for (int dx = 0; dx < out.w; ++dx) {
            int sx = dx, sy = dy;
            switch (orientation) {
                case 2: sx = src.w - 1 - dx; break;
                case 3: sx = src.w - 1 - dx; sy = src.h - 1 - dy; break;
                case 4: sy = src.h - 1 - dy; break;
                case 5: sx = dy; sy = dx; break;
                case 6: sx = dy; sy = src.h - 1 - dx; break;
                case 7: sx = src.w - 1 - dy; sy = src.h - 1 - dx; break;
                case 8: sx = src.w - 1 - dy; sy = dx; break;
                default: break;
            }
            std::memcpy(&out.px[(static_cast<std::size_t>(dy) * out.w + dx) * 4],
                        &src.px[(static_cast<std::size_t>(sy) * src.w + sx) * 4], 4);
        }
    }
    return out;
}

// Shorter side `edge`, never enlarged.
void target_size(int w, int h, int edge, int* tw, int* th) {
    const double scale = std::min(1.0, static_cast<double>(edge) / std::min(w, h));
    *tw = std::max(1, static_cast<int>(w * scale + 0.5));
    *th = std::max(1, static_cast<int>(h * scale + 0.5));
}

Result<Rgba> decode_jpeg(std::span<const std::uint8_t> f, int edge, int* full_w, int* full_h) {
    tjhandle tj = tjInitDecompress();
    if (!tj) return error("JPEG decoder could not start");
    std::unique_ptr<void, int (*)(tjhandle)> guard(tj, &tjDestroy);
    int w = 0, h = 0, subsamp = 0, colorspace = 0;
    if (tjDecompressHeader3(tj, f.data(), static_cast<unsigned long>(f.size()), &w, &h, &subsamp, &colorspace) != 0)
        return error(std::string("not a readable JPEG: ") + tjGetErrorStr2(tj));
    *full_w = w;
    *full_h = h;
    // The smallest DCT scale whose shorter side still covers the thumbnail.
    int n = 0;
    tjscalingfactor* factors = tjGetScalingFactors(&n);
    int sw = w, sh = h;
    for (int i = 0; i < n; ++i) {
        const int cw = TJSCALED(w, factors[i]), ch = TJSCALED(h, factors[i]);
        if (std::min(cw, ch) >= std::min(edge, std::min(w, h)) && static_cast<std::int64_t>(cw) * ch < static_cast<std::int64_t>(sw) * sh) {
            sw = cw;
            sh = ch;
        }
    }
    Rgba out;
    out.w = sw;
    out.h = sh;
    out.px.resize(static_cast<std::size_t>(sw) * sh * 4);
    // Corrupt tails still give most of a picture, as the web view shows them.
    if (tjDecompress2(tj, f.data(), static_cast<unsigned long>(f.size()), out.px.data(), sw, 0, sh, TJPF_RGBA, 0) != 0 &&
        tjGetErrorCode(tj) == TJERR_FATAL)
        return error(std::string("JPEG decoding failed: ") + tjGetErrorStr2(tj));
    return out;
}

Result<Rgba> decode_png(std::span<const std::uint8_t> f) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, f.data(), f.size())) return error(std::string("not a readable PNG: ") + img.message);
    img.format = PNG_FORMAT_RGBA;
    Rgba out;
    out.w = static_cast<int>(img.width);
    out.h = static_cast<int>(img.height);
    out.px.resize(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, out.px.data(), 0, nullptr)) {
        png_image_free(&img);
        return error(std::string("PNG decoding failed: ") + img.message);
    }
    return out;
}

Result<Rgba> decode_webp(std::span<const std::uint8_t> f, int edge, int* full_w, int* full_h) {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return error("WebP decoder could not start");
    if (WebPGetFeatures(f.data(), f.size(), &config.input) != VP8_STATUS_OK) return error("not a readable WebP");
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
    for (int y = 0; y < out.h; ++y)
        std::memcpy(&out.px[static_cast<std::size_t>(y) * out.w * 4], rgba.rgba + static_cast<std::size_t>(y) * rgba.stride,
                    static_cast<std::size_t>(out.w) * 4);
    WebPFreeDecBuffer(&config.output);
    return out;
}

std::uint32_t read_u(const std::uint8_t* p, int n, bool le) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<std::uint32_t>(p[le ? i : n - 1 - i]) << (8 * i);
    return v;
}

}  // namespace

int jpeg_orientation(std::span<const std::uint8_t> f) {
    if (!is_jpeg(f)) return 1;
    std::size_t at = 2;
    while (at + 4 <= f.size() && f[at] == 0xFF) {
        const std::uint8_t marker = f[at + 1];
        const std::size_t len = (static_cast<std::size_t>(f[at + 2]) << 8) | f[at + 3];
        if (marker == 0xDA || marker == 0xD9 || len < 2 || len > f.size() - at - 2) break;
        const std::uint8_t* seg = f.data() + at + 4;
        const std::size_t n = len - 2;
        if (marker == 0xE1 && n >= 14 && std::memcmp(seg, "Exif\0\0", 6) == 0) {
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
                const std::uint64_t e = ifd + 2 + static_cast<std::uint64_t>(i) * 12;
                if (e > tn || tn - e < 12) return 1;
                if (read_u(tiff + e, 2, le) != 0x0112) continue;
                const auto v = read_u(tiff + e + 8, 2, le);
                return v >= 1 && v <= 8 ? static_cast<int>(v) : 1;
            }
            return 1;
        }
        at += 2 + len;
    }
    return 1;
}

bool thumbnail_supported(std::span<const std::uint8_t> f) { return is_jpeg(f) || is_png(f) || is_webp(f); }

Result<Thumbnail> make_thumbnail(std::span<const std::uint8_t> f, int edge) {
    if (edge < 1) return error("thumbnail edge must be at least 1");
    int w = 0, h = 0, orientation = 1;
    Result<Rgba> decoded = error("unsupported image format");
    if (is_jpeg(f)) {
        decoded = decode_jpeg(f, edge, &w, &h);
        orientation = jpeg_orientation(f);
    } else if (is_png(f)) {
        decoded = decode_png(f);
        if (decoded) {
            w = decoded->w;
            h = decoded->h;
        }
    } else if (is_webp(f)) {
        decoded = decode_webp(f, edge, &w, &h);
    }
    if (!decoded) return error(decoded.error_text());
    int tw = 0, th = 0;
    target_size(decoded->w, decoded->h, edge, &tw, &th);
    const Rgba small = orient(shrink(*decoded, tw, th), orientation);
    Thumbnail t;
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
