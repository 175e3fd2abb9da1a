#pragma once
// The application framework the product is assembled from: a builder with
// plug-ins, a command handler and a set-up step; a running application hands
// its services to commands through AppHandle. Nothing here names a toolkit
// type: the GTK implementation lives in gtk/, a display-free one in headless/.
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "config.h"
#include "ipc.h"
#include "result.h"
#include "services.h"

namespace velmora::fw {

/// Where work runs. Task commands run on `spawn` workers (one per core),
/// blocking work on `spawn_blocking`; toolkit calls only on the main thread.
class Runtime {
public:
    virtual ~Runtime() = default;
    virtual void spawn(std::function<void()> task) = 0;
    virtual void spawn_blocking(std::function<void()> task) = 0;
    /// Long work over a photo's pixels (a batch's decodes, composites and
    /// encodes): where the runtime can, on workers of their own below the
    /// interface's priority; else on the task workers.
    virtual void spawn_pixels(std::function<void()> task) { spawn(std::move(task)); }
    /// Queues `fn` on the main thread; queued functions run in FIFO order.
    virtual void run_on_main(std::function<void()> fn) = 0;
    virtual bool on_main_thread() const = 0;
    /// Stops when the application shuts down: work that waits for the main
    /// thread must give up then, as the main loop will not answer any more.
    virtual std::stop_token stop_token() const { return {}; }
};

/// Aborts with a message when a toolkit call is attempted off the main thread.
void assert_main_thread(const Runtime& rt, const char* where);

/// Folders the framework knows. Any of them may be unavailable.
struct AppPaths {
    std::optional<std::string> app_data_dir;  // $XDG_DATA_HOME/<identifier>
    std::optional<std::string> resource_dir;  // installed data folder, or the executable's folder
    std::optional<std::string> executable_path;
    std::optional<std::string> desktop_dir;
    std::optional<std::string> home_dir;
    std::optional<std::string> cache_dir;
    std::optional<std::string> config_dir;
    std::optional<std::string> temp_dir;
};

class Window {
public:
    virtual ~Window() = default;
    virtual std::string label() const = 0;
    /// Main thread only.
    virtual Status set_title(const std::string& title) = 0;
};

class AppHandle;

/// A plug-in: initialised in registration order when the application is
/// built; handles the "plugin:NAME|…" commands that pass the permission check.
class Plugin {
public:
    virtual ~Plugin() = default;
    virtual std::string name() const = 0;
    virtual Status initialize(AppHandle& app) {
        (void)app;
        return ok_status();
    }
    /// Called on the main thread. Must resolve exactly once (now or later).
    virtual void handle(AppHandle& app, const std::string& command, InvokeRequest request, Resolver resolver);
    /// Scripts injected into the page before any of its own scripts.
    virtual std::vector<std::string> page_scripts() const { return {}; }
};

/// What the running application offers to commands and plug-ins.
class AppHandle {
public:
    virtual ~AppHandle() = default;
    virtual Runtime& runtime() = 0;
    virtual const AppContext& context() const = 0;
    virtual const AppPaths& paths() const = 0;
    /// Sends an event to every window's page, in call order.
    virtual void emit(const std::string& event, const json& payload) = 0;
    /// Main thread only. nullptr when no window has that label.
    virtual Window* window(const std::string& label) = 0;
    virtual Plugin* plugin(const std::string& name) = 0;
    virtual Dialogs& dialogs() = 0;
    virtual Clipboard& clipboard() = 0;
    virtual Desktop& desktop() = 0;
};

/// The product's command handler: false when it does not know the name.
using InvokeHandler = std::function<bool(AppHandle&, InvokeRequest&&, Resolver)>;
/// The set-up step, run once on the main thread before any command is served.
using SetupFn = std::function<Status(AppHandle&)>;

class AppBuilder {
public:
    AppBuilder();
    AppBuilder& plugin(std::unique_ptr<Plugin> p);
    AppBuilder& invoke_handler(InvokeHandler h);
    AppBuilder& setup(SetupFn f);

    /// Builds the application and runs its event loop until the last window
    /// closes. Returns the process exit status (0), or an error naming the
    /// step that failed.
    Result<int> run(AppContext context);

    const std::vector<std::unique_ptr<Plugin>>& plugins() const { return plugins_; }
    std::vector<std::unique_ptr<Plugin>> take_plugins() { return std::move(plugins_); }
    const InvokeHandler& handler() const { return handler_; }
    const SetupFn& setup_fn() const { return setup_; }

private:
    std::vector<std::unique_ptr<Plugin>> plugins_;
    InvokeHandler handler_;
    SetupFn setup_;
};

/// Names of the framework's own command groups, registered after the
/// builder's plug-ins in this order.
const std::vector<std::string>& builtin_plugin_names();

}  // namespace velmora::fw
