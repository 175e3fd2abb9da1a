#pragma once
// The plug-ins an application is built from. The builder registers the
// product's choice (dialog, fs, http, shell, updater); the framework adds its
// own command groups after them.
#include <memory>
#include <vector>

#include "../app.h"

namespace velmora::fw::plugins {

std::unique_ptr<Plugin> make_dialog_plugin();
std::unique_ptr<Plugin> make_fs_plugin();
std::unique_ptr<Plugin> make_http_plugin();
std::unique_ptr<Plugin> make_shell_plugin();
std::unique_ptr<Plugin> make_updater_plugin();

/// "path", "event", "window", "webview", "app", "resources", "image",
/// "menu", "channel", in that order.
std::vector<std::unique_ptr<Plugin>> make_builtin_plugins();

}  // namespace velmora::fw::plugins
