// The image encoders: round trips through the same libraries, the limits and
// bad inputs, and plugin:encoder|encode behind the real bridge and
// permission set (raw pixels in, raw file or a written file out).
#include <gtest/gtest.h>
#include <png.h>
#include <sys/mman.h>
#include <turbojpeg.h>
#include <unistd.h>
#include <webp/decode.h>

#include <cmath>
#include <cstring>

#include "../../config/app_config.h"
#include "../../config/permissions.h"
#include "framework/bridge.h"
#include "framework/headless/headless_app.h"
#include "framework/image_encode.h"
#include "framework/plugins/plugins.h"
#include "framework/text.h"
#include "main/file_io.h"
#include "test_support.h"
#include "scheme_reply_text.h"

namespace velmora::test {
namespace {

namespace img = fw::image;
using img::Format;

// Owns the bytes that view() only points into, so a Pixels has to outlive every view taken from
// it. A temporary is enough when the view is used up within the same full expression.
struct Pixels {
    std::int64_t width, height;
    std::vector<std::uint8_t> rgba;
    img::RgbaImage view() const { return {rgba, width, height}; }
};

/// Smooth photo-like content with channels that differ from each other, so
/// a swapped channel or a flipped row cannot pass; `alpha` fills the fourth.
Pixels scene(std::int64_t w, std::int64_t h, bool varied_alpha) {
    Pixels p{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w * h * 4))};
    for (std::int64_t y = 0; y < h; ++y)
        for (std::int64_t x = 0; x < w; ++x) {
            // Rows run top to bottom with no padding between them. In a 67-pixel-wide image, x =
            // 3, y = 2 starts at byte (2 * 67 + 3) * 4 = 548.
            auto* px = &p.rgba[static_cast<std::size_t>((y * w + x) * 4)];
            // The three colour formulas stay inside 0..255, so the casts never wrap. Red climbs
            // from 40 and stays below 210, green falls from 200 and stays above 50, and blue
            // swings between 68 and 188. Red varies only with x and green only with y, which is
            // what exposes a mirrored or flipped result.
            px[0] = static_cast<std::uint8_t>(40 + 170 * x / w);
            px[1] = static_cast<std::uint8_t>(200 - 150 * y / h);
            px[2] = static_cast<std::uint8_t>(128 + 60 * std::sin(static_cast<double>(x + 2 * y) / 9.0));
            // Multiplying before dividing keeps the steps even in whole numbers: the remainders 0
            // to 4 give alpha 0, 63, 127, 191 and 255. Each row and column therefore mixes fully
            // transparent, partly transparent and opaque pixels along its diagonals.
            px[3] = varied_alpha ? static_cast<std::uint8_t>(255 * ((x + y) % 5) / 4) : 255;
        }
    return p;
}

// Common result of the three decoders: tightly packed RGBA, whatever the file itself stored. The
// last two fields stay -1 unless the matching decoder fills them in.
struct Decoded {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    int png_color_type = -1;
    int jpeg_subsamp = -1;
};

// Works in two passes: the header gives the size and the chroma subsampling, and only then can the
// output buffer be sized for the pixel pass. Failures are recorded with EXPECT, so the handle is
// still destroyed and the caller still gets a result to compare.
Decoded decode_jpeg(const fw::Bytes& b) {
    Decoded d;
    tjhandle tj = tjInitDecompress();
    int colorspace = 0;
    EXPECT_EQ(tjDecompressHeader3(tj, b.data(), b.size(), &d.width, &d.height, &d.jpeg_subsamp, &colorspace), 0);
    d.rgba.resize(static_cast<std::size_t>(d.width * d.height * 4));
    // A pitch of 0 means rows without padding, and flags of 0 keep the top row first, matching the
    // layout scene() produces. JPEG has no alpha, so the library fills the fourth byte with 255.
    EXPECT_EQ(tjDecompress2(tj, b.data(), b.size(), d.rgba.data(), d.width, 0, d.height, TJPF_RGBA, 0), 0)
        << tjGetErrorStr2(tj);
    tjDestroy(tj);
    return d;
}

