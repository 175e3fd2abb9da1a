// Thumbnails of photos on disk: upright as the web view shows them, reduced
// in the decoder, transparency kept, hostile files refused; and
// plugin:encoder|thumbnail behind the real bridge and permission set.
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <sys/resource.h>

#include <cstring>
#include <fstream>

#include "../../config/app_config.h"
#include "../../config/permissions.h"
#include "framework/bridge.h"
#include "framework/headless/headless_app.h"
#include "framework/image_check.h"
#include "framework/image_decode.h"
#include "framework/image_encode.h"
#include "framework/image_thumbnail.h"
#include "framework/plugins/plugins.h"
#include "framework/text.h"
#include "main/file_io.h"
#include "test_support.h"
#include "scheme_reply_text.h"

namespace velmora::test {
namespace {

namespace img = fw::image;

/// A picture whose top-left quarter is red and the rest blue, so any turn
/// or mirror moves the red corner somewhere else.
std::vector<std::uint8_t> marked(int w, int h, std::uint8_t alpha = 255) {
    // Widening to size_t happens before the multiplication, so the byte count is not computed in
    // int. Four bytes per pixel in RGBA order, rows packed without padding; the index at the pixel
    // below uses the same formula.
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            // Integer halves: in a 640×480 picture the red block covers x 0 to 319 and y 0 to 239.
            const bool corner = x < w / 2 && y < h / 2;
            p[0] = corner ? 230 : 20;
            p[1] = 30;
            p[2] = corner ? 20 : 220;
            // The alpha argument reaches the red quarter alone. The blue part stays opaque, so
            // alpha 0 gives a picture that is partly transparent rather than an empty one.
            p[3] = corner ? alpha : 255;
        }
    return px;
}

// Encodes the marked picture and copies the bytes into a vector the caller owns. A failed encode
// is recorded as a non-fatal failure and yields an empty vector, so the calling test runs on and
// fails again at its own checks.
std::vector<std::uint8_t> encoded(int w, int h, img::Format f, std::uint8_t alpha = 255) {
    const auto px = marked(w, h, alpha);
    auto r = img::encode({px, w, h}, f, 92);
    EXPECT_TRUE(r.ok()) << (r ? "" : r.error_text());
    return r ? std::vector<std::uint8_t>(r->data(), r->data() + r->size()) : std::vector<std::uint8_t>{};
}

/// The JPEG with an EXIF block holding only this orientation, in either byte order.
std::vector<std::uint8_t> with_orientation(std::vector<std::uint8_t> jpeg, int orientation, bool little_endian) {
    // Appends two bytes in the chosen order: 0x0112 becomes 12 01 in little endian and 01 12 in
    // big endian.
    auto u16 = [&](std::vector<std::uint8_t>& v, unsigned x) {
        if (little_endian)
            v.insert(v.end(), {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(x >> 8)});
        else
            v.insert(v.end(), {static_cast<std::uint8_t>(x >> 8), static_cast<std::uint8_t>(x)});
    };
    // Builds on u16, so the order of the two halves has to follow the byte order as well. The
    // value 8 becomes 08 00 00 00 or 00 00 00 08.
    auto u32 = [&](std::vector<std::uint8_t>& v, unsigned x) {
        if (little_endian) {
            u16(v, x & 0xFFFF);
            u16(v, x >> 16);
        } else {
            u16(v, x >> 16);
            u16(v, x & 0xFFFF);
        }
    };
    std::vector<std::uint8_t> tiff;
    // The byte-order mark tells the reader how to take the numbers that follow, so it must agree
    // with what u16 and u32 write.
    tiff.insert(tiff.end(), little_endian ? std::initializer_list<std::uint8_t>{'I', 'I'}
                                          : std::initializer_list<std::uint8_t>{'M', 'M'});
    u16(tiff, 42);
    // Offset of the first directory, counted from the byte-order mark. The header is 2 + 2 + 4 = 8
    // bytes, so the directory follows it directly.
    u32(tiff, 8);
    u16(tiff, 2);       // entries
    u16(tiff, 0x010F);  // Make, ASCII, 4 bytes inline: must be skipped
    u16(tiff, 2);
    u32(tiff, 4);
    tiff.insert(tiff.end(), {'C', 'a', 'm', 0});
    // The orientation entry: tag, type 3 (a 16-bit number), count 1, then a four-byte value field.
    // A short value sits in the first two bytes of that field in both byte orders, which is why
    // the zero padding comes after it.
    u16(tiff, 0x0112);
    u16(tiff, 3);
    u32(tiff, 1);
    u16(tiff, static_cast<unsigned>(orientation));
    u16(tiff, 0);
    // A next-directory offset of zero ends the chain.
    u32(tiff, 0);
    std::vector<std::uint8_t> app1{0xFF, 0xE1};
    // A JPEG segment length counts its own two bytes but not the marker. The TIFF part is 8 + 2 +
    // 2 × 12 + 4 = 38 bytes, so the length is 2 + 6 + 38 = 46. It is written high byte first
    // whatever order the TIFF part uses, because JPEG itself is big endian.
    const std::size_t len = 2 + 6 + tiff.size();
    app1.insert(app1.end(), {static_cast<std::uint8_t>(len >> 8), static_cast<std::uint8_t>(len)});
    app1.insert(app1.end(), {'E', 'x', 'i', 'f', 0, 0});
    app1.insert(app1.end(), tiff.begin(), tiff.end());
    // The first two bytes are the start-of-image marker, which must stay in front; the EXIF block
    // becomes the first segment after it.
    jpeg.insert(jpeg.begin() + 2, app1.begin(), app1.end());
    return jpeg;
}

// Decoded thumbnail as tightly packed RGBA. The accessor does no bounds check, so x must be below
// w and y below h.
struct ThumbPixels {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    const std::uint8_t* at(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * w + x) * 4]; }
};

