#pragma once
// Serving the interface from the embedded asset table: request path -> key,
// fallbacks, decompression, content type and the headers of every reply.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bytes.h"
#include "config.h"
#include "result.h"

namespace velmora::fw {

struct SchemeReply {
    int status = 200;
    std::string content_type;
    std::vector<std::pair<std::string, std::string>> headers;  // Content-Type included
    Bytes body;
};

/// The request's path as the table spells keys: decoded, without query,
/// fragment and one trailing slash, components joined by "/" behind a
/// leading "/". An empty path is "/index.html".
std::string asset_path_from_uri_path(std::string_view uri_path);

/// The key that answers `path` (itself, + ".html", + "/index.html", then
/// "/index.html"), or nullopt when even the page is missing.
std::optional<std::string> resolve_asset_key(const EmbeddedAssetTable& table, const std::string& path);

std::string content_type_for(std::string_view requested_path, std::span<const std::uint8_t> content);

Result<Bytes> decompress_asset(const EmbeddedAsset& asset);

/// Answers one request to the application's origin. `origin` is the page's
/// origin, echoed in Access-Control-Allow-Origin.
SchemeReply serve_asset(const AppContext& ctx, std::string_view uri_path, std::string_view origin);

using HeaderList = std::vector<std::pair<std::string, std::string>>;

/// Builds every reply of the application's schemes (assets, command replies,
/// errors): the configured headers (the isolation headers among them), then
/// Access-Control-Allow-Origin, Content-Type and `extra`.
SchemeReply make_scheme_reply(int status, std::string content_type, Bytes body, const ResponseHeaders* configured,
                              std::string_view origin, HeaderList extra = {});

SchemeReply text_reply(int status, std::string_view origin, std::string text,
                       const ResponseHeaders* configured = nullptr);

}  // namespace velmora::fw
