/*
 * Builds the product's settings, package description and icon in code, with no configuration file
 * read at run time. app_context is the entry point: it gathers the parts made here with the asset
 * table and the permission set, which are defined in other files. Host names, the account and the
 * update key come from build_settings.h, so they change there and not here.
 */
#include "app_config.h"

#include <stdexcept>

#include "build_settings.h"

namespace velmora::config {

namespace {
std::string https(const std::string& host) { return "https://" + host; }

fw::RgbaImage default_icon() {
    // A 256 x 256 rounded tile in the product's accent colour.
    fw::RgbaImage img{256, 256, std::vector<std::uint8_t>(256 * 256 * 4, 0)};
    constexpr int r = 48;
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            // The nearest point of the inner square 48..207, so the distance to it is zero except
            // near the border. At (0, 0) both offsets are -48, and 4608 exceeds 2304, so the
            // corner stays transparent; at (0, 100) only 2304 is reached and the pixel is painted.
            const int cx = x < r ? r : (x > 255 - r ? 255 - r : x);
            const int cy = y < r ? r : (y > 255 - r ? 255 - r : y);
            const int dx = x - cx, dy = y - cy;
            if (dx * dx + dy * dy > r * r) continue;
            auto* px = &img.pixels[static_cast<std::size_t>(y * 256 + x) * 4];
            const bool mark = (x - 128) * (x - 128) + (y - 128) * (y - 128) < 60 * 60;
            px[0] = mark ? 255 : 37;
            px[1] = mark ? 255 : 99;
            px[2] = mark ? 255 : 235;
            px[3] = 255;
        }
    }
    return img;
}
}  // namespace

// A directive named here replaces default-src for its kind of resource instead of adding to it, so
// the static content host does not apply to scripts, images or connections.
std::string content_security_policy() {
    return std::string("default-src 'self' data: gap: ") + https(build::kStaticContentHost) +
           "; script-src 'self' 'unsafe-eval'; style-src 'self' 'unsafe-inline'; media-src *; "
           "img-src 'self' data: content: blob: file: asset: http://asset.localhost; "
           "worker-src 'self' blob:; connect-src 'self' ipc: http://ipc.localhost;";
}

fw::AppSettings app_settings() {
    fw::AppSettings s;
    s.product_name = "Velmora";
    // package_description parses the same version from its own literal, so change both together.
    s.version = "1.5.2";
    s.identifier = "com.velmora.desk";
    s.dev_url = build::kDevServerUrl;
    s.frontend_dist = "../build";
    s.bundle_icons = {"icons/icon.ico"};

    fw::WindowSettings w;
    w.label = "main";
    w.create = true;
    w.url = "index.html";
    w.title = "Velmora";
    w.width = 1255;
    w.height = 1073;
    w.min_width = 900;
    w.min_height = 640;
    w.center = true;
    w.resizable = w.maximizable = w.minimizable = w.closable = true;
    w.decorations = false;
    w.shadow = true;
    w.visible = w.focus = w.focusable = true;
    w.drag_drop_enabled = false;
    w.allow_link_preview = true;
    w.incognito = false;
    w.zoom_hotkeys_enabled = false;
    w.use_https_scheme = false;
    s.windows = {w};

    s.security.csp = content_security_policy();
    s.security.asset_protocol = {{"$DESKTOP/**"}, {}, std::nullopt, false};
    // Browsers require this pair of headers before they treat a page as cross-origin isolated,
    // which shared memory between workers depends on.
    s.security.headers.cross_origin_embedder_policy = "require-corp";
    s.security.headers.cross_origin_opener_policy = "same-origin";

    const std::string update_repo =
        https(build::kCodeHost) + "/" + build::kMakerAccount + "/velmora-update/raw/master/update.json";
    // The shell pattern needs at least one character after the matched prefix: "C:\a" passes,
    // "C:\" alone does not, and neither does a "file:" address.
    s.plugins = {
        {"updater",
         {{"active", true},
          {"checkAtStartup", false},
          {"endpoints", {update_repo}},
          {"pubkey", build::kUpdatePubkey},
          {"windows", {{"installerArgs", {"/S"}}}}}},
        {"shell", {{"open", R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)|([a-zA-Z]:\\)|(\\)).+)"}}},
    };
    return s;
}

fw::PackageDescription package_description() {
    fw::PackageDescription p;
    p.name = "Velmora";
    auto v = fw::SemVer::parse("1.5.2");
    // The value is dereferenced next, so a malformed literal must stop here; the exception then
    // leaves app_context too.
    if (!v) throw std::runtime_error("the compiled-in version does not parse");
    p.version = *v;
    p.authors = build::kMakerName;
    p.description = "Velmora - 支持水印添加、图片修改、拼图拆分等功能";
    p.package_name = "velmora";
    return p;
}

fw::AppContext app_context() {
    fw::AppContext ctx;
    ctx.settings = app_settings();
    fill_embedded_assets(ctx.assets);
    ctx.package = package_description();
    ctx.permissions = permission_set();
    ctx.default_icon = default_icon();
    return ctx;
}

}  // namespace velmora::config