// Uses libpng's simplified API, in which the version field must be set before the first call and
// the output format chosen between begin and finish.
Decoded decode_png(const fw::Bytes& b) {
    Decoded d;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_memory(&image, b.data(), b.size())) << image.message;
    // Read from the raw file because the decoder is asked for RGBA below and would hide what was
    // stored. The offset is 8 signature bytes, 4 of chunk length, 4 of chunk type, 4 of width, 4
    // of height and 1 of bit depth, which makes 25.
    d.png_color_type = b.size() > 25 ? b.data()[25] : -1;  // IHDR's colour type
    // Must come before PNG_IMAGE_SIZE, which works out the byte count from the format. An RGB file
    // is widened here with alpha 255, so it can be compared directly with an opaque RGBA source.
    image.format = PNG_FORMAT_RGBA;
    d.width = static_cast<int>(image.width);
    d.height = static_cast<int>(image.height);
    d.rgba.resize(PNG_IMAGE_SIZE(image));
    // The null background is fine because alpha is kept rather than blended away, and a row stride
    // of 0 stands for rows without padding.
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, d.rgba.data(), 0, nullptr)) << image.message;
    return d;
}

Decoded decode_webp(const fw::Bytes& b) {
    Decoded d;
    // The library allocates this buffer and returns null on failure. It is copied into the vector
    // and then released with WebPFree, which accepts null too.
    std::uint8_t* out = WebPDecodeRGBA(b.data(), b.size(), &d.width, &d.height);
    EXPECT_NE(out, nullptr);
    if (out) d.rgba.assign(out, out + static_cast<std::ptrdiff_t>(d.width) * d.height * 4);
    WebPFree(out);
    return d;
}

/// Peak signal-to-noise ratio over the colour channels, in dB.
double psnr_rgb(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    // A size mismatch is reported but does not stop the function, so the loop below is bounded by
    // the shorter buffer.
    EXPECT_EQ(a.size(), b.size());
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        // Alpha is skipped by position, so both inputs must be whole RGBA pixels starting at a red
        // byte.
        if (i % 4 == 3) continue;
        const double e = static_cast<double>(a[i]) - b[i];
        sum += e * e;
        ++n;
    }
    // Identical (or empty) inputs have no error to divide by and get a fixed 99 dB. Otherwise a
    // higher figure means a closer match: if every colour byte is off by 4, the mean square is 16
    // and the result is 10 * log10(65025 / 16), about 36.1 dB.
    return sum == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / (sum / static_cast<double>(n)));
}

// Returns the encoded file, or empty bytes after recording the failure. It has to use EXPECT
// because GoogleTest's ASSERT macros only work in functions returning void, so a test carries on
// and its decoder will usually fail as well.
fw::Bytes must_encode(const Pixels& p, Format f, int quality) {
    auto r = img::encode(p.view(), f, quality);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error_text());
    return r.ok() ? *r : fw::Bytes{};
}

// ---- round trips --------------------------------------------------------------

// Odd sizes: JPEG's 16×16 blocks and WebP's macroblocks end mid-image.
TEST(ImageEncode, JpegAtQuality90DecodesCloseToTheSource) {
    const auto p = scene(67, 45, false);
    const auto d = decode_jpeg(must_encode(p, Format::Jpeg, 90));
    ASSERT_EQ(d.width, 67);
    ASSERT_EQ(d.height, 45);
    // 36 dB corresponds to a typical error of about 4 levels per colour byte. Swapped channels or
    // a flipped gradient would land far below that.
    EXPECT_GT(psnr_rgb(p.rgba, d.rgba), 36.0);
}

TEST(ImageEncode, WebpAtQuality90DecodesCloseToTheSourceAndKeepsAlpha) {
    const auto p = scene(67, 45, true);
    const auto d = decode_webp(must_encode(p, Format::Webp, 90));
    ASSERT_EQ(d.width, 67);
    ASSERT_EQ(d.height, 45);
    // Colour under transparent pixels may be changed by the encoder: compare where visible.
    std::vector<std::uint8_t> a, b;
    int alpha_off = 0;
    for (std::size_t i = 0; i < p.rgba.size(); i += 4) {
        // Adds 1 for each pixel whose alpha is off by more than 2 levels. The bytes are promoted
        // to int before the subtraction, so a negative difference is not wrapped.
        alpha_off += std::abs(p.rgba[i + 3] - d.rgba[i + 3]) > 2;
        // scene() gives full alpha to one diagonal in five, which leaves plenty of pixels for the
        // colour comparison. Whole pixels are copied, alpha included, because psnr_rgb expects
        // groups of four.
        if (p.rgba[i + 3] == 255) {
            a.insert(a.end(), &p.rgba[i], &p.rgba[i + 4]);
            b.insert(b.end(), &d.rgba[i], &d.rgba[i + 4]);
        }
    }
    EXPECT_EQ(alpha_off, 0);
    // The bound is lower than for the opaque JPEG: 32 dB is a typical error of about 6 levels.
    EXPECT_GT(psnr_rgb(a, b), 32.0);
}

