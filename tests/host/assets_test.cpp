/*
 * Checks how embedded web files are found, unpacked and answered with their headers. AssetTable
 * fills an app context with a small set of files, most of them Brotli-compressed, and its get()
 * sends a path through the same serve_asset call for all serving tests. Those tests follow a
 * request from path to table key, through the fallbacks, to status, body, content type and
 * security policy. Path decoding, policy completion and content type detection are also tested
 * directly, without the table. Each serving test builds its own table, so changes to one do not
 * reach another.
 */
#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <map>

#include "../../config/app_config.h"
#include "framework/assets.h"
#include "framework/csp.h"
#include "scheme_reply_text.h"

namespace velmora::test {
namespace {

using fw::AppContext;

// A table like the real one: compressed text, stored images.
class AssetTable {
public:
    // The two script hashes are made up; the policy test expects them back in script-src. The
    // binary entries pass an explicit length because the wasm bytes start with a zero, at which a
    // plain C string would end.
    AssetTable() {
        ctx.settings = config::app_settings();
        ctx.assets.global_script_hashes = {"'sha256-AAA'", "'sha256-BBB'"};
        add("/index.html", "<!doctype html><html lang=\"zh-CN\"><title>Velmora</title><div id=\"root\"></div></html>",
            true);
        add("/static/js/main.abc.js", "console.log('main')", true);
        add("/static/css/main.abc.css", "body{}", true);
        add("/2图模式-图标/2-1.png", std::string("\x89PNG\r\n\x1a\n....", 12), false);
        add("/static/ort/ort.wasm", std::string("\0asm\1\0\0\0", 8), true);
        add("/static/ort/ort.mjs", "export default 1", true);
        add("/THIRD_PARTY_LICENSES.md", "# Licences", true);
        add("/docs/index.html", "<p>docs</p>", true);
        add("/about.html", "<p>about</p>", true);
        add("/logo.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", true);
    }

    // Stores the bytes and registers an asset that points at them. The asset does not own its
    // data, so `storage_` must outlive its use. Adding further keys is fine, since map nodes stay
    // in place and the vectors keep their buffers.
    void add(const std::string& key, const std::string& content, bool compress) {
        auto& stored = storage_[key];
        if (compress) {
            stored.resize(BrotliEncoderMaxCompressedSize(content.size()) + 64);
            // In and out: the encoder reads the room available from `n` and writes back the
            // compressed size, to which the buffer is then cut. The asset's pointer is taken after
            // that resize.
            std::size_t n = stored.size();
            BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, content.size(),
                                  reinterpret_cast<const std::uint8_t*>(content.data()), &n, stored.data());
            stored.resize(n);
        } else {
            stored.assign(content.begin(), content.end());
        }
        ctx.assets.assets[key] = fw::EmbeddedAsset{stored.data(), stored.size(), content.size(), compress};
    }

    fw::SchemeReply get(const std::string& path) { return fw::serve_asset(ctx, path, "app://localhost"); }

