// The app:// asset scheme: a request path from the page (any bytes:
// percent escapes, "..", NUL, backslashes, very long paths, broken UTF-8)
// mapped to a key of the compiled-in asset table and served from it.
#include <brotli/encode.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "../../config/app_config.h"
#include "framework/assets.h"
#include "framework/text.h"

namespace {

using namespace velmora;

// The abort is what libFuzzer records as a crash, keeping the input itself, so the message needs
// only the length.
[[noreturn]] void fail(const char* what, std::string_view input) {
    std::fprintf(stderr, "fuzz_asset_path: %s (input of %zu bytes)\n", what, input.size());
    std::abort();
}

// A table shaped like the real one: compressed text and pages, stored
// images, nested index pages, a name outside ASCII and one damaged entry.
struct Table {
    fw::AppContext ctx;
    // The uncompressed text each key must be served as. The damaged entry has no text here.
    std::map<std::string, std::string> content;
    // Owns the bytes that the asset entries point into, so a vector must not grow once its entry
    // is registered.
    std::map<std::string, std::vector<std::uint8_t>> stored;

    Table() {
        ctx.settings = config::app_settings();
        ctx.assets.global_script_hashes = {"'sha256-AAA'"};
        add("/index.html", "<!doctype html><html><head><title>Velmora</title></head><body></body></html>", true);
        add("/about.html", "<p>about</p>", true);
        add("/docs/index.html", "<p>docs</p>", true);
        add("/static/js/main.abc.js", "console.log('main')", true);
        add("/static/css/main.abc.css", "body{}", true);
        add("/2图模式-图标/2-1.png", std::string("\x89PNG\r\n\x1a\n....", 12), false);
        // The explicit length matters: the text starts with a NUL, so building the string from the
        // bare literal would give an empty one.
        add("/static/ort/ort.wasm", std::string("\0asm\1\0\0\0", 8), true);
        add("/logo.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", true);
        add("/a b%20c.txt", "spaces and a percent sign in the name", true);
        stored["/static/js/bad.js"] = {1, 2, 3, 4};
        // Four stored bytes that claim to unpack to 100: the one key for which a 500 reply is
        // accepted.
        ctx.assets.assets["/static/js/bad.js"] = fw::EmbeddedAsset{stored["/static/js/bad.js"].data(), 4, 100, true};
        ctx.assets.html_script_hashes["/index.html"] = {"'sha256-CCC'"};
    }

    // The entry is made last, once the vector has its final size, because it keeps a raw pointer
    // to the buffer.
    void add(const std::string& key, const std::string& text, bool compress) {
        auto& bytes = stored[key];
        if (compress) {
            bytes.resize(BrotliEncoderMaxCompressedSize(text.size()) + 64);
            // Goes in as the room available and comes back as the compressed length, to which the
            // vector is then cut.
            std::size_t n = bytes.size();
            BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                                  reinterpret_cast<const std::uint8_t*>(text.data()), &n, bytes.data());
            bytes.resize(n);
        } else {
            bytes.assign(text.begin(), text.end());
        }
        content[key] = text;
        ctx.assets.assets[key] = fw::EmbeddedAsset{bytes.data(), bytes.size(), text.size(), compress};
    }
};

// Names are compared exactly, case included, and the first match wins. A missing header reads as
// an empty string, so callers cannot tell it from an empty value.
std::string header(const fw::SchemeReply& r, std::string_view name) {
    for (const auto& [k, v] : r.headers)
        if (k == name) return v;
    return {};
}

void check_key_shape(const std::string& path, std::string_view input) {
    if (path.empty() || path.front() != '/') fail("a key without its leading slash", input);
    // The length test lets the bare root "/" through.
    if (path.size() > 1 && path.back() == '/') fail("a key with a trailing slash", input);
    if (path.find("//") != std::string::npos) fail("an empty component in a key", input);
    if (path.find('\\') != std::string::npos) fail("a backslash left in a key", input);
    // Looks for a whole component: "/a/./b" and "/a/." fail, while "/.hidden" passes.
    if (path.find("/./") != std::string::npos || path.ends_with("/.")) fail("a '.' component in a key", input);
    // Sanitizing has to leave valid text as it is, so any difference means broken UTF-8.
    if (fw::sanitize_utf8(path) != path) fail("a key that is not UTF-8", input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built on the first call and kept for later inputs, so the assets are compressed once per
    // process.
    static Table table;
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    const auto path = fw::asset_path_from_uri_path(input);
    check_key_shape(path, input);
    // A key with nothing left to decode or cut off maps to itself.
    if (path.find_first_of("%?#") == std::string::npos && fw::asset_path_from_uri_path(path) != path)
        fail("a key that does not map to itself", input);

    // An empty result is a failure too: a path that names no asset must still resolve to some
    // entry of the table.
    const auto key = fw::resolve_asset_key(table.ctx.assets, path);
    if (!key || !table.ctx.assets.assets.count(*key)) fail("a key outside the table", input);

    // Serving starts again from the raw input, not from the path worked out above, so the two
    // routes have to agree on the key.
    const auto reply = fw::serve_asset(table.ctx, input, "app://localhost");
    if (header(reply, "Content-Type") != reply.content_type) fail("the content type header disagrees", input);
    if (header(reply, "Access-Control-Allow-Origin") != "app://localhost") fail("no allowed origin", input);
    if (reply.status == 500) {
        if (*key != "/static/js/bad.js") fail("a sound asset failed", input);
        // Leaves before the lookup in content, which has nothing for this key.
        return 0;
    }
    if (reply.status != 200) fail("a status other than 200 or 500", input);
    const std::string body(reinterpret_cast<const char*>(reply.body.data()), reply.body.size());
    // at() throws for a key without text, so a 200 reply for the damaged entry would stop the run
    // here as well.
    const auto& want = table.content.at(*key);
    // Pages are held to a non-empty policy header only; their bytes are not compared.
    if (key->ends_with(".html")) {
        if (header(reply, "Content-Security-Policy").empty()) fail("a page without its policy", input);
    } else if (body != want) {
        fail("an asset served with other bytes than stored", input);
    }
    return 0;
}
