#include "setup.h"

#include <fcntl.h>
#include <cerrno>
#include <stdio.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../framework/plugins/fs_scope.h"
#include "file_io.h"
#include "models_dir.h"

namespace velmora::host {

namespace fs = std::filesystem;

namespace {
// Copies into a hidden temporary name first and only then gives the file its
// name: a copy cut short (disk full, source unreadable half-way) must not sit
// in the models folder under the real name, where no later start would ever
// replace it.
void copy_without_overwrite(const fs::path& source, const fs::path& target) {
    // Appended piece by piece: `"." + name` inserts at the front, which GCC
    // 12 inlines into a memcpy it cannot prove disjoint (-Wrestrict).
    std::string hidden = ".";
    hidden += target.filename().string();
    hidden += ".migrating";
    const auto temp = target.parent_path() / hidden;
    std::error_code ec;
    fs::copy_file(source, temp, fs::copy_options::overwrite_existing, ec);
    if (!ec) {
        if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return;
        // Some file systems lack the no-replace rename; a hard link never
        // replaces either.
        if ((errno == EINVAL || errno == ENOSYS) && ::link(temp.c_str(), target.c_str()) == 0) {
            fs::remove(temp, ec);
            return;
        }
    }
    fs::remove(temp, ec);
}

void copy_loop(const fs::path& source_dir, const fs::path& models) {
    std::error_code ec;
    fs::directory_iterator it(source_dir, ec);
    if (ec) return;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) return;
        const auto source = it->path();
        std::error_code type_ec;
        // Regular files only, links followed: folders (and links to them) are
        // neither copied nor entered.
        if (!fs::is_regular_file(source, type_ec)) continue;
        const auto target = models / source.filename();
        std::error_code exists_ec;
        // A file already there stays, whatever its size or age; so does a
        // link there, even a dangling one.
        if (fs::exists(fs::symlink_status(target, exists_ec))) continue;
        copy_without_overwrite(source, target);
    }
}

void migrate_legacy_models(const fw::AppPaths& paths) {
    std::vector<fs::path> candidates;
    if (paths.resource_dir) candidates.push_back(fs::path(*paths.resource_dir) / "models");
    if (paths.executable_path) {
        const auto exe_dir = fs::path(*paths.executable_path).parent_path();
        if (!exe_dir.empty()) candidates.push_back(exe_dir / "models");
    }
    const auto models = current_models_dir(paths);

    std::error_code ec;
    if (paths.app_data_dir) {
        const auto legacy = fs::path(*paths.app_data_dir) / "models";
        if (fs::exists(legacy, ec) && legacy != models) {
            fs::create_directories(models, ec);
            copy_loop(legacy, models);
        }
    }
    fs::create_directories(models, ec);
    // No comparison here: when a candidate is the models folder itself every
    // target exists and nothing is copied.
    for (const auto& dir : candidates)
        if (fs::is_directory(dir, ec)) copy_loop(dir, models);
}
}  // namespace

fw::Status setup_app(fw::AppHandle& app) {
    // The page's own file commands (through the fs plug-in) may then reach
    // every folder; the host's commands never consult this scope.
    if (auto* scope = dynamic_cast<fw::plugins::FsScopeControl*>(app.plugin("fs"))) {
        if (auto st = scope->allow_directory("/", true); !st) return st;
    }
    migrate_legacy_models(app.paths());
    // Before anything is written: an in-place write cut short by a kill left
    // its original here.
    if (const auto& data = app.paths().app_data_dir) {
        const auto journal = fs::path(*data) / "journal";
        std::error_code ec;
        fs::create_directories(journal, ec);
        if (!ec) {
            recover_in_place_writes(journal.string());
            set_write_journal_folder(journal.string());
        }
    }

    fw::Window* main = app.window("main");
    if (!main) return fw::error("Main window not found");
    return main->set_title("Velmora");
}

}  // namespace velmora::host
