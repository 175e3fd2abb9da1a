#pragma once
// The framework's configuration records. The product fills them with its
// compiled-in values (config/app_config.cpp); the framework only reads them.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "json.h"
#include "permissions.h"

namespace velmora::fw {

struct WindowSettings {
    std::string label;
    bool create = true;
    std::string url;
    std::string title;
    int width = 800;
    int height = 600;
    std::optional<int> min_width, min_height, max_width, max_height;
    std::optional<int> x, y;
    bool center = false;
    bool resizable = true, maximizable = true, minimizable = true, closable = true;
    bool decorations = true;
    bool shadow = true;
    bool visible = true, focus = true, focusable = true;
    bool drag_drop_enabled = true;
    bool allow_link_preview = true;
    bool fullscreen = false, transparent = false, maximized = false;
    bool always_on_bottom = false, always_on_top = false, visible_on_all_workspaces = false;
    bool content_protected = false, skip_taskbar = false, hidden_title = false, accept_first_mouse = false;
    bool incognito = false;
    bool zoom_hotkeys_enabled = false;
    bool browser_extensions_enabled = false;
    bool use_https_scheme = false;
    bool javascript_disabled = false;
    bool devtools = false;
};

/// The optional headers added to every reply of the application scheme.
struct ResponseHeaders {
    std::optional<std::string> access_control_allow_credentials;
    std::optional<std::string> access_control_allow_headers;
    std::optional<std::string> access_control_allow_methods;
    std::optional<std::string> access_control_expose_headers;
    std::optional<std::string> access_control_max_age;
    std::optional<std::string> cross_origin_embedder_policy;
    std::optional<std::string> cross_origin_opener_policy;
    std::optional<std::string> cross_origin_resource_policy;
    std::optional<std::string> permission_policy;
    std::optional<std::string> service_worker_allowed;
    std::optional<std::string> timing_allow_origin;
    std::optional<std::string> x_content_type_options;
    std::optional<std::string> framework_custom;

    /// The set slots, in slot order, as header name and value.
    std::vector<std::pair<std::string, std::string>> set_headers() const;
};

struct AssetAccessSettings {
    std::vector<std::string> allow;
    std::vector<std::string> deny;
    std::optional<bool> require_literal_leading_dot;
    bool enable = false;
};

struct SecurityPolicy {
    std::string csp;
    AssetAccessSettings asset_protocol;
    ResponseHeaders headers;
};

struct AppSettings {
    std::string product_name;
    std::string version;
    std::string identifier;
    std::vector<WindowSettings> windows;
    SecurityPolicy security;
    std::string dev_url;
    std::string frontend_dist;
    std::vector<std::string> bundle_icons;
    json plugins = json::object();
};

struct SemVer {
    unsigned major = 0, minor = 0, patch = 0;
    std::string pre;
    /// Parses "MAJOR.MINOR.PATCH[-PRE]"; nullopt when it is not one.
    static std::optional<SemVer> parse(std::string_view text);
};

struct PackageDescription {
    std::string name;
    SemVer version;
    std::string authors;
    std::string description;
    std::string package_name;
};

/// One compressed (or stored) interface file compiled into the executable.
struct EmbeddedAsset {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t raw_size = 0;
    bool brotli = true;
};

struct EmbeddedAssetTable {
    std::unordered_map<std::string, EmbeddedAsset> assets;
    /// Policy hash sources ("'sha256-…'") of the scripts the framework injects.
    std::vector<std::string> global_script_hashes;
    /// Per HTML asset: hash sources of its own inline scripts and styles.
    std::map<std::string, std::vector<std::string>> html_script_hashes;
    std::map<std::string, std::vector<std::string>> html_style_hashes;
};

struct RgbaImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
};

struct AppContext {
    AppSettings settings;
    EmbeddedAssetTable assets;
    PackageDescription package;
    PermissionSet permissions;
    RgbaImage default_icon;

    const WindowSettings* window(std::string_view label) const;
};

}  // namespace velmora::fw