// Decodes with TurboJPEG directly, so the pixels are judged independently of the project's own
// decoder. It takes JPEG input; the header is read first because the buffer is sized from the
// dimensions found there.
ThumbPixels decode_thumb(const fw::Bytes& b) {
    ThumbPixels d;
    tjhandle tj = tjInitDecompress();
    int sub = 0, cs = 0;
    EXPECT_EQ(tjDecompressHeader3(tj, b.data(), b.size(), &d.w, &d.h, &sub, &cs), 0);
    d.rgba.resize(static_cast<std::size_t>(d.w) * d.h * 4);
    // A pitch of 0 means rows of exactly width × 4 bytes, which is the layout the accessor
    // computes with.
    EXPECT_EQ(tjDecompress2(tj, b.data(), b.size(), d.rgba.data(), d.w, 0, d.h, TJPF_RGBA, 0), 0);
    tjDestroy(tj);
    return d;
}

// Thresholds instead of exact values, since JPEG is lossy. The source red has 230 in the red
// channel and 20 in blue, the other colour 20 and 220, so both lie well clear of the limits 150
// and 100.
bool red(const std::uint8_t* p) { return p[0] > 150 && p[2] < 100; }

// One row of the orientation table: the stored tag, the expected thumbnail size, and the quarter
// in which the red block must appear once the picture is upright.
struct Turn {
    int orientation;
    int width, height;  // of the thumbnail of a 640×480 photo
    bool red_left, red_top;
};

class ThumbnailOrientation : public ::testing::TestWithParam<Turn> {};

// A phone photo stored sideways must come out upright, with the size the
// page reports for the full picture, or every thumbnail of it lies.
TEST_P(ThumbnailOrientation, ComesOutUprightWithTheShownSize) {
    const auto& t = GetParam();
    // Both byte orders run through the same checks, because a reader that handles one can still
    // misread the other.
    for (bool le : {true, false}) {
        const auto file = with_orientation(encoded(640, 480, img::Format::Jpeg), t.orientation, le);
        EXPECT_EQ(img::jpeg_orientation(file), t.orientation);
        auto thumb = img::make_thumbnail(file, 160);
        ASSERT_TRUE(thumb) << thumb.error_text();
        // Orientations 5 to 8 exchange the axes. The width and height in the result describe the
        // full upright picture, not the thumbnail: 640×480 with tag 6 is reported as 480×640,
        // while the decoded thumbnail is 160×213.
        const bool swapped = t.orientation >= 5;
        EXPECT_EQ(thumb->width, swapped ? 480 : 640);
        EXPECT_EQ(thumb->height, swapped ? 640 : 480);
        EXPECT_STREQ(thumb->type, "image/jpeg");
        const auto d = decode_thumb(thumb->encoded);
        EXPECT_EQ(d.w, t.width);
        EXPECT_EQ(d.h, t.height);
        // Samples the centre of the quarter that should be red, then the centre of the one
        // diagonally opposite, far from the blurred colour edge. For tag 6 the thumbnail is
        // 160×213 with red at the top right, so the points are (120, 53) and (40, 159).
        const int x = t.red_left ? d.w / 4 : d.w * 3 / 4, y = t.red_top ? d.h / 4 : d.h * 3 / 4;
        const int ox = t.red_left ? d.w * 3 / 4 : d.w / 4, oy = t.red_top ? d.h * 3 / 4 : d.h / 4;
        EXPECT_TRUE(red(d.at(x, y))) << "orientation " << t.orientation;
        EXPECT_FALSE(red(d.at(ox, oy))) << "orientation " << t.orientation;
    }
}