TEST(ImageEncode, PngIsExactAndRgbOnlyWhenEveryPixelIsOpaque) {
    for (bool alpha : {false, true}) {
        auto p = scene(31, 17, alpha);
        // PNG is lossless here and the quality argument has no bearing on it, so 0 is accepted
        // although the lossy formats refuse it.
        const auto d = decode_png(must_encode(p, Format::Png, 0));
        EXPECT_EQ(d.png_color_type, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB) << alpha;
        ASSERT_EQ(d.width, 31);
        ASSERT_EQ(d.height, 17);
        EXPECT_EQ(d.rgba, p.rgba) << alpha;
    }
    // One pixel short of opaque is enough to keep the alpha channel.
    auto p = scene(31, 17, false);
    // Pixel 200 of a 31-pixel-wide image sits at row 6, column 14, well inside the picture. A
    // check that looked only at the first pixels or the corners would miss it.
    p.rgba[4 * 200 + 3] = 254;
    const auto d = decode_png(must_encode(p, Format::Png, 0));
    EXPECT_EQ(d.png_color_type, PNG_COLOR_TYPE_RGBA);
    EXPECT_EQ(d.rgba, p.rgba);
}

// A caller that vouches for opacity spares the alpha scan; it must not change
// a single byte of what the scan would have produced.
struct KnownOpaqueCase {
    const char* name;
    Format format;
    int quality;
    // Decides whether the source really has varied alpha, independently of what the caller claims
    // in the next field.
    bool translucent;
    bool vouched;
    int png_color_type;  // -1 for JPEG
};

class KnownOpaque : public ::testing::TestWithParam<KnownOpaqueCase> {};

// Encodes the same pixels twice, once with the case's claim and once through must_encode, whose
// view makes no claim about opacity.
TEST_P(KnownOpaque, MatchesTheScannedRoad) {
    const auto& c = GetParam();
    const auto p = scene(37, 23, c.translucent);
    auto view = p.view();
    view.known_opaque = c.vouched;
    auto r = img::encode(view, c.format, c.quality);
    ASSERT_TRUE(r.ok()) << r.error_text();
    const auto scanned = must_encode(p, c.format, c.quality);
    // The files can only be expected to match when the claim is true. With a false claim the scan
    // finds the alpha that the claim hides, and the two outputs differ.
    if (c.vouched && !c.translucent) {
        EXPECT_EQ(std::vector<std::uint8_t>(r->data(), r->data() + r->size()),
                  std::vector<std::uint8_t>(scanned.data(), scanned.data() + scanned.size()));
    }
    if (c.format == Format::Png) {
        const auto d = decode_png(*r);
        EXPECT_EQ(d.png_color_type, c.png_color_type);
        // A false claim drops the alpha channel, so the decoded pixels cannot equal the source.
        // For that case the stored colour type is the whole proof.
        if (!(c.vouched && c.translucent)) {
            EXPECT_EQ(d.rgba, p.rgba);
        }
    }
}

