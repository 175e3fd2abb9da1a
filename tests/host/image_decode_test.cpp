// Full-size decodes for the batch export: upright for every EXIF
// orientation, refused for files the web view would show differently, and
// plugin:encoder|decode behind the real bridge and permission set.
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "../../config/app_config.h"
#include "../../config/permissions.h"
#include "framework/bridge.h"
#include "framework/headless/headless_app.h"
#include "framework/image_check.h"
#include "framework/image_decode.h"
#include "framework/image_encode.h"
#include "framework/image_thumbnail.h"
#include "framework/plugins/pixel_pool.h"
#include "framework/plugins/plugins.h"
#include "framework/text.h"
#include "main/file_io.h"
#include "test_support.h"
#include "scheme_reply_text.h"

namespace velmora::test {
namespace {

namespace img = fw::image;
using Px = std::vector<std::uint8_t>;

/// Every pixel different from its neighbours both ways, and not square, so a
/// wrong turn, mirror or swapped side cannot come out equal.
Px pattern(int w, int h) {
    // The cast to size_t comes before the multiplications, so the byte count is never computed in
    // int. Four bytes a pixel, rows packed without padding, is the layout the other helpers here
    // index by.
    Px px(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            // Both factors are odd, so x * 7 and y * 11 repeat only after 256 steps: x = 37 wraps
            // to 3, yet no other column below 256 gives 3. In pictures of up to 256 × 256 red and
            // green together therefore name one position.
            p[0] = static_cast<std::uint8_t>(x * 7);
            p[1] = static_cast<std::uint8_t>(y * 11);
            p[2] = static_cast<std::uint8_t>((x * y) & 0xFF);
            // Alpha is opaque throughout, because JPEG stores none and an RGBA decode fills in
            // 255.
            p[3] = 255;
        }
    return px;
}

// Encodes the pattern at quality 90. A failed encode is recorded as a test failure and yields an
// empty vector. JPEG loses detail, so tests compare with another decode of the same file, not with
// pattern() itself.
Px jpeg_of(int w, int h) {
    const auto px = pattern(w, h);
    auto r = img::encode({px, w, h}, img::Format::Jpeg, 90);
    EXPECT_TRUE(r.ok());
    return r ? Px(r->data(), r->data() + r->size()) : Px{};
}

/// A marker segment inserted right after SOI.
Px with_segment(Px jpeg, std::uint8_t marker, const Px& payload) {
    // A segment's length is big-endian and counts its own two bytes but not the marker. The
    // 32-byte EXIF payload below gives 34, written as 0x00 0x22.
    Px seg{0xFF, marker, static_cast<std::uint8_t>((payload.size() + 2) >> 8),
           static_cast<std::uint8_t>(payload.size() + 2)};
    seg.insert(seg.end(), payload.begin(), payload.end());
    // SOI is the two bytes 0xFF 0xD8, so the segment goes in at offset 2. The input must hold at
    // least those two bytes.
    jpeg.insert(jpeg.begin() + 2, seg.begin(), seg.end());
    return jpeg;
}

/// EXIF (big-endian TIFF) holding only the orientation.
Px with_orientation(Px jpeg, int orientation) {
    // After "Exif" and two zeros comes the TIFF header: "MM" for big-endian, 42, and the
    // directory's offset 8. The directory has one entry: tag 0x0112, type 3 (a 16-bit value),
    // count 1, then the value in the first two of its four bytes. The last four zeros say that no
    // further directory follows.
    const Px exif{'E', 'x', 'i', 'f',  0,    0, 'M', 'M', 0, 42, 0, 0, 0,
                  8,   0,   1,   0x01, 0x12, 0, 3,   0,   0, 0,  1, 0, static_cast<std::uint8_t>(orientation),
                  0,   0,   0,   0,    0,    0};
    // 0xE1 is APP1, the segment type EXIF is stored in.
    return with_segment(std::move(jpeg), 0xE1, exif);
}

/// libjpeg-turbo's own decode of the stored picture.
Px stored_pixels(const Px& jpeg, int w, int h) {
    // TurboJPEG does not apply the EXIF orientation, so this gives the rows as they lie in the
    // file. The reference is turned from here, independently of the code under test.
    tjhandle tj = tjInitDecompress();
    Px out(static_cast<std::size_t>(w) * h * 4);
    // The pitch of 0 means tightly packed rows of w * 4 bytes, which matches the size of `out`.
    EXPECT_EQ(
        tjDecompress2(tj, jpeg.data(), static_cast<unsigned long>(jpeg.size()), out.data(), w, 0, h, TJPF_RGBA, 0), 0);
    tjDestroy(tj);
    return out;
}

/// The EXIF definition, one pixel at a time: where upright pixel (x, y) is stored.
Px upright_reference(const Px& src, int w, int h, int orientation) {
    // Orientations 5 to 8 exchange rows and columns, so a stored 40 × 30 picture stands upright as
    // 30 × 40. Values 1 to 4 keep the sides.
    const bool swap = orientation >= 5;
    const int dw = swap ? h : w, dh = swap ? w : h;
    Px out(src.size());
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
            // Orientation 1 reaches the default case and keeps these values: the picture is
            // already upright.
            int sx = x, sy = y;
            switch (orientation) {
                case 2:
                    sx = w - 1 - x;
                    break;
                case 3:
                    sx = w - 1 - x;
                    sy = h - 1 - y;
                    break;
                case 4:
                    sy = h - 1 - y;
                    break;
                case 5:
                    sx = y;
                    sy = x;
                    break;
                // With 40 × 30 stored, upright (0, 0) comes from stored (0, 29), the bottom left
                // corner, and upright (29, 39) from stored (39, 0), the top right one. That is a
                // quarter turn clockwise.
                case 6:
                    sx = y;
                    sy = h - 1 - x;
                    break;
                case 7:
                    sx = w - 1 - y;
                    sy = h - 1 - x;
                    break;
                // The opposite quarter turn: with 40 × 30 stored, upright (0, 0) comes from stored
                // (39, 0), the top right corner.
                case 8:
                    sx = w - 1 - y;
                    sy = x;
                    break;
                default:
                    break;
            }
            // The two sides use different row widths: dw for the upright picture and w for the
            // stored one. Using one for both would shear the result for orientations 5 to 8.
            std::memcpy(&out[(static_cast<std::size_t>(y) * dw + x) * 4],
                        &src[(static_cast<std::size_t>(sy) * w + sx) * 4], 4);
        }
    return out;
}

class DecodeOrientation : public ::testing::TestWithParam<int> {};

TEST_P(DecodeOrientation, GivesTheUprightPictureOfTheStoredOne) {
    // 150 × 70 crosses the 64-pixel tiles of the turn on both sides.
    const int w = 150, h = 70, o = GetParam();
    const auto plain = jpeg_of(w, h);
    // Both files hold the same compressed data and differ only in the EXIF segment. Decoding
    // `plain` for the reference therefore carries the same compression loss, and the comparison
    // below can be exact.
    const auto file = with_orientation(plain, o);
    auto size = img::jpeg_decode_size(file);
    ASSERT_TRUE(size.ok()) << size.error_text();
    // Orientation 6 must report 70 × 150 for this 150 × 70 file, so a caller can size its buffer
    // and lay out rows without knowing about the turn.
    EXPECT_EQ(size->width, o >= 5 ? h : w);
    EXPECT_EQ(size->height, o >= 5 ? w : h);
    Px out(static_cast<std::size_t>(w) * h * 4);
    ASSERT_TRUE(img::decode_jpeg_rgba(file, out).ok());
    const auto reference = upright_reference(stored_pixels(plain, w, h), w, h, o);
    EXPECT_EQ(out, reference);
    // The stored picture in reused storage: larger than needed, full of an earlier photo.
    Px stored(out.size() + 256, 0x5A);
    Px again(out.size(), 0);
    // The callback ignores the size it is asked for, since `stored` is 256 bytes larger than the
    // picture. Any 0x5A byte of the earlier content that leaked through would break the equality
    // below.
    ASSERT_TRUE(img::decode_jpeg_rgba(file, again, [&](std::size_t) { return stored.data(); }).ok());
    EXPECT_EQ(again, reference) << "with reused storage";
}

// The range's end is exclusive, so this runs 1 to 8, the values EXIF defines.
INSTANTIATE_TEST_SUITE_P(AllEight, DecodeOrientation, ::testing::Range(1, 9));

// `reason` is only a part of the expected text, which leaves the rest of the message free to
// change.
struct Refused {
    const char* name;
    Px file;
    std::string reason;
};

class DecodeRefuses : public ::testing::TestWithParam<Refused> {};

TEST_P(DecodeRefuses, WithAReason) {
    const auto& c = GetParam();
    // Sized for 64 × 48, the dimensions of the JPEG cases, so that no refusal can come from a
    // buffer that does not fit.
    Px out(64u * 48 * 4);
    auto size = img::jpeg_decode_size(c.file);
    // A file may be refused while its size is read or only while it is decoded. Both outcomes are
    // folded into one status, so a case need not say which step rejects it.
    auto st = size ? img::decode_jpeg_rgba(c.file, out) : fw::Status(fw::error(size.error_text()));
    ASSERT_FALSE(st.ok());
    EXPECT_NE(st.error_text().find(c.reason), std::string::npos) << st.error_text();
}

// Keeps the first two thirds, rounded down: 1000 bytes become 666. The end of the data, with a
// JPEG's end marker, is gone.
Px truncated(Px f) {
    f.resize(f.size() * 2 / 3);
    return f;
}

// A valid four-component JPEG of 64 × 48 with every sample at 90. The content does not matter,
// only the number of colour components.
Px cmyk_jpeg() {
    Px px(64u * 48 * 4, 90);
    tjhandle tj = tjInitCompress();
    // A null pointer with size 0 makes TurboJPEG allocate the output itself. That buffer belongs
    // to the library, so it is copied into `file` and then returned with tjFree.
    unsigned char* out = nullptr;
    unsigned long n = 0;
    EXPECT_EQ(tjCompress2(tj, px.data(), 64, 0, 48, TJPF_CMYK, &out, &n, TJSAMP_444, 90, 0), 0);
    Px file(out, out + n);
    tjFree(out);
    tjDestroy(tj);
    return file;
}

// The ICC case uses marker 0xE2, APP2, with the signature "ICC_PROFILE", its NUL, and then chunk 1
// of 1. The lambda at the end turns `name` into the test's name, where GoogleTest takes only
// letters, digits and underscores and no duplicates.
INSTANTIATE_TEST_SUITE_P(
    Files, DecodeRefuses,
    ::testing::Values(Refused{"png", Px{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0}, "not a JPEG"},
                      // The web view converts a profiled photo to its colour space; libjpeg-turbo does not.
                      Refused{"iccProfile",
                              with_segment(jpeg_of(64, 48), 0xE2,
                                           Px{'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, 1, 1, 0, 0}),
                              "ICC profile"},
                      Refused{"cmyk", cmyk_jpeg(), "CMYK"},
                      // libjpeg only warns and fills the rest grey; the web view may draw such a file otherwise.
                      Refused{"truncated", truncated(jpeg_of(64, 48)), "damaged image: JPEG decoding failed"}),
    [](const auto& info) { return std::string(info.param.name); });

// The payload is 12 bytes long, exactly as long as "ICC_PROFILE" with its NUL. Neither the marker
// nor the length can tell the two apart, so the signature itself has to be compared.
TEST(DecodeIcc, AnAppTwoSegmentOfAnotherKindIsNoProfile) {
    EXPECT_FALSE(
        img::jpeg_has_icc_profile(with_segment(jpeg_of(16, 16), 0xE2, Px{'F', 'P', 'X', 'R', 0, 0, 0, 0, 0, 0, 0, 0})));
}

// ---- the plug-in behind the bridge ---------------------------------------------------

struct DecodeApp {
    // Members are destroyed in reverse order, so the folder outlives the app and the bridge. `app`
    // must also stand before `bridge`, which is constructed from it.
    TempDir tmp;
    fw::headless::HeadlessApp app;
    fw::Bridge bridge{app, "k3y", "app://localhost", &host::invoke_handler};

    // The limit is a parameter so that a test can reach it with a few small pictures.
    explicit DecodeApp(std::size_t max_held_bytes = fw::plugins::kMaxHeldBytes) {
        app.mutable_context().permissions = config::permission_set(config::url_scope_origins());
        app.add_plugin(fw::plugins::make_encoder_plugin(&host::write_file_making_folders, max_held_bytes));
    }

    // Sends one command as the page would, with JSON arguments, and returns the reply. The
    // callback writes to the local `out`, so this relies on the answer arriving before handle()
    // returns. Without an answer the caller gets an empty reply.
    fw::SchemeReply send(const json& args, bool accepts_bytes = true, const std::string& command = "decode") {
        fw::RawIpcRequest r;
        r.uri_path = "/" + fw::percent_encode("plugin:encoder|" + command);
        // The key has to equal the one `bridge` was constructed with above.
        r.headers = {{"velmora-invoke-key", "k3y"}, {"content-type", "application/json"}};
        // The header is left out entirely, not set to "0", when the caller cannot take bytes. The
        // "jsonOnly" cases depend on that.
        if (accepts_bytes) r.headers["velmora-accept-bytes"] = "1";
        const auto body = args.dump();
        r.body = fw::Bytes::from_vector(std::vector<std::uint8_t>(body.begin(), body.end()));
        std::optional<fw::SchemeReply> out;
        EXPECT_TRUE(bridge.handle(std::move(r), [&](fw::SchemeReply s) { out = std::move(s); }));
        return out ? std::move(*out) : fw::SchemeReply{};
    }

    std::string write(const std::string& name, const Px& file) {
        const auto path = tmp / name;
        // The stream is a temporary, destroyed at the end of this statement. The file is therefore
        // flushed and closed before its path is handed out.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        return path;
    }
};

TEST(DecodePlugin, AnswersTheUprightSizeAndThePixelsAsTheByteField) {
    DecodeApp a;
    const auto plain = jpeg_of(40, 30);
    // The name holds a space and characters outside ASCII, so the path must survive the JSON body
    // and the opening of the file unchanged.
    const auto path = a.write("相片 6.jpg", with_orientation(plain, 6));
    auto r = a.send({{"filePath", path}});
    ASSERT_EQ(reply_header(r, "Velmora-Status"), "ok")
        << std::string(reinterpret_cast<const char*>(r.body.data()), r.body.size());
    EXPECT_EQ(reply_header(r, "Velmora-Bytes-Key"), "data");
    // The body is taken up by the pixels, so the other fields travel as percent-encoded JSON in a
    // header. The stored 40 × 30 is reported as 30 × 40 because orientation 6 turns it.
    EXPECT_EQ(json::parse(fw::percent_decode(reply_header(r, "Velmora-Meta"))), (json{{"width", 30}, {"height", 40}}));
    EXPECT_EQ(Px(r.body.data(), r.body.data() + r.body.size()),
              upright_reference(stored_pixels(plain, 40, 30), 40, 30, 6));
}

struct PluginBad {
    const char* name;
    json args;
    bool accepts_bytes;
    std::string error;
};

class DecodePluginRefuses : public ::testing::TestWithParam<PluginBad> {};

TEST_P(DecodePluginRefuses, WithAClearText) {
    DecodeApp a;
    a.write("x.png", Px{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
    json args = GetParam().args;
    // The parameters are built before any test has its temporary folder, so "TMP/x.png" stands in
    // the table and is replaced by the real path here.
    if (args.contains("filePath") && args["filePath"] == "TMP/x.png") args["filePath"] = a.tmp / "x.png";
    auto r = a.send(args, GetParam().accepts_bytes);
    EXPECT_EQ(reply_header(r, "Velmora-Status"), "error");
    // An error's body is a JSON string. It is parsed first, so that quotes and escapes do not get
    // in the way of the search.
    const auto text =
        json::parse(std::string(reinterpret_cast<const char*>(r.body.data()), r.body.size())).get<std::string>();
    EXPECT_NE(text.find(GetParam().error), std::string::npos) << text;
}

// The cases naming /x.jpg expect a text about the arguments, not about a missing file. This holds
// only while `edge`, `hold` and the byte channel are checked before the file is opened.
INSTANTIATE_TEST_SUITE_P(
    BadCalls, DecodePluginRefuses,
    ::testing::Values(PluginBad{"relative", {{"filePath", "a.jpg"}}, true, "must be absolute"},
                      PluginBad{"missing", {{"filePath", "/nope/a.jpg"}}, true, "cannot open /nope/a.jpg"},
                      PluginBad{"folder", {{"filePath", "/"}}, true, "not a file"},
                      PluginBad{"notJpeg", {{"filePath", "TMP/x.png"}}, true, "not a JPEG"},
                      // 96 MB as a JSON number array would take minutes: only the byte channel carries pixels.
                      PluginBad{"jsonOnly", {{"filePath", "/x.jpg"}}, false, "only as bytes"},
                      PluginBad{"edgeZero", {{"filePath", "/x.jpg"}, {"edge", 0}}, true, "decode edge must be 1 to"},
                      PluginBad{
                          "edgeFraction", {{"filePath", "/x.jpg"}, {"edge", 1.5}}, true, "expected a whole number"},
                      PluginBad{"edgeHeld", {{"filePath", "/x.jpg"}, {"edge", 8}, {"hold", true}}, true, "not held"},
                      PluginBad{"edgeNotJpeg", {{"filePath", "TMP/x.png"}, {"edge", 8}}, true, "not a JPEG"}),
    [](const auto& info) { return std::string(info.param.name); });

/// The handle of a held decode of `path` (0 when refused).
std::uint64_t hold(DecodeApp& a, const std::string& path) {
    // With `hold` the reply is JSON with the size and a handle, and the pixels stay with the
    // plug-in. They are fetched later through "decode_read" or dropped through "decode_release".
    auto r = a.send({{"filePath", path}, {"hold", true}});
    EXPECT_EQ(reply_header(r, "Velmora-Status"), "ok") << reply_body(r);
    const auto reply = json::parse(reply_body(r));
    return reply.value("handle", std::uint64_t{0});
}

TEST(DecodePlugin, AHeldPictureIsReadInSlicesAndLetGoAfterItsLastByte) {
    DecodeApp a;
    const auto plain = jpeg_of(40, 30);
    const auto path = a.write("held.jpg", with_orientation(plain, 6));
    auto r = a.send({{"filePath", path}, {"hold", true}});
    ASSERT_EQ(reply_header(r, "Velmora-Status"), "ok") << reply_body(r);
    const auto reply = json::parse(reply_body(r));
    EXPECT_EQ(reply["width"], 30);
    EXPECT_EQ(reply["height"], 40);
    const auto handle = reply["handle"].get<std::uint64_t>();
    // Slices that do not divide the picture evenly: the last one is short.
    Px got;
    // The picture is 4800 bytes, so this takes four slices of 1000 and one of 800. The last
    // request, offset 4000 and length 1000, reaches past the end and is shortened, not refused.
    while (got.size() < 30u * 40u * 4u) {
        auto s = a.send({{"handle", handle}, {"offset", got.size()}, {"length", 1000}}, true, "decode_read");
        ASSERT_EQ(reply_header(s, "Velmora-Status"), "ok") << reply_body(s);
        // An empty slice would leave the offset where it is and the loop would never end, so it
        // stops the test.
        ASSERT_GT(s.body.size(), 0u);
        got.insert(got.end(), s.body.data(), s.body.data() + s.body.size());
    }
    EXPECT_EQ(got, upright_reference(stored_pixels(plain, 40, 30), 40, 30, 6));
    // Reading the last byte frees the picture without a separate release, so the handle is unknown
    // even for offset 0.
    auto after = a.send({{"handle", handle}, {"offset", 0}, {"length", 1000}}, true, "decode_read");
    EXPECT_NE(reply_body(after).find("no decoded picture"), std::string::npos) << reply_body(after);
}

TEST(DecodePlugin, AReleasedPictureIsGone) {
    DecodeApp a;
    const auto handle = hold(a, a.write("r.jpg", jpeg_of(16, 16)));
    // 0 is what hold() returns when the reply carries no handle, so a real handle must be above
    // it.
    ASSERT_GT(handle, 0u);
    EXPECT_EQ(reply_header(a.send({{"handle", handle}}, true, "decode_release"), "Velmora-Status"), "ok");
    auto r = a.send({{"handle", handle}, {"offset", 0}, {"length", 16}}, true, "decode_read");
    EXPECT_NE(reply_body(r).find("no decoded picture"), std::string::npos) << reply_body(r);
}

TEST(DecodePlugin, HoldsOnlyTheNewestPicturesOfAPageThatStoppedReading) {
    DecodeApp a;
    const auto path = a.write("many.jpg", jpeg_of(8, 8));
    std::vector<std::uint64_t> handles;
    // Each 8 × 8 picture takes 256 bytes, 4352 for all seventeen, so this aims at the limit on
    // their number and not at the one on bytes. Only the two ends are checked: the first handle is
    // gone and the last can still be read.
    for (int i = 0; i < 17; ++i) handles.push_back(hold(a, path));
    auto oldest = a.send({{"handle", handles.front()}, {"offset", 0}, {"length", 4}}, true, "decode_read");
    EXPECT_NE(reply_body(oldest).find("no decoded picture"), std::string::npos) << reply_body(oldest);
    auto newest = a.send({{"handle", handles.back()}, {"offset", 0}, {"length", 4}}, true, "decode_read");
    EXPECT_EQ(reply_header(newest, "Velmora-Status"), "ok") << reply_body(newest);
}

struct BadRead {
    const char* name;
    json args;
    bool accepts_bytes;
    std::string error;
};

class DecodeReadRefuses : public ::testing::TestWithParam<BadRead> {};

TEST_P(DecodeReadRefuses, WithAClearText) {
    DecodeApp a;
    json args = GetParam().args;
    // A handle exists only once something is held, so the table says "HELD" and the real one is
    // filled in here. The number 99 does not compare equal to that text and is sent as it stands.
    if (args["handle"] == "HELD") args["handle"] = hold(a, a.write("h.jpg", jpeg_of(4, 4)));
    auto r = a.send(args, GetParam().accepts_bytes, "decode_read");
    EXPECT_EQ(reply_header(r, "Velmora-Status"), "error");
    EXPECT_NE(reply_body(r).find(GetParam().error), std::string::npos) << reply_body(r);
}

// The held picture is 4 × 4, which is 64 bytes, so offset 64 is the first position past its end.
INSTANTIATE_TEST_SUITE_P(
    BadReads, DecodeReadRefuses,
    ::testing::Values(
        BadRead{"unknownHandle", {{"handle", 99}, {"offset", 0}, {"length", 4}}, true, "no decoded picture 99"},
        BadRead{"pastTheEnd", {{"handle", "HELD"}, {"offset", 64}, {"length", 4}}, true, "past the picture's end"},
        BadRead{"negativeOffset", {{"handle", "HELD"}, {"offset", -4}, {"length", 4}}, true, "must not be negative"},
        BadRead{"emptySlice", {{"handle", "HELD"}, {"offset", 0}, {"length", 0}}, true, "length must be 1"},
        BadRead{"jsonOnly", {{"handle", "HELD"}, {"offset", 0}, {"length", 4}}, false, "only as bytes"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DecodePlugin, CoresAreThoseTheProcessMayRunOn) {
    DecodeApp a;
    cpu_set_t set;
    CPU_ZERO(&set);
    // This asks for the affinity mask of the calling thread, not for the machine's processors. A
    // process limited to two of eight cores must be told 2, or it would start more work than it
    // can run at once.
    ASSERT_EQ(::sched_getaffinity(0, sizeof set, &set), 0);
    auto r = a.send(json::object(), false, "cores");
    ASSERT_EQ(reply_header(r, "Velmora-Status"), "ok") << reply_body(r);
    EXPECT_EQ(json::parse(reply_body(r)), (json{{"cores", CPU_COUNT(&set)}}));
}

// ---- whether a file decodes whole --------------------------------------------------

Px encoded(img::Format format, int w, int h) {
    const auto px = pattern(w, h);
    auto r = img::encode({px, w, h}, format, 90);
    EXPECT_TRUE(r.ok());
    return r ? Px(r->data(), r->data() + r->size()) : Px{};
}

/// The scan's middle overwritten with other bytes (never 0xFF, so no marker
/// appears): the entropy decoder loses step and meets the end of the scan
/// where it expects data, which libjpeg only warns about.
Px garbage_in_scan(Px f) {
    // Starting at the middle leaves the headers at the front intact, so the damage shows up only
    // while the picture data is decoded.
    const std::size_t from = f.size() / 2;
    // The bound stops short of the last two bytes, the end marker. The file still ends properly,
    // and the fault is corrupt data and not a missing end.
    for (std::size_t i = 0; i < 48 && from + i + 2 < f.size(); ++i)
        f[from + i] = static_cast<std::uint8_t>((i * 37 + 11) & 0x7F);
    return f;
}

Px cut(Px f, std::size_t keep) {
    f.resize(std::min(f.size(), keep));
    return f;
}

// The same table serves whole and damaged files, told apart by whether `damage` is empty.
struct Checked {
    const char* name;
    Px file;
    /// Empty: the file counts as whole; otherwise a part of the damage's reason.
    std::string damage;
};

class CheckImage : public ::testing::TestWithParam<Checked> {};

TEST_P(CheckImage, TellsDamagedDataFromWholeFiles) {
    const auto& c = GetParam();
    auto st = img::check_image(c.file);
    if (c.damage.empty()) {
        EXPECT_TRUE(st.ok()) << st.error_text();
        return;
    }
    ASSERT_FALSE(st.ok());
    // rfind with position 0 can match only at the very start, so this tests for a prefix. The
    // reason may stand anywhere after it.
    EXPECT_EQ(st.error_text().rfind(img::kDamaged, 0), 0u) << st.error_text();
    EXPECT_NE(st.error_text().find(c.damage), std::string::npos) << st.error_text();
}

// The CMYK and the profiled file, which the full decode refuses, count as whole here. The check
// judges only whether the data is damaged, not whether the host would decode the picture itself.
INSTANTIATE_TEST_SUITE_P(
    Files, CheckImage,
    ::testing::Values(Checked{"jpeg", jpeg_of(64, 48), ""}, Checked{"cmykJpeg", cmyk_jpeg(), ""},
                      Checked{"profiledJpeg",
                              with_segment(jpeg_of(64, 48), 0xE2,
                                           Px{'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, 1, 1}),
                              ""},
                      // libjpeg's warnings: it would fill the rest grey and go on.
                      Checked{"jpegCutInHalf", truncated(jpeg_of(64, 48)), "Premature end of JPEG file"},
                      Checked{"jpegGarbageInScan", garbage_in_scan(jpeg_of(64, 48)), "Corrupt JPEG data"},
                      Checked{"jpegHeaderOnly", cut(jpeg_of(64, 48), 12), "damaged image"},
                      Checked{"png", encoded(img::Format::Png, 64, 48), ""},
                      Checked{"pngCut", truncated(encoded(img::Format::Png, 64, 48)), "damaged image"},
                      Checked{"webp", encoded(img::Format::Webp, 64, 48), ""},
                      Checked{"webpCut", truncated(encoded(img::Format::Webp, 64, 48)), "damaged image"},
                      Checked{"empty", Px{}, "empty file"},
                      // Formats the host has no decoder for, and text, are the web view's to judge.
                      Checked{"gif", Px{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, ""},
                      Checked{"text", Px{'h', 'e', 'l', 'l', 'o', '\n'}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CheckPlugin, AnswersForAFileOnDiskAndForBytes) {
    DecodeApp a;
    const auto good = a.write("good.jpg", jpeg_of(40, 30));
    const auto bad = a.write("bad.jpg", truncated(jpeg_of(40, 30)));
    auto ok = a.send({{"filePath", good}}, true, "check");
    ASSERT_EQ(reply_header(ok, "Velmora-Status"), "ok") << reply_body(ok);
    // A finished check has status "ok" whatever it finds: `damaged` is null for a whole file and
    // the reason's text for a broken one. Status "error" is left for a file that could not be
    // checked, as the missing one below.
    EXPECT_EQ(json::parse(reply_body(ok)), (json{{"damaged", nullptr}}));
    auto broken = a.send({{"filePath", bad}}, true, "check");
    ASSERT_EQ(reply_header(broken, "Velmora-Status"), "ok") << reply_body(broken);
    EXPECT_NE(json::parse(reply_body(broken))["damaged"].get<std::string>().find("Premature end"), std::string::npos);

    // The same file as the request's raw body.
    const auto file = truncated(jpeg_of(40, 30));
    // Built by hand because send() always puts JSON in the body. Here the body is the file itself,
    // "velmora-bytes-key" names the argument it fills, and the remaining arguments, none in this
    // case, move to a header.
    fw::RawIpcRequest r;
    r.uri_path = "/" + fw::percent_encode("plugin:encoder|check");
    r.headers = {{"velmora-invoke-key", "k3y"},
                 {"content-type", "application/octet-stream"},
                 {"velmora-bytes-key", "data"},
                 {"velmora-args", fw::percent_encode("{}")}};
    r.body = fw::Bytes::from_vector(file);
    std::optional<fw::SchemeReply> out;
    ASSERT_TRUE(a.bridge.handle(std::move(r), [&](fw::SchemeReply s) { out = std::move(s); }));
    ASSERT_TRUE(out);
    ASSERT_EQ(reply_header(*out, "Velmora-Status"), "ok") << reply_body(*out);
    EXPECT_NE(json::parse(reply_body(*out))["damaged"].get<std::string>().find("Premature end"), std::string::npos);

    auto missing = a.send({{"filePath", "/nope/x.jpg"}}, true, "check");
    EXPECT_EQ(reply_header(missing, "Velmora-Status"), "error");
}

}  // namespace
}  // namespace velmora::test

namespace velmora::test {
namespace {

// What a folder from anywhere may hold under a photo's name. Each is refused
// with a text naming the file, without blocking a worker or reading a byte
// more than an image may have, by both commands that read photos.
TEST(ImageFileReader, RefusesWhatIsNoPhotoFileUnreadAndNamesIt) {
    DecodeApp a;
    const auto fifo = a.tmp / "pipe.jpg";
    // Nothing ever writes to this pipe, so a plain blocking open for reading would wait for ever.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto sparse = a.tmp / "huge.jpg";
    {
        const int fd = ::open(sparse.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        // The file begins with a real JPEG, so a look at its first bytes would accept it. Only its
        // size can be the reason to refuse it.
        const auto jpeg = jpeg_of(8, 8);
        ASSERT_EQ(::write(fd, jpeg.data(), jpeg.size()), static_cast<ssize_t>(jpeg.size()));
        ASSERT_EQ(::ftruncate(fd, 3ll << 30), 0);  // 3 GiB that takes no disk
        ::close(fd);
    }
    const auto ok = a.write("ok.jpg", jpeg_of(8, 8));
    const auto zero_link = a.tmp / "zero.jpg";
    // The link's target is a device that never reaches an end of file. The check must look at what
    // the link leads to, not at the name or the link.
    std::filesystem::create_symlink("/dev/zero", zero_link);
    struct Case {
        std::string path;
        std::string error;
    };
    // The length 5 is given explicitly so that the string keeps the NUL and the four characters
    // after it. Without it the constructor would stop at once and append nothing.
    const std::vector<Case> cases = {
        {fifo, "not a file: " + fifo},
        {zero_link, "not a file: " + zero_link},
        {sparse, "file too large for an image: " + sparse},
        // The system would stop at the NUL and read ok.jpg.
        {ok + std::string("\0.txt", 5), "No such file or directory"},
    };
    for (const auto& c : cases) {
        for (const char* command : {"decode", "thumbnail"}) {
            json args = {{"filePath", c.path}};
            // "thumbnail" gets two more arguments than "decode", so that it too is refused for the
            // file and not for its call.
            if (std::string(command) == "thumbnail") args.update({{"edge", 16}, {"headBytes", 0}});
            auto r = a.send(args, true, command);
            EXPECT_EQ(reply_header(r, "Velmora-Status"), "error") << command << " " << c.path;
            EXPECT_NE(reply_body(r).find(c.error), std::string::npos) << command << ": " << reply_body(r);
        }
    }
}

}  // namespace
}  // namespace velmora::test

namespace velmora::test {
namespace {

// Held pictures are bounded in bytes, not only in count: the oldest is let
// go, and a read of it says so (the page then decodes that photo itself).
TEST(DecodePlugin, HeldPicturesStayUnderTheirByteBoundOldestFirst) {
    // Each picture is 16384 bytes and the bound is 49152, so three fill it exactly and the fourth
    // pushes out the first.
    DecodeApp a(3 * 64 * 64 * 4);  // three 64 × 64 pictures
    const auto path = a.write("p.jpg", jpeg_of(64, 64));
    std::vector<std::uint64_t> handles;
    for (int i = 0; i < 4; ++i) handles.push_back(hold(a, path));
    auto oldest = a.send({{"handle", handles[0]}, {"offset", 0}, {"length", 4}}, true, "decode_read");
    EXPECT_EQ(reply_header(oldest, "Velmora-Status"), "error");
    EXPECT_NE(reply_body(oldest).find("was let go"), std::string::npos) << reply_body(oldest);
    for (std::size_t i = 1; i < handles.size(); ++i) {
        // The length covers the whole picture, so each of these reads also lets its picture go.
        auto r = a.send({{"handle", handles[i]}, {"offset", 0}, {"length", 64 * 64 * 4}}, true, "decode_read");
        EXPECT_EQ(reply_header(r, "Velmora-Status"), "ok") << i << ": " << reply_body(r);
    }
    // Read to the end, they made room: four more fit after the three.
    for (int i = 0; i < 3; ++i) handles.push_back(hold(a, path));
    // handles[4] is the first of the three new pictures. Together they come to the bound exactly,
    // which must still be allowed, so it has to be readable.
    auto r = a.send({{"handle", handles[4]}, {"offset", 0}, {"length", 4}}, true, "decode_read");
    EXPECT_EQ(reply_header(r, "Velmora-Status"), "ok") << reply_body(r);
}

TEST(PixelPool, ReusesAFittingBufferAsItIsAndBoundsWhatItKeeps) {
    using Clock = fw::plugins::PixelPool::Clock;
    // Keeps at most 300 idle bytes, each buffer for five seconds. The time is passed into give()
    // and trim(), so the test moves the clock itself and never sleeps.
    fw::plugins::PixelPool pool(300, std::chrono::seconds(5));
    const auto t0 = Clock::time_point{} + std::chrono::hours(1);
    auto a = pool.take(100);
    std::memset(a.data.get(), 0xAB, 100);
    const auto* first = a.data.get();
    pool.give(std::move(a), t0);
    // The same buffer, not zero-filled again (its old bytes are still there).
    auto b = pool.take(90);
    // The 100-byte buffer serves a request for 90, as it is large enough and not more than twice
    // the size.
    EXPECT_EQ(b.data.get(), first);
    EXPECT_EQ(b.data[89], 0xAB);
    // Too large for what is asked (more than twice): a new one.
    pool.give(std::move(b), t0);
    // The idle buffer has 100 bytes, more than twice 40, so it stays where it is and a new one is
    // made.
    auto small = pool.take(40);
    EXPECT_NE(small.data.get(), first);
    EXPECT_EQ(small.capacity, 40u);
    // Past the bound the oldest idle buffers go.
    pool.give(std::move(small), t0);
    // With 100 and 40 bytes idle, neither fits 200, so a third buffer is made. Giving it back
    // would bring the sum to 340, and the 100 goes because it has been idle longest.
    pool.give(pool.take(200), t0 + std::chrono::seconds(1));
    EXPECT_LE(pool.idle_bytes(), 300u);
    EXPECT_EQ(pool.idle_bytes(), 240u);  // the 100 went, the 40 and the 200 stay
    pool.give(pool.take(400), t0);       // larger than the whole bound: not kept
    EXPECT_EQ(pool.idle_bytes(), 240u);
    // Idle past their time, they all go.
    EXPECT_TRUE(pool.trim(t0 + std::chrono::seconds(5)));
    // The 40 was given back at t0 and has now been idle for exactly five seconds, which is enough
    // to go. The 200 came a second later and stays, which is why trim() answered true: something
    // is left to trim.
    EXPECT_EQ(pool.idle_bytes(), 200u);
    EXPECT_FALSE(pool.trim(t0 + std::chrono::seconds(6)));
    EXPECT_EQ(pool.idle_bytes(), 0u);
    // What a probe reads: five takes, of which only the 90 found a kept buffer; never more kept than the bound.
    const auto stats = pool.stats();
    EXPECT_EQ(stats.takes, 5u);
    EXPECT_EQ(stats.misses, 4u);
    // The 340 bytes that giving back the 200 would have reached do not appear, so the peak counts
    // what is kept after the eviction.
    EXPECT_EQ(stats.peak_bytes, 240u);
    EXPECT_EQ(stats.held_bytes, 0u);
    EXPECT_EQ(stats.cap_bytes, 300u);
}

// ---- reduced decodes (a picture at the size it is drawn) ------------------------------

/// Smooth both ways, so a DCT-scaled decode and an average of the full one agree closely.
Px gradient(int w, int h) {
    Px px(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            // Dividing by w - 1 makes the last column exactly 255. Both sides must therefore be at
            // least 2.
            p[0] = static_cast<std::uint8_t>(x * 255 / (w - 1));
            p[1] = static_cast<std::uint8_t>(y * 255 / (h - 1));
            p[2] = static_cast<std::uint8_t>(255 - x * 255 / (w - 1));
            p[3] = 255;
        }
    return px;
}

/// Box-averaged to dw × dh, as the reference a reduced decode must come close to.
Px averaged(const Px& src, int w, int h, int dw, int dh) {
    Px out(static_cast<std::size_t>(dw) * dh * 4);
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x)
            for (int c = 0; c < 4; ++c) {
                std::uint64_t sum = 0, n = 0;
                // Each cell ends where the next begins, so every source row is counted once even
                // when the sizes do not divide. From 640 rows to 79, cell 0 takes rows 0 to 7 and
                // cell 9 takes the nine rows 72 to 80.
                for (int sy = y * h / dh; sy < (y + 1) * h / dh; ++sy)
                    for (int sx = x * w / dw; sx < (x + 1) * w / dw; ++sx, ++n)
                        sum += src[(static_cast<std::size_t>(sy) * w + sx) * 4 + c];
                // `n` is 0 when the target is larger than the source and a cell covers no source
                // pixel. The test keeps the division from failing there.
                out[(static_cast<std::size_t>(y) * dw + x) * 4 + c] = static_cast<std::uint8_t>(n ? sum / n : 0);
            }
    return out;
}

// `edge` is the shorter side asked for, while `w` and `h` are the size after turning, so they are
// swapped against the stored picture for orientations 5 to 8.
struct Reduced {
    const char* name;
    int orientation;
    int edge;
    /// Upright size expected.
    int w;
    int h;
};

class ReducedDecode : public ::testing::TestWithParam<Reduced> {};

TEST_P(ReducedDecode, GivesTheUprightPictureAtItsShorterSide) {
    const auto& c = GetParam();
    const int w = 640, h = 480;
    auto plain = img::encode({gradient(w, h), w, h}, img::Format::Jpeg, 95);
    ASSERT_TRUE(plain.ok());
    const Px stored(plain->data(), plain->data() + plain->size());
    auto r = img::decode_jpeg_reduced(with_orientation(stored, c.orientation), c.edge);
    ASSERT_TRUE(r.ok()) << r.error_text();
    ASSERT_EQ(r->w, c.w);
    ASSERT_EQ(r->h, c.h);
    const bool swap = c.orientation >= 5;
    // The full picture is turned first and averaged afterwards, so averaged() must be given the
    // upright sides: 480 × 640 for orientations 5 to 8.
    const auto reference = averaged(upright_reference(stored_pixels(stored, w, h), w, h, c.orientation), swap ? h : w,
                                    swap ? w : h, c.w, c.h);
    ASSERT_EQ(r->px.size(), reference.size());
    int worst = 0;
    // Takes the largest difference of any single channel, so one wrong region cannot hide in an
    // average. The 12 allowed cover compression loss and the different ways of scaling; a mirrored
    // gradient would be off by almost 255 at its edges.
    for (std::size_t i = 0; i < reference.size(); ++i) worst = std::max(worst, std::abs(r->px[i] - reference[i]));
    EXPECT_LE(worst, 12) << "a turned or mirrored picture differs by far more";
}

// The longer side follows in proportion and is rounded: 640 × 480 at edge 120 gives 160 × 120.
// Orientation 8 at edge 59 gives 640 * 59 / 480 = 78.67, so 59 × 79.
INSTANTIATE_TEST_SUITE_P(Sizes, ReducedDecode,
                         ::testing::Values(Reduced{"upright", 1, 120, 160, 120},
                                           Reduced{"turnedRight", 6, 120, 120, 160},
                                           Reduced{"halfTurn", 3, 300, 400, 300},
                                           Reduced{"oddEdgeTurnedLeft", 8, 59, 59, 79},
                                           // Never enlarged: an edge past the photo's gives its own size.
                                           Reduced{"pastItsSize", 1, 4000, 640, 480}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReducedDecode, FailsDamagedDataAsDamagedAndRefusesWhatTheFullDecodeRefuses) {
    const struct {
        const char* name;
        Px file;
        std::string reason;
        bool damaged;
    } cases[] = {
        {"cutInHalf", truncated(jpeg_of(64, 48)), "Premature end of JPEG file", true},
        // At 1/8 scale every scan is still read to its end.
        {"garbageInScan", garbage_in_scan(jpeg_of(64, 48)), "Corrupt JPEG data", true},
        // Refused as the full decode refuses it; the page's damage check then fails it.
        {"headerOnly", cut(jpeg_of(64, 48), 12), "JPEG of no size", false},
        {"cmyk", cmyk_jpeg(), "CMYK", false},
        {"png", encoded(img::Format::Png, 64, 48), "not a JPEG", false},
    };
    for (const auto& c : cases) {
        // The shorter side of the 64 × 48 files is 48, so an edge of 6 asks for exactly one
        // eighth.
        auto r = img::decode_jpeg_reduced(c.file, 6);
        ASSERT_FALSE(r.ok()) << c.name;
        EXPECT_NE(r.error_text().find(c.reason), std::string::npos) << c.name << ": " << r.error_text();
        // The prefix must be present for damaged data and absent for a plain refusal, so both
        // directions are checked. A caller can tell the two apart by it.
        EXPECT_EQ(r.error_text().rfind(img::kDamaged, 0) == 0, c.damaged) << c.name << ": " << r.error_text();
    }
}

TEST(DecodePlugin, AReducedDecodeAnswersAtTheShorterSideAskedFor) {
    DecodeApp a;
    const auto path = a.write("相片 reduced.jpg", with_orientation(jpeg_of(40, 30), 6));
    auto r = a.send({{"filePath", path}, {"edge", 20}});
    ASSERT_EQ(reply_header(r, "Velmora-Status"), "ok") << reply_body(r);
    EXPECT_EQ(reply_header(r, "Velmora-Bytes-Key"), "data");
    // Upright the photo is 30 × 40. With the shorter side at 20 the longer becomes 40 * 20 / 30 =
    // 26.67, rounded to 27, and the body is 2160 bytes.
    EXPECT_EQ(json::parse(fw::percent_decode(reply_header(r, "Velmora-Meta"))), (json{{"width", 20}, {"height", 27}}));
    EXPECT_EQ(r.body.size(), 20u * 27 * 4);
    const auto damaged = a.write("cut.jpg", truncated(jpeg_of(64, 48)));
    auto d = a.send({{"filePath", damaged}, {"edge", 20}});
    EXPECT_EQ(reply_header(d, "Velmora-Status"), "error");
    // The raw body starts with the JSON string's quote, so the text has to be parsed before its
    // beginning can be compared.
    EXPECT_EQ(json::parse(reply_body(d)).get<std::string>().rfind(img::kDamaged, 0), 0u) << reply_body(d);
}

}  // namespace
}  // namespace velmora::test
