#pragma once
#include "../framework/app.h"

namespace velmora::host {

/// Runs once on the main thread before the page can call a command: widens
/// the file-system plug-in's scope, moves model files from older folders and
/// titles the main window.
fw::Status setup_app(fw::AppHandle& app);

}  // namespace velmora::host