// The last argument turns each case's name into part of the test name, where GoogleTest allows
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, KnownOpaque,
    ::testing::Values(KnownOpaqueCase{"png_vouched", Format::Png, 0, false, true, PNG_COLOR_TYPE_RGB},
                      KnownOpaqueCase{"jpeg_vouched", Format::Jpeg, 85, false, true, -1},
                      // The vouch is trusted, not checked: proof that the scan was skipped.
                      KnownOpaqueCase{"png_wrong_vouch_is_trusted", Format::Png, 0, true, true, PNG_COLOR_TYPE_RGB},
                      KnownOpaqueCase{"png_translucent_unvouched_keeps_alpha", Format::Png, 0, true, false,
                                      PNG_COLOR_TYPE_RGBA}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ImageEncode, JpegOfATranslucentImageStillDarkensWithoutTheVouch) {
    // The unvouched road must keep premultiplying: a transparent white
    // area comes out black, not white.
    Pixels p{16, 16, std::vector<std::uint8_t>(16 * 16 * 4, 255)};
    // Starts at the first alpha byte and steps a whole pixel, leaving the colours at 255.
    // Premultiplied, each becomes 255 * 0 / 255 = 0, whereas simply dropping alpha would give
    // white.
    for (std::size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 0;
    const auto d = decode_jpeg(must_encode(p, Format::Jpeg, 95));
    EXPECT_LT(d.rgba[0], 8);
}

TEST(ImageEncode, JpegTurnsTransparencyBlackAsTheCanvasEncoderDoes) {
    Pixels p{16, 16, {}};
    // 256 entries fill the 16×16 image, and the first 128 are rows 0 to 7.
    for (int i = 0; i < 256; ++i) {
        const std::uint8_t a = i < 128 ? 0 : 255;  // top half transparent white, bottom half opaque white
        p.rgba.insert(p.rgba.end(), {255, 255, 255, a});
    }
    const auto d = decode_jpeg(must_encode(p, Format::Jpeg, 95));
    // The sampled rows lie away from the edge between the halves at row 8, and the margins of 8
    // levels allow for lossy rounding. The index is 4 bytes times 16 pixels times the row number.
    EXPECT_LT(d.rgba[4 * 16 * 2], 8);     // row 2: black
    EXPECT_GT(d.rgba[4 * 16 * 13], 247);  // row 13: white
}

struct SubsamplingCase {
    int quality;
    int expected;
};

class JpegSubsampling : public ::testing::TestWithParam<SubsamplingCase> {};

// The web view's canvas encoder writes 4:2:0 at every quality.
TEST_P(JpegSubsampling, FollowsTheCanvasEncoder) {
    const auto d = decode_jpeg(must_encode(scene(32, 32, false), Format::Jpeg, GetParam().quality));
    EXPECT_EQ(d.jpeg_subsamp, GetParam().expected);
}

// Covers both ends of the quality range as well as the middle, since an encoder that switched
// subsampling at high quality would only show it there.
INSTANTIATE_TEST_SUITE_P(Qualities, JpegSubsampling,
                         ::testing::Values(SubsamplingCase{1, TJSAMP_420}, SubsamplingCase{50, TJSAMP_420},
                                           SubsamplingCase{90, TJSAMP_420}, SubsamplingCase{100, TJSAMP_420}));

// ---- quality bounds -------------------------------------------------------------

struct QualityCase {
    Format format;
    int quality;
    bool accepted;
};

class QualityBounds : public ::testing::TestWithParam<QualityCase> {};

TEST_P(QualityBounds, OneToHundredOnly) {
    const auto& c = GetParam();
    // The temporary image lives until the end of this statement, long enough for encode to read
    // through the view.
    auto r = img::encode(scene(8, 8, false).view(), c.format, c.quality);
    EXPECT_EQ(r.ok(), c.accepted);
    if (!c.accepted) {
        EXPECT_EQ(r.error_text(), "quality must be from 1 to 100, got " + std::to_string(c.quality));
    }
}

// Each lossy format is tried on both sides of both bounds. The PNG rows show that quality is not
// checked at all there, not even at 555.
INSTANTIATE_TEST_SUITE_P(Lossy, QualityBounds,
                         ::testing::Values(QualityCase{Format::Jpeg, 0, false}, QualityCase{Format::Jpeg, 1, true},
                                           QualityCase{Format::Jpeg, 100, true}, QualityCase{Format::Jpeg, 101, false},
                                           QualityCase{Format::Webp, 0, false}, QualityCase{Format::Webp, 1, true},
                                           QualityCase{Format::Webp, 100, true}, QualityCase{Format::Webp, 101, false},
                                           QualityCase{Format::Png, 0, true}, QualityCase{Format::Png, 555, true}));

TEST(ImageEncode, QualityChangesTheLossyFiles) {
    const auto p = scene(64, 64, false);
    for (Format f : {Format::Jpeg, Format::Webp}) {
        // The two settings are far apart so that both the file size and the fidelity must differ
        // strictly, which rules out a quality argument that is accepted but ignored.
        const auto low = must_encode(p, f, 5), high = must_encode(p, f, 100);
        EXPECT_LT(low.size(), high.size());
        const auto dl = f == Format::Jpeg ? decode_jpeg(low) : decode_webp(low);
        const auto dh = f == Format::Jpeg ? decode_jpeg(high) : decode_webp(high);
        EXPECT_LT(psnr_rgb(p.rgba, dl.rgba), psnr_rgb(p.rgba, dh.rgba));
    }
}

// ---- bad input -------------------------------------------------------------------

struct BadCase {
    const char* name;
    Format format;
    std::int64_t width, height;
    // Lets a row describe a wrong buffer relative to the right one. For 4×4 pixels a delta of -16
    // leaves 64 - 16 = 48 bytes, exactly what three-channel RGB would take.
    std::int64_t length_delta;  // bytes more (or fewer) than width × height × 4
    const char* error;
};

class BadInput : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadInput, IsRefusedWithItsReason) {
    const auto& c = GetParam();
    // Sizes past a limit are refused before the buffer is looked at, so
    // these cases need no huge allocation.
    std::size_t length = 0;
    // Below 4,194,304 pixels the buffer is really allocated: 3×2 with a delta of -1 gives 24 - 1 =
    // 23 bytes. Zero or negative sizes keep the length at 0, so no negative product is turned into
    // a huge unsigned one.
    if (c.width > 0 && c.height > 0 && c.width * c.height < (1 << 22))
        length = static_cast<std::size_t>(c.width * c.height * 4 + c.length_delta);
    std::vector<std::uint8_t> buf(length, 200);
    auto r = img::encode({buf, c.width, c.height}, c.format, 90);
    // Has to be fatal, because the next line reads an error text that exists only for a refused
    // call.
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error_text(), c.error);
}

