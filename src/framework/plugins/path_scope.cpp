/*
 * Turns scope entries into patterns of path components and tests paths against them one folder
 * level at a time. Compiling replaces a leading variable with its folder and marks those
 * components literal; the matcher then walks pattern and path side by side. The allow and deny
 * lists share one mutex. Queries compare text alone and look up no links, so a path has to go
 * through normalize_scoped_path first.
 */
#include "path_scope.h"

#include <fnmatch.h>

#include <filesystem>

namespace velmora::fw::plugins {

namespace fs = std::filesystem;

namespace {

// The variable is compared with its "$" included. Unknown variables give nullopt, which makes
// compile drop the entry.
std::optional<std::string> base_folder(const std::string& var, const AppPaths& p) {
    if (var == "$DESKTOP") return p.desktop_dir;
    if (var == "$APPDATA" || var == "$APPLOCALDATA") return p.app_data_dir;
    if (var == "$APPCONFIG") return p.config_dir;
    if (var == "$APPCACHE") return p.cache_dir;
    if (var == "$HOME") return p.home_dir;
    if (var == "$TEMP") return p.temp_dir;
    if (var == "$RESOURCE") return p.resource_dir;
    return std::nullopt;
}

bool is_glob(const std::string& c) { return c.find_first_of("*?[") != std::string::npos; }

// Components before `literal` are compared exactly, so a real folder called "a[1]" stands for
// itself and is not read as a glob.
bool match_from(const std::vector<std::string>& pat, std::size_t literal, std::size_t pi,
                const std::vector<std::string>& path, std::size_t si) {
    while (pi < pat.size()) {
        const auto& c = pat[pi];
        if (pi >= literal && c == "**") {
            // Any number of levels, including none.
            for (std::size_t k = si; k <= path.size(); ++k)
                if (match_from(pat, literal, pi + 1, path, k)) return true;
            return false;
        }
        if (si >= path.size()) return false;
        // With no flags set, "*" matches names that start with a dot too. It cannot cross a "/",
        // since each side is a single component.
        const bool ok = (pi >= literal && is_glob(c)) ? ::fnmatch(c.c_str(), path[si].c_str(), 0) == 0 : c == path[si];
        if (!ok) return false;
        ++pi;
        ++si;
    }
    return si == path.size();
}

}  // namespace

// Empty pieces are skipped, so "/a//b/" gives a and b. "." and ".." are kept as ordinary
// components; callers deal with them.
std::vector<std::string> path_components(const std::string& absolute) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < absolute.size()) {
        const auto j = absolute.find('/', i);
        const auto end = j == std::string::npos ? absolute.size() : j;
        if (end > i) out.emplace_back(absolute.substr(i, end - i));
        i = end + 1;
    }
    return out;
}

std::optional<std::string> normalize_scoped_path(const std::string& path) {
    // A NUL would cut the path short at the system call, after the scope
    // looked at the whole text.
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) return std::nullopt;
    // Rebuilding from components drops the trailing slash that lexically_normal keeps:
    // "/a/./b/../c/" becomes "/a/c". The root has no components and is restored as "/".
    std::string out;
    for (const auto& c : path_components(fs::path(path).lexically_normal().string())) out += "/" + c;
    return out.empty() ? std::string("/") : out;
}

// One entry can yield two patterns, or none when it is malformed or cannot be resolved; the caller
// gets no error for it.
std::vector<PathScope::Pattern> PathScope::compile(const json& entry, const AppPaths& paths) {
    std::string text;
    if (entry.is_string())
        text = entry.get<std::string>();
    else if (entry.is_object() && entry.contains("path") && entry["path"].is_string())
        text = entry["path"].get<std::string>();
    else
        return {};

    std::vector<std::string> bases;
    std::string rest = text;
    if (!text.empty() && text.front() == '$') {
        const auto slash = text.find('/');
        const auto var = text.substr(0, slash);
        rest = slash == std::string::npos ? "" : text.substr(slash);
        auto folder = base_folder(var, paths);
        if (!folder || folder->empty() || folder->front() != '/') return {};
        const auto normal = normalize_scoped_path(*folder);
        if (!normal) return {};
        bases.push_back(*normal);
        // A base folder reached through a link (a desktop moved to another
        // disk) is allowed under its real path too.
        std::error_code ec;
        const auto real = fs::weakly_canonical(*normal, ec);
        if (!ec && real.string() != *normal) bases.push_back(real.string());
    } else if (!text.empty() && text.front() == '/') {
        // An empty base leaves `literal` at 0, so globs work in each component of an absolute
        // pattern.
        bases.push_back("");
    } else {
        return {};  // relative patterns mean nothing here
    }

    std::vector<Pattern> out;
    for (const auto& base : bases) {
        Pattern p;
        p.components = path_components(base);
        p.literal = p.components.size();
        for (auto& c : path_components(rest)) {
            if (c == ".") continue;
            // Gives up the whole entry, including a pattern already built for the first base.
            if (c == "..") return {};  // a pattern never climbs out of its base
            p.components.push_back(std::move(c));
        }
        out.push_back(std::move(p));
    }
    return out;
}

bool PathScope::matches(const Pattern& p, const std::vector<std::string>& path) {
    return match_from(p.components, p.literal, 0, path, 0);
}

void PathScope::allow(const std::vector<json>& entries, const AppPaths& paths) {
    std::lock_guard lock(mu_);
    for (const auto& e : entries)
        for (auto& p : compile(e, paths)) allow_.push_back(std::move(p));
}

void PathScope::deny(const std::vector<json>& entries, const AppPaths& paths) {
    std::lock_guard lock(mu_);
    for (const auto& e : entries)
        for (auto& p : compile(e, paths)) deny_.push_back(std::move(p));
}

void PathScope::allow_directory(const std::string& absolute, bool recursive) {
    Pattern self{path_components(absolute), 0};
    // Set before `below` is copied, so the folder's own name stays literal there and only the
    // added wildcard acts as a glob.
    self.literal = self.components.size();
    Pattern below = self;
    below.components.emplace_back(recursive ? "**" : "*");
    std::lock_guard lock(mu_);
    allow_.push_back(std::move(self));
    allow_.push_back(std::move(below));
}

// Deny patterns are checked first, so they win whatever the order of the calls that added them.
// With no match in either list the answer is false.
bool PathScope::is_allowed(const std::string& normalized) const {
    const auto comps = path_components(normalized);
    std::lock_guard lock(mu_);
    for (const auto& d : deny_)
        if (matches(d, comps)) return false;
    for (const auto& a : allow_)
        if (matches(a, comps)) return true;
    return false;
}

bool PathScope::is_denied(const std::string& normalized) const {
    const auto comps = path_components(normalized);
    std::lock_guard lock(mu_);
    for (const auto& d : deny_)
        if (matches(d, comps)) return true;
    return false;
}

}  // namespace velmora::fw::plugins
