/*
 * Holds the logic behind the configuration records: listing the optional reply headers that are
 * set, parsing a version and finding a window's settings by label.
 */
#include "config.h"

#include <charconv>

namespace velmora::fw {

std::vector<std::pair<std::string, std::string>> ResponseHeaders::set_headers() const {
    // This table fixes both the header names and their order. A new optional field is not sent
    // until it has a row here; a field set to an empty string is still sent.
    const std::pair<const char*, const std::optional<std::string>*> slots[] = {
        {"Access-Control-Allow-Credentials", &access_control_allow_credentials},
        {"Access-Control-Allow-Headers", &access_control_allow_headers},
        {"Access-Control-Allow-Methods", &access_control_allow_methods},
        {"Access-Control-Expose-Headers", &access_control_expose_headers},
        {"Access-Control-Max-Age", &access_control_max_age},
        {"Cross-Origin-Embedder-Policy", &cross_origin_embedder_policy},
        {"Cross-Origin-Opener-Policy", &cross_origin_opener_policy},
        {"Cross-Origin-Resource-Policy", &cross_origin_resource_policy},
        {"Permission-Policy", &permission_policy},
        {"Service-Worker-Allowed", &service_worker_allowed},
        {"Timing-Allow-Origin", &timing_allow_origin},
        {"X-Content-Type-Options", &x_content_type_options},
        {"Velmora-Framework", &framework_custom},
    };
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [name, value] : slots)
        if (value->has_value()) out.emplace_back(name, **value);
    return out;
}

std::optional<SemVer> SemVer::parse(std::string_view text) {
    SemVer v;
    // Splits at the first dash, so "1.20.3-beta-1" gives the core "1.20.3" and the pre-release
    // "beta-1".
    const auto dash = text.find('-');
    const auto core = text.substr(0, dash);
    if (dash != std::string_view::npos) {
        v.pre = std::string(text.substr(dash + 1));
        if (v.pre.empty()) return std::nullopt;
    }
    unsigned* parts[] = {&v.major, &v.minor, &v.patch};
    std::size_t pos = 0;
    for (int i = 0; i < 3; ++i) {
        const auto end = i < 2 ? core.find('.', pos) : core.size();
        if (end == std::string_view::npos || end == pos) return std::nullopt;
        const auto piece = core.substr(pos, end - pos);
        // Leading zeros are refused: "0" passes, "01" does not.
        if (piece.size() > 1 && piece[0] == '0') return std::nullopt;
        auto [p, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), *parts[i]);
        // Rejects overflow as well as signs, letters and other leftovers.
        if (ec != std::errc() || p != piece.data() + piece.size()) return std::nullopt;
        pos = end + 1;
    }
    return v;
}

// The first match wins. The pointer refers into settings.windows and is valid only while that
// vector stays unchanged.
const WindowSettings* AppContext::window(std::string_view label) const {
    for (const auto& w : settings.windows)
        if (w.label == label) return &w;
    return nullptr;
}

}  // namespace velmora::fw