// The texts are compared in full, so rewording a message in the encoder means changing it here.
// The side limits are tried one pixel past the edge, and 268435456 is 16384 * 16384, which makes
// 16385×16384 a single column too many.
INSTANTIATE_TEST_SUITE_P(
    Table, BadInput,
    ::testing::Values(
        BadCase{"zero_width", Format::Png, 0, 5, 0, "image size must be positive, got 0×5"},
        BadCase{"negative_height", Format::Jpeg, 5, -1, 0, "image size must be positive, got 5×-1"},
        BadCase{"one_byte_short", Format::Webp, 3, 2, -1, "pixel buffer holds 23 bytes, 3×2 RGBA needs 24"},
        BadCase{"one_byte_long", Format::Png, 3, 2, 1, "pixel buffer holds 25 bytes, 3×2 RGBA needs 24"},
        BadCase{"rgb_not_rgba", Format::Jpeg, 4, 4, -16, "pixel buffer holds 48 bytes, 4×4 RGBA needs 64"},
        BadCase{"jpeg_too_wide", Format::Jpeg, 16384, 1, 0, "JPEG is limited to 16383 pixels a side, got 16384×1"},
        BadCase{"webp_too_tall", Format::Webp, 1, 16384, 0, "WebP is limited to 16383 pixels a side, got 1×16384"},
        BadCase{"png_too_many_pixels", Format::Png, 16385, 16384, 0,
                "PNG is limited to 268435456 pixels, got 16385×16384"},
        BadCase{"png_product_overflows", Format::Png, 4611686018427387904LL, 4, 0,
                "PNG is limited to 268435456 pixels, got 4611686018427387904×4"}),
    [](const auto& info) { return std::string(info.param.name); });

struct EdgeCase {
    Format format;
    std::int64_t width, height;
};

class AtTheLimit : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(AtTheLimit, IsEncodedWithItsSize) {
    const auto& c = GetParam();
    // A flat fill is enough because only the decoded size is compared.
    Pixels p{c.width, c.height, std::vector<std::uint8_t>(static_cast<std::size_t>(c.width * c.height * 4), 90)};
    const auto b = must_encode(p, c.format, 80);
    const auto d = c.format == Format::Jpeg ? decode_jpeg(b) : c.format == Format::Png ? decode_png(b) : decode_webp(b);
    EXPECT_EQ(d.width, c.width);
    EXPECT_EQ(d.height, c.height);
}

// These sizes pair with the refusals above: 16383 is the longest accepted side for JPEG and WebP.
// The 20000-pixel PNG shows that its limit counts total pixels and not the side, and 1×1 is the
// smallest image there is.
INSTANTIATE_TEST_SUITE_P(Sizes, AtTheLimit,
                         ::testing::Values(EdgeCase{Format::Jpeg, 16383, 1}, EdgeCase{Format::Webp, 1, 16383},
                                           EdgeCase{Format::Png, 20000, 1}, EdgeCase{Format::Jpeg, 1, 1},
                                           EdgeCase{Format::Png, 1, 1}, EdgeCase{Format::Webp, 1, 1}));

