// The app plug-in: the product's name, version and identifier.
#include "plugins.h"

namespace velmora::fw::plugins {

namespace {

class AppPlugin final : public Plugin {
public:
    std::string name() const override { return "app"; }

    // The three known commands answer at once from the settings in the app's context. Any other
    // name goes to the base class together with the request and resolver, which are moved from and
    // must not be used after that call.
    void handle(AppHandle& app, const std::string& command, InvokeRequest request, Resolver r) override {
        const auto& s = app.context().settings;
        if (command == "name") return r.reply_json(s.product_name);
        if (command == "version") return r.reply_json(s.version);
        if (command == "identifier") return r.reply_json(s.identifier);
        Plugin::handle(app, command, std::move(request), std::move(r));
    }
};

}  // namespace

std::unique_ptr<Plugin> make_app_plugin() { return std::make_unique<AppPlugin>(); }

}  // namespace velmora::fw::plugins