// The edge of 160 applies to the shorter side: 640 × 160 / 480 = 213.3, giving 213×160, or 160×213
// where the axes swap. The four rows of each size put the red block in four different corners, so
// a wrong turn or mirror cannot pass as the right one.
INSTANTIATE_TEST_SUITE_P(EveryTurn, ThumbnailOrientation,
                         ::testing::Values(Turn{1, 213, 160, true, true}, Turn{2, 213, 160, false, true},
                                           Turn{3, 213, 160, false, false}, Turn{4, 213, 160, true, false},
                                           Turn{5, 160, 213, true, true}, Turn{6, 160, 213, false, true},
                                           Turn{7, 160, 213, false, false}, Turn{8, 160, 213, true, false}));

TEST(Thumbnail, OddOrMissingOrientationsCountAsUpright) {
    const auto plain = encoded(64, 48, img::Format::Jpeg);
    EXPECT_EQ(img::jpeg_orientation(plain), 1);
    // Valid tags run from 1 to 8. The values 9 and 0 lie just outside at either end and must fall
    // back to upright instead of being passed on.
    EXPECT_EQ(img::jpeg_orientation(with_orientation(plain, 9, true)), 1);
    EXPECT_EQ(img::jpeg_orientation(with_orientation(plain, 0, false)), 1);
    auto cut = with_orientation(plain, 6, true);
    // The EXIF segment starts at byte 2 and claims to end at byte 50 (marker 2, length 46), so the
    // cut at 30 falls inside it.
    cut.resize(30);  // the EXIF block runs past the end
    EXPECT_EQ(img::jpeg_orientation(cut), 1);
}

/// The JPEG with an APP1 "Exif" block right after SOI whose TIFF header
/// points its first IFD at `ifd`, and nothing after the header.
std::vector<std::uint8_t> with_ifd_offset(std::vector<std::uint8_t> jpeg, std::uint32_t ifd, bool little_endian) {
    std::vector<std::uint8_t> tiff =
        little_endian ? std::vector<std::uint8_t>{'I', 'I', 42, 0} : std::vector<std::uint8_t>{'M', 'M', 0, 42};
    // Writes the offset one byte at a time: the little-endian shifts run 0, 8, 16, 24 and the
    // big-endian ones 24, 16, 8, 0.
    for (int i = 0; i < 4; ++i) tiff.push_back(static_cast<std::uint8_t>(ifd >> (little_endian ? 8 * i : 24 - 8 * i)));
    // The TIFF part is just its 8-byte header, so the segment length is 2 + 6 + 8 = 16 and fits in
    // the low byte with the high byte zero.
    std::vector<std::uint8_t> app1{0xFF, 0xE1, 0, static_cast<std::uint8_t>(2 + 6 + tiff.size()), 'E', 'x', 'i',
                                   'f',  0,    0};
    app1.insert(app1.end(), tiff.begin(), tiff.end());
    jpeg.insert(jpeg.begin() + 2, app1.begin(), app1.end());
    return jpeg;
}