TEST(ImageEncode, NeverReadsPastTheBuffer) {
    // The pixels end exactly where an inaccessible page begins: one byte
    // read too far faults.
    const long page = ::sysconf(_SC_PAGESIZE);
    const std::int64_t w = 33, h = 31;  // 4,092 bytes: not a multiple of any block size
    const auto size = static_cast<std::size_t>(w * h * 4);
    // Rounds up to whole pages. With 4096-byte pages, (4092 + 4095) / 4096 gives 1.
    const std::size_t pages = (size + static_cast<std::size_t>(page) - 1) / static_cast<std::size_t>(page);
    // One page more than the pixels need is mapped, and that last page becomes the guard.
    auto* base = static_cast<std::uint8_t*>(::mmap(nullptr, (pages + 1) * static_cast<std::size_t>(page),
                                                   PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(base, MAP_FAILED);
    std::uint8_t* guard = base + pages * static_cast<std::size_t>(page);
    ASSERT_EQ(::mprotect(guard, static_cast<std::size_t>(page), PROT_NONE), 0);
    // Aligning the end rather than the start puts the last pixel byte right before the guard. With
    // 4096-byte pages the pixels begin 4 bytes into the mapping.
    std::uint8_t* px = guard - size;
    const auto p = scene(w, h, true);
    std::memcpy(px, p.rgba.data(), size);
    // Each format is run because each hands the rows to a different library, which may read ahead
    // in its own way.
    for (Format f : {Format::Png, Format::Jpeg, Format::Webp}) {
        auto r = img::encode({{px, size}, w, h}, f, 75);
        EXPECT_TRUE(r.ok()) << static_cast<int>(f);
    }
    ::munmap(base, (pages + 1) * static_cast<std::size_t>(page));
}

TEST(ImageEncode, SignaturesAreCheckedPerType) {
    const std::vector<std::uint8_t> jpeg{0xFF, 0xD8, 0xFF, 0xE0}, png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The text holds NUL bytes, so the length is passed explicitly; building the string from the
    // pointer alone would stop after 5 characters. Subtracting 1 leaves out the literal's own
    // terminator, giving 16 bytes.
    static constexpr char kWebp[] = "RIFF\x10\0\0\0WEBPVP8 ";
    const std::string webp(kWebp, sizeof kWebp - 1);
    const std::span<const std::uint8_t> webp_bytes(reinterpret_cast<const std::uint8_t*>(webp.data()), webp.size());
    EXPECT_TRUE(img::has_signature(jpeg, Format::Jpeg));
    EXPECT_FALSE(img::has_signature(jpeg, Format::Png));
    EXPECT_TRUE(img::has_signature(png, Format::Png));
    EXPECT_FALSE(img::has_signature(png, Format::Webp));
    EXPECT_TRUE(img::has_signature(webp_bytes, Format::Webp));
    // The WEBP tag occupies bytes 8 to 11, so 11 bytes cut off its last letter. The PNG check
    // below likewise gets 7 of its 8 signature bytes. Both must answer false without reading past
    // the span.
    EXPECT_FALSE(img::has_signature(webp_bytes.first(11), Format::Webp));
    EXPECT_FALSE(img::has_signature(std::span<const std::uint8_t>(png).first(7), Format::Png));
}

// ---- the plug-in behind the bridge ---------------------------------------------------

struct EncoderApp {
    TempDir tmp;
    fw::headless::HeadlessApp app;
    fw::Bridge bridge{app, "k3y", "app://localhost", &host::invoke_handler};

    EncoderApp() {
        app.mutable_context().permissions = config::permission_set(config::url_scope_origins());
        app.add_plugin(fw::plugins::make_encoder_plugin(&host::write_file_making_folders));
    }

    /// Sends pixels as the raw body, the other arguments in the header.
    fw::SchemeReply send(const json& args, std::vector<std::uint8_t> pixels, bool accept_bytes = true) {
        fw::RawIpcRequest r;
        // The command name contains a colon and a bar, so it is percent-encoded to form a valid
        // path.
        r.uri_path = "/" + fw::percent_encode("plugin:encoder|encode");
        // The key has to equal the one given to the bridge above. The bytes-key header names the
        // argument that the raw body supplies, and the remaining arguments travel as
        // percent-encoded JSON, which keeps file names with non-ASCII letters legal in a header.
        r.headers = {{"velmora-invoke-key", "k3y"},
                     {"content-type", "application/octet-stream"},
                     {"velmora-bytes-key", "pixels"},
                     {"velmora-args", fw::percent_encode(args.dump())}};
        if (accept_bytes) r.headers["velmora-accept-bytes"] = "1";
        r.body = fw::Bytes::from_vector(std::move(pixels));
        std::optional<fw::SchemeReply> out;
        // The callback writes into a local by reference and the value is read as soon as handle
        // returns, so the tests count on the reply arriving by then. If none came, an empty reply
        // is returned and the caller's status check has to catch it.
        EXPECT_TRUE(bridge.handle(std::move(r), [&](fw::SchemeReply s) { out = std::move(s); }));
        return out ? std::move(*out) : fw::SchemeReply{};
    }
};

TEST(EncoderPlugin, PixelsInAsBytesFileOutAsBytes) {
    EncoderApp a;
    const auto p = scene(20, 10, false);
    for (const auto& [type, format] : {std::pair{"image/jpeg", Format::Jpeg}, std::pair{"image/png", Format::Png},
                                       std::pair{"image/webp", Format::Webp}}) {
        // 20 * 10 * 4 makes the 800 bytes that scene() delivers. PNG is sent a quality too, which
        // it must tolerate.
        auto r = a.send({{"type", type}, {"width", 20}, {"height", 10}, {"quality", 90}}, p.rgba);
        EXPECT_EQ(reply_status(r), "ok") << type << ": " << reply_body(r);
        EXPECT_EQ(r.content_type, "application/octet-stream") << type;
        EXPECT_TRUE(img::has_signature(r.body.span(), format)) << type;
    }
    // A page that cannot take raw replies gets the bytes as a number array.
    auto r = a.send({{"type", "image/png"}, {"width", 20}, {"height", 10}}, p.rgba, false);
    const auto arr = json::parse(reply_body(r));
    ASSERT_TRUE(arr.is_array());
    // The first two bytes of the PNG signature are enough to show that the array holds the file
    // itself. This request also leaves out quality, which PNG does not require.
    EXPECT_EQ(arr[0], 0x89);
    EXPECT_EQ(arr[1], 'P');
}

TEST(EncoderPlugin, AnOpaqueVouchGivesTheSameBytes) {
    EncoderApp a;
    const auto p = scene(20, 10, false);
    for (const char* type : {"image/jpeg", "image/png"}) {
        const json args = {{"type", type}, {"width", 20}, {"height", 10}, {"quality", 90}};
        auto vouched_args = args;
        vouched_args["opaque"] = true;
        // The scene is fully opaque, so the claim is true and the scanning route must reach the
        // same file.
        auto scanned = a.send(args, p.rgba);
        auto vouched = a.send(vouched_args, p.rgba);
        ASSERT_EQ(reply_status(vouched), "ok") << type << ": " << reply_body(vouched);
        EXPECT_EQ(reply_body(vouched), reply_body(scanned)) << type;
    }
}

TEST(EncoderPlugin, WritesTheFileAtomicallyAndAnswersItsSize) {
    EncoderApp a;
    const auto p = scene(20, 10, true);
    // One path covers several things: a folder that does not exist yet, a space, non-ASCII letters
    // that must survive the header encoding, and an upper-case extension that must still match
    // image/webp.
    const auto target = a.tmp / "new folder/照片_水印.WEBP";
    auto r =
        a.send({{"type", "image/webp"}, {"width", 20}, {"height", 10}, {"quality", 80}, {"filePath", target}}, p.rgba);
    ASSERT_EQ(reply_status(r), "ok") << reply_body(r);
    const auto written = read_text(target);
    // With a file path the reply is a small JSON object instead of the image bytes, and its size
    // has to agree with what is on disk.
    EXPECT_EQ(json::parse(reply_body(r)), (json{{"size", written.size()}}));
    EXPECT_EQ(written.substr(0, 4), "RIFF");
    EXPECT_EQ(written.substr(8, 4), "WEBP");
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(a.tmp / "new folder"), fs::directory_iterator()), 1);
}

