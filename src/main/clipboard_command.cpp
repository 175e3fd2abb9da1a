// The clipboard's image as a PNG file.
#include <png.h>

#include <cstdint>
#include <future>
#include <limits>
#include <memory>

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
    auto promise = std::make_shared<std::promise<Read>>();
    auto read = promise->get_future();
    app.runtime().run_on_main([&app, promise = std::move(promise)] {
        auto once = std::make_shared<std::shared_ptr<std::promise<Read>>>(promise);
        try {
            app.clipboard().read_image([once](Read r) {
                if (auto p = std::exchange(*once, nullptr)) p->set_value(std::move(r));
            });
        } catch (...) {
            // Handed to the waiting job, which reports it as its own failure;
            // thrown here it would unwind through the toolkit's main loop.
            if (auto p = std::exchange(*once, nullptr)) p->set_exception(std::current_exception());
        }
    });
    Read got = read.get();
    if (!got || !*got) return fw::error("剪贴板里没有图片");
    const fw::ClipboardPixels& px = **got;

    if (px.width <= 0 || px.height <= 0) return fw::error("剪贴板图片尺寸异常");
    const auto w = static_cast<std::uint64_t>(px.width), h = static_cast<std::uint64_t>(px.height);
    // int dimensions cannot overflow 64 bits here.
    const std::uint64_t needed = w * h * 4u;
    if (static_cast<std::uint64_t>(px.rgba.size()) < needed) return fw::error("剪贴板图片尺寸异常");
    if (needed > std::numeric_limits<std::size_t>::max() / 2) return fw::error("像素构造失败");
    return encode_png(px);
}
}  // namespace

void cmd_read_clipboard_image(fw::AppHandle& app, const fw::InvokeRequest& request, const fw::Resolver& resolver) {
    // The job waits on the main thread's clipboard read: it runs on the
    // blocking pool, so no task worker is held meanwhile.
    app.runtime().spawn_blocking([&app, resolver, raw = request.accepts_bytes] {
        fw::Result<fw::Bytes> png = fw::error(std::string());
        try {
            png = read_clipboard_image_blocking(app);
        } catch (const std::exception& e) {
            return resolver.reject(std::string("读剪贴板任务失败: ") + e.what());
        } catch (...) {
            return resolver.reject("读剪贴板任务失败: unknown failure");
        }
        if (!png) return resolver.reject(png.error_text());
        diag("read_clipboard_image: got " + std::to_string(png->size()) + " bytes, mime=image/png");
        // The page's bridge takes the PNG as raw bytes: a screenshot as a
        // JSON number array would be several times larger and slower.
        if (raw) return resolver.resolve(fw::InvokeReply::object_with_bytes({{"mime", "image/png"}}, "bytes", std::move(*png)));
        json bytes = json::array();
        auto& vec = bytes.get_ref<json::array_t&>();
        vec.reserve(png->size());
        for (const auto b : png->span()) vec.emplace_back(b);
        resolver.reply_json({{"mime", "image/png"}, {"bytes", std::move(bytes)}});
    });
}

}  // namespace velmora::host