// An offset near 2^32 once wrapped the bound check and read 4 GiB past the
// file: a photo from the internet crashed the import.
TEST(Thumbnail, AnIfdOffsetPastTheBlockIsNoOrientation) {
    const auto plain = encoded(64, 48, img::Format::Jpeg);
    // In 32-bit arithmetic 0xFFFFFFFE + 2 and 0xFFFFFFF4 + 12 both wrap to 0 and would pass a
    // naive bound check; 0x80000000 turns negative if taken as signed. Offsets 8 and 9 are the
    // near cases: the block is 8 bytes long, so 8 points exactly at its end.
    for (const std::uint32_t ifd : {0xFFFFFFFFu, 0xFFFFFFFEu, 0xFFFFFFF4u, 0x80000000u, 9u, 8u}) {
        for (const bool le : {false, true}) {
            const auto file = with_ifd_offset(plain, ifd, le);
            EXPECT_EQ(img::jpeg_orientation(file), 1) << std::hex << ifd;
            // A bad EXIF block must not cost the user the picture: the thumbnail is still made and
            // the full size is reported unturned.
            auto thumb = img::make_thumbnail(file, 16);
            ASSERT_TRUE(thumb) << thumb.error_text();
            EXPECT_EQ(thumb->width, 64);
            EXPECT_EQ(thumb->height, 48);
            auto size = img::jpeg_decode_size(file);  // the batch's decode reads the same block
            ASSERT_TRUE(size) << size.error_text();
            EXPECT_EQ(std::pair(size->width, size->height), std::pair(64, 48));
        }
    }
}

// The shorter side, 90, is already below the edge of 160, so scaling to the edge would enlarge the
// photo. The size must stay as it is.
TEST(Thumbnail, PhotosSmallerThanTheEdgeKeepTheirSize) {
    auto thumb = img::make_thumbnail(encoded(90, 120, img::Format::Jpeg), 160);
    ASSERT_TRUE(thumb) << thumb.error_text();
    const auto d = decode_thumb(thumb->encoded);
    EXPECT_EQ(std::pair(d.w, d.h), std::pair(90, 120));
}

// The red quarter is encoded with alpha 0. JPEG has no alpha channel, so both source formats must
// come back as PNG, checked by the declared type and by the signature of the bytes.
TEST(Thumbnail, PngAndWebpKeepTransparencyAsPng) {
    for (auto f : {img::Format::Png, img::Format::Webp}) {
        auto thumb = img::make_thumbnail(encoded(400, 300, f, 0), 100);
        ASSERT_TRUE(thumb) << thumb.error_text();
        EXPECT_EQ(thumb->width, 400);
        EXPECT_EQ(thumb->height, 300);
        EXPECT_STREQ(thumb->type, "image/png");
        EXPECT_TRUE(img::has_signature(thumb->encoded.span(), img::Format::Png));
    }
}

TEST(Thumbnail, RefusesWhatItCannotReadWithoutCrashing) {
    const std::vector<std::uint8_t> gif{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0};
    EXPECT_FALSE(img::thumbnail_supported(gif));
    EXPECT_FALSE(img::make_thumbnail(gif, 160));
    auto jpeg = encoded(64, 48, img::Format::Jpeg);
    // Cuts at 3, 20 and 200 bytes stop the file at different depths, so reading has to fail
    // cleanly at more than one stage.
    for (std::size_t keep : {3, 20, 200}) {
        const std::vector<std::uint8_t> cut(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(keep));
        EXPECT_FALSE(img::make_thumbnail(cut, 160)) << keep;
    }
    auto png = encoded(64, 48, img::Format::Png);
    png.resize(png.size() / 2);
    EXPECT_FALSE(img::make_thumbnail(png, 160));
    // This JPEG is whole, since the cuts above were made on copies, so the refusal comes from the
    // edge of 0.
    EXPECT_FALSE(img::make_thumbnail(jpeg, 0));
}

// ---- pictures that declare more than they hold ----------------------------------------

/// A small progressive JPEG (4:2:0, noisy enough to have AC scans).
std::vector<std::uint8_t> progressive_jpeg(int w, int h) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 3);
    // A fixed formula instead of random numbers gives noisy pixels that are the same on every run.
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>((i * 7919u) >> 3);
    // With a null output pointer TurboJPEG allocates the buffer itself. The bytes are therefore
    // copied into the vector before tjFree releases them.
    tjhandle tj = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    EXPECT_EQ(tjCompress2(tj, px.data(), w, 0, h, TJPF_RGB, &out, &size, TJSAMP_420, 80, TJFLAG_PROGRESSIVE), 0);
    std::vector<std::uint8_t> file(out, out + size);
    tjFree(out);
    tjDestroy(tj);
    return file;
}

