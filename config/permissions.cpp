/*
 * Turns a fixed table of plug-in commands into the grants that let window "main" call them.
 * permission_set makes one "plugin:NAME|COMMAND" key for each table entry, then appends the
 * platform grants and the path scope of the file-system plug-in. URL patterns flow from
 * url_scope_origins through url_access_scope into three of the HTTP grants. check_acl compares
 * keys exactly, so a command that is absent or misspelt here is refused.
 */
#include "permissions.h"

#include <cstdlib>

#include "app_config.h"
#include "build_settings.h"

namespace velmora::config {

namespace {

// The commands window "main" may call, by plug-in, as resolved from each
// plug-in's default set (plus the title bar's window commands and every
// file-system command but "size").
struct PluginGrants {
    // Points at a string literal, which lives as long as the program, so nothing has to own it.
    // Comparing it by content needs a std::string on one side, as permission_set does.
    const char* plugin;
    std::vector<const char*> commands;
};

// Built once, on the first call, and returned by reference, so callers may keep that reference.
// Adding a name here is enough to grant the command, without any scope of its own.
const std::vector<PluginGrants>& resolved_commands() {
    static const std::vector<PluginGrants> table = {
        {"app",
         {"bundle_type", "identifier", "name", "register_listener", "remove_listener", "framework_version", "version"}},
        {"dialog", {"ask", "confirm", "message", "open", "save"}},
        {"event", {"emit", "emit_to", "listen", "unlisten"}},
        {"fs",
         {"copy_file",
          "create",
          "exists",
          "fstat",
          "ftruncate",
          "lstat",
          "mkdir",
          "open",
          "read",
          "read_dir",
          "read_file",
          "read_text_file",
          "read_text_file_lines",
          "read_text_file_lines_next",
          "remove",
          "rename",
          "seek",
          "stat",
          "truncate",
          "unwatch",
          "watch",
          "write",
          "write_file",
          "write_text_file"}},
        {"http", {"fetch", "fetch_cancel", "fetch_cancel_body", "fetch_read_body", "fetch_send"}},
        {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
        {"menu",
         {"append",
          "create_default",
          "get",
          "insert",
          "is_checked",
          "is_enabled",
          "items",
          "new",
          "popup",
          "prepend",
          "remove",
          "remove_at",
          "set_accelerator",
          "set_as_app_menu",
          "set_as_help_menu_for_nsapp",
          "set_as_window_menu",
          "set_as_windows_menu_for_nsapp",
          "set_checked",
          "set_enabled",
          "set_icon",
          "set_text",
          "text"}},
        {"path",
         {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"}},
        {"resources", {"close"}},
        {"shell", {"open"}},
        {"tray",
         {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu",
          "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"}},
        {"updater", {"check", "download", "download_and_install", "install"}},
        {"webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
        {"window",
         {"available_monitors",
          "close",
          "current_monitor",
          "cursor_position",
          "get_all_windows",
          "inner_position",
          "inner_size",
          "internal_toggle_maximize",
          "is_always_on_top",
          "is_closable",
          "is_decorated",
          "is_enabled",
          "is_focused",
          "is_fullscreen",
          "is_maximizable",
          "is_maximized",
          "is_minimizable",
          "is_minimized",
          "is_resizable",
          "is_visible",
          "minimize",
          "monitor_from_point",
          "outer_position",
          "outer_size",
          "primary_monitor",
          "scale_factor",
          "set_position",
          "set_size",
          "start_dragging",
          "theme",
          "title",
          "toggle_maximize"}},
    };
    return table;
}

// The one place that sets who may call: pages that are local, in the window labelled "main", with
// both scope lists empty. The label has to equal the one in app_settings, since without a "*" only
// an exact match counts.
fw::Grant grant(std::string key) { return fw::Grant{std::move(key), {"main"}, true, {}, {}}; }

}  // namespace

// The initialiser goes by position: code, raw, site, account. The first three carry the scheme but
// no trailing slash, because url_access_scope appends paths that begin with one.
UrlScopeOrigins url_scope_origins() {
    UrlScopeOrigins o{"https://" + std::string(build::kCodeHost), "https://" + std::string(build::kCodeRawHost),
                      "https://" + std::string(build::kMakerSiteHost), build::kMakerAccount};
#ifdef VELMORA_TEST_HOOKS
    if (const char* origin = std::getenv("VELMORA_TEST_URL_ORIGIN"); origin && *origin)
        o.code = o.raw = o.site = origin;
#endif
    return o;
}

std::vector<json> url_access_scope(const UrlScopeOrigins& o) {
    const std::string repo = "/" + o.account + "/velmora-update/**";
    return {json{{"url", o.code + repo}}, json{{"url", o.raw + repo}}, json{{"url", o.site + "/**"}}};
}

std::vector<json> path_access_scope() {
    std::vector<json> out;
    const auto pair = [&out](const std::string& base) {
        for (const auto* tail : {"", "/*", "", "/**"}) out.push_back(json{{"path", base + tail}});
    };
    for (int i = 0; i < 3; ++i) pair("$DESKTOP");
    pair("$APPDATA");
    return out;
}

// Takes the origins as a parameter so that a caller can choose them; the overload without
// arguments passes the build's own.
fw::PermissionSet permission_set(const UrlScopeOrigins& origins) {
    fw::PermissionSet set;
    const auto urls = url_access_scope(origins);
    for (const auto& group : resolved_commands()) {
        for (const char* command : group.commands) {
            // Only the fetch commands named below receive the URL patterns. fetch_cancel and
            // fetch_cancel_body keep an empty scope.
            auto g = grant("plugin:" + std::string(group.plugin) + "|" + command);
            // The fetch commands carry the URL scope (command scopes 1 to 3).
            if (group.plugin == std::string("http") &&
                (g.key == "plugin:http|fetch" || g.key == "plugin:http|fetch_read_body" ||
                 g.key == "plugin:http|fetch_send"))
                g.allow_scope = urls;
            // Moved only after the key has been compared above, as the grant must not be read
            // afterwards.
            set.grants.push_back(std::move(g));
        }
    }
    // The loop keeps the returned temporary alive until it ends, so its elements can be moved out.
    for (auto& g : platform_grants()) set.grants.push_back(std::move(g));
    // Stored under the plug-in's name and not in a grant: the "fs" grants have empty scopes, and
    // check_acl does not copy this list into its decision.
    set.global_allow.emplace_back("fs", path_access_scope());
    return set;
}

// These pass through the same helper, so they hold for the same window and local pages as the
// table's commands, and carry no scope.
std::vector<fw::Grant> platform_grants() {
    return {grant("plugin:fonts|list"),
            grant("plugin:encoder|encode"),
            grant("plugin:encoder|thumbnail"),
            grant("plugin:encoder|decode"),
            grant("plugin:encoder|decode_read"),
            grant("plugin:encoder|decode_release"),
            grant("plugin:encoder|check"),
            grant("plugin:encoder|cores"),
            grant("plugin:encoder|photo_info"),
            grant("plugin:encoder|region_means"),
            grant("plugin:encoder|composite"),
            grant("plugin:encoder|encoded_read"),
            grant("plugin:encoder|encoded_write"),
            grant("plugin:encoder|encoded_release"),
            grant("plugin:clipboard|read_text"),
            grant("plugin:inference|open"),
            grant("plugin:inference|run"),
            grant("plugin:inference|cancel"),
            grant("plugin:inference|release"),
            grant("plugin:inference|memory")};
}

fw::PermissionSet permission_set() { return permission_set(url_scope_origins()); }

}  // namespace velmora::config
