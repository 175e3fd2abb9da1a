#include "plugins.h"

namespace velmora::fw::plugins {

namespace {
// A plug-in that exists and is listed but answers every command as not
// supported on this platform.
class UnsupportedPlugin final : public Plugin {
public:
    explicit UnsupportedPlugin(std::string name) : name_(std::move(name)) {}
    std::string name() const override { return name_; }

private:
    std::string name_;
};
}  // namespace

std::unique_ptr<Plugin> make_dialog_plugin() { return std::make_unique<UnsupportedPlugin>("dialog"); }
std::unique_ptr<Plugin> make_fs_plugin() { return std::make_unique<UnsupportedPlugin>("fs"); }
std::unique_ptr<Plugin> make_http_plugin() { return std::make_unique<UnsupportedPlugin>("http"); }
std::unique_ptr<Plugin> make_shell_plugin() { return std::make_unique<UnsupportedPlugin>("shell"); }
std::unique_ptr<Plugin> make_updater_plugin() { return std::make_unique<UnsupportedPlugin>("updater"); }

std::vector<std::unique_ptr<Plugin>> make_builtin_plugins() {
    std::vector<std::unique_ptr<Plugin>> out;
    for (const auto& name : builtin_plugin_names()) out.push_back(std::make_unique<UnsupportedPlugin>(name));
    return out;
}

}  // namespace velmora::fw::plugins