/// Offset of the first marker `code` (its 0xFF byte) among the segments before the first scan's data.
std::size_t marker_at(const std::vector<std::uint8_t>& f, std::uint8_t code) {
    // Starts behind the two-byte start marker and hops from segment to segment: 2 for the marker
    // plus the length, which counts its own two bytes. A segment of length 16 at offset 2 leads to
    // offset 20. If the code is absent, the result is where the walk stopped, not an error value,
    // so callers must ask for a marker the file has.
    std::size_t at = 2;
    while (at + 4 <= f.size() && f[at] == 0xFF && f[at + 1] != code) at += 2 + ((f[at + 2] << 8) | f[at + 3]);
    return at;
}

/// The file with its frame header claiming `w` × `h`.
std::vector<std::uint8_t> declaring(std::vector<std::uint8_t> f, std::uint8_t sof, int w, int h) {
    const auto at = marker_at(f, sof);
    EXPECT_LT(at + 9, f.size());
    // From the marker's 0xFF byte the frame header holds marker (2), length (2) and precision (1),
    // so height begins at +5 and width at +7, both high byte first. They are 16-bit fields, so
    // 65535 is the largest size that can be claimed. The compressed data stays untouched.
    f[at + 5] = static_cast<std::uint8_t>(h >> 8);
    f[at + 6] = static_cast<std::uint8_t>(h);
    f[at + 7] = static_cast<std::uint8_t>(w >> 8);
    f[at + 8] = static_cast<std::uint8_t>(w);
    return f;
}

/// The file with its first scan (header and data) repeated `times` more.
std::vector<std::uint8_t> repeating_first_scan(std::vector<std::uint8_t> f, int times) {
    const auto start = marker_at(f, 0xDA);
    std::size_t end = start + 2 + ((f[start + 2] << 8) | f[start + 3]);
    // Skips the scan's compressed data up to the next real marker. Inside the data, 0xFF followed
    // by 0 is an escaped byte, and 0xFF followed by 0xD0 to 0xD7 is a restart marker; both belong
    // to the scan and must not end it.
    while (end + 1 < f.size() && !(f[end] == 0xFF && f[end + 1] != 0 && (f[end + 1] < 0xD0 || f[end + 1] > 0xD7)))
        ++end;
    const std::vector<std::uint8_t> scan(f.begin() + static_cast<std::ptrdiff_t>(start),
                                         f.begin() + static_cast<std::ptrdiff_t>(end));
    // The insertion point stays at the end of the original scan, so the copies line up directly
    // behind it and the later segments move back. With 150 repeats the first scan occurs 151
    // times.
    for (int i = 0; i < times; ++i) f.insert(f.begin() + static_cast<std::ptrdiff_t>(end), scan.begin(), scan.end());
    return f;
}

