/*
 * Runs the read_clipboard_image command against a fake clipboard and checks the PNG it returns,
 * its error texts and what it prints. A test puts a result into the fake, runs the command, and
 * turns the returned bytes back into pixels to compare with the input. Comparing pixels instead of
 * PNG bytes keeps the tests independent of how the encoder compresses. Failures come from a table,
 * and the last test uses a clipboard that throws to reach the path where no result is delivered.
 */
#include <png.h>

#include <stdexcept>

#include "native_test_support.h"

namespace velmora::test {
namespace {

using fw::headless::HeadlessApp;

// Holds four bytes a pixel with no padding between rows, so a 3 x 2 image has 24 bytes.
struct Decoded {
    png_uint_32 width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

// The order matters: the first libpng call reads the header and fills in width and height, then
// the format is set, and only then does PNG_IMAGE_SIZE give the right buffer size. Data that
// libpng refuses at either step gives nullopt.
std::optional<Decoded> decode_png(const std::vector<std::uint8_t>& bytes) {
    png_image image{};
    // libpng refuses the struct unless it is zeroed and carries this version.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
    image.format = PNG_FORMAT_RGBA;
    Decoded d{image.width, image.height, std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
    // A row stride of 0 means tightly packed rows, and no background is needed because the alpha
    // channel is kept.
    if (!png_image_finish_read(&image, nullptr, d.rgba.data(), 0, nullptr)) return std::nullopt;
    return d;
}

// Undoes the plain JSON form of a reply, where the PNG is an array with one number per byte.
std::vector<std::uint8_t> bytes_of(const json& arr) {
    std::vector<std::uint8_t> out;
    for (const auto& b : arr) out.push_back(b.get<std::uint8_t>());
    return out;
}

// Does not check the buffer against the size, which lets the failure table build images whose two
// parts disagree.
fw::ClipboardPixels pixels(int w, int h, std::vector<std::uint8_t> rgba) {
    fw::ClipboardPixels p;
    p.width = w;
    p.height = h;
    p.rgba = std::move(rgba);
    return p;
}

struct Outcome {
    Call call;
    std::string printed;
};

Outcome read_clipboard(HeadlessApp& app) {
    // The capture has to start before the command runs, or the printed line would be missed.
    StdoutCapture out;
    Call call{app};
    call.run("read_clipboard_image", json::object());
    return {std::move(call), out.text()};
}

TEST(ReadClipboardImage, PixelsComeBackAsTheSamePngPixels) {
    // Every channel of every pixel differs, so a swapped channel, row or
    // column shows.
    std::vector<std::uint8_t> rgba;
    // The values run from 10 to 10 + 23 * 9 = 217, so none wraps past 255 and no two are equal.
    for (int i = 0; i < 3 * 2 * 4; ++i) rgba.push_back(static_cast<std::uint8_t>(10 + i * 9));
    HeadlessApp app;
    app.fake_clipboard().content = std::optional<fw::ClipboardPixels>(pixels(3, 2, rgba));
    auto r = read_clipboard(app);
    ASSERT_TRUE(r.call.ok()) << r.call.error();
    EXPECT_EQ(r.call.value().at("mime"), "image/png");
    const auto png = bytes_of(r.call.value().at("bytes"));
    auto decoded = decode_png(png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 3u);
    EXPECT_EQ(decoded->height, 2u);
    EXPECT_EQ(decoded->rgba, rgba);
    // The count printed is the length of the encoded PNG, not the 24 bytes of pixels.
    EXPECT_EQ(r.printed, "read_clipboard_image: got " + std::to_string(png.size()) + " bytes, mime=image/png\n");
}

TEST(ReadClipboardImage, OnePixelRoundTripsAndSurplusBytesAreIgnored) {
    HeadlessApp app;
    // One pixel needs 1 * 1 * 4 = 4 bytes, so the three nines are surplus and must not reach the
    // PNG.
    app.fake_clipboard().content = std::optional<fw::ClipboardPixels>(pixels(1, 1, {200, 100, 50, 25, 9, 9, 9}));
    auto r = read_clipboard(app);
    ASSERT_TRUE(r.call.ok()) << r.call.error();
    auto decoded = decode_png(bytes_of(r.call.value().at("bytes")));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->rgba, (std::vector<std::uint8_t>{200, 100, 50, 25}));
}

TEST(ReadClipboardImage, ThePageGetsThePngAsRawBytes) {
    HeadlessApp app;
    app.fake_clipboard().content = std::optional<fw::ClipboardPixels>(pixels(1, 1, {1, 2, 3, 4}));
    fw::InvokeRequest req;
    req.command = "read_clipboard_image";
    // With this flag the PNG arrives as raw bytes: value keeps only the mime type, and bytes_key
    // names the field left out of it. Without it, as in the tests above, the bytes are a JSON
    // array inside value.
    req.accepts_bytes = true;
    StdoutCapture out;
    Call call{app};
    call.run(std::move(req));
    ASSERT_TRUE(call.ok());
    EXPECT_EQ(call.reply->body, fw::InvokeReply::Body::Bytes);
    EXPECT_EQ(call.reply->bytes_key, "bytes");
    EXPECT_EQ(call.reply->value, (json{{"mime", "image/png"}}));
    const auto& b = call.reply->bytes;
    auto decoded = decode_png(std::vector<std::uint8_t>(b.data(), b.data() + b.size()));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->rgba, (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

// The name becomes part of the test's name, so it may hold only letters and digits here, and must
// be unique in the table.
struct FailureCase {
    const char* name;
    fw::Result<std::optional<fw::ClipboardPixels>> content;
    const char* text;
    bool text_is_prefix = false;  // followed by the encoder's own words
};

class ClipboardFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(ClipboardFailure, RepliesItsTextAndPrintsNothing) {
    HeadlessApp app;
    app.fake_clipboard().content = GetParam().content;
    auto r = read_clipboard(app);
    const std::string text = GetParam().text;
    // rfind from position 0 is a starts-with check. The size check also demands some text after
    // the prefix, so an empty encoder message would fail.
    if (GetParam().text_is_prefix)
        EXPECT_TRUE(r.call.error().rfind(text, 0) == 0 && r.call.error().size() > text.size()) << r.call.error();
    else
        EXPECT_EQ(r.call.error(), text);
    // The "got N bytes" line belongs to success only.
    EXPECT_EQ(r.printed, "");
}

using Content = fw::Result<std::optional<fw::ClipboardPixels>>;
// An empty clipboard and a failed reader share one text. OneByteShort needs 2 * 1 * 4 = 8 bytes
// and has 7. TooWideToEncode has exactly the 1,000,001 * 4 = 4,000,004 bytes it needs, so it
// passes the size check and fails only in the encoder.
INSTANTIATE_TEST_SUITE_P(
    Contents, ClipboardFailure,
    testing::Values(FailureCase{"NoImage", Content(std::optional<fw::ClipboardPixels>{}), "剪贴板里没有图片"},
                    FailureCase{"ReaderFailed", Content(fw::error("cannot decode")), "剪贴板里没有图片"},
                    FailureCase{"ZeroWidth", Content(std::optional(pixels(0, 4, {}))), "剪贴板图片尺寸异常"},
                    FailureCase{"ZeroHeight", Content(std::optional(pixels(4, 0, {}))), "剪贴板图片尺寸异常"},
                    FailureCase{"NegativeWidth", Content(std::optional(pixels(-1, 1, {1, 2, 3, 4}))),
                                "剪贴板图片尺寸异常"},
                    FailureCase{"OneByteShort", Content(std::optional(pixels(2, 1, std::vector<std::uint8_t>(7)))),
                                "剪贴板图片尺寸异常"},
                    FailureCase{"TooWideToEncode",
                                Content(std::optional(pixels(1'000'001, 1, std::vector<std::uint8_t>(4'000'004)))),
                                "编码 PNG 失败: ", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Throws without ever calling the callback, so the exception is the only sign of failure the
// command gets.
class ThrowingClipboard final : public fw::Clipboard {
public:
    void read_image(std::function<void(fw::Result<std::optional<fw::ClipboardPixels>>)>) override {
        throw std::runtime_error("clipboard owner vanished");
    }
    void read_text(std::function<void(fw::Result<std::optional<std::string>>)>) override {
        throw std::runtime_error("clipboard owner vanished");
    }
};

TEST(ReadClipboardImage, AJobThatBreaksIsReportedAsTheTasksFailure) {
    HeadlessApp inner;
    DelegatingApp app(inner);
    ThrowingClipboard clipboard;
    // Holds a plain pointer to a local, which is declared before the call and so outlives it.
    app.clipboard_override = &clipboard;
    ThreadedCall call;
    ASSERT_TRUE(call.run(app, "read_clipboard_image"));
    EXPECT_FALSE(call.reply->ok);
    // The text is a fixed prefix followed by the exception's own what().
    EXPECT_EQ(call.reply->value, "读剪贴板任务失败: clipboard owner vanished");
}

}  // namespace
}  // namespace velmora::test