// A write that fails leaves no folder behind, whichever step refused it.
TEST(EncoderPlugin, AFailedWriteTakesBackTheFoldersItMade) {
    EncoderApp a;
    const auto p = scene(4, 4, true);
    // The explicit length 14 keeps the characters after the NUL, which a plain literal would lose.
    // Both names end in .png, so the extension check lets them through and the refusal comes from
    // a later step.
    const std::vector<std::string> targets = {
        a.tmp / std::string("newdir\0x/a.png", 14),              // the system would stop at the NUL
        a.tmp / ("deep/new/" + std::string(300, 'n') + ".png"),  // a name longer than the file system allows
    };
    for (const auto& target : targets) {
        auto r = a.send({{"type", "image/png"}, {"width", 4}, {"height", 4}, {"filePath", target}}, p.rgba);
        EXPECT_EQ(reply_status(r), "error") << target;
        // The loop shares one temporary folder, so it is checked after each target. Counting
        // entries at its root catches a leftover at any depth, such as deep/ from deep/new/.
        EXPECT_EQ(std::distance(fs::directory_iterator(a.tmp.path()), fs::directory_iterator()), 0) << reply_body(r);
    }
}

struct PluginBadCase {
    const char* name;
    json args;
    std::size_t pixel_bytes;
    std::string error;
};