/// A PNG whose header declares `w` × `h` (RGB, 8-bit), with one tiny IDAT.
std::vector<std::uint8_t> png_declaring(std::uint32_t w, std::uint32_t h, bool interlaced = false) {
    auto px = encoded(8, 8, img::Format::Png);
    // IHDR data starts at 16: width, height.
    for (int i = 0; i < 4; ++i) {
        px[16 + i] = static_cast<std::uint8_t>(w >> (24 - 8 * i));
        px[20 + i] = static_cast<std::uint8_t>(h >> (24 - 8 * i));
    }
    // The interlace flag is the last of the 13 header bytes, at 16 + 12 = 28.
    px[28] = interlaced ? 1 : 0;
    // The header's CRC over "IHDR" and its 13 bytes.
    std::uint32_t crc = 0xFFFFFFFFu;
    // Bytes 12 to 28 are the four letters of the chunk type and the 13 data bytes. Without a
    // matching checksum the file would be rejected as corrupt before its declared size was looked
    // at, and the test would prove nothing about the limits.
    for (int i = 12; i < 29; ++i) {
        crc ^= px[static_cast<std::size_t>(i)];
        // Bitwise CRC-32 as PNG defines it. Subtracting the low bit from zero gives a mask of all
        // ones or all zeros, so the polynomial is applied only when that bit is set.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    for (int i = 0; i < 4; ++i) px[29 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    return px;
}

// On Linux ru_maxrss is in KiB and is the high-water mark of the process. It does not fall when
// memory is freed, so even a short-lived allocation shows up in the difference of two readings.
long peak_rss_kib() {
    struct rusage u {};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// A few hundred bytes can declare a picture whose decode needs gigabytes:
// each is refused with a reason before the memory is taken.
TEST(ThumbnailBombs, AreRefusedWithoutTakingTheirMemory) {
    const auto prog = progressive_jpeg(64, 48);
    struct Bomb {
        const char* name;
        std::vector<std::uint8_t> file;
        std::string reason;
    };
    // The reasons differ because different limits apply. A progressive 16384×16384 picture has 268
    // million pixels; with 4:2:0 sampling its 16-bit coefficients take 1.5 × 2 bytes per pixel,
    // 768 MiB, which is over the 512 MiB bound. The repeated scans keep a small picture size, so
    // there the scan count is what must be caught.
    const std::vector<Bomb> bombs = {
        {"jpeg 65000²", declaring(prog, 0xC2, 65000, 65000), "image too large: 65000×65000"},
        {"progressive 16384²", declaring(prog, 0xC2, 16384, 16384), "needs more than 512 MiB"},
        {"baseline 65000²", declaring(encoded(64, 48, img::Format::Jpeg), 0xC0, 65000, 60000), "image too large"},
        {"png 30000²", png_declaring(30000, 30000), "image too large: 30000×30000"},
        {"interlaced png 10000²", png_declaring(10000, 10000, true), "image too large"},
        {"png past libpng's limits", png_declaring(0x7FFFFFFF, 1), "not a readable PNG"},
        {"scans without end", repeating_first_scan(prog, 150), "more than 100 scans"},
    };
    // Read after the files are built, so that building them does not count against the pictures.
    const long before = peak_rss_kib();
    for (const auto& b : bombs) {
        auto thumb = img::make_thumbnail(b.file, 160);
        ASSERT_FALSE(thumb) << b.name;
        EXPECT_NE(thumb.error_text().find(b.reason), std::string::npos) << b.name << ": " << thumb.error_text();
        // The check that decodes a whole file before an export is bounded alike.
        const auto checked = img::check_image(b.file);
        ASSERT_FALSE(checked) << b.name;
        // Searching backwards from position 0 tests for a prefix: the text must begin with the
        // damaged-file message, not merely contain it.
        EXPECT_EQ(checked.error_text().rfind(img::kDamaged, 0), 0u) << b.name << ": " << checked.error_text();
    }
    // The decoder's own bound (512 MiB) less what a refused decode may have touched.
    EXPECT_LT(peak_rss_kib() - before, 600L * 1024) << "KiB taken by refused pictures";
    // The files they were made from are fine.
    EXPECT_TRUE(img::make_thumbnail(prog, 16));
    // Twenty repeats stay below the limit of 100 scans and still decode, which shows that the
    // count is refused and not repetition as such.
    EXPECT_TRUE(img::make_thumbnail(repeating_first_scan(prog, 20), 16));
}

// A wide picture asked for at a large edge would give a thumbnail nearly as
// large as itself (and minutes of PNG compression for a hostile one).
TEST(Thumbnail, NeverHasMoreThanItsPixelBound) {
    // The shorter side, 4100, is above the edge, so the edge alone would allow 8192×4096, about
    // 33.5 million pixels. The pixel bound has to shrink it further while keeping the 2:1 shape,
    // and the reported width remains that of the full picture.
    auto thumb = img::make_thumbnail(encoded(8200, 4100, img::Format::Jpeg), 4096);
    ASSERT_TRUE(thumb) << thumb.error_text();
    const auto d = decode_thumb(thumb->encoded);
    EXPECT_LE(static_cast<std::int64_t>(d.w) * d.h, img::kMaxThumbnailPixels);
    EXPECT_NEAR(static_cast<double>(d.w) / d.h, 2.0, 0.01);
    EXPECT_EQ(thumb->width, 8200);
}

// ---- the plug-in behind the bridge ---------------------------------------------------

struct ThumbApp {
    TempDir tmp;
    fw::headless::HeadlessApp app;
    // The bridge takes the app, so the app is declared before it and destroyed after it. The key
    // here must equal the one sent in the request headers.
    fw::Bridge bridge{app, "k3y", "app://localhost", &host::invoke_handler};

    ThumbApp() {
        // Uses the permission set from the configuration instead of a hand-made one, so a command
        // missing from it would fail here too.
        app.mutable_context().permissions = config::permission_set(config::url_scope_origins());
        app.add_plugin(fw::plugins::make_encoder_plugin(&host::write_file_making_folders));
    }

    fw::SchemeReply send(const json& args) {
        fw::RawIpcRequest r;
        r.uri_path = "/" + fw::percent_encode("plugin:encoder|thumbnail");
        r.headers = {
            {"velmora-invoke-key", "k3y"}, {"content-type", "application/json"}, {"velmora-accept-bytes", "1"}};
        const auto body = args.dump();
        r.body = fw::Bytes::from_vector(std::vector<std::uint8_t>(body.begin(), body.end()));
        // The callback writes to this local, which is read as soon as handle returns, so the reply
        // has to arrive within that call. If none does, the result is an empty reply with no
        // status header.
        std::optional<fw::SchemeReply> out;
        EXPECT_TRUE(bridge.handle(std::move(r), [&](fw::SchemeReply s) { out = std::move(s); }));
        return out ? std::move(*out) : fw::SchemeReply{};
    }
};

TEST(ThumbnailPlugin, AnswersSizeDimensionsHeadAndThumbnailInOneByteField) {
    ThumbApp a;
    const auto file = with_orientation(encoded(640, 480, img::Format::Jpeg), 6, true);
    const auto path = a.tmp / "相册 1/IMG_0001.JPG";
    std::filesystem::create_directories(a.tmp / "相册 1");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the plug-in opens the file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));

    auto r = a.send({{"filePath", path}, {"edge", 160}, {"headBytes", 100}});
    ASSERT_EQ(reply_header(r, "Velmora-Status"), "ok")
        << std::string(reinterpret_cast<const char*>(r.body.data()), r.body.size());
    EXPECT_EQ(reply_header(r, "Velmora-Bytes-Key"), "data");
    const auto meta = json::parse(fw::percent_decode(reply_header(r, "Velmora-Meta")));
    // The whole object is compared, so an extra or missing field fails as well. Size is that of
    // the stored file with its EXIF block, while width and height are swapped by orientation 6.
    EXPECT_EQ(
        meta,
        (json{
            {"size", file.size()}, {"width", 480}, {"height", 640}, {"thumbType", "image/jpeg"}, {"headLength", 100}}));
    ASSERT_GT(r.body.size(), 100u);
    EXPECT_EQ(std::memcmp(r.body.data(), file.data(), 100), 0) << "the head is the file's first bytes";
    // The body is the head followed directly by the thumbnail; headLength tells the receiver where
    // to split, here at byte 100.
    EXPECT_TRUE(img::has_signature(r.body.span().subspan(100), img::Format::Jpeg));
}

