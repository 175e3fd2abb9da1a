// Marks blended onto a photo by the host: the canvas's source-over values,
// placements cut to the picture, tile repeats, the overlay list against the
// body, brightness means, and the three commands behind the real bridge.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "../../config/app_config.h"
#include "../../config/permissions.h"
#include "framework/bridge.h"
#include "framework/image_adjust.h"
#include "framework/headless/headless_app.h"
#include "framework/image_composite.h"
#include "framework/image_decode.h"
#include "framework/image_encode.h"
#include "framework/plugins/plugins.h"
#include "framework/text.h"
#include "main/file_io.h"
#include "test_support.h"
#include "scheme_reply_text.h"

namespace velmora::test {
namespace {

namespace img = fw::image;
using Px = std::vector<std::uint8_t>;

/// A W × H opaque picture whose every pixel differs from its neighbours.
Px photo(int w, int h) {
    Px px(static_cast<std::size_t>(w) * h * 4);
    for (int i = 0; i < w * h; ++i) {
        // The casts wrap at 256. As 37 shares no factor with 256, red repeats only after 256
        // pixels, so a shift by a pixel or a short row shows up. Blue runs down and wraps from
        // pixel 67 on.
        px[i * 4] = static_cast<std::uint8_t>(i * 37);
        px[i * 4 + 1] = static_cast<std::uint8_t>(i * 11 + 5);
        px[i * 4 + 2] = static_cast<std::uint8_t>(200 - i * 3);
        px[i * 4 + 3] = 255;
    }
    return px;
}

/// A block whose pixels are all told apart, alpha varying from 0 to 255.
Px block(int w, int h, bool premultiplied) {
    Px px(static_cast<std::size_t>(w) * h * 4);
    for (int i = 0; i < w * h; ++i) {
        // Steps through alphas such as 13, 110, 207 and 48, so even a small block mixes faint and
        // nearly solid pixels.
        const int a = (i * 97 + 13) % 256;
        for (int c = 0; c < 3; ++c) {
            const int s = (i * 29 + c * 71) % 256;
            // Scaling by alpha keeps a premultiplied colour at or below its alpha: a value of 71
            // under alpha 13 becomes 3. The straight form leaves the two unrelated.
            px[i * 4 + c] = static_cast<std::uint8_t>(premultiplied ? s * a / 255 : s);
        }
        px[i * 4 + 3] = static_cast<std::uint8_t>(a);
    }
    return px;
}

/// Source-over one pixel at a time, straight from the canvas's formula. A
/// repeat starts from the copy nearest the origin and draws a wide range of
/// copies each way, row by row, cutting nothing but single pixels.
void reference_blend(Px& pic, int W, int H, const img::OverlayPlan& o, const Px& blk) {
    // Forty copies each way are enough for the small pictures compared here: even at a step of one
    // they reach past a 7 × 5 picture. A larger picture with small steps would need a wider span.
    const int span = o.repeat ? 40 : 0;
    // The remainder keeps the sign of the origin, so -5 with a step of 4 gives -1. Either way it
    // lies within one step of zero and in phase with the full grid.
    const std::int64_t x0 = o.repeat ? o.x % o.repeat->step_x : o.x;
    const std::int64_t y0 = o.repeat ? o.y % o.repeat->step_y : o.y;
    // Rows outside, columns inside: where copies overlap, the later one is blended over the
    // earlier, so this order decides the result and the code under test has to match it.
    for (int j = -span; j <= span; ++j)
        for (int i = -span; i <= span; ++i) {
            const std::int64_t bx = x0 + (o.repeat ? i * o.repeat->step_x : 0);
            const std::int64_t by = y0 + (o.repeat ? j * o.repeat->step_y : 0);
            for (std::int64_t y = 0; y < o.height; ++y)
                for (std::int64_t x = 0; x < o.width; ++x) {
                    const std::int64_t px = bx + x, py = by + y;
                    // Clipping happens per pixel and after placing, so the slow version shares no
                    // rectangle arithmetic with the code it checks.
                    if (px < 0 || py < 0 || px >= W || py >= H) continue;
                    const auto* s = &blk[static_cast<std::size_t>(y * o.width + x) * 4];
                    auto* d = &pic[static_cast<std::size_t>(py * W + px) * 4];
                    const double a = s[3];
                    for (int c = 0; c < 3; ++c) {
                        const double v =
                            o.premultiplied ? s[c] + d[c] * (255 - a) / 255 : (s[c] * a + d[c] * (255 - a)) / 255;
                        // Halves round up, and the cap at 255 matters for a premultiplied colour
                        // above its alpha. The destination's alpha is left alone, as the pictures
                        // are opaque. The shift form isn't modelled here; its values stand in the
                        // BlendValue table.
                        d[c] = static_cast<std::uint8_t>(std::min(255.0, std::floor(v + 0.5)));
                    }
                }
        }
}

struct Blend {
    const char* name;
    std::array<std::uint8_t, 4> source;
    bool premultiplied;
    std::array<std::uint8_t, 3> expected;
    // Selects the blend that scales by 256 - alpha and drops eight bits, instead of dividing by
    // 255. Rows that leave it out use the division.
    bool shift = false;
};

class BlendValue : public ::testing::TestWithParam<Blend> {};

// Onto (100, 150, 200); values worked out by hand from the canvas's formula.
TEST_P(BlendValue, MatchesTheCanvasArithmetic) {
    const auto& c = GetParam();
    Px pic{100, 150, 200, 255};
    img::OverlayPlan o{0, 0, 1, 1, c.premultiplied, std::nullopt, 0, c.shift};
    img::composite_overlay({pic, 1, 1}, o, c.source);
    EXPECT_EQ(Px(pic.begin(), pic.begin() + 3), Px(c.expected.begin(), c.expected.end()));
    // Even a fully clear source must leave the picture opaque.
    EXPECT_EQ(pic[3], 255);
}

// The row straightFaint checks rounding near zero alpha: (255·1 + 100·254) / 255 = 100.6 gives
// 101, and 150·254 / 255 = 149.4 gives 149. The two premultipliedMostly rows differ in red alone,
// 32 against 31; green and blue come out the same in both forms, so red is what proves that the
// flag is obeyed.
INSTANTIATE_TEST_SUITE_P(
    Table, BlendValue,
    ::testing::Values(Blend{"straightClear", {10, 20, 30, 0}, false, {100, 150, 200}},
                      Blend{"straightOpaque", {10, 20, 30, 255}, false, {10, 20, 30}},
                      // (10·128 + 100·127) / 255 = 54.8 …
                      Blend{"straightHalf", {10, 20, 30, 128}, false, {55, 85, 115}},
                      Blend{"straightFaint", {255, 0, 255, 1}, false, {101, 149, 200}},
                      Blend{"premultipliedClear", {0, 0, 0, 0}, true, {100, 150, 200}},
                      Blend{"premultipliedOpaque", {10, 20, 30, 255}, true, {10, 20, 30}},
                      // 10 + 100·127 / 255 = 59.8 …
                      Blend{"premultipliedHalf", {10, 20, 30, 128}, true, {60, 95, 130}},
                      // 10 + 100·55 / 255 = 31.6 rounds up; 10 + ⌊100·56 / 256⌋ = 10 + 21 does not.
                      Blend{"premultipliedMostly", {10, 20, 30, 200}, true, {32, 52, 73}},
                      Blend{"premultipliedMostlyShifted", {10, 20, 30, 200}, true, {31, 52, 73}, true},
                      // Colour above its alpha is no premultiplied pixel: held at 255, never wrapped.
                      Blend{"premultipliedOverfull", {250, 250, 250, 10}, true, {255, 255, 255}},
                      Blend{"premultipliedOverfullShifted", {250, 250, 250, 10}, true, {255, 255, 255}, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct Placement {
    const char* name;
    img::OverlayPlan overlay;
};

class PlacedOverlay : public ::testing::TestWithParam<Placement> {};

TEST_P(PlacedOverlay, LandsWhereTheCanvasWouldDrawIt) {
    // 7 × 5: odd sides, so an off-by-one in either direction shows.
    const int W = 7, H = 5;
    const auto& o = GetParam().overlay;
    // The block takes its size and its kind of alpha from the overlay, so a new row in the table
    // needs only a placement.
    const auto blk = block(static_cast<int>(o.width), static_cast<int>(o.height), o.premultiplied);
    auto got = photo(W, H);
    // Copied before the blend, so both roads start from the same photo.
    auto want = got;
    img::composite_overlay({got, W, H}, o, blk);
    reference_blend(want, W, H, o, blk);
    // The whole picture is compared, so a pixel written beside the overlay fails as surely as a
    // wrong colour inside it.
    EXPECT_EQ(got, want);
}

img::OverlayPlan at(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
                    std::optional<img::Repeat> repeat = std::nullopt, bool premultiplied = false) {
    // The offset is 0 because the block is handed over on its own. Where several blocks share one
    // body, the caller sets the offset afterwards.
    return {x, y, w, h, premultiplied, repeat, 0};
}

// On a picture 7 wide, column 7 is the first one outside, so cutAway must change nothing. The
// origin of farAway doesn't fit in 32 bits. In tilesFromFarAway the origin reduces to -3 and 2 for
// steps of 5 and 4, so the tiles must fall exactly as if they had started there.
INSTANTIATE_TEST_SUITE_P(
    Table, PlacedOverlay,
    ::testing::Values(Placement{"inside", at(2, 1, 3, 2)}, Placement{"pastLeft", at(-2, 1, 3, 3)},
                      Placement{"pastTop", at(3, -2, 2, 3)}, Placement{"pastRight", at(5, 1, 4, 2)},
                      Placement{"pastBottom", at(1, 3, 3, 4)},
                      Placement{"overEverySide", at(-3, -2, 12, 9, std::nullopt, true)},
                      Placement{"cutAway", at(7, 0, 3, 3)}, Placement{"farAway", at(-9000000000000, 2, 3, 3)},
                      Placement{"tilesApart", at(-1, 1, 2, 2, img::Repeat{3, 4})},
                      // Copies overlap: each is blended over the ones before it.
                      Placement{"tilesOverlapping", at(1, -1, 3, 3, img::Repeat{2, 1})},
                      Placement{"tilesPremultiplied", at(-5, -7, 3, 2, img::Repeat{4, 3}, true)},
                      Placement{"tileStepsOfOne", at(0, 0, 2, 2, img::Repeat{1, 1})},
                      // The block's origin far outside still tiles the whole picture in phase.
                      Placement{"tilesFromFarAway", at(-1000003, 999998, 2, 3, img::Repeat{5, 4})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CutToPicture, IsEmptyWhenNothingIsLeftAndExactOtherwise) {
    // Touching the edge is still outside: 7 is one past the last column, and a width of 3 from -3
    // ends just before column 0.
    EXPECT_FALSE(img::cut_to_picture(7, 0, 3, 3, 7, 5));
    EXPECT_FALSE(img::cut_to_picture(-3, 0, 3, 3, 7, 5));
    EXPECT_FALSE(img::cut_to_picture(0, 5, 3, 3, 7, 5));
    // Columns -2 to 7 are cut to 0 to 6, and rows 4 to 13 to row 4 alone, hence 7 × 1 at (0, 4).
    const auto c = img::cut_to_picture(-2, 4, 10, 10, 7, 5);
    ASSERT_TRUE(c);
    EXPECT_EQ((std::array{c->x, c->y, c->width, c->height}), (std::array<std::int64_t, 4>{0, 4, 7, 1}));
    // Copies 2 wide lie at -10 and 10 and miss the 7 pixels on both sides. An empty range is told
    // by first being past last, so a loop from first to last simply does nothing.
    const auto none = img::steps_meeting(10, 2, 20, 7);
    EXPECT_GT(none.first, none.last);
    // Copies at …, -4, -1, 2, 5, … of width 2 on 7 pixels: -1 (reaching 0) to 5.
    const auto r = img::steps_meeting(2, 2, 3, 7);
    EXPECT_EQ(r.first, -1);
    EXPECT_EQ(r.last, 1);
}

// ---- the overlay list against the body -------------------------------------------------

TEST(PlanOverlays, LaysTheBlocksEndToEndInOrder) {
    // The y of 4.0 is there on purpose: a number written as a fraction is accepted when its value
    // is whole.
    const json list = json::parse(R"([
        {"x": -3, "y": 4.0, "width": 2, "height": 3},
        {"x": 5, "y": -6, "width": 1, "height": 1, "premultiplied": true, "blend": "shift", "repeat": {"stepX": 7, "stepY": 1}}
    ])");
    auto plans = img::plan_overlays(list, 2 * 3 * 4 + 4, "composite");
    ASSERT_TRUE(plans) << plans.error_text();
    ASSERT_EQ(plans->size(), 2u);
    EXPECT_EQ((*plans)[0].x, -3);
    EXPECT_EQ((*plans)[0].offset, 0u);
    EXPECT_FALSE((*plans)[0].premultiplied);
    // The first block takes 2 × 3 × 4 = 24 bytes, so the second starts there and its 4 bytes end
    // the 28-byte body exactly.
    EXPECT_EQ((*plans)[1].offset, 24u);
    EXPECT_TRUE((*plans)[1].premultiplied);
    EXPECT_FALSE((*plans)[0].shift_blend);
    EXPECT_TRUE((*plans)[1].shift_blend);
    ASSERT_TRUE((*plans)[1].repeat);
    EXPECT_EQ((*plans)[1].repeat->step_x, 7);
    // An empty list with an empty body is a valid plan, which lets a call encode a photo without
    // marks.
    EXPECT_TRUE(img::plan_overlays(json::array(), 0, "composite"));
}

struct BadList {
    const char* name;
    const char* list;
    // Only the length of the body is handed to the planner, so the cases of a gigabyte or more
    // allocate nothing.
    std::uint64_t body;
    // A fragment that may stand anywhere after the fixed opening, so that each case shows its own
    // reason and not just a refusal.
    std::string error;
};

class PlanOverlaysRefuses : public ::testing::TestWithParam<BadList> {};

TEST_P(PlanOverlaysRefuses, WithTheEncodersArgumentText) {
    const auto& c = GetParam();
    auto plans = img::plan_overlays(json::parse(c.list), c.body, "composite");
    ASSERT_FALSE(plans);
    // Finding the text at position 0 means that the message begins with it: the argument and the
    // command have to be named first.
    EXPECT_EQ(plans.error_text().rfind("invalid args `overlays` for command `composite`: ", 0), 0u)
        << plans.error_text();
    EXPECT_NE(plans.error_text().find(c.error), std::string::npos) << plans.error_text();
}

// In tooLarge the body has the full 2^31 bytes such a block needs, so only the pixel limit can
// refuse it. In hugeSum the first block takes 2^30 bytes, the entire body, and nothing remains for
// the second. The pair bodyShort and bodyLong sits one byte to each side of the exact 16.
INSTANTIATE_TEST_SUITE_P(
    Table, PlanOverlaysRefuses,
    ::testing::Values(
        BadList{"notAList", R"({"x": 0})", 0, "expected a list"},
        BadList{"entryNotObject", "[3]", 0, "overlay 0 is a number"},
        BadList{"bodyShort", R"([{"x":0,"y":0,"width":2,"height":2}])", 15, "holds 15 bytes, fewer"},
        BadList{"bodyLong", R"([{"x":0,"y":0,"width":2,"height":2}])", 17, "holds 17 bytes, the overlays' pixels 16"},
        BadList{"noOverlaysButBody", "[]", 4, "holds 4 bytes, the overlays' pixels 0"},
        BadList{"fraction", R"([{"x":0.5,"y":0,"width":1,"height":1}])", 4, "x is 0.5"},
        BadList{"emptyBlock", R"([{"x":0,"y":0,"width":0,"height":1}])", 0, "width is 0"},
        BadList{"missingHeight", R"([{"x":0,"y":0,"width":1}])", 4, "has no height"},
        BadList{"textSize", R"([{"x":0,"y":0,"width":"1","height":1}])", 4, "width is a string"},
        BadList{"pastExact", R"([{"x":1e300,"y":0,"width":1,"height":1}])", 4, "x is"},
        // 2^15 × 2^14 = 2^29 pixels: past the limit though each side is within it.
        BadList{"tooLarge", R"([{"x":0,"y":0,"width":32768,"height":16384}])", 1ull << 31, "too large"},
        // The second block starts where the body ends: refused without reading on.
        BadList{"hugeSum", R"([{"x":0,"y":0,"width":16384,"height":16384},{"x":0,"y":0,"width":16384,"height":16384}])",
                1ull << 30, "fewer than"},
        BadList{"premultipliedText", R"([{"x":0,"y":0,"width":1,"height":1,"premultiplied":"yes"}])", 4,
                "expected a boolean"},
        BadList{"blendUnknown", R"([{"x":0,"y":0,"width":1,"height":1,"blend":"multiply"}])", 4,
                R"(blend is "multiply", expected "divide" or "shift")"},
        BadList{"stepZero", R"([{"x":0,"y":0,"width":1,"height":1,"repeat":{"stepX":0,"stepY":1}}])", 4, "stepX is 0"},
        BadList{"repeatList", R"([{"x":0,"y":0,"width":1,"height":1,"repeat":[1,1]}])", 4, "expected an object"}),
    [](const auto& info) { return std::string(info.param.name); });

// The cost counts whole copies, including the parts cut off at the edges: 324 here for 64 pixels
// of picture. It is therefore an upper bound on the work, found without walking over the copies.
TEST(BlendCost, CountsEveryCopyOfADenseRepeat) {
    // A 2 × 2 block every pixel on 8 × 8: copies at -1 to 7 each way, 9 × 9 of them.
    EXPECT_EQ(img::blend_cost(at(0, 0, 2, 2, img::Repeat{1, 1}), 8, 8), 9u * 2 * 9 * 2);
    EXPECT_EQ(img::blend_cost(at(0, 0, 2, 2), 8, 8), 4u);
    // With a step of 1000 the nearest copies lie at -900 and 100, so none touches the 8 pixels and
    // the cost is zero.
    EXPECT_EQ(img::blend_cost(at(100, 0, 2, 2, img::Repeat{1000, 1000}), 8, 8), 0u);
    // One-pixel copies on each of 2^28 × 2^28 places: the product needs 64 bits and must not wrap,
    // or a huge request would look cheap.
    EXPECT_EQ(img::blend_cost(at(0, 0, 1, 1, img::Repeat{1, 1}), 1 << 28, 1 << 28), 1ull << 56);
}

// ---- brightness of regions ----------------------------------------------------------

struct Mean {
    const char* name;
    double x, y, w, h;
    // Empty when the region holds no pixel of the picture. A mean of 0 would be wrong there, as it
    // is also what a black region gives.
    std::optional<double> expected;
};

class RegionMean : public ::testing::TestWithParam<Mean> {};

TEST_P(RegionMean, CutsInWholePixelsAsThePageDoes) {
    // 3 × 2: grey levels 0, 30, 60 / 90, 120, 150.
    Px pic;
    // The three channels are equal, so the expected means are plain averages of these grey levels.
    for (int v : {0, 30, 60, 90, 120, 150})
        pic.insert(pic.end(),
                   {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v), 255});
    const auto& c = GetParam();
    const auto m = img::region_mean(pic, 3, 2, c.x, c.y, c.w, c.h);
    // Asserted rather than expected, because the comparison below reads both values.
    ASSERT_EQ(m.has_value(), c.expected.has_value());
    if (m) {
        EXPECT_NEAR(*m, *c.expected, 1e-9);
    }
}

// Edges go outwards to whole pixels: in the fractional case 1.2 becomes row 1 and 1.2 + 0.3 ends
// at 2, so levels 90 and 120 give 105. The case oneColumn takes 60 and 150 and also gives 105. A
// zero or negative size is an empty region, not one measured backwards.
INSTANTIATE_TEST_SUITE_P(
    Table, RegionMean,
    ::testing::Values(Mean{"whole", 0, 0, 3, 2, 75},
                      // floor(0.5) = 0, ceil(1.6) = 2: columns 0 and 1, row 1.
                      Mean{"fractional", 0.5, 1.2, 1.1, 0.3, 105}, Mean{"pastTheEdges", -5, -5, 100, 100, 75},
                      Mean{"oneColumn", 2, 0, 1, 2, 105}, Mean{"outside", 3, 0, 2, 2, std::nullopt},
                      Mean{"negativeSize", 2, 1, -1, -1, std::nullopt}, Mean{"noWidth", 1, 0, 0, 2, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the commands behind the bridge -------------------------------------------------------

/// EXIF (big-endian TIFF) holding only the orientation, right after SOI.
Px with_exif_orientation(Px jpeg, int orientation) {
    // The length 34 counts itself and the payload but not the two marker bytes, so the segment is
    // 36 bytes long. After MM and 42 comes the offset 8 of a directory with one entry, tag 0x0112,
    // a single short. The orientation sits in the second byte of the value because the order is
    // big-endian; the zeros after it pad the value and end the directory. Adding an entry means
    // changing the length and the count too.
    const Px exif{0xFF, 0xE1, 0, 34, 'E', 'x', 'i', 'f', 0, 0,
                  'M',  'M',  0, 42, 0,   0,   0,   8,   0, 1,
                  0x01, 0x12, 0, 3,  0,   0,   0,   1,   0, static_cast<std::uint8_t>(orientation),
                  0,    0,    0, 0,  0,   0};
    // Two bytes in, just behind the start marker that a JPEG has to begin with.
    jpeg.insert(jpeg.begin() + 2, exif.begin(), exif.end());
    return jpeg;
}

Px photo_jpeg(int w, int h) {
    const auto px = photo(w, h);
    auto r = img::encode({px, w, h}, img::Format::Jpeg, 90);
    EXPECT_TRUE(r.ok());
    // On a failed encode the test is already marked, and an empty buffer goes back instead of
    // reading a result that isn't there.
    return r ? Px(r->data(), r->data() + r->size()) : Px{};
}

struct CompositeApp {
    TempDir tmp;
    fw::headless::HeadlessApp app;
    // Declared after the app it is given, so it is built later and destroyed earlier. The key must
    // equal the one that send puts in its header.
    fw::Bridge bridge{app, "k3y", "app://localhost", &host::invoke_handler};

    CompositeApp() {
        // Permissions and plugin must both be in place before the first send, or the encoder's
        // commands can't be reached. The plugin gets the host's own writer, which also makes
        // folders, and the tests with a new output folder rely on that.
        app.mutable_context().permissions = config::permission_set(config::url_scope_origins());
        app.add_plugin(fw::plugins::make_encoder_plugin(&host::write_file_making_folders));
    }

    /// JSON arguments, and `body` as the raw `data` when given.
    fw::SchemeReply send(const std::string& command, const json& args, const std::optional<Px>& body = std::nullopt) {
        fw::RawIpcRequest r;
        // Encoded as a whole, since the command name contains a colon and a bar that have no place
        // in a plain path segment.
        r.uri_path = "/" + fw::percent_encode("plugin:encoder|" + command);
        r.headers = {{"velmora-invoke-key", "k3y"}, {"velmora-accept-bytes", "1"}};
        // With a raw body the arguments can't travel as the body too, so they go percent-encoded
        // in a header and a second header names the argument that the bytes fill. Without one, the
        // JSON is the body itself.
        if (body) {
            r.headers["content-type"] = "application/octet-stream";
            r.headers["velmora-bytes-key"] = "data";
            r.headers["velmora-args"] = fw::percent_encode(args.dump());
            r.body = fw::Bytes::from_vector(*body);
        } else {
            r.headers["content-type"] = "application/json";
            const auto text = args.dump();
            r.body = fw::Bytes::from_vector(Px(text.begin(), text.end()));
        }
        std::optional<fw::SchemeReply> out;
        // The callback writes into a local by reference, so the reply has to arrive before handle
        // returns. Without a reply the caller gets an empty one, which then fails its check of the
        // status.
        EXPECT_TRUE(bridge.handle(std::move(r), [&](fw::SchemeReply s) { out = std::move(s); }));
        return out ? std::move(*out) : fw::SchemeReply{};
    }

    std::string write(const std::string& name, const Px& file) {
        const auto path = tmp / name;
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete on disk before its path is returned.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        return path;
    }
};

/// Two marks: a straight block reaching past the left edge and a tiled premultiplied one.
struct Marks {
    // These placements are written out again in drawn(), and the sizes once more in the two blocks
    // below. They must be changed together, or the expected picture no longer belongs to the
    // request.
    json list = json::array({{{"x", -2}, {"y", 3}, {"width", 5}, {"height", 4}},
                             {{"x", 1},
                              {"y", -1},
                              {"width", 3},
                              {"height", 2},
                              {"premultiplied", true},
                              {"repeat", {{"stepX", 6}, {"stepY", 5}}}}});
    Px first = block(5, 4, false);
    Px second = block(3, 2, true);
    Px body() const {
        // The blocks follow each other in the order of the list, 80 bytes and then 24, because the
        // host finds each one by adding up the sizes before it.
        Px b = first;
        b.insert(b.end(), second.begin(), second.end());
        return b;
    }
    /// What the page's canvas would hold after drawing them onto `upright`.
    Px drawn(Px upright, int w, int h) const {
        // The second mark goes over the first, so swapping these calls would change the pixels
        // where they overlap.
        reference_blend(upright, w, h, at(-2, 3, 5, 4), first);
        reference_blend(upright, w, h, at(1, -1, 3, 2, img::Repeat{6, 5}, true), second);
        return upright;
    }
};

Px upright_decode(const Px& file, int w, int h) {
    // The width and height are those of the upright picture, so for a turned photo the caller
    // passes the stored sides swapped.
    Px out(static_cast<std::size_t>(w) * h * 4);
    EXPECT_TRUE(img::decode_jpeg_rgba(file, out).ok());
    return out;
}

// ---- the pass in bands --------------------------------------------------------------------

/// A source JPEG whose pixels vary a lot: large files, so storage must grow.
Px noisy_jpeg(int w, int h, int quality) {
    const auto px = photo(w, h);
    auto r = img::encode({px, w, h}, img::Format::Jpeg, quality);
    EXPECT_TRUE(r.ok());
    return r ? Px(r->data(), r->data() + r->size()) : Px{};
}

/// Two marks across band edges: a straight block over the first band edge,
/// and a repeat denser than its block (copies stack) from off the top left.
struct BandMarks {
    // The first block covers rows 13 to 18 and loses two columns on the left. The second is 5 × 4
    // at steps of 3, so neighbouring copies overlap by two columns and one row, and a band must
    // blend them in the same order as the whole picture does.
    std::vector<img::OverlayPlan> plans{at(-2, 13, 7, 6), at(-1, -2, 5, 4, img::Repeat{3, 3}, true)};
    Px body;
    BandMarks() {
        // The second block starts after the 7 × 6 × 4 = 168 bytes of the first. The offset is set
        // here because it depends on the other plan's size.
        plans[1].offset = plans[0].byte_size();
        body = block(7, 6, false);
        const Px tile = block(5, 4, true);
        body.insert(body.end(), tile.begin(), tile.end());
    }
    /// Today's whole road: the upright decode, each mark blended, one encode.
    Px whole_road(const Px& file, int w, int h, int quality) const {
        Px whole = upright_decode(file, w, h);
        const img::Picture picture{whole, w, h};
        // Each mark is given just its own part of the shared body, as the composite call expects
        // one block and not the whole.
        for (const auto& o : plans)
            img::composite_overlay(picture, o, std::span<const std::uint8_t>(body).subspan(o.offset, o.byte_size()));
        auto want = img::encode({whole, w, h, true}, img::Format::Jpeg, quality);
        EXPECT_TRUE(want);
        return want ? Px(want->data(), want->data() + want->size()) : Px{};
    }
};

struct Pass {
    const char* name;
    int width;
    int height;
    int quality;
    /// Storage the pass starts with (0: none).
    std::size_t capacity;
};

class BandPass : public ::testing::TestWithParam<Pass> {};

TEST_P(BandPass, WritesTheBytesOfTheWholeRoad) {
    const auto& c = GetParam();
    const auto file = noisy_jpeg(c.width, c.height, 95);
    const BandMarks marks;
    const Px expected = marks.whole_road(file, c.width, c.height, c.quality);
    const auto& plans = marks.plans;
    const auto& body = marks.body;

    // A capacity of 0 must go with a null pointer. The pass takes both by reference and may
    // replace the storage, so they always have to describe the same allocation.
    std::unique_ptr<std::uint8_t[]> storage(c.capacity ? new std::uint8_t[c.capacity] : nullptr);
    std::size_t capacity = c.capacity;
    // Twice with the same storage: what the first file left in it changes nothing.
    for (int run = 0; run < 2; ++run) {
        auto size = img::composite_jpeg(file, plans, body, c.quality, storage, capacity);
        ASSERT_TRUE(size) << size.error_text();
        ASSERT_GE(capacity, *size);
        // Compared up to the returned size only; the storage may be larger and keeps old bytes
        // behind the file.
        EXPECT_EQ(Px(storage.get(), storage.get() + *size), expected) << "run " << run;
    }
}

// The last row starts with 16 bytes, far too few for a 320 × 240 picture at quality 100, so the
// storage has to grow during the pass without losing what was already written. The first row stays
// within a single band, and the others end in a short one or use another quality.
INSTANTIATE_TEST_SUITE_P(Table, BandPass,
                         ::testing::Values(Pass{"withinOneBand", 9, 7, 90, 0},
                                           // 53 rows: three whole bands and a short one.
                                           Pass{"acrossBands", 37, 53, 90, 0},
                                           // TurboJPEG turns to the accurate DCT from 96 on.
                                           Pass{"accurateDct", 37, 53, 96, 0}, Pass{"lowQuality", 23, 40, 20, 0},
                                           Pass{"outgrowsItsStorage", 320, 240, 100, 16}),
                         [](const auto& info) { return std::string(info.param.name); });

class OrientedPass : public ::testing::TestWithParam<int> {};

// Mirrored photos are decoded band by band; flipped and turned ones whole,
// then cut into bands. Stored 37 × 53: bands cross the turned picture's
// every edge, and the last band is short either way.
TEST_P(OrientedPass, WritesTheBytesOfTheWholeRoad) {
    const int orientation = GetParam();
    const auto file = with_exif_orientation(noisy_jpeg(37, 53, 95), orientation);
    // Orientations 5 to 8 swap the sides, so the stored 37 × 53 is shown as 53 × 37 and the marks
    // are placed on that upright size.
    const bool turned = orientation >= 5;
    const int w = turned ? 53 : 37, h = turned ? 37 : 53;
    const BandMarks marks;
    const Px expected = marks.whole_road(file, w, h, 90);
    ASSERT_FALSE(expected.empty());

    std::unique_ptr<std::uint8_t[]> storage;
    std::size_t capacity = 0;
    // Reused storage for the stored picture, left dirty by the run before.
    Px stored;
    int asked = 0;
    // Gives out more than was asked and fills new memory with 0xA5, so a pass that relied on clean
    // storage or on the exact size would write different bytes. The second run gets the same
    // memory with the first picture still in it.
    const img::StoredStorage reuse = [&](std::size_t bytes) {
        ++asked;
        if (stored.size() < bytes) stored.assign(bytes + 100, 0xA5);
        return stored.data();
    };
    for (int run = 0; run < 2; ++run) {
        auto size = img::composite_jpeg(file, marks.plans, marks.body, 90, storage, capacity, reuse);
        ASSERT_TRUE(size) << size.error_text();
        EXPECT_EQ(Px(storage.get(), storage.get() + *size), expected) << "run " << run;
    }
    // Only a photo whose first upright row is not among the first decoded needs the whole picture.
    EXPECT_EQ(asked, orientation <= 2 ? 0 : 2);
    // The storage callback is optional. Without it the pass has to find its own memory and still
    // write the same file.
    auto own = img::composite_jpeg(file, marks.plans, marks.body, 90, storage, capacity);
    ASSERT_TRUE(own) << own.error_text();
    EXPECT_EQ(Px(storage.get(), storage.get() + *own), expected) << "without reused storage";

    // A decode already held whole takes the same bands.
    Px held = upright_decode(file, w, h);
    // Given the decoded pixels instead of the file, the pass has nothing left to turn, so the
    // upright size is passed with them.
    auto from_held = img::composite_picture_jpeg({held, w, h}, marks.plans, marks.body, 90, storage, capacity);
    ASSERT_TRUE(from_held) << from_held.error_text();
    EXPECT_EQ(Px(storage.get(), storage.get() + *from_held), expected) << "from a held decode";
}

// The end of the range is excluded, so this runs the eight orientations from 1 to 8.
INSTANTIATE_TEST_SUITE_P(EveryOrientation, OrientedPass, ::testing::Range(1, 9),
                         [](const auto& info) { return "orientation" + std::to_string(info.param); });

class DamagedPass : public ::testing::TestWithParam<int> {};

// The band pass must fail a cut file as the whole decode does (the page
// tells damage from a refusal by its text), whichever way it reads it.
TEST_P(DamagedPass, FailsAsTheWholeDecode) {
    auto cut = with_exif_orientation(photo_jpeg(37, 53), GetParam());
    // Cut after the orientation was put in, so the reader still meets it at the front and picks
    // its road by it before the data runs out.
    cut.resize(cut.size() / 2);
    // The size in bytes is the same whether the sides are swapped or not, so one buffer serves
    // each orientation.
    Px pixels(37 * 53 * 4);
    const auto whole = img::decode_jpeg_rgba(cut, pixels);
    ASSERT_FALSE(whole);
    std::unique_ptr<std::uint8_t[]> storage;
    std::size_t capacity = 0;
    // No marks and no body, so a failure can only come from reading the photo.
    const auto banded = img::composite_jpeg(cut, {}, {}, 90, storage, capacity);
    ASSERT_FALSE(banded);
    EXPECT_EQ(banded.error_text(), whole.error_text());
}

// Upright, mirrored (decoded in bands) and turned (decoded whole first).
INSTANTIATE_TEST_SUITE_P(Reads, DamagedPass, ::testing::Values(1, 2, 6),
                         [](const auto& info) { return "orientation" + std::to_string(info.param); });

struct RowStepCase {
    const char* name;
    const char* adjust;
};

class RowStepPass : public ::testing::TestWithParam<RowStepCase> {};

// Steps that keep each row to itself run as the rows arrive; the file must
// be the whole road's: decode, every step on the whole picture, marks, encode.
TEST_P(RowStepPass, WritesTheBytesOfTheWholeRoad) {
    const auto& c = GetParam();
    // The same parsed configuration drives both roads below, so a difference in the files can't
    // come from the parser.
    auto config = img::parse_adjust(json::parse(c.adjust));
    ASSERT_TRUE(config) << config.error_text();
    // 37 × 53: four bands, the last short; a window moves them against the decoder's.
    const auto file = noisy_jpeg(37, 53, 95);
    // The result has two layers: the outer one fails when the configuration is refused, the inner
    // one is empty when the steps need the whole picture. These cases must pass both, or the test
    // would be comparing something other than the row road.
    auto steps = img::RowSteps::plan(*config, 37, 53);
    ASSERT_TRUE(steps) << steps.error_text();
    ASSERT_TRUE(steps->has_value()) << "expected to run row by row";

    Px pixels = upright_decode(file, 37, 53);
    std::int64_t w = 37, h = 53;
    ASSERT_TRUE(img::apply_adjust(*config, pixels, w, h).ok());
    // The plan has to know the final size before a row is read, as the encoder needs it first.
    // With the manual trims 37 × 53 becomes 33 × 29, and the marks are then placed on that smaller
    // picture.
    ASSERT_EQ((*steps)->width(), w);
    ASSERT_EQ((*steps)->height(), h);
    const BandMarks marks;
    const img::Picture picture{pixels, w, h};
    for (const auto& o : marks.plans)
        img::composite_overlay(picture, o, std::span<const std::uint8_t>(marks.body).subspan(o.offset, o.byte_size()));
    auto want = img::encode({pixels, w, h, true}, img::Format::Jpeg, 90);
    ASSERT_TRUE(want);

    std::unique_ptr<std::uint8_t[]> storage;
    std::size_t capacity = 0;
    // Two dereferences, one for each layer checked above.
    auto size = img::composite_jpeg_steps(file, **steps, marks.plans, marks.body, 90, storage, capacity);
    ASSERT_TRUE(size) << size.error_text();
    EXPECT_EQ(Px(storage.get(), storage.get() + *size), Px(want->data(), want->data() + want->size()));
}

INSTANTIATE_TEST_SUITE_P(
    Table, RowStepPass,
    ::testing::Values(
        RowStepCase{"colourPreset",
                    R"({"adjustments":{"brightness":110,"contrast":125,"saturate":80,"sepia":35,"temperature":-40}})"},
        RowStepCase{
            "manualTrims",
            R"({"edgeTrim":{"enabled":true,"mode":"manual","top":5,"bottom":19,"left":3,"right":1},"adjustments":{"grayscale":60}})"},
        RowStepCase{
            "freeCropInside",
            R"({"mode":"freeCrop","cropRegion":{"x":0.2,"y":0.35,"w":0.5,"h":0.4},"adjustments":{"contrast":60}})"},
        // Rows and columns past the edge stay clear (black in a JPEG).
        RowStepCase{"freeCropPastTheEdge", R"({"mode":"freeCrop","cropRegion":{"x":0.5,"y":0.7,"w":0.5,"h":0.3}})"},
        RowStepCase{
            "innerGradientBorder",
            R"({"adjustments":{"saturate":140},"borderEnabled":true,"borderWidth":6,"borderColor":{"type":"gradient","gradType":"linear","angle":35,"stops":[{"color":"#ff0000","pos":0},{"color":"#0000ff","pos":100}]}})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RowSteps, LeaveWhatNeedsMoreThanOneRowToTheWholeRoadAndRefuseAsItDoes) {
    // What these have in common is that an output row isn't made from the one input row at its
    // place: a half turn starts with the last row, a blur and a warp read neighbours, and an
    // expanding border adds rows of its own.
    for (
        const char* whole :
        {R"({"rotation":180})", R"({"adjustments":{"blur":1}})",
         R"({"borderEnabled":true,"borderWidth":2,"borderMode":"expand","borderColor":"#102030"})",
         R"({"perspectiveCorners":{"tl":{"x":0.1,"y":0},"tr":{"x":1,"y":0},"br":{"x":1,"y":1},"bl":{"x":0,"y":1}}})"}) {
        auto config = img::parse_adjust(json::parse(whole));
        ASSERT_TRUE(config) << whole;
        auto steps = img::RowSteps::plan(*config, 37, 53);
        ASSERT_TRUE(steps) << whole;
        // A successful answer without steps: the caller is told to use the whole road, which is
        // not an error.
        EXPECT_FALSE(steps->has_value()) << whole;
    }
    // The crop is 19 columns wide from column 19 on a picture of 37, so one column would be clear
    // and then filtered. The border is exactly as wide as the picture. Both are refused by the
    // whole road as well.
    for (const char* refused :
         {R"({"mode":"freeCrop","cropRegion":{"x":0.5,"y":0,"w":0.5,"h":1},"adjustments":{"sepia":10}})",
          R"({"borderEnabled":true,"borderWidth":37,"borderColor":"#102030"})"}) {
        auto config = img::parse_adjust(json::parse(refused));
        ASSERT_TRUE(config) << refused;
        Px px(37 * 53 * 4, 9);
        std::int64_t w = 37, h = 53;
        const auto whole = img::apply_adjust(*config, px, w, h);
        ASSERT_FALSE(whole) << refused;
        auto steps = img::RowSteps::plan(*config, 37, 53);
        ASSERT_FALSE(steps) << refused;
        // The same text as the whole road gives, so the page can't tell from a refusal which way
        // the host had tried.
        EXPECT_EQ(steps.error_text(), whole.error_text());
    }
}

TEST(PicturePass, RefusesABufferThatDoesNotHoldThePicture) {
    // One pixel short: 10 × 4 needs 160 bytes and this holds 156. Without the check the pass would
    // read past the end on the last row.
    Px pixels(10 * 4 * 4 - 4);
    std::unique_ptr<std::uint8_t[]> storage;
    std::size_t capacity = 0;
    EXPECT_FALSE(img::composite_picture_jpeg({pixels, 10, 4}, {}, {}, 90, storage, capacity));
}

Px read_all(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that can't be opened gives an empty buffer and no error, so a missing output shows as
    // a difference from the expected bytes.
    return Px((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Composited {
    const char* name;
    int orientation;
    img::Format format;
    // Left at 0 for PNG, where the request carries no quality at all.
    int quality;
    bool to_file;
    /// From a decode held first, as a mark that reads brightness asks.
    bool held = false;
};

class CompositePluginDraws : public ::testing::TestWithParam<Composited> {};

// Marked as JPEG a photo goes through in bands (a turned one from its stored
// picture, a held one from the decode), as PNG whole: either way the file is
// the canvas's drawing, encoded.
TEST_P(CompositePluginDraws, TheMarksOntoTheUprightPhotoAndEncodesIt) {
    const auto& c = GetParam();
    CompositeApp a;
    // Stored 20 × 35; upright 35 × 20 when turned.
    const auto file = with_exif_orientation(photo_jpeg(20, 35), c.orientation);
    const bool turned = c.orientation >= 5;
    const int w = turned ? 35 : 20, h = turned ? 20 : 35;
    const auto path = a.write("相片.jpg", file);
    const Marks marks;
    // The expected file is made without the plugin: decode, draw with the slow reference, encode
    // once. The plugin may take whichever road it likes as long as its bytes equal these.
    auto want = img::encode({marks.drawn(upright_decode(file, w, h), w, h), w, h, true}, c.format, c.quality);
    ASSERT_TRUE(want);
    const Px expected(want->data(), want->data() + want->size());
    const std::string type(img::type_name(c.format));
    json args = {{"source", path}, {"overlays", marks.list}, {"type", type}};
    // The photo is decoded and kept first, and its handle then replaces the path. The path has to
    // be removed, because a request that names both pictures is refused.
    if (c.held) {
        auto held = a.send("decode", {{"filePath", path}, {"hold", true}});
        ASSERT_EQ(reply_status(held), "ok") << reply_body(held);
        args.erase("source");
        args["handle"] = json::parse(reply_body(held))["handle"];
    }
    if (c.format != img::Format::Png) args["quality"] = c.quality;
    // The extension follows the type, since an output whose name doesn't match its format is
    // refused.
    const auto out = a.tmp / (c.format == img::Format::Png ? "out.png" : "out.jpg");
    if (c.to_file) args["output"] = out;
    auto r = a.send("composite", args, marks.body());
    ASSERT_EQ(reply_status(r), "ok") << reply_body(r);
    // With an output path the reply is a small JSON object and the file is on disk; without one
    // the reply's body is the file itself.
    if (c.to_file) {
        EXPECT_EQ(json::parse(reply_body(r)), (json{{"width", w}, {"height", h}, {"size", expected.size()}}));
        EXPECT_EQ(read_all(out), expected);
    } else {
        EXPECT_EQ(Px(r.body.data(), r.body.data() + r.body.size()), expected);
    }
}

// The rows cover both formats from an upright, a turned and a held photo, and the JPEG ones also
// with a flipped and a mirrored photo. Orientation 2 is mirrored but keeps its sides, while 5 to 8
// swap them.
INSTANTIATE_TEST_SUITE_P(Table, CompositePluginDraws,
                         ::testing::Values(Composited{"turnedToPng", 6, img::Format::Png, 0, false},
                                           Composited{"turnedToJpeg", 8, img::Format::Jpeg, 90, false},
                                           Composited{"flippedToJpegFile", 3, img::Format::Jpeg, 80, true},
                                           Composited{"mirroredToJpeg", 2, img::Format::Jpeg, 90, false},
                                           Composited{"heldTurnedToJpeg", 5, img::Format::Jpeg, 90, false, true},
                                           Composited{"heldTurnedToPng", 7, img::Format::Png, 0, false, true},
                                           Composited{"uprightToJpeg", 1, img::Format::Jpeg, 90, false},
                                           Composited{"uprightToJpegFile", 1, img::Format::Jpeg, 75, true},
                                           Composited{"uprightToPng", 1, img::Format::Png, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Adjusted {
    const char* name;
    const char* adjust;
    img::Format format;
};

class CompositePluginAdjusts : public ::testing::TestWithParam<Adjusted> {};

TEST_P(CompositePluginAdjusts, TheUprightPhotoBeforeTheMarks) {
    const auto& c = GetParam();
    CompositeApp a;
    const auto file = photo_jpeg(20, 14);
    const auto path = a.write("a.jpg", file);
    // One JSON value serves both the parser here and the request, so the two roads can't drift
    // apart.
    const json adjust = json::parse(c.adjust);
    auto config = img::parse_adjust(adjust);
    ASSERT_TRUE(config) << config.error_text();
    auto pixels = upright_decode(file, 20, 14);
    std::int64_t w = 20, h = 14;
    ASSERT_TRUE(img::apply_adjust(*config, pixels, w, h).ok());
    const Marks marks;
    // The size is taken after the adjustment, because the marks are placed on the adjusted
    // picture: a quarter turn makes 20 × 14 into 14 × 20, and the frame of 3 makes it 26 × 20.
    const int iw = static_cast<int>(w), ih = static_cast<int>(h);
    auto want = img::encode({marks.drawn(pixels, iw, ih), iw, ih, true}, c.format, 90);
    ASSERT_TRUE(want);
    const json args = {{"source", path},
                       {"adjust", adjust},
                       {"overlays", marks.list},
                       {"type", std::string(img::type_name(c.format))},
                       {"quality", 90}};
    // Twice: the second photo runs in the buffers the first gave back to the pool.
    for (int run = 0; run < 2; ++run) {
        auto r = a.send("composite", args, marks.body());
        ASSERT_EQ(reply_status(r), "ok") << reply_body(r);
        EXPECT_EQ(Px(r.body.data(), r.body.data() + r.body.size()), Px(want->data(), want->data() + want->size()))
            << "run " << run;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CompositePluginAdjusts,
    ::testing::Values(
        // The marks land on the turned 14 × 20 picture.
        Adjusted{"turnAndColourToPng", R"({"rotation": 90, "adjustments": {"sepia": 50, "brightness": 120}})",
                 img::Format::Png},
        Adjusted{"turnAndColourToJpeg", R"({"rotation": 270, "adjustments": {"contrast": 140, "blur": 2}})",
                 img::Format::Jpeg},
        // A frame outgrows the decode's buffer; a crop shrinks the picture in place.
        Adjusted{
            "frameToJpeg",
            R"({"adjustments": {"saturate": 150}, "borderEnabled": true, "borderWidth": 3, "borderMode": "expand", "borderColor": "#204060"})",
            img::Format::Jpeg},
        Adjusted{"trimToJpeg", R"({"edgeTrim": {"enabled": true, "mode": "manual", "top": 3, "right": 5}})",
                 img::Format::Jpeg}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CompositePlugin, FromAHeldDecodeWritesTheFileAndLetsThePictureGo) {
    CompositeApp a;
    const auto file = photo_jpeg(16, 12);
    const auto path = a.write("a.jpg", file);
    auto held = a.send("decode", {{"filePath", path}, {"hold", true}});
    ASSERT_EQ(reply_status(held), "ok") << reply_body(held);
    const auto handle = json::parse(reply_body(held))["handle"];

    const auto upright = upright_decode(file, 16, 12);
    // The second region starts at column 20 of a picture 16 wide, so it holds no pixel. It must
    // come back as null in its place, keeping the list as long as the request's.
    auto means =
        a.send("region_means", {{"handle", handle},
                                {"regions", json::array({{{"x", 0}, {"y", 0}, {"width", 16}, {"height", 12}},
                                                         {{"x", 20}, {"y", 0}, {"width", 5}, {"height", 5}}})}});
    ASSERT_EQ(reply_status(means), "ok") << reply_body(means);
    const auto m = json::parse(reply_body(means))["means"];
    ASSERT_EQ(m.size(), 2u);
    EXPECT_NEAR(m[0].get<double>(), *img::region_mean(upright, 16, 12, 0, 0, 16, 12), 1e-9);
    EXPECT_TRUE(m[1].is_null());

    const Marks marks;
    // The folder doesn't exist yet, so the write also has to make it.
    const auto out = a.tmp / "新 文件夹/out.jpg";
    auto r =
        a.send("composite",
               {{"handle", handle}, {"overlays", marks.list}, {"type", "image/jpeg"}, {"quality", 85}, {"output", out}},
               marks.body());
    ASSERT_EQ(reply_status(r), "ok") << reply_body(r);
    auto jpeg = img::encode({marks.drawn(upright, 16, 12), 16, 12, true}, img::Format::Jpeg, 85);
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(json::parse(reply_body(r)), (json{{"width", 16}, {"height", 12}, {"size", jpeg->size()}}));
    EXPECT_EQ(read_all(out), Px(jpeg->data(), jpeg->data() + jpeg->size()));

    // The composite used the handle up. The question is asked with no regions at all, so the error
    // can only be about the picture.
    auto gone = a.send("region_means", {{"handle", handle}, {"regions", json::array()}});
    EXPECT_EQ(reply_status(gone), "error");
    EXPECT_NE(reply_body(gone).find("no decoded picture"), std::string::npos) << reply_body(gone);
}

TEST(CompositePlugin, ARefusedCallStillLetsItsHeldPictureGo) {
    CompositeApp a;
    const auto path = a.write("a.jpg", photo_jpeg(8, 8));
    auto held = a.send("decode", {{"filePath", path}, {"hold", true}});
    const auto handle = json::parse(reply_body(held))["handle"];
    // The type is refused, yet the handle is spent all the same. A page that wants to try again
    // has to decode again; in return a failed call can't leave a whole picture in memory.
    auto r = a.send("composite", {{"handle", handle}, {"overlays", json::array()}, {"type", "image/gif"}});
    EXPECT_EQ(reply_status(r), "error");
    auto gone = a.send("region_means", {{"handle", handle}, {"regions", json::array()}});
    EXPECT_NE(reply_body(gone).find("no decoded picture"), std::string::npos) << reply_body(gone);
}

// ---- encoded files kept for their write --------------------------------------------------

/// A composite of `path` kept on the host: its handle, and the bytes the same call sends back without `keep`.
struct KeptComposite {
    std::uint64_t handle = 0;
    Px bytes;
};

KeptComposite keep_composite(CompositeApp& a, const std::string& path, const std::string& type) {
    const Marks marks;
    json args = {{"source", path}, {"overlays", marks.list}, {"type", type}};
    if (type != "image/png") args["quality"] = 90;
    // The same request is sent twice, first to get the bytes back and then to keep them. This
    // relies on equal input giving an equal file, which the size comparison below partly checks.
    auto sent = a.send("composite", args, marks.body());
    EXPECT_EQ(reply_status(sent), "ok") << reply_body(sent);
    args["keep"] = true;
    auto kept = a.send("composite", args, marks.body());
    EXPECT_EQ(reply_status(kept), "ok") << reply_body(kept);
    const auto reply = json::parse(reply_body(kept));
    EXPECT_EQ(reply.value("size", std::size_t{0}), sent.body.size());
    // A reply without a handle gives 0 instead of throwing; callers treat 0 as no handle.
    return {reply.value("handle", std::uint64_t{0}), Px(sent.body.data(), sent.body.data() + sent.body.size())};
}

struct KeptCase {
    const char* name;
    int orientation;
    const char* type;
    const char* output;
};

class KeptFileWrite : public ::testing::TestWithParam<KeptCase> {};

// In bands (upright JPEG), from a turned photo's stored picture, or encoded
// whole (PNG): the file written by its handle is the one the call would
// have sent back, written once.
TEST_P(KeptFileWrite, WritesTheFileTheCallWouldHaveSentOnceAndLetsItGo) {
    const auto& c = GetParam();
    CompositeApp a;
    const auto path = a.write("a.jpg", with_exif_orientation(photo_jpeg(20, 35), c.orientation));
    const auto kept = keep_composite(a, path, c.type);
    ASSERT_GT(kept.handle, 0u);
    // Reading the first bytes must not use the file up, as the write that follows needs it whole.
    auto first = a.send("encoded_read", {{"handle", kept.handle}, {"length", 6}});
    ASSERT_EQ(reply_status(first), "ok") << reply_body(first);
    EXPECT_EQ(Px(first.body.data(), first.body.data() + first.body.size()),
              Px(kept.bytes.begin(), kept.bytes.begin() + 6));

    // Again a folder that has to be made. The turned case is written to .jpeg, so both usual
    // endings are accepted for the type.
    const auto out = a.tmp / (std::string("新 文件夹/") + c.output);
    auto w = a.send("encoded_write", {{"handle", kept.handle}, {"output", out}});
    ASSERT_EQ(reply_status(w), "ok") << reply_body(w);
    EXPECT_EQ(json::parse(reply_body(w)), (json{{"size", kept.bytes.size()}}));
    EXPECT_EQ(read_all(out), kept.bytes);
    json write_again = {{"handle", kept.handle}, {"output", out}};
    json read_again = {{"handle", kept.handle}, {"length", 6}};
    // After the one write the handle is gone for reading as well as for writing.
    for (const auto& [command, args] : {std::pair<std::string, json>{"encoded_write", write_again},
                                        std::pair<std::string, json>{"encoded_read", read_again}}) {
        auto again = a.send(command, args);
        EXPECT_EQ(reply_status(again), "error") << command;
        EXPECT_NE(reply_body(again).find("no encoded file"), std::string::npos) << reply_body(again);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, KeptFileWrite,
                         ::testing::Values(KeptCase{"jpegInBands", 1, "image/jpeg", "out.jpg"},
                                           KeptCase{"turnedJpeg", 6, "image/jpeg", "out.jpeg"},
                                           KeptCase{"png", 1, "image/png", "out.png"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeptFiles, AWriteWithAHeadPutsItInPlaceOfTheFilesFirstBytes) {
    CompositeApp a;
    const auto kept = keep_composite(a, a.write("a.jpg", photo_jpeg(16, 12)), "image/jpeg");
    const Px head{0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x04, 'h', 'i'};
    const auto out = a.tmp / "out.jpg";
    // With from at 2 the head replaces the first two bytes, here the start marker, which the head
    // brings along itself. The file thus grows by 8 - 2 = 6 bytes, and the rest follows unchanged.
    auto w = a.send("encoded_write", {{"handle", kept.handle}, {"output", out}, {"from", 2}}, head);
    ASSERT_EQ(reply_status(w), "ok") << reply_body(w);
    Px want = head;
    want.insert(want.end(), kept.bytes.begin() + 2, kept.bytes.end());
    EXPECT_EQ(read_all(out), want);
}

struct BadKeptWrite {
    const char* name;
    json args;
    std::string error;
};

class KeptFileRefused : public ::testing::TestWithParam<BadKeptWrite> {};

// A refused write, a release, or a page that keeps more than the bound:
// the file is gone, and a later write of it says so instead of writing.
TEST_P(KeptFileRefused, AndTheFileIsGoneAfterwards) {
    CompositeApp a;
    const auto kept = keep_composite(a, a.write("a.jpg", photo_jpeg(8, 8)), "image/jpeg");
    json args = GetParam().args;
    args["handle"] = kept.handle;
    // The table is built before the temporary folder exists, so TMP/ marks where its path goes.
    // Paths without that mark stay as they are, which the relative case needs.
    if (args.contains("output") && args["output"].get<std::string>().rfind("TMP/", 0) == 0)
        args["output"] = a.tmp / args["output"].get<std::string>().substr(4);
    auto r = a.send("encoded_write", args);
    ASSERT_EQ(reply_status(r), "error") << reply_body(r);
    EXPECT_NE(reply_body(r).find(GetParam().error), std::string::npos) << reply_body(r);
    // A request that would be correct on its own, so its failure shows that the refused one before
    // it had already let the file go.
    auto later = a.send("encoded_write", {{"handle", kept.handle}, {"output", a.tmp / "b.jpg"}});
    EXPECT_NE(reply_body(later).find("no encoded file"), std::string::npos) << reply_body(later);
    EXPECT_FALSE(std::filesystem::exists(a.tmp / "b.jpg"));
}

// The offset of 1 << 30 lies far past the end of a file made from 8 × 8 pixels. The last case
// leaves the output out, which must cost the page its file just like a wrong one.
INSTANTIATE_TEST_SUITE_P(BadCalls, KeptFileRefused,
                         ::testing::Values(BadKeptWrite{"relative", {{"output", "out.jpg"}}, "must be absolute"},
                                           BadKeptWrite{"extension", {{"output", "TMP/out.png"}}, "does not match"},
                                           BadKeptWrite{"fromPastTheEnd",
                                                        {{"output", "TMP/out.jpg"}, {"from", 1 << 30}},
                                                        "past the file's end"},
                                           BadKeptWrite{"noOutput", json::object(), "output"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeptFiles, AReleasedFileIsNotWritten) {
    CompositeApp a;
    const auto kept = keep_composite(a, a.write("a.jpg", photo_jpeg(8, 8)), "image/jpeg");
    EXPECT_EQ(reply_status(a.send("encoded_release", {{"handle", kept.handle}})), "ok");
    auto w = a.send("encoded_write", {{"handle", kept.handle}, {"output", a.tmp / "out.jpg"}});
    EXPECT_NE(reply_body(w).find("no encoded file"), std::string::npos) << reply_body(w);
    EXPECT_FALSE(std::filesystem::exists(a.tmp / "out.jpg"));
}

TEST(KeptFiles, APageThatNeverWritesCannotMakeTheHostKeepMoreThanTheNewest32) {
    CompositeApp a;
    const auto path = a.write("a.jpg", photo_jpeg(8, 8));
    const Marks marks;
    const json args = {{"source", path}, {"overlays", marks.list}, {"type", "image/jpeg"}, {"keep", true}};
    std::vector<std::uint64_t> handles;
    // One more than the host keeps, so the first file has to make room for the last.
    for (int i = 0; i < 33; ++i)
        handles.push_back(
            json::parse(reply_body(a.send("composite", args, marks.body())))["handle"].get<std::uint64_t>());
    auto oldest = a.send("encoded_write", {{"handle", handles[0]}, {"output", a.tmp / "0.jpg"}});
    // The text differs from that for a spent handle: the page learns that its file was dropped to
    // make room, not written or released.
    EXPECT_NE(reply_body(oldest).find("was let go"), std::string::npos) << reply_body(oldest);
    // The second is now the oldest of the 32 left, so its success shows that exactly one file was
    // dropped.
    auto second = a.send("encoded_write", {{"handle", handles[1]}, {"output", a.tmp / "1.jpg"}});
    EXPECT_EQ(reply_status(second), "ok") << reply_body(second);
}

struct BadComposite {
    const char* name;
    json args;
    // When empty, the arguments travel as the JSON body, so a list with marks then finds no pixels
    // at all.
    std::optional<Px> body;
    std::string error;
};

class CompositePluginRefuses : public ::testing::TestWithParam<BadComposite> {};

TEST_P(CompositePluginRefuses, WithAClearText) {
    CompositeApp a;
    const auto path = a.write("a.jpg", photo_jpeg(8, 8));
    // Just the PNG signature and two more bytes: enough to be recognised as something other than a
    // JPEG, and no more is needed.
    a.write("x.png", Px{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0});
    json args = GetParam().args;
    // Fills in the temporary folder, as the table can't know it. The type is checked first, so a
    // case may pass something that isn't a string without an exception here.
    for (const char* key : {"source", "output"})
        if (args.contains(key) && args[key].is_string() && args[key].get<std::string>().rfind("TMP/", 0) == 0)
            args[key] = a.tmp / args[key].get<std::string>().substr(4);
    auto r = a.send("composite", args, GetParam().body);
    ASSERT_EQ(reply_status(r), "error") << reply_body(r);
    EXPECT_NE(reply_body(r).find(GetParam().error), std::string::npos) << reply_body(r);
    // A refusal must come before the output is opened, or a failed call would leave a file behind.
    EXPECT_FALSE(std::filesystem::exists(a.tmp / "out.jpg"));
}

// Its pixels take 2 × 2 × 4 = 16 bytes, so a body of 15 is one byte short.
json one_mark() { return json::array({{{"x", 0}, {"y", 0}, {"width", 2}, {"height", 2}}}); }

// In denseRepeat the body has exactly the 256 bytes the block needs, so only the density can be
// refused: at steps of one, copies from -7 to 7 meet the photo each way, 225 copies of 64 pixels
// on a picture of 64. The cases without marks use an empty list, which is valid, so that their own
// error is the first one met.
INSTANTIATE_TEST_SUITE_P(
    BadCalls, CompositePluginRefuses,
    ::testing::Values(
        BadComposite{"bodyShort",
                     {{"source", "TMP/a.jpg"}, {"overlays", one_mark()}, {"type", "image/jpeg"}},
                     Px(15, 255),
                     "holds 15 bytes"},
        BadComposite{"bodyMissing",
                     {{"source", "TMP/a.jpg"}, {"overlays", one_mark()}, {"type", "image/jpeg"}},
                     std::nullopt,
                     "holds 0 bytes"},
        BadComposite{"bothPictures",
                     {{"source", "TMP/a.jpg"}, {"handle", 1}, {"overlays", json::array()}, {"type", "image/jpeg"}},
                     std::nullopt,
                     "not both"},
        BadComposite{"noPicture",
                     {{"overlays", json::array()}, {"type", "image/jpeg"}},
                     std::nullopt,
                     "a source path or a handle"},
        BadComposite{"unknownHandle",
                     {{"handle", 99}, {"overlays", json::array()}, {"type", "image/jpeg"}},
                     std::nullopt,
                     "no decoded picture 99"},
        BadComposite{"keepAndOutput",
                     {{"source", "TMP/a.jpg"},
                      {"overlays", json::array()},
                      {"type", "image/jpeg"},
                      {"keep", true},
                      {"output", "TMP/out.jpg"}},
                     std::nullopt,
                     "either output or keep"},
        BadComposite{"relativeSource",
                     {{"source", "a.jpg"}, {"overlays", json::array()}, {"type", "image/jpeg"}},
                     std::nullopt,
                     "must be absolute"},
        BadComposite{"notJpeg",
                     {{"source", "TMP/x.png"}, {"overlays", json::array()}, {"type", "image/jpeg"}},
                     std::nullopt,
                     "not a JPEG"},
        // A turn the host does not draw as the web view does: the page keeps its road.
        BadComposite{"adjustNotMatched",
                     {{"source", "TMP/a.jpg"},
                      {"adjust", {{"rotation", 7}}},
                      {"overlays", json::array()},
                      {"type", "image/jpeg"}},
                     std::nullopt,
                     "invalid args `adjust` for command `composite`: "},
        BadComposite{
            "adjustNotObject",
            {{"source", "TMP/a.jpg"}, {"adjust", "sepia"}, {"overlays", json::array()}, {"type", "image/jpeg"}},
            std::nullopt,
            "invalid args `adjust` for command `composite`: "},
        BadComposite{"type",
                     {{"source", "TMP/a.jpg"}, {"overlays", json::array()}, {"type", "image/gif"}},
                     std::nullopt,
                     "unknown image type"},
        BadComposite{"quality",
                     {{"source", "TMP/a.jpg"}, {"overlays", json::array()}, {"type", "image/jpeg"}, {"quality", 0}},
                     std::nullopt,
                     "quality"},
        BadComposite{
            "outputExtension",
            {{"source", "TMP/a.jpg"}, {"overlays", json::array()}, {"type", "image/png"}, {"output", "TMP/out.jpg"}},
            std::nullopt,
            "does not match image/png"},
        BadComposite{
            "relativeOutput",
            {{"source", "TMP/a.jpg"}, {"overlays", json::array()}, {"type", "image/jpeg"}, {"output", "out.jpg"}},
            std::nullopt,
            "must be absolute"},
        BadComposite{
            "denseRepeat",
            {{"source", "TMP/a.jpg"},
             {"overlays",
              json::array(
                  {{{"x", 0}, {"y", 0}, {"width", 8}, {"height", 8}, {"repeat", {{"stepX", 1}, {"stepY", 1}}}}})},
             {"type", "image/jpeg"},
             {"output", "TMP/out.jpg"}},
            Px(256, 255),
            "repeats too densely"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhotoInfoPlugin, GivesTheUprightSizeAndOrientationOrTheDecodersRefusal) {
    CompositeApp a;
    const auto turned = a.write("t.jpg", with_exif_orientation(photo_jpeg(20, 14), 8));
    auto r = a.send("photo_info", {{"source", turned}});
    ASSERT_EQ(reply_status(r), "ok") << reply_body(r);
    // Stored as 20 × 14, but orientation 8 swaps the sides, and it is the upright size that the
    // page has to plan its marks with.
    EXPECT_EQ(json::parse(reply_body(r)), (json{{"width", 14}, {"height", 20}, {"orientation", 8}}));
    const auto png = a.write("x.png", Px{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0});
    auto refused = a.send("photo_info", {{"source", png}});
    EXPECT_EQ(reply_status(refused), "error");
    // An error's body is a JSON string, so it is parsed before looking at its beginning; the raw
    // text would start with a quote.
    EXPECT_EQ(json::parse(reply_body(refused)).get<std::string>().rfind("not a JPEG", 0), 0u) << reply_body(refused);
    // A file cut inside its header: whatever decode answers, photo_info answers too.
    auto cut = Px(photo_jpeg(20, 14));
    cut.resize(40);
    const auto cut_path = a.write("cut.jpg", cut);
    auto header = a.send("photo_info", {{"source", cut_path}});
    auto decoded = a.send("decode", {{"filePath", cut_path}});
    EXPECT_EQ(reply_status(header), "error");
    // Compared as whole replies and not against a fixed text, so the two commands have to agree
    // even if the decoder words its error differently.
    EXPECT_EQ(reply_body(header), reply_body(decoded));
}

}  // namespace
}  // namespace velmora::test
