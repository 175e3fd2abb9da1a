#pragma once
// The resolved permission set: which plug-in commands a window may call, with
// the scopes that come with each grant.
#include <string>
#include <vector>

#include "json.h"

namespace velmora::fw {

struct Grant {
    /// "plugin:" + plug-in + "|" + command.
    std::string key;
    /// Window label patterns ("*" matches any run of characters).
    std::vector<std::string> windows;
    bool local = true;
    /// Scope entries for this grant (e.g. {"url": "https://…/**"}).
    std::vector<json> allow_scope;
    std::vector<json> deny_scope;
};

struct PermissionSet {
    std::vector<Grant> grants;
    /// Global scopes by plug-in ("fs" -> the path scope entries).
    std::vector<std::pair<std::string, std::vector<json>>> global_allow;
};

}  // namespace velmora::fw
