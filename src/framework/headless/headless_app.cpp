/*
 * Keeps the state of the display-free application: recorded events, windows by label and plug-ins
 * in the order added. The constructor creates a "main" window.
 */
#include "headless_app.h"

namespace velmora::fw::headless {

HeadlessApp::HeadlessApp() : HeadlessApp(AppContext{}) {}

HeadlessApp::HeadlessApp(AppContext ctx) : ctx_(std::move(ctx)), runtime_(std::make_unique<InlineRuntime>()) {
    add_window("main");
}

void HeadlessApp::emit(const std::string& event, const json& payload) {
    std::lock_guard lock(mu_);
    events_.push_back({event, payload});
}

Window* HeadlessApp::window(const std::string& label) {
    auto it = windows_.find(label);
    return it == windows_.end() ? nullptr : it->second.get();
}

Plugin* HeadlessApp::plugin(const std::string& name) {
    for (auto& p : plugins_)
        if (p->name() == name) return p.get();
    return nullptr;
}

// Adding a label that exists replaces its window, so references and pointers to the old one are no
// longer valid.
FakeWindow& HeadlessApp::add_window(const std::string& label) {
    auto& w = windows_[label];
    w = std::make_unique<FakeWindow>(label);
    return *w;
}

std::vector<HeadlessApp::Event> HeadlessApp::events() const {
    std::lock_guard lock(mu_);
    return events_;
}

}  // namespace velmora::fw::headless
