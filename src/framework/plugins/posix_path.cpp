/*
 * Path operations that work on text alone and never touch the file system. normalize_parts does
 * the shared work of resolving "." and ".."; normalize, join and resolve add the rules for the
 * root, a trailing slash and empty input. The working directory is passed in by the caller.
 */
#include "posix_path.h"

namespace velmora::fw::plugins::posix_path {

namespace {
// Keeps a stack of components and returns them without a leading slash, which the caller adds.
// "a/../../b" gives "../b" when relative and "b" when absolute.
std::string normalize_parts(const std::string& path, bool absolute) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i <= path.size()) {
        const auto j = path.find('/', i);
        const auto end = j == std::string::npos ? path.size() : j;
        const std::string part = path.substr(i, end - i);
        if (part == "..") {
            // A ".." already kept must not be popped by the next one, or "../.." would cancel to
            // nothing.
            if (!out.empty() && out.back() != "..")
                out.pop_back();
            else if (!absolute)
                out.push_back("..");  // a relative path may climb; the root cannot
        } else if (!part.empty() && part != ".") {
            out.push_back(part);
        }
        if (j == std::string::npos) break;
        i = j + 1;
    }
    std::string s;
    for (std::size_t k = 0; k < out.size(); ++k) s += (k ? "/" : "") + out[k];
    return s;
}
}  // namespace

bool is_absolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

std::string normalize(const std::string& path) {
    if (path.empty()) return ".";
    const bool absolute = is_absolute(path);
    const bool trailing = path.back() == '/';
    const auto parts = normalize_parts(path, absolute);
    // "a/.." becomes "." and "a/../" becomes "./", so the result is never empty.
    if (parts.empty() && !absolute) return trailing ? "./" : ".";
    // Built by appending: GCC 12 reports a false overlap (-Wrestrict) for
    // `"/" + s`, which inserts at the front.
    std::string out = absolute ? "/" : "";
    out += parts;
    // Without the check on parts, the root would come out as "//".
    if (!parts.empty() && trailing) out += '/';
    return out;
}

// A later absolute part does not restart the path: "/a" and "/b" join to "/a/b". With nothing but
// empty parts the result is ".".
std::string join(const std::vector<std::string>& parts) {
    std::string joined;
    for (const auto& p : parts) {
        if (p.empty()) continue;
        joined += joined.empty() ? p : "/" + p;
    }
    return normalize(joined);
}

// Works from the right and stops at the first absolute part: "/a", "/c", "d" gives "/c/d". `cwd`
// is used only if none is absolute, and has to be absolute itself. A trailing slash is dropped.
std::string resolve(const std::vector<std::string>& parts, const std::string& cwd) {
    std::string resolved;
    bool absolute = false;
    for (auto it = parts.rbegin(); it != parts.rend() && !absolute; ++it) {
        if (it->empty()) continue;
        resolved = resolved.empty() ? *it : *it + "/" + resolved;
        absolute = is_absolute(*it);
    }
    if (!absolute) resolved = resolved.empty() ? cwd : cwd + "/" + resolved;
    std::string out = "/";
    out += normalize_parts(resolved, true);
    return out;
}

std::string dirname(const std::string& path) {
    if (path.empty()) return ".";
    std::size_t end = path.size();
    while (end > 1 && path[end - 1] == '/') --end;  // trailing slashes belong to the last component
    const auto slash = path.rfind('/', end - 1);
    if (slash == std::string::npos) return ".";
    // Drops a run of separators, so "a//b" gives "a". Reaching 0 means the parent is the root.
    std::size_t cut = slash;
    while (cut > 0 && path[cut - 1] == '/') --cut;
    return cut == 0 ? "/" : path.substr(0, cut);
}

// The root gives an empty name. The suffix is cut only from a longer name, so ".txt" with ext
// ".txt" stays whole.
std::string basename(const std::string& path, const std::optional<std::string>& ext) {
    std::size_t end = path.size();
    while (end > 0 && path[end - 1] == '/') --end;
    const auto slash = end == 0 ? std::string::npos : path.rfind('/', end - 1);
    std::string base =
        path.substr(slash == std::string::npos ? 0 : slash + 1, end - (slash == std::string::npos ? 0 : slash + 1));
    if (ext && !ext->empty() && base.size() > ext->size() &&
        base.compare(base.size() - ext->size(), ext->size(), *ext) == 0)
        base.resize(base.size() - ext->size());
    return base;
}

std::string extname(const std::string& path) {
    const auto base = basename(path);
    const auto dot = base.rfind('.');
    // A leading dot marks a hidden name, not an extension: ".profile" gives "", "a.tar.gz" gives
    // "gz" without the dot.
    if (dot == std::string::npos || dot == 0) return "";
    return base.substr(dot + 1);
}

}  // namespace velmora::fw::plugins::posix_path
