// The clipboard's image as a PNG file.
#include <png.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <variant>

#include "../framework/main_answer.h"
#include "commands.h"
#include "os_error.h"

namespace velmora::host {

namespace {
fw::Result<fw::Bytes> encode_png(const fw::ClipboardPixels& pixels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(pixels.width);
    image.height = static_cast<png_uint_32>(pixels.height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // The first call only measures; the second writes into a buffer that size.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.rgba.data(), 0, nullptr)) {
        const std::string text = image.message;
        png_image_free(&image);
        return fw::error("编码 PNG 失败: " + text);
    }
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.rgba.data(), 0, nullptr)) {
        const std::string text = image.message;
        png_image_free(&image);
        return fw::error("编码 PNG 失败: " + text);
    }
    out.resize(size);
    return fw::Bytes::from_vector(std::move(out));
}

// Waits (on a blocking-pool thread) for the main thread to read the
// clipboard, then checks and encodes what it got.
fw::Result<fw::Bytes> read_clipboard_image_blocking(fw::AppHandle& app) {
    using Read = fw::Result<std::optional<fw::ClipboardPixels>>;
    // The read's result, or the text of what it threw.
    using Got = std::variant<Read, std::string>;
    fw::MainAnswer<Got> answer;
    app.runtime().run_on_main([&app, settle = answer.promise()] {
        try {
            app.clipboard().read_image([settle](Read r) { settle.set(Got(std::move(r))); });
        } catch (const std::exception& e) {
            // Handed to the waiting command, which reports it as its own
            // failure; thrown here it would unwind through the main loop.
            settle.set(Got(std::string(e.what())));
        } catch (...) {
            settle.set(Got(std::string("unknown failure")));
        }
    });
    auto got = answer.wait(app.runtime().stop_token());
    if (!got) return fw::error("读剪贴板任务失败: the application is closing");
    if (auto* thrown = std::get_if<std::string>(&*got)) return fw::error("读剪贴板任务失败: " + *thrown);
    auto& read = std::get<Read>(*got);
    if (!read || !*read) return fw::error("剪贴板里没有图片");
    const fw::ClipboardPixels& px = **read;

    if (px.width <= 0 || px.height <= 0) return fw::error("剪贴板图片尺寸异常");
    const auto w = static_cast<std::uint64_t>(px.width), h = static_cast<std::uint64_t>(px.height);
    // int dimensions cannot overflow 64 bits here.
    const std::uint64_t needed = w * h * 4u;
    if (static_cast<std::uint64_t>(px.rgba.size()) < needed) return fw::error("剪贴板图片尺寸异常");
    if (needed > std::numeric_limits<std::size_t>::max() / 2) return fw::error("像素构造失败");
    return encode_png(px);
}
}  // namespace

// Runs on the blocking pool: it waits for the main thread's clipboard read,
// and no task worker is held meanwhile.
fw::CommandResult cmd_read_clipboard_image(fw::AppHandle& app, const fw::InvokeRequest& request) {
    auto png = read_clipboard_image_blocking(app);
    if (!png) return fw::error(png.error_text());
    diag("read_clipboard_image: got " + std::to_string(png->size()) + " bytes, mime=image/png");
    // The page's bridge takes the PNG as raw bytes: a screenshot as a
    // JSON number array would be several times larger and slower.
    if (request.accepts_bytes)
        return fw::InvokeReply::object_with_bytes({{"mime", "image/png"}}, "bytes", std::move(*png));
    json bytes = json::array();
    auto& vec = bytes.get_ref<json::array_t&>();
    vec.reserve(png->size());
    for (const auto b : png->span()) vec.emplace_back(b);
    return fw::InvokeReply::success({{"mime", "image/png"}, {"bytes", std::move(bytes)}});
}

}  // namespace velmora::host
