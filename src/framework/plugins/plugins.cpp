#include "plugins.h"

namespace velmora::fw::plugins {

namespace {
class UnsupportedPlugin final : public Plugin {
public:
    explicit UnsupportedPlugin(std::string name) : name_(std::move(name)) {}
    std::string name() const override { return name_; }

private:
    std::string name_;
};
}  // namespace

std::unique_ptr<Plugin> make_unsupported_plugin(std::string name) {
    return std::make_unique<UnsupportedPlugin>(std::move(name));
}

// Updates are installed by the interface's own road (manifest through the
// HTTP plug-in, installer opened through the shell); the updater's commands
// are granted but never called.
std::unique_ptr<Plugin> make_updater_plugin() { return make_unsupported_plugin("updater"); }

std::vector<std::unique_ptr<Plugin>> make_builtin_plugins() {
    std::vector<std::unique_ptr<Plugin>> out;
    for (const auto& name : builtin_plugin_names()) {
        if (name == "path")
            out.push_back(make_path_plugin());
        else if (name == "event")
            out.push_back(make_event_plugin());
        else if (name == "window")
            out.push_back(make_window_plugin());
        else if (name == "app")
            out.push_back(make_app_plugin());
        else
            out.push_back(make_unsupported_plugin(name));
    }
    // The tray's commands are granted too; this desktop build has no tray.
    out.push_back(make_unsupported_plugin("tray"));
    out.push_back(make_fonts_plugin());
    out.push_back(make_clipboard_plugin());
    return out;
}

}  // namespace velmora::fw::plugins
