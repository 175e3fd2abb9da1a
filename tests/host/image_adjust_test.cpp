// The host's adjustment kernels against the bytes the page's engine makes
// for the same small picture (fixtures/adjust/goldens.json, written by the
// engine's own test): every preset, every slider at its ends, the blur
// wider than the picture, warps with white outside and a mirror, the edge
// scan, and the parser's decisions on the page's stored configurations.
#include <gtest/gtest.h>
#include <sodium.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "framework/image_adjust.h"
#include "framework/json.h"

namespace velmora::test {
namespace {

namespace img = fw::image;
using Px = std::vector<std::uint8_t>;

// Read and parsed on the first call, then shared by the tests as one constant document. An
// unreadable file leaves the text empty, and the parse then throws inside the test that asked
// first. Being const, the document can't gain a key through a lookup, so the keys the tests name
// have to be in the fixture.
const json& goldens() {
    static const json data = [] {
        std::ifstream in(VELMORA_ADJUST_GOLDENS);
        std::stringstream text;
        text << in.rdbuf();
        return json::parse(text.str());
    }();
    return data;
}

Px bytes_of(const std::string& b64) {
    // The text's length is a sufficient bound for the output, as four base64 characters hold at
    // most three bytes; the real length is cut to afterwards. With no end pointer given, libsodium
    // also fails on characters left over after the data, so a damaged fixture is reported rather
    // than half read.
    Px out(b64.size());
    std::size_t len = 0;
    if (sodium_base642bin(out.data(), out.size(), b64.data(), b64.size(), nullptr, &len, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0)
        ADD_FAILURE() << "unreadable base64 in the fixture";
    out.resize(len);
    return out;
}

/// Where two buffers first differ, for a readable failure.
std::string first_difference(const Px& got, const Px& want, std::size_t width) {
    // Sizes come first because the loop below indexes both buffers by the length of one.
    if (got.size() != want.size()) return "sizes " + std::to_string(got.size()) + " vs " + std::to_string(want.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        if (got[i] != want[i]) {
            // Four bytes make a pixel: at width 4, byte 45 is pixel 11, so it is reported as (3,
            // 2), channel 1.
            const std::size_t px = i / 4;
            return "pixel (" + std::to_string(px % width) + ", " + std::to_string(px / width) + ") channel " +
                   std::to_string(i % 4) + ": " + std::to_string(got[i]) + " vs " + std::to_string(want[i]);
        }
    // Empty means equal, which is why callers compare the result with "" and get the position
    // printed when they differ.
    return "";
}

img::FilterAdjustments adjustments_of(const json& a) {
    // The values are placed by position and share one type, so changing the order of the fields in
    // FilterAdjustments would still compile and silently swap sliders.
    return img::FilterAdjustments{a["brightness"].get<double>(), a["contrast"].get<double>(),
                                  a["saturate"].get<double>(),   a["grayscale"].get<double>(),
                                  a["sepia"].get<double>(),      a["blur"].get<double>(),
                                  a["temperature"].get<double>()};
}

img::Corners corners_of(const json& c) {
    img::Corners out;
    // Clockwise from the top left. The position in this list is the index in Corners, so the order
    // is part of the contract with the warp.
    const char* keys[4] = {"tl", "tr", "br", "bl"};
    for (std::size_t i = 0; i < 4; ++i)
        out[i] = img::Point{c[keys[i]]["x"].get<double>(), c[keys[i]]["y"].get<double>()};
    return out;
}

/// Bands on real threads, as the host's pool would run them.
void threaded(std::size_t count, const std::function<void(std::size_t)>& band) {
    std::vector<std::thread> threads;
    threads.reserve(count);
    // The index is copied because the loop variable moves on, while the band function may be held
    // by reference since the joins below finish before this function returns.
    for (std::size_t i = 0; i < count; ++i) threads.emplace_back([&band, i] { band(i); });
    for (auto& t : threads) t.join();
}

TEST(ImageAdjust, ColourAndBlurMatchThePageForEveryCase) {
    const json& g = goldens();
    const auto w = g["width"].get<std::size_t>();
    const auto h = g["height"].get<std::size_t>();
    const Px input = bytes_of(g["input"]);
    for (const json& c : g["adjust"]) {
        const std::string name = c["name"];
        const Px want = bytes_of(c["expected"]);
        const auto a = adjustments_of(c["adjustments"]);

        // The kernel works in place, so each run starts from its own copy of the input; a shared
        // one would be filtered twice.
        Px one = input;
        img::adjust_pixels(one.data(), w, h, a);
        EXPECT_EQ(first_difference(one, want, w), "") << name << " (one thread)";

        img::AdjustConfig config;
        config.adjustments = a;
        // The same adjustments again through the full pipeline, first without a runner and then on
        // threads. Both must give the bytes of the direct kernel call, so splitting into bands
        // can't change a pixel, not even for a blur that reads rows of the next band.
        for (const bool bands : {false, true}) {
            Px px = input;
            // The size is passed by reference because steps may change it, so each pass needs
            // fresh variables.
            std::int64_t pw = static_cast<std::int64_t>(w), ph = static_cast<std::int64_t>(h);
            ASSERT_TRUE(
                img::apply_adjust(config, px, pw, ph, bands ? img::BandRunner(threaded) : img::BandRunner()).ok());
            EXPECT_EQ(first_difference(px, want, w), "") << name << (bands ? " (row bands)" : " (apply)");
        }
    }
}

TEST(ImageAdjust, WarpMatchesThePageIncludingItsCoefficients) {
    const json& g = goldens();
    const auto w = g["width"].get<std::size_t>();
    const auto h = g["height"].get<std::size_t>();
    const Px input = bytes_of(g["input"]);
    for (const json& c : g["warp"]) {
        const std::string name = c["name"];
        // Only the word "skew" selects that style; whatever else the fixture holds is read as
        // rectify.
        const auto style = c["style"] == "skew" ? img::PerspectiveStyle::skew : img::PerspectiveStyle::rectify;
        const auto k =
            img::warp_coefficients(corners_of(c["corners"]), static_cast<double>(w), static_cast<double>(h), style);
        // Null in the fixture means that the page found no usable warp for these corners. The host
        // must then give no coefficients either, and there is no picture to compare.
        if (c["coefficients"].is_null()) {
            EXPECT_FALSE(k.has_value()) << name;
            continue;
        }
        ASSERT_TRUE(k.has_value()) << name;
        // Compared exactly, without a tolerance: the coefficients decide which pixels are sampled,
        // so the host's arithmetic has to agree with the page's to the last bit.
        for (std::size_t i = 0; i < 8; ++i)
            EXPECT_EQ((*k)[i], c["coefficients"][i].get<double>()) << name << " coefficient " << i;
        // A separate output is needed, because a warp reads source pixels away from the one it
        // writes and would otherwise pick up results already written.
        Px out(input.size());
        img::warp_pixels(input.data(), w, h, *k, out.data());
        EXPECT_EQ(first_difference(out, bytes_of(c["expected"]), w), "") << name;
    }
}

TEST(ImageAdjust, TheWholeRoadMatchesThePageOnRowBands) {
    const json& g = goldens();
    // One stored configuration goes through the parser and then through its steps together, so
    // this also covers their order, which the tests of single kernels can't show.
    const auto parsed = img::parse_adjust(g["chain"]["config"]);
    ASSERT_TRUE(parsed.ok()) << parsed.error_text();
    const Px want = bytes_of(g["chain"]["expected"]);
    for (const bool bands : {false, true}) {
        Px px = bytes_of(g["input"]);
        std::int64_t w = g["width"], h = g["height"];
        ASSERT_TRUE(
            img::apply_adjust(parsed.value(), px, w, h, bands ? img::BandRunner(threaded) : img::BandRunner()).ok());
        // The configuration in the chain keeps the picture's size, so both sides must come back as
        // they went in.
        EXPECT_EQ(w, g["width"].get<std::int64_t>());
        EXPECT_EQ(h, g["height"].get<std::int64_t>());
        EXPECT_EQ(first_difference(px, want, static_cast<std::size_t>(w)), "") << (bands ? "row bands" : "one thread");
    }
}

TEST(ImageAdjust, EdgeScanMatchesThePage) {
    const json& s = goldens()["scan"];
    // The scan has a picture and size of its own in the fixture, apart from the one the other
    // tests share.
    const Px input = bytes_of(s["input"]);
    for (const json& c : s["cases"]) {
        const double tol = c["tolerance"];
        const auto got = img::scan_edge_ratios(input.data(), s["width"], s["height"], tol);
        // With null the page found nothing to trim at this tolerance. An empty result is distinct
        // from four ratios of zero, and the host has to keep that difference.
        if (c["expected"].is_null()) {
            EXPECT_FALSE(got.has_value()) << "tolerance " << tol;
            continue;
        }
        ASSERT_TRUE(got.has_value()) << "tolerance " << tol;
        EXPECT_EQ(got->top, c["expected"]["top"].get<double>()) << tol;
        EXPECT_EQ(got->right, c["expected"]["right"].get<double>()) << tol;
        EXPECT_EQ(got->bottom, c["expected"]["bottom"].get<double>()) << tol;
        EXPECT_EQ(got->left, c["expected"]["left"].get<double>()) << tol;
    }
}

TEST(ImageAdjust, ParserDecidesAsThePageAndValidatesAlike) {
    for (const json& c : goldens()["config"]) {
        const std::string name = c["name"];
        const auto parsed = img::parse_adjust(c["raw"]);
        // The error text is added only on a refusal, since a successful parse has none to give.
        EXPECT_EQ(!parsed.ok(), c["refused"].get<bool>()) << name << (parsed.ok() ? "" : ": " + parsed.error_text());
        if (!parsed.ok()) {
            // A refusal is expected to name the canvas in its text; a refusal for some other
            // reason would pass the check above but fail here.
            EXPECT_NE(parsed.error_text().find("canvas"), std::string::npos) << name << ": " << parsed.error_text();
            continue;
        }
        // Only the colour and blur values are compared here. What the parser makes of turns, crops
        // and borders shows in the tests that apply them.
        const auto want = adjustments_of(c["adjustments"]);
        const auto& got = parsed.value().adjustments;
        EXPECT_EQ(got.brightness, want.brightness) << name;
        EXPECT_EQ(got.contrast, want.contrast) << name;
        EXPECT_EQ(got.saturate, want.saturate) << name;
        EXPECT_EQ(got.grayscale, want.grayscale) << name;
        EXPECT_EQ(got.sepia, want.sepia) << name;
        EXPECT_EQ(got.blur, want.blur) << name;
        EXPECT_EQ(got.temperature, want.temperature) << name;
    }
}

TEST(ImageAdjust, SizeStepPlansTheSameCopyAsThePage) {
    for (const json& c : goldens()["plans"]) {
        const std::string name = c["name"];
        const auto config = img::parse_adjust(c["raw"]);
        ASSERT_TRUE(config.ok()) << name << ": " << config.error_text();
        // Planning needs just the configuration and the picture's size, no pixels. The origin is
        // compared as doubles and the size as whole numbers, both exactly.
        const auto plan = img::plan_copy(config.value(), c["width"], c["height"]);
        ASSERT_TRUE(plan.ok()) << name << ": " << plan.error_text();
        const json& want = c["plan"];
        EXPECT_EQ(plan.value().x, want["sx"].get<double>()) << name;
        EXPECT_EQ(plan.value().y, want["sy"].get<double>()) << name;
        EXPECT_EQ(plan.value().width, want["width"].get<std::int64_t>()) << name;
        EXPECT_EQ(plan.value().height, want["height"].get<std::int64_t>()) << name;
    }
}

/// A 3 × 2 picture whose pixels are numbered 1..6 in reading order.
Px numbered() {
    Px px;
    // Green is ten times red, so pixel 4 is {4, 40, 0, 255}. That link lets a test see whether the
    // channels of a pixel travelled together.
    for (std::uint8_t i = 1; i <= 6; ++i) px.insert(px.end(), {i, static_cast<std::uint8_t>(10 * i), 0, 255});
    return px;
}

// Keeps the red byte of each pixel, which is where the test pictures store their number, so that
// an expected picture can be written as a short list.
std::vector<int> numbers(const Px& px) {
    std::vector<int> out;
    for (std::size_t i = 0; i < px.size(); i += 4) out.push_back(px[i]);
    return out;
}

TEST(ImageAdjust, QuarterTurnsTurnClockwiseAboutTheCentre) {
    // 1 2 3      90°: 4 1    180°: 6 5 4    270°: 3 6
    // 4 5 6           5 2          3 2 1          2 5
    //                 6 3                         1 4
    const struct {
        double rotation;
        // The size expected afterwards: a quarter turn makes 3 × 2 into 2 × 3, a half turn keeps
        // it. At 90° the first row is the old left column read from the bottom, 4 then 1, and -270
        // must land on the same result.
        std::int64_t w, h;
        std::vector<int> want;
    } cases[] = {
        {90, 2, 3, {4, 1, 5, 2, 6, 3}},
        {-270, 2, 3, {4, 1, 5, 2, 6, 3}},
        {180, 3, 2, {6, 5, 4, 3, 2, 1}},
        {270, 2, 3, {3, 6, 2, 5, 1, 4}},
    };
    for (const auto& c : cases) {
        const auto config = img::parse_adjust(json{{"rotation", c.rotation}});
        ASSERT_TRUE(config.ok()) << c.rotation;
        for (const bool bands : {false, true}) {
            Px px = numbered();
            std::int64_t w = 3, h = 2;
            ASSERT_TRUE(
                img::apply_adjust(config.value(), px, w, h, bands ? img::BandRunner(threaded) : img::BandRunner())
                    .ok());
            EXPECT_EQ(w, c.w) << c.rotation;
            EXPECT_EQ(h, c.h) << c.rotation;
            EXPECT_EQ(numbers(px), c.want) << c.rotation;
            // The numbers alone look at red; this catches a turn that moves bytes instead of whole
            // pixels.
            EXPECT_EQ(px[1], px[0] * 10) << c.rotation << ": channels of one pixel split";
        }
    }
}

TEST(ImageAdjust, CropsCopyTheWindowAndLeaveWhatLiesOutsideClear) {
    // A 5 × 4 picture numbered 1..20; the trims and windows the page plans.
    Px source;
    for (std::uint8_t i = 1; i <= 20; ++i) source.insert(source.end(), {i, i, i, 255});
    const struct {
        const char* what;
        // Trimming 1 from the top, left and right leaves 3 × 3 starting at pixel 7. The free
        // crop's origin of 3.5 and 2.5 becomes column 4, row 3, and its 1.5 × 1.5 becomes 2 × 2,
        // so pixel 20 is the only one inside the picture. In the last case the turn gives 4 × 5
        // with rows starting 16, 17, 18, and trimming two of them leaves 18 first: the trim counts
        // on the turned picture.
        const char* config;
        std::int64_t w, h;
        std::vector<int> want;  // red of each pixel; 0 where clear
        // Set where the window leaves the picture; the last pixel's alpha must then be 0, not
        // merely its red.
        bool clear_corner;
    } cases[] = {
        {"manual trims",
         R"({"edgeTrim":{"enabled":true,"mode":"manual","top":1,"left":1,"right":1}})",
         3,
         3,
         {7, 8, 9, 12, 13, 14, 17, 18, 19},
         false},
        {"manual trims leaving two columns are dropped",
         R"({"edgeTrim":{"enabled":true,"mode":"manual","left":1,"right":2}})",
         5,
         4,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20},
         false},
        {"a free crop past the right and bottom edges",
         R"({"mode":"freeCrop","cropRegion":{"x":0.7,"y":0.625,"w":0.3,"h":0.375}})",
         2,
         2,
         {20, 0, 0, 0},
         true},
        {"a turn, then a trim of the turned picture",
         R"({"rotation":90,"edgeTrim":{"enabled":true,"mode":"manual","top":2}})",
         4,
         3,
         {18, 13, 8, 3, 19, 14, 9, 4, 20, 15, 10, 5},
         false},
    };
    for (const auto& c : cases) {
        const auto config = img::parse_adjust(json::parse(c.config));
        ASSERT_TRUE(config.ok()) << c.what << ": " << config.error_text();
        Px px = source;
        std::int64_t w = 5, h = 4;
        ASSERT_TRUE(img::apply_adjust(config.value(), px, w, h).ok()) << c.what;
        EXPECT_EQ(w, c.w) << c.what;
        EXPECT_EQ(h, c.h) << c.what;
        EXPECT_EQ(numbers(px), c.want) << c.what;
        if (c.clear_corner) {
            EXPECT_EQ(px[px.size() - 1], 0) << c.what << ": the pixel outside is not clear";
        }
    }
    // Filtering the clear pixels would need the canvas's premultiplied store.
    const auto filtered = img::parse_adjust(
        json::parse(R"({"mode":"freeCrop","cropRegion":{"x":0.7,"y":0,"w":0.3,"h":1},"adjustments":{"sepia":50}})"));
    // The parser accepts this, because whether the window leaves the picture depends on a size it
    // doesn't know. On 5 columns the window starts at column 4 and is 2 wide, so one column would
    // be clear and the apply step refuses.
    ASSERT_TRUE(filtered.ok());
    Px px = source;
    std::int64_t w = 5, h = 4;
    EXPECT_FALSE(img::apply_adjust(filtered.value(), px, w, h).ok());
    // The refusal must come before the first write, so that the caller still holds the picture it
    // passed in.
    EXPECT_EQ(px, source);
}

TEST(ImageAdjust, RefusesWhatIsNoConfigurationOrNoPicture) {
    for (const json& raw : {json("bright"), json::array(), json(3)}) EXPECT_FALSE(img::parse_adjust(raw).ok()) << raw;

    // A valid configuration with real work to do, so the refusals below can come only from the
    // picture's size or buffer.
    const auto config = img::parse_adjust(json{{"adjustments", {{"blur", 3}}}});
    ASSERT_TRUE(config.ok());
    struct Case {
        const char* what;
        std::int64_t w, h;
        // A 4 × 3 picture needs exactly 48 bytes, so 44 and 49 are both refused. The
        // two-million-pixel side has its full 8,000,000 bytes, which leaves the limit on a side as
        // the one reason to refuse it.
        std::size_t bytes;
    } cases[] = {
        {"a buffer one pixel short", 4, 3, 11 * 4},
        {"a buffer one byte long", 4, 3, 12 * 4 + 1},
        {"zero width", 0, 3, 0},
        {"negative height", 4, -3, 0},
        {"a side past a million", 2'000'000, 1, 8'000'000},
    };
    for (const auto& c : cases) {
        // Filled with 7, so that a write made before the refusal shows in the comparison.
        Px px(c.bytes, 7);
        std::int64_t w = c.w, h = c.h;
        EXPECT_FALSE(img::apply_adjust(config.value(), px, w, h).ok()) << c.what;
        EXPECT_EQ(px, Px(c.bytes, 7)) << c.what << ": touched before refusing";
    }
}

TEST(ImageAdjust, OnePixelPicturesSurviveEveryStep) {
    // Radius far past the picture and a warp whose neighbours clamp to the only pixel.
    const auto config = img::parse_adjust(json::parse(
        R"({"adjustments":{"blur":20,"sepia":60},"perspectiveCorners":{"tl":{"x":0.1,"y":0},"tr":{"x":1,"y":0},"br":{"x":1,"y":1},"bl":{"x":0,"y":1}}})"));
    ASSERT_TRUE(config.ok()) << config.error_text();
    for (const auto& [w0, h0] : {std::pair<std::int64_t, std::int64_t>{1, 1}, {1, 5}, {5, 1}}) {
        Px px(static_cast<std::size_t>(w0 * h0 * 4), 200);
        std::int64_t w = w0, h = h0;
        ASSERT_TRUE(img::apply_adjust(config.value(), px, w, h, threaded).ok());
        // Only the length is checked: the point is that each step copes with a side of one pixel,
        // not which colour results.
        EXPECT_EQ(px.size(), static_cast<std::size_t>(w0 * h0 * 4));
    }
}

TEST(ImageAdjust, SquareBordersCoverOrSurroundWholePixels) {
    // The 5 × 4 picture numbered 1..20; the border's red channel is 99.
    Px source;
    // Red goes no higher than 20, so a 99 in the result (hex 63, the red of #630000) can only come
    // from the border.
    for (std::uint8_t i = 1; i <= 20; ++i) source.insert(source.end(), {i, 0, 0, 255});
    const struct {
        const char* what;
        const char* config;
        std::int64_t w, h;
        // An inner border of 1 covers the outer ring and leaves 7 8 9 and 12 13 14. The expanding
        // one adds a pixel on each side, 5 × 4 to 7 × 6, and keeps all twenty. At 2 pixels the
        // percent border meets itself on four rows, so nothing of the picture is left.
        std::vector<int> want;
    } cases[] = {
        {"an inner border of one pixel",
         R"({"borderEnabled":true,"borderWidth":1,"borderColor":"#630000"})",
         5,
         4,
         {99, 99, 99, 99, 99, 99, 7, 8, 9, 99, 99, 12, 13, 14, 99, 99, 99, 99, 99, 99}},
        {"a percent width rounds on the short side (4 × 40 % = 1.6 → 2)",
         R"({"borderEnabled":true,"borderWidthUnit":"%","borderWidthPercent":40,"borderColor":{"type":"solid","color":"#630000"}})",
         5, 4, std::vector<int>(20, 99)},
        {"a stroke wider than the picture covers it all",
         R"({"borderEnabled":true,"borderWidth":6,"borderColor":"#630000"})", 5, 4, std::vector<int>(20, 99)},
        {"an expanding border",
         R"({"borderEnabled":true,"borderWidth":1,"borderMode":"expand","borderColor":"#630000"})",
         7,
         6,
         {99, 99, 99, 99, 99, 99, 99, 99, 1,  2,  3,  4,  5,  99, 99, 6,  7,  8,  9,  10, 99,
          99, 11, 12, 13, 14, 15, 99, 99, 16, 17, 18, 19, 20, 99, 99, 99, 99, 99, 99, 99, 99}},
        {"a crop keeps the border inside whatever its mode",
         R"({"mode":"crop","borderEnabled":true,"borderWidth":1,"borderMode":"expand","borderColor":"#630000"})",
         5,
         4,
         {99, 99, 99, 99, 99, 99, 7, 8, 9, 99, 99, 12, 13, 14, 99, 99, 99, 99, 99, 99}},
    };
    for (const auto& c : cases) {
        const auto config = img::parse_adjust(json::parse(c.config));
        ASSERT_TRUE(config.ok()) << c.what << ": " << config.error_text();
        Px px = source;
        std::int64_t w = 5, h = 4;
        ASSERT_TRUE(img::apply_adjust(config.value(), px, w, h).ok()) << c.what;
        EXPECT_EQ(w, c.w) << c.what;
        EXPECT_EQ(h, c.h) << c.what;
        EXPECT_EQ(numbers(px), c.want) << c.what;
        for (std::size_t i = 3; i < px.size(); i += 4) ASSERT_EQ(px[i], 255) << c.what;
    }
    // A stroke exactly as high (4) or as wide (5) is a line to the canvas, drawn on half pixels.
    for (const int bw : {4, 5}) {
        // These widths are refused although 6 is accepted above, so the rule is about equality
        // with a side and not about size.
        const auto config = img::parse_adjust(json{{"borderEnabled", true}, {"borderWidth", bw}});
        ASSERT_TRUE(config.ok());
        Px px = source;
        std::int64_t w = 5, h = 4;
        EXPECT_FALSE(img::apply_adjust(config.value(), px, w, h).ok()) << bw;
    }
}

/// Hands out spares larger than asked and full of leftovers, as a pool
/// does, and counts what comes back.
struct FakePool {
    // Owns each buffer until the pool itself goes, even after it came back, so that pointers
    // compared later stay valid. Its length is also the number of spares a run asked for.
    std::vector<std::unique_ptr<Px>> made;
    std::vector<const std::uint8_t*> out;  // handed out, not yet back
    int foreign_returns = 0;               // buffers given back that it never made

    // One call does two jobs: it takes back the old buffer, if there is one, and hands out a new
    // one. Asking for zero bytes only gives back.
    img::StepBuffer spare(std::size_t bytes, img::StepBuffer old) {
        if (old.data) {
            const auto it = std::find(out.begin(), out.end(), old.data);
            if (it == out.end())
                ++foreign_returns;
            else
                out.erase(it);
        }
        if (bytes == 0) return {};
        // The extra 64 bytes and the 0xCD filling expose a step that trusts the buffer's size as
        // the picture's length, or that expects zeroed memory.
        made.push_back(std::make_unique<Px>(bytes + 64, 0xCD));
        out.push_back(made.back()->data());
        return {made.back()->data(), made.back()->size()};
    }
};

TEST(ImageAdjust, InTheCallersStorageGivesTheSameBytesAndEverySpareBack) {
    const json& g = goldens();
    const auto gw = g["width"].get<std::int64_t>(), gh = g["height"].get<std::int64_t>();
    const Px input = bytes_of(g["input"]);
    const struct {
        const char* what;
        const char* config;
        int spares;  // how many the steps need at most
    } cases[] = {
        {"colour steps work in place", R"({"adjustments":{"sepia":40,"contrast":130}})", 0},
        {"a turn, colour and a blur share one spare", R"({"rotation":270,"adjustments":{"saturate":160,"blur":3}})", 1},
        {"a warp, then a trim in place",
         R"({"perspectiveCorners":{"tl":{"x":0.1,"y":0.05},"tr":{"x":0.95,"y":0},"br":{"x":1,"y":1},"bl":{"x":0,"y":0.9}},"edgeTrim":{"enabled":true,"mode":"manual","top":2,"left":3}})",
         1},
        {"a turn, then a frame larger than the picture",
         R"({"rotation":90,"borderEnabled":true,"borderWidth":3,"borderMode":"expand","borderColor":"#1a2b3c"})", 2},
        {"a free crop past the edge", R"({"mode":"freeCrop","cropRegion":{"x":0.6,"y":0.5,"w":0.4,"h":0.5}})", 0},
    };
    for (const auto& c : cases) {
        const auto config = img::parse_adjust(json::parse(c.config));
        ASSERT_TRUE(config.ok()) << c.what << ": " << config.error_text();
        // The run on a plain vector gives the expected bytes and size; the run in the caller's
        // storage below is held against it.
        Px want = input;
        std::int64_t ww = gw, wh = gh;
        ASSERT_TRUE(img::apply_adjust(config.value(), want, ww, wh).ok()) << c.what;
        for (const bool bands : {false, true}) {
            FakePool pool;
            // The caller's own buffer is larger than the picture too, its tail leftovers.
            Px own = input;
            own.resize(input.size() + 64, 0xCD);
            // Passed by reference and changed by the call: afterwards it names whichever buffer
            // holds the result, the caller's own or a spare.
            img::StepBuffer pixels{own.data(), own.size()};
            std::int64_t w = gw, h = gh;
            const img::SpareBuffers spare = [&](std::size_t bytes, img::StepBuffer old) {
                return pool.spare(bytes, old);
            };
            ASSERT_TRUE(img::apply_adjust(config.value(), pixels, w, h, spare,
                                          bands ? img::BandRunner(threaded) : img::BandRunner())
                            .ok())
                << c.what;
            ASSERT_EQ(w, ww) << c.what;
            ASSERT_EQ(h, wh) << c.what;
            // Only the first w × h × 4 bytes are picture; what follows in the buffer is leftovers
            // and must not be compared.
            const Px got(pixels.data, pixels.data + static_cast<std::size_t>(w * h * 4));
            EXPECT_EQ(first_difference(got, want, static_cast<std::size_t>(w)), "") << c.what;
            // The one spare that may still be out at the end is the one holding the result, since
            // the caller needs it.
            EXPECT_TRUE(pool.out.empty() || (pool.out.size() == 1 && pool.out[0] == pixels.data))
                << c.what << ": a spare was kept";
            EXPECT_LE(pool.made.size(), static_cast<std::size_t>(c.spares)) << c.what;
            // The caller's buffer comes back only when the result ended in a spare.
            EXPECT_EQ(pool.foreign_returns, pixels.data == own.data() ? 0 : 1) << c.what;
        }
    }
}

}  // namespace
}  // namespace velmora::test
