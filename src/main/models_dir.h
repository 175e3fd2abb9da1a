#pragma once
// Where the AI model files live. The answer is worked out afresh by every
// user of the folder: below the application-data folder, unless a package
// placed a writable `models` folder holding files beside the executable.
#include <filesystem>
#include <optional>
#include <string>

#include "../framework/app.h"

namespace velmora::host {

/// The application-data folder, or the working folder "." when the
/// framework cannot tell it.
std::filesystem::path models_base_dir(const fw::AppPaths& paths);

/// `base`/models, or `models` beside `executable_path` when that folder
/// exists, holds a file and can be written. Creates nothing.
std::filesystem::path resolve_models_dir(const std::filesystem::path& base,
                                         const std::optional<std::string>& executable_path);

/// True when `folder` holds at least one regular file.
bool holds_a_file(const std::filesystem::path& folder);

/// resolve_models_dir over the application's own folders.
std::filesystem::path current_models_dir(const fw::AppPaths& paths);

/// True when `path` begins with every component of `prefix`.
bool starts_with_components(const std::filesystem::path& path, const std::filesystem::path& prefix);

}  // namespace velmora::host
