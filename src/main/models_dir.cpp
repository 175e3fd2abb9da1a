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

bool holds_a_file(const fs::path& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return false;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) return false;
        std::error_code type_ec;
        if (it->path().filename() != ".writable_probe" && it->is_regular_file(type_ec)) return true;
    }
    return false;
}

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

    // Only a folder a package placed there with its files, and only while
    // downloads can go there too; nothing is ever created beside the
    // executable (a build tree shared by several runs would share its models).
    const auto candidate = exe_dir / "models";
    if (!holds_a_file(candidate)) return fallback;
    return can_write_into(candidate) ? candidate : fallback;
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
