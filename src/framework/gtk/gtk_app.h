#pragma once
// The GTK + WebKitGTK application: windows, web views, the asset and command
// schemes, event delivery and the automation hooks end-to-end tests use.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <map>
#include <memory>
#include <string>

#include "../app.h"
#include "../bridge.h"
#include "gtk_runtime.h"
#include "gtk_services.h"

namespace velmora::fw::gtk {

inline constexpr const char* kAppOrigin = "app://localhost";

class GtkWindowImpl;
class BytesChannel;

class GtkApp final : public AppHandle {
public:
    GtkApp(AppContext ctx, std::vector<std::unique_ptr<Plugin>> plugins, InvokeHandler handler, SetupFn setup);
    ~GtkApp() override;

    /// Creates the windows, runs the set-up step and the event loop.
    Result<int> run();

    Runtime& runtime() override { return runtime_; }
    const AppContext& context() const override { return ctx_; }
    const AppPaths& paths() const override { return paths_; }
    void emit(const std::string& event, const json& payload) override;
    Window* window(const std::string& label) override;
    Plugin* plugin(const std::string& name) override;
    Dialogs& dialogs() override { return *dialogs_; }
    Clipboard& clipboard() override { return *clipboard_; }
    Desktop& desktop() override { return *desktop_; }

    /// GTK objects for plug-ins that work on the real window.
    GtkWindow* gtk_window(const std::string& label);
    WebKitWebView* web_view(const std::string& label);
    WebKitWebContext* web_context() { return web_context_; }
    /// The last button press on a window's web view (for page-started drags).
    struct Press {
        guint button = 0;
        gdouble x_root = 0, y_root = 0;
        guint32 time = 0;
    };
    Press last_press(const std::string& label) const;

    /// The GtkApp running in this process (plug-ins reach GTK through it).
    static GtkApp* current();

private:
    friend class GtkWindowImpl;
    Status create_window(const WindowSettings& settings);
    void on_window_destroyed(const std::string& label);
    void handle_app_scheme(WebKitURISchemeRequest* request);
    void handle_ipc_scheme(WebKitURISchemeRequest* request);
    std::string bridge_script() const;
    static void on_app_scheme(WebKitURISchemeRequest* request, gpointer self);
    static void on_ipc_scheme(WebKitURISchemeRequest* request, gpointer self);
    static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self);
    static WebKitWebView* on_automation_create_web_view(WebKitAutomationSession*, gpointer self);

    AppContext ctx_;
    GtkRuntime runtime_;
    AppPaths paths_;
    std::vector<std::unique_ptr<Plugin>> plugins_;
    InvokeHandler handler_;
    SetupFn setup_;
    std::string invoke_key_;
    std::unique_ptr<Bridge> bridge_;
    /// Null when the web-process extension is not installed (ipc:// only).
    std::unique_ptr<BytesChannel> bytes_channel_;
    bool automation_ = false;
    WebKitWebContext* web_context_ = nullptr;
    std::map<std::string, std::unique_ptr<GtkWindowImpl>> windows_;
    std::map<std::string, Press> presses_;
    std::unique_ptr<Dialogs> dialogs_;
    std::unique_ptr<Clipboard> clipboard_;
    std::unique_ptr<Desktop> desktop_;
};

/// The framework's paths for an application identifier, from the XDG folders.
AppPaths resolve_app_paths(const std::string& identifier);

}  // namespace velmora::fw::gtk
