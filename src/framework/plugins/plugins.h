#pragma once
// The plug-ins an application is built from. The builder registers the
// product's choice (dialog, fs, http, shell, updater); the framework adds its
// own command groups after them.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../app.h"

namespace velmora::fw::plugins {

std::unique_ptr<Plugin> make_dialog_plugin();
std::unique_ptr<Plugin> make_fs_plugin();
std::unique_ptr<Plugin> make_http_plugin();
std::unique_ptr<Plugin> make_shell_plugin();
std::unique_ptr<Plugin> make_updater_plugin();

// The framework's own command groups.
std::unique_ptr<Plugin> make_path_plugin();
std::unique_ptr<Plugin> make_event_plugin();
std::unique_ptr<Plugin> make_app_plugin();
/// The real GTK window (needs a running GtkApp).
std::unique_ptr<Plugin> make_window_plugin();
/// Installed font faces, standing in for the web view's local font access.
std::unique_ptr<Plugin> make_fonts_plugin();
/// The clipboard's text in any text target, standing in for the web view's
/// text read, which knows only text/plain.
std::unique_ptr<Plugin> make_clipboard_plugin();
/// Replaces a file so that a failure leaves the old one as it was, making a
/// missing folder and taking it back when the write fails.
using FileWriter = std::function<Status(const std::string& path, const std::uint8_t* data, std::size_t size)>;
/// Encodes RGBA pixels as PNG, JPEG or WebP on the worker pool; `write`
/// stores files for calls that name a `filePath` (the product's atomic write).
/// Decoded pictures held for the page (`decode` with `hold`) stay under
/// `max_held_bytes` together: the oldest are let go first. 1 GiB holds ten
/// 24 MP photos, or one picture of the largest size decoded at all.
inline constexpr std::size_t kMaxHeldBytes = std::size_t{1} << 30;
std::unique_ptr<Plugin> make_encoder_plugin(FileWriter write, std::size_t max_held_bytes = kMaxHeldBytes);
/// A model file the inference plug-in may open, and the SHA-256 it must have.
struct ModelFile {
    std::string path;
    std::string sha256;
};
/// Finds a registry model's file by its id (the product's models folder and build settings).
using ModelLocator = std::function<Result<ModelFile>(AppHandle& app, const std::string& model_id)>;
/// Runs ONNX models with the runtime library at `library_path` (loaded on
/// the first open) on a pool of `workers` threads of its own.
std::unique_ptr<Plugin> make_inference_plugin(std::string library_path, ModelLocator locate, std::size_t workers = 4);
/// A plug-in that is listed and reachable but answers every command with
/// "… is not supported on this platform".
std::unique_ptr<Plugin> make_unsupported_plugin(std::string name);

/// "path", "event", "window", "webview", "app", "resources", "image",
/// "menu", "channel", in that order, then "tray", "fonts" and "clipboard".
std::vector<std::unique_ptr<Plugin>> make_builtin_plugins();

}  // namespace velmora::fw::plugins
