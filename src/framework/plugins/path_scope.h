#pragma once
// A set of allowed and denied path patterns, as the file-system plug-in
// enforces them. Patterns are absolute paths, optionally starting with a base
// folder variable ("$DESKTOP", "$APPDATA", …); a component "*" matches one
// level, "**" any number of levels, and other components with * ? [ are
// shell globs for one level.
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "../app.h"

namespace velmora::fw::plugins {

class PathScope {
public:
    /// Adds entries ({"path": PATTERN} objects or plain strings). A pattern
    /// whose variable is unknown or whose folder is unavailable is dropped.
    void allow(const std::vector<json>& entries, const AppPaths& paths);
    void deny(const std::vector<json>& entries, const AppPaths& paths);
    /// Allows an absolute folder itself and its children (recursive: every
    /// level below it).
    void allow_directory(const std::string& absolute, bool recursive);

    /// True when `normalized` (absolute, lexically normal) is allowed and not denied.
    bool is_allowed(const std::string& normalized) const;
    /// True when a deny pattern matches `normalized`.
    bool is_denied(const std::string& normalized) const;

private:
    struct Pattern {
        std::vector<std::string> components;
        /// How many leading components are literal folder names (never globs).
        std::size_t literal = 0;
    };
    static std::vector<Pattern> compile(const json& entry, const AppPaths& paths);
    static bool matches(const Pattern& p, const std::vector<std::string>& path);

    mutable std::mutex mu_;
    std::vector<Pattern> allow_;
    std::vector<Pattern> deny_;
};

/// The path as the plug-in uses it: absolute, without "." and "..", without
/// a trailing "/". nullopt for a relative path or one holding a NUL byte.
std::optional<std::string> normalize_scoped_path(const std::string& path);

/// Splits an absolute path into its components ("/" -> none).
std::vector<std::string> path_components(const std::string& absolute);

}  // namespace velmora::fw::plugins
