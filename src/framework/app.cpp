/*
 * Holds the small shared pieces of the application framework: the main-thread check, the default
 * plug-in reply and the builder's setters, which store what they are given and return the builder
 * for chaining.
 */
#include "app.h"

#include <cstdio>
#include <cstdlib>

namespace velmora::fw {

void assert_main_thread(const Runtime& rt, const char* where) {
    if (!rt.on_main_thread()) {
        std::fprintf(stderr, "%s must run on the main thread\n", where);
        std::abort();
    }
}

// Fallback for a plug-in that does not override it: the call is rejected, so the page gets an
// answer.
void Plugin::handle(AppHandle&, const std::string& command, InvokeRequest, Resolver resolver) {
    resolver.reject("plugin:" + name() + "|" + command + " is not supported on this platform");
}

AppBuilder::AppBuilder() = default;

// The builder takes ownership and keeps plug-ins in the order they were added.
AppBuilder& AppBuilder::plugin(std::unique_ptr<Plugin> p) {
    plugins_.push_back(std::move(p));
    return *this;
}

AppBuilder& AppBuilder::invoke_handler(InvokeHandler h) {
    handler_ = std::move(h);
    return *this;
}

AppBuilder& AppBuilder::setup(SetupFn f) {
    setup_ = std::move(f);
    return *this;
}

const std::vector<std::string>& builtin_plugin_names() {
    static const std::vector<std::string> names = {"path",      "event", "window", "webview", "app",
                                                   "resources", "image", "menu",   "channel"};
    return names;
}

}  // namespace velmora::fw
