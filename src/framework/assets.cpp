/*
 * Answers page requests from the table of files compiled into the executable. serve_asset drives
 * the work: it normalises the path, picks a table key, unpacks the asset, chooses a content type
 * and, for HTML, attaches a content security policy completed with the recorded hashes. Successes
 * and failures alike end in make_scheme_reply, so both carry the configured headers. Nothing is
 * kept between requests, and the tables in AppContext are only read.
 */
#include "assets.h"

#include <brotli/decode.h>

#include <cstring>

#include "csp.h"
#include "text.h"

namespace velmora::fw {

namespace {
bool ends_with(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// The size test comes first so that memcmp stays inside the buffer: "WEBP" at offset 8 needs at
// least 12 bytes.
bool starts_with_bytes(std::span<const std::uint8_t> c, std::string_view sig, std::size_t offset = 0) {
    return c.size() >= offset + sig.size() && std::memcmp(c.data() + offset, sig.data(), sig.size()) == 0;
}

// Formats a signature identifies for certain; text formats are left to the
// extension, as a signature can't tell CSS from JavaScript.
std::optional<std::string> sniff(std::span<const std::uint8_t> c) {
    using namespace std::string_view_literals;
    if (starts_with_bytes(c, "\x89PNG\r\n\x1a\n"sv)) return "image/png";
    if (starts_with_bytes(c, "\xFF\xD8\xFF"sv)) return "image/jpeg";
    if (starts_with_bytes(c, "GIF87a"sv) || starts_with_bytes(c, "GIF89a"sv)) return "image/gif";
    // The sv literals carry their length, so zero bytes count; as a plain C string this signature
    // would be empty and match everything.
    if (starts_with_bytes(c, "\x00\x00\x01\x00"sv)) return "image/vnd.microsoft.icon";
    // Split in two because a hex escape swallows every hex digit after it: joined up, the "a" of
    // "asm" would become part of the escape.
    if (starts_with_bytes(c,
                          "\x00"
                          "asm"sv))
        return "application/wasm";
    // RIFF is a container other formats such as WAV share, so the form type at byte 8 must match
    // too.
    if (starts_with_bytes(c, "RIFF"sv) && starts_with_bytes(c, "WEBP"sv, 8)) return "image/webp";
    // Two letters are easily matched by chance, so content of 14 bytes or fewer is left to its
    // extension.
    if (starts_with_bytes(c, "BM"sv) && c.size() > 14) return "image/bmp";
    if (starts_with_bytes(c, "%PDF-"sv)) return "application/pdf";
    if (starts_with_bytes(c, "wOFF"sv)) return "font/woff";
    if (starts_with_bytes(c, "wOF2"sv)) return "font/woff2";
    if (starts_with_bytes(c, "ftyp"sv, 4)) return "video/mp4";
    if (starts_with_bytes(c, "PK\x03\x04"sv)) return "application/zip";
    if (starts_with_bytes(c, "\x1f\x8b"sv)) return "application/gzip";
    return std::nullopt;
}

// Looks for the dot in the last component only: "/v1.2/readme" has no extension and gives
// application/octet-stream. An extension that is not listed gives text/html.
std::string by_extension(std::string_view path) {
    const auto slash = path.find_last_of('/');
    const auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    if (dot == std::string_view::npos) return "application/octet-stream";
    const auto ext = to_lower_ascii(name.substr(dot + 1));
    if (ext == "css" || ext == "less" || ext == "sass" || ext == "styl") return "text/css";
    if (ext == "csv") return "text/csv";
    if (ext == "html") return "text/html";
    if (ext == "ico") return "image/vnd.microsoft.icon";
    if (ext == "js" || ext == "mjs") return "text/javascript";
    if (ext == "json") return "application/json";
    if (ext == "jsonld") return "application/ld+json";
    if (ext == "mp4") return "video/mp4";
    if (ext == "bin") return "application/octet-stream";
    if (ext == "rtf") return "application/rtf";
    if (ext == "svg") return "image/svg+xml";
    if (ext == "txt") return "text/plain";
    return "text/html";
}

}  // namespace

// For example, "/docs//a%20b/?x=1" loses its query and trailing slash, decodes to "/docs//a b" and
// comes out as "/docs/a b".
std::string asset_path_from_uri_path(std::string_view uri_path) {
    // Cut before decoding, so that an encoded "%3F" stays part of the name instead of starting a
    // query.
    auto path = uri_path.substr(0, uri_path.find_first_of("?#"));
    if (!path.empty() && path.back() == '/') path.remove_suffix(1);
    const auto decoded = sanitize_utf8(percent_decode(path));
    std::string_view rest = decoded;
    if (rest.empty()) return "/index.html";
    if (rest.front() == '/') rest.remove_prefix(1);
    std::string key;
    std::size_t start = 0;
    // start may equal the size, where substr still yields an empty part; after the last part it
    // becomes size + 1, which ends the loop.
    while (start <= rest.size()) {
        auto end = rest.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = rest.size();
        const auto part = rest.substr(start, end - start);
        // Dropping empty and "." parts gives each file one spelling. A ".." part is kept as it is,
        // since the result is only compared with table keys.
        if (!part.empty() && part != ".") {
            key += '/';
            key += part;
        }
        start = end + 1;
    }
    return key.empty() ? "/index.html" : key;
}

std::optional<std::string> resolve_asset_key(const EmbeddedAssetTable& table, const std::string& path) {
    // The order decides which entry wins: "/docs" prefers an exact entry, then "/docs.html", then
    // "/docs/index.html". An unknown path gets the main page instead of a miss.
    for (const auto& candidate : {path, path + ".html", path + "/index.html", std::string("/index.html")}) {
        if (table.assets.count(candidate)) return candidate;
    }
    return std::nullopt;
}

std::string content_type_for(std::string_view requested_path, std::span<const std::uint8_t> content) {
    // SVG is text, so its extension is trusted before any signature is tried. The test is
    // case-sensitive, but ".SVG" still reaches the same type through by_extension when no
    // signature matches.
    if (ends_with(requested_path, ".svg")) return by_extension(requested_path);
    if (auto sniffed = sniff(content)) return *sniffed;
    return by_extension(requested_path);
}

Result<Bytes> decompress_asset(const EmbeddedAsset& asset) {
    if (!asset.brotli) {
        // Stored assets live in the executable's read-only data: no copy.
        return Bytes(nullptr, asset.data, asset.size);
    }
    // The one-shot decoder needs the whole output buffer up front, so raw_size must be the exact
    // unpacked length. A longer stream makes the decoder fail; a shorter one is caught by
    // comparing out_size.
    std::vector<std::uint8_t> out(asset.raw_size);
    std::size_t out_size = out.size();
    const auto rc = BrotliDecoderDecompress(asset.size, asset.data, &out_size, out.data());
    if (rc != BROTLI_DECODER_RESULT_SUCCESS || out_size != asset.raw_size) return error("failed to decompress asset");
    return Bytes::from_vector(std::move(out));
}

SchemeReply make_scheme_reply(int status, std::string content_type, Bytes body, const ResponseHeaders* configured,
                              std::string_view origin, HeaderList extra) {
    SchemeReply r;
    r.status = status;
    r.content_type = std::move(content_type);
    r.body = std::move(body);
    if (configured) r.headers = configured->set_headers();
    r.headers.emplace_back("Access-Control-Allow-Origin", std::string(origin));
    // The parameter has been moved from by now, so the header copies the value held in the reply.
    r.headers.emplace_back("Content-Type", r.content_type);
    for (auto& h : extra) r.headers.push_back(std::move(h));
    return r;
}

SchemeReply text_reply(int status, std::string_view origin, std::string text, const ResponseHeaders* configured) {
    return make_scheme_reply(status, "text/plain",
                             Bytes::from_vector(std::vector<std::uint8_t>(text.begin(), text.end())), configured,
                             origin);
}

SchemeReply serve_asset(const AppContext& ctx, std::string_view uri_path, std::string_view origin) {
    const auto* configured = &ctx.settings.security.headers;
    const auto path = asset_path_from_uri_path(uri_path);
    const auto key = resolve_asset_key(ctx.assets, path);
    // Since the lookup falls back to "/index.html", no key means that the main page itself is
    // absent, hence the fixed text and status 500.
    if (!key) return text_reply(500, origin, "asset not found: /index.html", configured);
    auto body = decompress_asset(ctx.assets.assets.at(*key));
    if (!body) return text_reply(500, origin, body.error_text(), configured);

    auto type = content_type_for(path, body->span());
    // Tests the key, not the requested path, so a page reached through a fallback gets its policy
    // too.
    if (ends_with(*key, ".html")) {
        // Works on a copy because ctx is shared and read-only; the page's own hashes are appended
        // after those of the injected scripts.
        std::vector<std::string> script_hashes = ctx.assets.global_script_hashes;
        std::vector<std::string> style_hashes;
        if (auto it = ctx.assets.html_script_hashes.find(*key); it != ctx.assets.html_script_hashes.end())
            script_hashes.insert(script_hashes.end(), it->second.begin(), it->second.end());
        if (auto it = ctx.assets.html_style_hashes.find(*key); it != ctx.assets.html_style_hashes.end())
            style_hashes = it->second;
        // complete_csp takes and returns the page as a string. The body sent must be
        // completed.html, as it belongs with the policy returned beside it.
        std::string html(reinterpret_cast<const char*>(body->data()), body->size());
        auto completed = complete_csp(ctx.settings.security.csp, std::move(html), script_hashes, style_hashes);
        return make_scheme_reply(
            200, std::move(type),
            Bytes::from_vector(std::vector<std::uint8_t>(completed.html.begin(), completed.html.end())), configured,
            origin, {{"Content-Security-Policy", completed.policy}});
    }
    // Other assets go out without a policy header, and the body is moved, so a stored asset still
    // points into the executable's data.
    return make_scheme_reply(200, std::move(type), std::move(*body), configured, origin);
}

}  // namespace velmora::fw