    AppContext ctx;

private:
    std::map<std::string, std::vector<std::uint8_t>> storage_;
};

TEST(AssetPath, DecodesAndRebuildsKeys) {
    struct Row {
        std::string in, out;
    };
    // Percent-decoding comes before separators are tidied, so "%5C" ends up as a slash just like a
    // plain backslash. Query and fragment are cut off, repeated slashes collapse, and a trailing
    // one is dropped. The lone byte FF is not valid UTF-8 and becomes the replacement character,
    // EF BF BD.
    for (const auto& [in, out] :
         {Row{"", "/index.html"}, Row{"/", "/index.html"}, Row{"/index.html", "/index.html"},
          Row{"/static/js/a.js?v=1#top", "/static/js/a.js"}, Row{"/a/b/", "/a/b"}, Row{"/%E5%9B%BE.ico", "/图.ico"},
          Row{"/a\\b.png", "/a/b.png"}, Row{"/a%5Cb.png", "/a/b.png"}, Row{"//a///b", "/a/b"},
          Row{"/%FFx", "/\xEF\xBF\xBDx"}})
        EXPECT_EQ(fw::asset_path_from_uri_path(in), out) << in;
}

struct ServeCase {
    std::string path;
    std::string expected_body_from;  // key whose content answers
    std::string content_type;
    bool csp;
};

class Serving : public testing::TestWithParam<ServeCase> {};

TEST_P(Serving, AnswersFromTheTable) {
    AssetTable t;
    const auto& c = GetParam();
    const auto r = t.get(c.path);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.content_type, c.content_type);
    EXPECT_EQ(reply_header(r, "Content-Type"), c.content_type);
    // Compares with the reply for the key itself, so both sides are unpacked and a fallback is
    // shown to serve the right file.
    EXPECT_EQ(reply_body(r), reply_body(t.get(c.expected_body_from)));
    EXPECT_EQ(reply_header(r, "Cross-Origin-Embedder-Policy"), "require-corp");
    EXPECT_EQ(reply_header(r, "Cross-Origin-Opener-Policy"), "same-origin");
    EXPECT_EQ(reply_header(r, "Access-Control-Allow-Origin"), "app://localhost");
    // A missing header reads as a marker string, so being different from it means that a policy
    // was sent.
    EXPECT_EQ(reply_header(r, "Content-Security-Policy") != "<none>", c.csp);
}

// In these rows the policy follows the file that answers, not the content type: the licence file
// goes out as text/html without one, while "/favicon.ico" is answered by the page and gets one
// despite its image type.
INSTANTIATE_TEST_SUITE_P(
    Table, Serving,
    testing::Values(ServeCase{"/", "/index.html", "text/html", true}, ServeCase{"", "/index.html", "text/html", true},
                    ServeCase{"/static/js/main.abc.js?x=1#y", "/static/js/main.abc.js", "text/javascript", false},
                    ServeCase{"/static/css/main.abc.css", "/static/css/main.abc.css", "text/css", false},
                    ServeCase{"/2%E5%9B%BE%E6%A8%A1%E5%BC%8F-%E5%9B%BE%E6%A0%87/2-1.png", "/2图模式-图标/2-1.png",
                              "image/png", false},
                    ServeCase{"/static/ort/ort.wasm", "/static/ort/ort.wasm", "application/wasm", false},
                    ServeCase{"/static/ort/ort.mjs", "/static/ort/ort.mjs", "text/javascript", false},
                    ServeCase{"/THIRD_PARTY_LICENSES.md", "/THIRD_PARTY_LICENSES.md", "text/html", false},
                    ServeCase{"/logo.svg", "/logo.svg", "image/svg+xml", false},
                    // Fallbacks: + ".html", + "/index.html", then the page.
                    ServeCase{"/about", "/about.html", "application/octet-stream", true},
                    ServeCase{"/docs", "/docs/index.html", "application/octet-stream", true},
                    ServeCase{"/no/such/thing", "/index.html", "application/octet-stream", true},
                    // The content type follows the requested name, the body the page.
                    ServeCase{"/favicon.ico", "/index.html", "image/vnd.microsoft.icon", true}),
    [](const auto& info) { return "row" + std::to_string(info.index); });

TEST(Serving, ThePolicyGetsTheScriptHashesAndKeepsTheOtherDirectives) {
    AssetTable t;
    const auto csp = reply_header(t.get("/"), "Content-Security-Policy");
    const auto directives = fw::parse_csp(csp);
    // The count guards against a directive being lost or added, which the lookups by name below
    // would not notice.
    ASSERT_EQ(directives.size(), 7u);
    std::map<std::string, std::vector<std::string>> by_name;
    for (const auto& d : directives) by_name[d.name] = d.sources;
    // The hashes are appended after the configured sources, in table order. The style, connect and
    // worker lists must come through without them.
    EXPECT_EQ(by_name["script-src"],
              (std::vector<std::string>{"'self'", "'unsafe-eval'", "'sha256-AAA'", "'sha256-BBB'"}));
    EXPECT_EQ(by_name["style-src"], (std::vector<std::string>{"'self'", "'unsafe-inline'"}));
    EXPECT_EQ(by_name["connect-src"], (std::vector<std::string>{"'self'", "ipc:", "http://ipc.localhost"}));
    EXPECT_EQ(by_name["worker-src"], (std::vector<std::string>{"'self'", "blob:"}));
}