class EncoderPluginRefuses : public ::testing::TestWithParam<PluginBadCase> {};

TEST_P(EncoderPluginRefuses, WithAClearTextAndNoFile) {
    EncoderApp a;
    auto args = GetParam().args;
    // "@name" stands for a file in the test's own folder.
    if (args.contains("filePath") && args["filePath"].get<std::string>().rfind('@', 0) == 0)
        args["filePath"] = a.tmp / args["filePath"].get<std::string>().substr(1);
    auto r = a.send(args, std::vector<std::uint8_t>(GetParam().pixel_bytes, 255));
    EXPECT_EQ(reply_status(r), "error");
    // The bridge sends the error as a JSON string, so the expected text is wrapped in json and the
    // two are compared as values, which leaves quoting and escapes out of it.
    EXPECT_EQ(json::parse(reply_body(r)), json(GetParam().error));
    EXPECT_TRUE(fs::is_empty(a.tmp.path()));
}

// Each row has one thing wrong and is otherwise valid, so the message shows which check fired. The
// 16 bytes are right for 2×2 pixels, and only buffer_mismatch sends 15. Rows with a file name that
// must be refused for its extension use a quality the format accepts.
INSTANTIATE_TEST_SUITE_P(
    Table, EncoderPluginRefuses,
    ::testing::Values(
        PluginBadCase{"unknown_type",
                      {{"type", "image/gif"}, {"width", 2}, {"height", 2}},
                      16,
                      "unknown image type: \"image/gif\" (expected image/png, image/jpeg or image/webp)"},
        PluginBadCase{"fractional_width",
                      {{"type", "image/png"}, {"width", 2.5}, {"height", 2}},
                      16,
                      "invalid args `width` for command `encode`: invalid value: 2.5, expected a whole number"},
        PluginBadCase{"text_height",
                      {{"type", "image/png"}, {"width", 2}, {"height", "2"}},
                      16,
                      "invalid args `height` for command `encode`: invalid type: string, expected a number"},
        PluginBadCase{"missing_quality",
                      {{"type", "image/jpeg"}, {"width", 2}, {"height", 2}},
                      16,
                      "invalid args `quality` for command `encode`: command encode missing required key quality"},
        PluginBadCase{"quality_past_100",
                      {{"type", "image/webp"}, {"width", 2}, {"height", 2}, {"quality", 101}},
                      16,
                      "quality must be from 1 to 100, got 101"},
        PluginBadCase{"buffer_mismatch",
                      {{"type", "image/png"}, {"width", 2}, {"height", 2}},
                      15,
                      "pixel buffer holds 15 bytes, 2×2 RGBA needs 16"},
        PluginBadCase{"wrong_extension",
                      {{"type", "image/png"}, {"width", 2}, {"height", 2}, {"filePath", "@a.jpg"}},
                      16,
                      "file name a.jpg does not match image/png"},
        PluginBadCase{"jpeg_under_png_name",
                      {{"type", "image/jpeg"}, {"width", 2}, {"height", 2}, {"quality", 90}, {"filePath", "@a.png"}},
                      16,
                      "file name a.png does not match image/jpeg"},
        PluginBadCase{"webp_under_jpeg_name",
                      {{"type", "image/webp"}, {"width", 2}, {"height", 2}, {"quality", 90}, {"filePath", "@a.JPEG"}},
                      16,
                      "file name a.JPEG does not match image/webp"},
        PluginBadCase{"opaque_as_text",
                      {{"type", "image/png"}, {"width", 2}, {"height", 2}, {"opaque", "yes"}},
                      16,
                      "invalid args `opaque` for command `encode`: invalid type: string, expected a boolean"},
        PluginBadCase{"relative_path",
                      {{"type", "image/jpeg"}, {"width", 2}, {"height", 2}, {"quality", 5}, {"filePath", "out/a.jpg"}},
                      16,
                      "file path must be absolute: out/a.jpg"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora::test