// The name becomes part of the test name and the error is a fragment searched for in the reply, so
// it need not be the full text.
struct ThumbBadCase {
    const char* name;
    json args;
    std::string error;
};

class ThumbnailPluginRefuses : public ::testing::TestWithParam<ThumbBadCase> {};

TEST_P(ThumbnailPluginRefuses, WithAClearText) {
    ThumbApp a;
    auto r = a.send(GetParam().args);
    EXPECT_EQ(reply_header(r, "Velmora-Status"), "error");
    // An error reply carries its text as a JSON string, so it is parsed before comparing.
    const auto text =
        json::parse(std::string(reinterpret_cast<const char*>(r.body.data()), r.body.size())).get<std::string>();
    EXPECT_NE(text.find(GetParam().error), std::string::npos) << text;
}

// The cases with a bad edge or headBytes name /x.jpg and still expect the argument error instead
// of one about opening the file: numbers are checked before the disk is touched.
INSTANTIATE_TEST_SUITE_P(
    BadArguments, ThumbnailPluginRefuses,
    ::testing::Values(
        ThumbBadCase{"relative", {{"filePath", "a.jpg"}, {"edge", 160}, {"headBytes", 0}}, "must be absolute"},
        ThumbBadCase{
            "missing", {{"filePath", "/nope/a.jpg"}, {"edge", 160}, {"headBytes", 0}}, "cannot open /nope/a.jpg"},
        ThumbBadCase{"folder", {{"filePath", "/"}, {"edge", 160}, {"headBytes", 0}}, "not a file"},
        ThumbBadCase{"edge0", {{"filePath", "/x.jpg"}, {"edge", 0}, {"headBytes", 0}}, "edge must be 1 to 4096"},
        ThumbBadCase{
            "edgeFraction", {{"filePath", "/x.jpg"}, {"edge", 1.5}, {"headBytes", 0}}, "expected a whole number"},
        ThumbBadCase{
            "headTooBig", {{"filePath", "/x.jpg"}, {"edge", 10}, {"headBytes", 2000000}}, "headBytes must be 0 to"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora::test
