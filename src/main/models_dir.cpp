#include "models_dir.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace velmora::host {

namespace fs = std::filesystem;

namespace {
// Writes the probe and removes it again; true when both the create and the
// write succeeded.
bool can_write_into(const fs::path& folder) {
    const auto probe = folder / ".writable_probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    ssize_t n;
    do {
        n = ::write(fd, "1", 1);
    } while (n < 0 && errno == EINTR);
    ::close(fd);
    // Also after a failed write: a probe that stayed would keep an otherwise
    // empty, unusable folder from being removed.
    ::unlink(probe.c_str());
    return n == 1;
}
}  // namespace

fs::path models_base_dir(const fw::AppPaths& paths) {
    return paths.app_data_dir ? fs::path(*paths.app_data_dir) : fs::path(".");
}

fs::path resolve_models_dir(const fs::path& base, const std::optional<std::string>& executable_path) {
    const auto fallback = base / "models";
    if (!executable_path) return fallback;
    const auto exe_dir = fs::path(*executable_path).parent_path();
    if (exe_dir.empty()) return fallback;
    // A development build tree: models beside its executables would be lost
    // with every clean build.
    if (std::any_of(exe_dir.begin(), exe_dir.end(), [](const fs::path& c) { return c == "target"; })) return fallback;

    const auto candidate = exe_dir / "models";
    std::error_code ec;
    fs::create_directories(candidate, ec);
    if (ec) return fallback;
    if (can_write_into(candidate)) return candidate;
    // Only an empty folder goes: one holding files (placed by an installer)
    // stays where it is.
    ::rmdir(candidate.c_str());
    return fallback;
}

fs::path current_models_dir(const fw::AppPaths& paths) {
    return resolve_models_dir(models_base_dir(paths), paths.executable_path);
}

bool starts_with_components(const fs::path& path, const fs::path& prefix) {
    auto p = path.begin();
    for (auto q = prefix.begin(); q != prefix.end(); ++q, ++p)
        if (p == path.end() || *p != *q) return false;
    return true;
}

}  // namespace velmora::host
