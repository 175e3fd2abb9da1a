#pragma once
// The permission set's parts, for the configuration and its tests.
#include <string>
#include <vector>

#include "../src/framework/permissions.h"

namespace velmora::config {

/// Origins ("https://host") and the maker's account the URL scope is built from.
struct UrlScopeOrigins {
    std::string code;  // the code-hosting site
    std::string raw;   // its raw-content host
    std::string site;  // the maker's web site
    std::string account;
};

/// The build's origins. Test builds let VELMORA_TEST_URL_ORIGIN (for example
/// "http://127.0.0.1:8080") stand in for all three, so a loopback server is
/// inside the scope.
UrlScopeOrigins url_scope_origins();

/// The HTTP plug-in's allow list: three {"url": PATTERN} entries.
std::vector<json> url_access_scope(const UrlScopeOrigins& origins);

/// The file-system plug-in's global allow list as resolved: sixteen
/// {"path": PATTERN} entries over "$DESKTOP" and "$APPDATA".
std::vector<json> path_access_scope();

fw::PermissionSet permission_set(const UrlScopeOrigins& origins);

/// Grants for commands that stand in for web-view features WebKitGTK lacks
/// (the local font list, image encoders that write real WebP, the clipboard's
/// text in every text target); kept apart from the product's resolved table.
std::vector<fw::Grant> platform_grants();

}  // namespace velmora::config
