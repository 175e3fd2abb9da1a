#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "permissions.h"

namespace velmora::fw {

/// Glob match for window labels: "*" matches any run of characters.
bool label_matches(std::string_view pattern, std::string_view label);

struct AclDecision {
    bool allowed = false;
    /// Scope entries of the matching grants, for the plug-in to enforce.
    std::vector<json> allow_scope;
    std::vector<json> deny_scope;
};

/// Looks a "plugin:NAME|COMMAND" key up for a window; local pages only.
AclDecision check_acl(const PermissionSet& set, std::string_view key, std::string_view window_label, bool local);

std::string acl_refusal_text(std::string_view key);

}  // namespace velmora::fw
