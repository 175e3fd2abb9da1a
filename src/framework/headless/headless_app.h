/*
 * Implements the application interface in memory, so code written against AppHandle runs without a
 * display. That code reaches runtime, dialogs, clipboard and desktop through the interface, while
 * a test scripts the same objects through the concrete accessors and reads results back with
 * events().
 */
#pragma once
// A display-free application for tests: tasks and main-thread work run
// inline, events are recorded, windows are plain records.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "../app.h"
#include "fake_services.h"

namespace velmora::fw::headless {

// Work runs on the caller's thread and is finished when the call returns. Code that queues work
// for later sees it run at once, nested inside the present call.
class InlineRuntime final : public Runtime {
public:
    void spawn(std::function<void()> task) override { task(); }
    void spawn_blocking(std::function<void()> task) override { task(); }
    void run_on_main(std::function<void()> fn) override { fn(); }
    bool on_main_thread() const override { return true; }
};

class FakeWindow final : public Window {
public:
    explicit FakeWindow(std::string label) : label_(std::move(label)) {}
    std::string label() const override { return label_; }
    Status set_title(const std::string& title) override {
        title_ = title;
        return ok_status();
    }
    const std::string& title() const { return title_; }

private:
    std::string label_;
    std::string title_;
};

class HeadlessApp final : public AppHandle {
public:
    struct Event {
        std::string name;
        json payload;
    };

    // Starts from an empty context and, like the other constructor, has a "main" window.
    HeadlessApp();
    explicit HeadlessApp(AppContext ctx);

    Runtime& runtime() override { return *runtime_; }
    const AppContext& context() const override { return ctx_; }
    const AppPaths& paths() const override { return paths_; }
    void emit(const std::string& event, const json& payload) override;
    Window* window(const std::string& label) override;
    Plugin* plugin(const std::string& name) override;
    Dialogs& dialogs() override { return dialogs_; }
    Clipboard& clipboard() override { return clipboard_; }
    Desktop& desktop() override { return desktop_; }

    ScriptedDialogs& scripted_dialogs() { return dialogs_; }
    FakeClipboard& fake_clipboard() { return clipboard_; }
    FakeDesktop& fake_desktop() { return desktop_; }
    AppPaths& mutable_paths() { return paths_; }
    AppContext& mutable_context() { return ctx_; }
    // Swaps in another runtime. The old one is destroyed here, so references from runtime() must
    // not be kept across the call.
    void set_runtime(std::unique_ptr<Runtime> rt) { runtime_ = std::move(rt); }
    FakeWindow& add_window(const std::string& label);
    void add_plugin(std::unique_ptr<Plugin> p) { plugins_.push_back(std::move(p)); }
    std::vector<Event> events() const;

private:
    AppContext ctx_;
    AppPaths paths_;
    std::unique_ptr<Runtime> runtime_;
    std::map<std::string, std::unique_ptr<FakeWindow>> windows_;
    std::vector<std::unique_ptr<Plugin>> plugins_;
    ScriptedDialogs dialogs_;
    FakeClipboard clipboard_;
    FakeDesktop desktop_;
    // Guards events_ alone; windows, plug-ins and context have no lock. It is mutable so that
    // events() can lock it while const.
    mutable std::mutex mu_;
    std::vector<Event> events_;
};

}  // namespace velmora::fw::headless
