#pragma once
// Path text operations with POSIX semantics ("/" only), as the page's path
// interface offers them. Pure functions: no file system access.
#include <optional>
#include <string>
#include <vector>

namespace velmora::fw::plugins::posix_path {

/// Removes "." and empty components and resolves ".."; keeps a trailing
/// "/"; "" becomes ".".
std::string normalize(const std::string& path);
/// Joins the non-empty parts with "/" and normalises.
std::string join(const std::vector<std::string>& parts);
/// Resolves the parts from right to left into an absolute path, starting
/// from `cwd` when none of them is absolute. No trailing "/".
std::string resolve(const std::vector<std::string>& parts, const std::string& cwd);
/// The folder part: "/a/b" -> "/a", "/a" -> "/", "a" -> ".".
std::string dirname(const std::string& path);
/// The last component; `ext` is cut off its end when it matches and is not all of it.
std::string basename(const std::string& path, const std::optional<std::string>& ext = std::nullopt);
/// The extension without its dot ("photo.JPG" -> "JPG"); "" when there is none
/// (".bashrc" has none).
std::string extname(const std::string& path);
bool is_absolute(const std::string& path);

}  // namespace velmora::fw::plugins::posix_path