TEST(Serving, AMissingPageIsAPlainTextError) {
    AssetTable t;
    // The page is the last fallback, so with it gone "/nothing" has no candidate left.
    t.ctx.assets.assets.erase("/index.html");
    const auto r = t.get("/nothing");
    EXPECT_EQ(r.status, 500);
    EXPECT_EQ(r.content_type, "text/plain");
    // The origin header is sent with errors too, since a browser hides a cross-origin reply from
    // the script without it.
    EXPECT_EQ(reply_header(r, "Access-Control-Allow-Origin"), "app://localhost");
    EXPECT_FALSE(reply_body(r).empty());
}

TEST(Serving, ACorruptAssetIsAnErrorNotACrash) {
    AssetTable t;
    static const std::uint8_t garbage[] = {1, 2, 3, 4, 5};
    // Marked as compressed with a claimed size of 100, so the server tries to unpack the five
    // bytes and must turn the failure into a reply. The array is static because the asset keeps a
    // bare pointer to it.
    t.ctx.assets.assets["/static/js/bad.js"] = fw::EmbeddedAsset{garbage, sizeof garbage, 100, true};
    EXPECT_EQ(t.get("/static/js/bad.js").status, 500);
}

TEST(Csp, NoncesReplacePlaceholdersAndJoinTheirDirective) {
    const auto out =
        fw::complete_csp("default-src 'self'; style-src 'unsafe-inline';",
                         std::string("<script nonce=\"") + std::string(fw::kScriptNoncePlaceholder) + "\"></script>",
                         {"'sha256-X'"}, {});
    EXPECT_EQ(out.html.find(fw::kScriptNoncePlaceholder), std::string::npos);
    // 7 is the length of `nonce="`, so the nonce runs from there to the next quote. It is read
    // from the page because its value is not known in advance.
    const auto nonce_start = out.html.find("nonce=\"") + 7;
    const auto nonce = out.html.substr(nonce_start, out.html.find('"', nonce_start) - nonce_start);
    EXPECT_FALSE(nonce.empty());
    // The given policy has no script-src, so one is added with 'self', the nonce and the hash in
    // that order. The nonce must equal the one in the page, or the browser would block the script.
    EXPECT_NE(out.policy.find("script-src 'self' 'nonce-" + nonce + "' 'sha256-X';"), std::string::npos);
    // The page has no style placeholder and no style hashes are passed, so this directive stays as
    // it was.
    EXPECT_NE(out.policy.find("style-src 'unsafe-inline';"), std::string::npos);
}

TEST(ContentType, SignatureBeatsExtensionExceptForSvg) {
    const std::string png("\x89PNG\r\n\x1a\nxxxx", 12);
    // The span only views the string. The temporaries made from literals below live until the end
    // of their full expression, which covers the call.
    const auto bytes = [](const std::string& s) {
        return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
    };
    EXPECT_EQ(fw::content_type_for("/a.txt", bytes(png)), "image/png");
    // The same PNG bytes that overrode ".txt" do not override ".svg", where the extension wins.
    EXPECT_EQ(fw::content_type_for("/a.svg", bytes(png)), "image/svg+xml");
    EXPECT_EQ(fw::content_type_for("/data.json", bytes("{}")), "application/json");
    EXPECT_EQ(fw::content_type_for("/LICENSE", bytes("text")), "application/octet-stream");
    // Extensions are matched without regard to case.
    EXPECT_EQ(fw::content_type_for("/x.STYL", bytes("a")), "text/css");
}

}  // namespace
}  // namespace velmora::test
