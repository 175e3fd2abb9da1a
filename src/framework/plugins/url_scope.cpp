/*
 * Decides whether an http or https address lies in a scope, by splitting the address and each
 * entry's pattern with libcurl's URL parser and comparing the pieces. Scheme, host and port must
 * be equal, while the path is matched segment by segment with wildcards; user info, query and
 * fragment play no part. Deny entries are tried before allow entries, and an address that does not
 * parse or matches nothing is out of scope.
 */
#include "url_scope.h"

#include <curl/curl.h>

#include <memory>
#include <optional>

#include "../text.h"

namespace velmora::fw::plugins {

namespace {

struct ParsedUrl {
    std::string scheme, host, port;
    std::vector<std::string> segments;  // percent-decoded path segments
};

// Copies one URL component out and frees libcurl's buffer. A component the URL lacks gives an
// empty string, the same as an empty one.
std::string part(CURLU* u, CURLUPart which, unsigned flags = 0) {
    char* out = nullptr;
    if (curl_url_get(u, which, &out, flags) != CURLUE_OK || !out) return {};
    std::string s(out);
    curl_free(out);
    return s;
}

std::optional<ParsedUrl> parse(const std::string& text) {
    if (text.find('\0') != std::string::npos) return std::nullopt;
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), &curl_url_cleanup);
    if (!u || curl_url_set(u.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return std::nullopt;
    ParsedUrl p;
    p.scheme = to_lower_ascii(part(u.get(), CURLUPART_SCHEME));
    if (p.scheme != "http" && p.scheme != "https") return std::nullopt;
    p.host = to_lower_ascii(part(u.get(), CURLUPART_HOST));
    // The flag fills in the scheme's default, so an https address without a port yields "443" and
    // equals one that spells it out.
    p.port = part(u.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    const auto path = part(u.get(), CURLUPART_PATH);
    std::size_t i = 0;
    while (i <= path.size()) {
        const auto j = path.find('/', i);
        const auto end = j == std::string::npos ? path.size() : j;
        // Empty segments are skipped: "/a//b/" gives a and b, just like "/a/b".
        if (end > i) {
            auto seg = percent_decode(path.substr(i, end - i));
            // An encoded dot segment or slash would be undone by the server
            // after the check: treat such an address as outside every scope.
            if (seg == "." || seg == ".." || seg.find('/') != std::string::npos || seg.find('\0') != std::string::npos)
                return std::nullopt;
            p.segments.push_back(std::move(seg));
        }
        if (j == std::string::npos) break;
        i = j + 1;
    }
    return p;
}

bool segments_match(const std::vector<std::string>& pat, std::size_t pi, const std::vector<std::string>& url,
                    std::size_t ui) {
    while (pi < pat.size()) {
        if (pat[pi] == "**") {
            // Tries every length for "**", including zero. With pattern a, **, c and path a, b, c,
            // k = 1 fails on b and k = 2 matches c; a trailing "**" also accepts the bare folder.
            for (std::size_t k = ui; k <= url.size(); ++k)
                if (segments_match(pat, pi + 1, url, k)) return true;
            return false;
        }
        if (ui >= url.size() || (pat[pi] != "*" && pat[pi] != url[ui])) return false;
        ++pi;
        ++ui;
    }
    return ui == url.size();
}

bool matches(const json& entry, const ParsedUrl& url) {
    const json* pattern =
        entry.is_string() ? &entry : (entry.is_object() && entry.contains("url") ? &entry["url"] : nullptr);
    if (!pattern || !pattern->is_string()) return false;
    auto p = parse(pattern->get<std::string>());
    return p && p->scheme == url.scheme && p->host == url.host && p->port == url.port &&
           segments_match(p->segments, 0, url.segments, 0);
}

}  // namespace

bool url_in_scope(const std::string& url, const std::vector<json>& allow, const std::vector<json>& deny) {
    auto parsed = parse(url);
    if (!parsed) return false;
    for (const auto& d : deny)
        if (matches(d, *parsed)) return false;
    for (const auto& a : allow)
        if (matches(a, *parsed)) return true;
    return false;
}

}  // namespace velmora::fw::plugins
