/*
 * Decides whether a window may call a plug-in command, by scanning the grants for an exact key and
 * a matching window label. Nothing is allowed unless a grant says so, and the refusal text is
 * built separately by the caller's choice.
 */
#include "acl.h"

namespace velmora::fw {

bool label_matches(std::string_view pattern, std::string_view label) {
    // Iterative glob with backtracking over the last "*".
    std::size_t p = 0, l = 0, star = std::string_view::npos, mark = 0;
    while (l < label.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = l;
        } else if (p < pattern.size() && pattern[p] == label[l]) {
            ++p;
            ++l;
        } else if (star != std::string_view::npos) {
            // Let the last "*" take one more character and retry. For "ma*n" and "main", "i" fails
            // against "n", so the star takes "i" and "n" then matches.
            p = star + 1;
            l = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

AclDecision check_acl(const PermissionSet& set, std::string_view key, std::string_view window_label, bool local) {
    AclDecision d;
    for (const auto& g : set.grants) {
        // Grants are for local pages only: no remote origin is granted anything.
        if (g.key != key || !g.local || !local) continue;
        bool window_ok = false;
        for (const auto& w : g.windows) window_ok = window_ok || label_matches(w, window_label);
        if (!window_ok) continue;
        d.allowed = true;
        // The scan goes on after a match, so scopes of several matching grants add up.
        d.allow_scope.insert(d.allow_scope.end(), g.allow_scope.begin(), g.allow_scope.end());
        d.deny_scope.insert(d.deny_scope.end(), g.deny_scope.begin(), g.deny_scope.end());
    }
    return d;
}

std::string acl_refusal_text(std::string_view key) { return "Command " + std::string(key) + " not allowed by ACL"; }

}  // namespace velmora::fw
