// The window plug-in on GTK: the page's own title bar moves, sizes,
// minimises, maximises and closes the real window through it, and hears of
// size, position and focus changes through "window:*" events.
//
// Sizes and positions cross the bridge in physical pixels with the scale
// factor beside them. The window has no system frame (an empty client-side
// title bar), so its inner and outer sizes are the same.
#include <cmath>
#include <map>

#include "../plugins/plugin_args.h"
#include "../plugins/plugins.h"
#include "gtk_app.h"

namespace velmora::fw::plugins {

namespace {

using gtk::GtkApp;

// Builds the {width, height} object that the size answers share. The caller has already multiplied
// by the scale factor, so the numbers go in as they are.
json size_json(int w, int h) { return {{"width", w}, {"height", h}}; }
json pos_json(int x, int y) { return {{"x", x}, {"y", y}}; }

// Describes one monitor, or gives JSON null when there is none, so the lookups in run() can pass
// their result straight in. GDK reports geometry and work area in application pixels, so both are
// multiplied by the monitor's own scale: 1920×1080 at scale 2 is answered as 3840×2160.
json monitor_json(GdkMonitor* m) {
    if (!m) return nullptr;
    const int s = gdk_monitor_get_scale_factor(m);
    GdkRectangle g{}, wa{};
    gdk_monitor_get_geometry(m, &g);
    gdk_monitor_get_workarea(m, &wa);
    const char* model = gdk_monitor_get_model(m);
    return {
        {"name", model ? json(model) : json(nullptr)},
        {"size", size_json(g.width * s, g.height * s)},
        {"position", pos_json(g.x * s, g.y * s)},
        {"workArea", {{"size", size_json(wa.width * s, wa.height * s)}, {"position", pos_json(wa.x * s, wa.y * s)}}},
        {"scaleFactor", s}};
}

// A window that is not realised yet has no GdkWindow. It reads as no flags set, so the minimised,
// fullscreen and always-on-top questions then answer false.
GdkWindowState state_of(GtkWindow* w) {
    GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(w));
    return gw ? gdk_window_get_state(gw) : GdkWindowState(0);
}

/// {"type": "Logical"|"Physical", a, b} or {"Logical"|"Physical": {a, b}}, in logical pixels.
std::optional<std::pair<double, double>> logical_pair(const json& value, const char* a, const char* b, int scale) {
    // inner ends up at the object holding the two numbers: the value itself in the "type" form, or
    // the value of its single key in the other form.
    const json* inner = &value;
    bool physical = false;
    if (value.is_object() && value.contains("type") && value["type"].is_string()) {
        physical = value["type"] == "Physical";
        // A "type" text other than the two known ones is refused here and is not tried as the
        // second form.
        if (!physical && value["type"] != "Logical") return std::nullopt;
    } else if (value.is_object() && value.size() == 1 && (value.contains("Logical") || value.contains("Physical"))) {
        physical = value.contains("Physical");
        inner = &value.begin().value();
    } else {
        return std::nullopt;
    }
    if (!inner->is_object() || !inner->contains(a) || !inner->contains(b) || !(*inner)[a].is_number() ||
        !(*inner)[b].is_number())
        return std::nullopt;
    double x = (*inner)[a].get<double>(), y = (*inner)[b].get<double>();
    // NaN compares false with everything, so it would slip through the range tests in run() and
    // reach lround. It has to stop here.
    if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
    // GTK moves and sizes in logical pixels: a physical 1601 at scale 2 becomes 800.5, which run()
    // then rounds to 801.
    if (physical) {
        x /= scale;
        y /= scale;
    }
    return std::make_pair(x, y);
}

// Answers the page's window commands and turns GTK signals into "window:*" events. Commands go
// from handle() to run(), which gives a reply value, an error or the discarded marker. Events
// start in watch_windows(), whose handlers either emit at once or go through measure_later() to
// on_configure().
class WindowPlugin final : public Plugin {
public:
    std::string name() const override { return "window"; }

    // Keeps the app handle that the signal handlers and settings() use later, so it must run
    // before either of them.
    Status initialize(AppHandle& app) override {
        app_ = &app;
        // Windows are created after the plug-ins are initialised: watch them
        // from the first turn of the main loop.
        app.runtime().run_on_main([this] { watch_windows(); });
        return ok_status();
    }

    // Finds the target window, lets run() do the work and sends the reply. Without a "label"
    // argument the command applies to the window that sent the request.
    void handle(AppHandle& app, const std::string& command, InvokeRequest request, Resolver r) override {
        GtkApp* g = GtkApp::current();
        if (!g) return r.reject("plugin:window|" + command + " needs a window system");
        auto label = optional_string_arg(request.args, "label", command);
        if (!label) return r.reject(label.error_text());
        const std::string target = label->value_or(request.window_label);
        // Answered before the window lookup because it needs no target. A configured window that
        // GTK does not hold is left out of the list.
        if (command == "get_all_windows") {
            json out = json::array();
            for (const auto& w : app.context().settings.windows)
                if (g->gtk_window(w.label)) out.push_back(w.label);
            return r.reply_json(out);
        }
        GtkWindow* w = g->gtk_window(target);
        if (!w) return r.reject("window not found: " + target);
        auto result = run(*g, target, w, command, request.args);
        if (!result) return r.reject(result.error_text());
        // The marker means run() does not know the command. It is tested before the reply because
        // request and resolver are still untouched at this point and can be moved on to the base
        // class.
        if (result->is_discarded()) return Plugin::handle(app, command, std::move(request), std::move(r));
        r.reply_json(std::move(result).value());
        if (command == "close") {
            // Closing the last window ends the process: the reply, queued on
            // the main thread just now, goes out first.
            app.runtime().run_on_main([target] {
                if (GtkApp* a = GtkApp::current())
                    if (GtkWindow* win = a->gtk_window(target)) gtk_window_close(win);
            });
        }
    }

private:
    const WindowSettings* settings(const std::string& label) const { return app_->context().window(label); }

    // Carries out one command on a window that exists. Actions return JSON null, questions return
    // their value, and bad arguments return an error. The scale is read afresh for each command,
    // so a window moved to another monitor is converted with its present factor.
    Result<json> run(GtkApp& g, const std::string& label, GtkWindow* w, const std::string& cmd, const json& args) {
        GtkWidget* widget = GTK_WIDGET(w);
        const int scale = gtk_widget_get_scale_factor(widget);
        const auto state = state_of(w);
        const WindowSettings* s = settings(label);

        if (cmd == "minimize") {
            gtk_window_iconify(w);
            return json();
        }
        if (cmd == "toggle_maximize" || cmd == "internal_toggle_maximize") {
            // A window without settings counts as maximisable, in line with the is_maximizable
            // answer below. For one that is not, the command succeeds and does nothing.
            if (s && !s->maximizable) return json();
            if (gtk_window_is_maximized(w))
                gtk_window_unmaximize(w);
            else
                gtk_window_maximize(w);
            return json();
        }
        if (cmd == "close") return json();  // closed by handle(), after the reply
        if (cmd == "start_dragging") return start_dragging(g, label, w);
        // Both setters read the same argument shape and differ in the two key names and the
        // permitted range.
        if (cmd == "set_size" || cmd == "set_position") {
            const bool size = cmd == "set_size";
            const json* value = find_key(args, "value");
            auto v = value ? logical_pair(*value, size ? "width" : "x", size ? "height" : "y", scale) : std::nullopt;
            if (!v)
                return error(invalid_args("value", cmd,
                                          size ? "expected {type: \"Logical\"|\"Physical\", width, height}"
                                               : "expected {type: \"Logical\"|\"Physical\", x, y}"));
            if (size) {
                // The range applies to logical pixels, after the scale was divided out. It also
                // keeps the rounded values well inside an int.
                if (v->first < 1 || v->second < 1 || v->first > 1e5 || v->second > 1e5)
                    return error(invalid_args("value", cmd, "the size is out of range"));
                gtk_window_resize(w, static_cast<int>(std::lround(v->first)), static_cast<int>(std::lround(v->second)));
            } else {
                // Negative positions are allowed, since a monitor may lie to the left of or above
                // the origin. The limit is on the distance from zero.
                if (std::fabs(v->first) > 1e5 || std::fabs(v->second) > 1e5)
                    return error(invalid_args("value", cmd, "the position is out of range"));
                gtk_window_move(w, static_cast<int>(std::lround(v->first)), static_cast<int>(std::lround(v->second)));
            }
            return json();
        }
        if (cmd == "inner_size" || cmd == "outer_size") {
            int width = 0, height = 0;
            // GTK answers in logical pixels, so the scale is multiplied back in: 800×600 at scale
            // 2 goes to the page as 1600×1200.
            gtk_window_get_size(w, &width, &height);
            return size_json(width * scale, height * scale);
        }
        if (cmd == "outer_position") {
            int x = 0, y = 0;
            gtk_window_get_position(w, &x, &y);
            return pos_json(x * scale, y * scale);
        }
        if (cmd == "inner_position") {
            // Adds the web view's offset inside the window to the origin of the window's
            // GdkWindow. Either part stays at zero when its object does not exist yet.
            GtkWidget* view = GTK_WIDGET(g.web_view(label));
            GdkWindow* gw = gtk_widget_get_window(widget);
            int ox = 0, oy = 0, vx = 0, vy = 0;
            if (gw) gdk_window_get_origin(gw, &ox, &oy);
            if (view) gtk_widget_translate_coordinates(view, widget, 0, 0, &vx, &vy);
            return pos_json((ox + vx) * scale, (oy + vy) * scale);
        }
        if (cmd == "scale_factor") return json(scale);
        if (cmd == "title") return json(gtk_window_get_title(w) ? gtk_window_get_title(w) : "");
        if (cmd == "is_maximized") return json(static_cast<bool>(gtk_window_is_maximized(w)));
        if (cmd == "is_minimized") return json((state & GDK_WINDOW_STATE_ICONIFIED) != 0);
        if (cmd == "is_fullscreen") return json((state & GDK_WINDOW_STATE_FULLSCREEN) != 0);
        if (cmd == "is_always_on_top") return json((state & GDK_WINDOW_STATE_ABOVE) != 0);
        if (cmd == "is_focused") return json(static_cast<bool>(gtk_window_is_active(w)));
        if (cmd == "is_visible") return json(static_cast<bool>(gtk_widget_is_visible(widget)));
        if (cmd == "is_enabled") return json(static_cast<bool>(gtk_widget_is_sensitive(widget)));
        if (cmd == "is_resizable") return json(static_cast<bool>(gtk_window_get_resizable(w)));
        if (cmd == "is_closable") return json(static_cast<bool>(gtk_window_get_deletable(w)));
        if (cmd == "is_decorated") return json(s ? s->decorations : true);
        if (cmd == "is_maximizable") return json(s ? s->maximizable : true);
        if (cmd == "is_minimizable") return json(s ? s->minimizable : true);
        if (cmd == "theme") return json(dark_theme(widget) ? "dark" : "light");
        if (cmd == "current_monitor") {
            GdkWindow* gw = gtk_widget_get_window(widget);
            GdkDisplay* d = gtk_widget_get_display(widget);
            // Before the window is realised there is no GdkWindow to locate, so the display's
            // first monitor is reported.
            return monitor_json(gw ? gdk_display_get_monitor_at_window(d, gw) : gdk_display_get_monitor(d, 0));
        }
        if (cmd == "primary_monitor") {
            GdkDisplay* d = gtk_widget_get_display(widget);
            GdkMonitor* m = gdk_display_get_primary_monitor(d);
            // Without a primary output (a bare X server) the first one stands in.
            return monitor_json(m ? m : gdk_display_get_monitor(d, 0));
        }
        if (cmd == "available_monitors") {
            GdkDisplay* d = gtk_widget_get_display(widget);
            json out = json::array();
            for (int i = 0; i < gdk_display_get_n_monitors(d); ++i)
                out.push_back(monitor_json(gdk_display_get_monitor(d, i)));
            return out;
        }
        if (cmd == "monitor_from_point") {
            auto x = number_arg(args, "x", cmd);
            auto y = number_arg(args, "y", cmd);
            // When both numbers are bad, the error for x is the one reported.
            if (!x || !y) return error(!x ? x.error_text() : y.error_text());
            // The page's point is in physical pixels and GDK looks it up in logical ones: x = 3000
            // at scale 2 is looked up at 1500.
            GdkDisplay* d = gtk_widget_get_display(widget);
            return monitor_json(
                gdk_display_get_monitor_at_point(d, static_cast<int>(*x / scale), static_cast<int>(*y / scale)));
        }
        if (cmd == "cursor_position") {
            GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gtk_widget_get_display(widget)));
            int x = 0, y = 0;
            if (pointer) gdk_device_get_position(pointer, nullptr, &x, &y);
            return pos_json(x * scale, y * scale);
        }
        // handle() recognises this marker with is_discarded(). JSON null could not serve, because
        // it is the normal reply of an action.
        return json(json::value_t::discarded);  // granted but not offered here
    }

    // Hands the move over to the window manager while a mouse button is held. Its reply is JSON
    // null whether or not a drag began.
    Result<json> start_dragging(GtkApp& g, const std::string& label, GtkWindow* w) {
        GtkWidget* widget = GTK_WIDGET(w);
        GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gtk_widget_get_display(widget)));
        GdkWindow* root = gdk_screen_get_root_window(gtk_widget_get_screen(widget));
        GdkModifierType mask{};
        // Just the button state is wanted, so the coordinates are passed as null. Without a
        // pointer the mask stays empty and the method returns below, so the later uses of pointer
        // have one.
        if (pointer && root) gdk_window_get_device_position(root, pointer, nullptr, nullptr, &mask);
        // The page asks after its mousedown arrived; a drag begun once the
        // button is up would leave the window stuck to the pointer.
        if (!(mask & (GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK))) return json();
        // The recorded press carries the real button, root position and time stamp, which the
        // window manager can match to the user's click.
        const auto press = g.last_press(label);
        if (press.button != 0) {
            gtk_window_begin_move_drag(w, static_cast<int>(press.button), static_cast<int>(press.x_root),
                                       static_cast<int>(press.y_root), press.time);
        } else {
            // No press was recorded for this window: the drag begins with button 1 at the
            // pointer's present place.
            int x = 0, y = 0;
            gdk_device_get_position(pointer, nullptr, &x, &y);
            gtk_window_begin_move_drag(w, 1, x, y, GDK_CURRENT_TIME);
        }
        return json();
    }

    // Dark is either the application's preference or a theme name with a dark suffix. The match is
    // case-sensitive: "Adwaita-dark" counts, "Adwaita-Dark" does not.
    static bool dark_theme(GtkWidget* widget) {
        GtkSettings* s = gtk_widget_get_settings(widget);
        gboolean prefer_dark = FALSE;
        gchar* theme = nullptr;
        // g_object_get returns its own copy of the theme name, hence the g_free below. The closing
        // nullptr ends the variable argument list.
        g_object_get(s, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &theme, nullptr);
        const std::string name = theme ? theme : "";
        g_free(theme);
        return prefer_dark || name.ends_with("-dark") || name.ends_with(":dark");
    }

    // What the signal handlers of one window get as user data, with the last size and position
    // reported, in physical pixels. The starting values match no real geometry, so the first
    // measurement sends both a resized and a moved event.
    struct Watched {
        WindowPlugin* plugin;
        std::string label;
        int width = -1, height = -1, x = INT32_MIN, y = INT32_MIN;
    };

    // Connects the four signals of each configured window that exists. A label already in watched_
    // is skipped, so a second run would not connect its handlers twice.
    void watch_windows() {
        GtkApp* g = GtkApp::current();
        if (!g) return;
        for (const auto& s : app_->context().settings.windows) {
            GtkWindow* w = g->gtk_window(s.label);
            if (!w || watched_.count(s.label)) continue;
            auto& entry = watched_[s.label];
            entry = std::make_unique<Watched>(Watched{this, s.label});
            // The handlers keep this raw pointer. It points at the heap object and not into the
            // map, so adding further windows does not move it.
            Watched* data = entry.get();
            g_signal_connect(w, "configure-event", G_CALLBACK(+[](GtkWindow*, GdkEvent*, gpointer p) -> gboolean {
                                 static_cast<Watched*>(p)->plugin->measure_later(*static_cast<Watched*>(p), false);
                                 // FALSE lets GTK go on with its own handling of the event.
                                 return FALSE;
                             }),
                             data);
            g_signal_connect(w, "window-state-event",
                             G_CALLBACK(+[](GtkWindow*, GdkEventWindowState* e, gpointer p) -> gboolean {
                                 // Maximising to the size the window already has
                                 // changes no size: the title bar still needs to know.
                                 constexpr auto kShape = GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN |
                                                         GDK_WINDOW_STATE_ICONIFIED;
                                 if (e->changed_mask & kShape)
                                     static_cast<Watched*>(p)->plugin->measure_later(*static_cast<Watched*>(p), true);
                                 return FALSE;
                             }),
                             data);
            g_signal_connect(w, "notify::is-active", G_CALLBACK((+[](GtkWindow* win, GParamSpec*, gpointer p) {
                                 auto* d = static_cast<Watched*>(p);
                                 d->plugin->app_->emit(
                                     "window:focus-changed",
                                     {{"label", d->label}, {"focused", static_cast<bool>(gtk_window_is_active(win))}});
                             })),
                             data);
            // The inner parentheses around the lambda are needed: the comma in "width = 0, height
            // = 0" would otherwise split the macro's argument. The size is sent along because its
            // physical value changes with the scale even when the logical one does not.
            g_signal_connect(w, "notify::scale-factor", G_CALLBACK((+[](GtkWindow* win, GParamSpec*, gpointer p) {
                                 auto* d = static_cast<Watched*>(p);
                                 const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(win));
                                 int width = 0, height = 0;
                                 gtk_window_get_size(win, &width, &height);
                                 d->plugin->app_->emit("window:scale-changed",
                                                       {{"label", d->label},
                                                        {"scaleFactor", scale},
                                                        {"size", size_json(width * scale, height * scale)}});
                             })),
                             data);
        }
    }

    // GTK takes the new geometry over after the signal's handlers ran:
    // measure on the next turn of the main loop.
    void measure_later(Watched& d, bool force_size) {
        // The closure holds the plug-in and the entry by address, so both must live until it has
        // run. The window is looked up again by label, because it may have closed in between.
        app_->runtime().run_on_main([this, &d, force_size] {
            GtkApp* g = GtkApp::current();
            if (GtkWindow* win = g ? g->gtk_window(d.label) : nullptr) on_configure(win, d, force_size);
        });
    }

    // Compares the present geometry with the last one reported and emits what changed. A plain
    // move sends one event; dragging the left edge can send both.
    void on_configure(GtkWindow* win, Watched& d, bool force_size) {
        const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(win));
        int width = 0, height = 0, x = 0, y = 0;
        gtk_window_get_size(win, &width, &height);
        gtk_window_get_position(win, &x, &y);
        width *= scale;
        height *= scale;
        x *= scale;
        y *= scale;
        // The new values are stored before the event goes out, so a later call with the same
        // geometry stays silent unless force_size is set.
        if (force_size || width != d.width || height != d.height) {
            d.width = width;
            d.height = height;
            app_->emit("window:resized", {{"label", d.label}, {"width", width}, {"height", height}});
        }
        if (x != d.x || y != d.y) {
            d.x = x;
            d.y = y;
            app_->emit("window:moved", {{"label", d.label}, {"x", x}, {"y", y}});
        }
    }

    AppHandle* app_ = nullptr;
    // Keyed by window label. Entries are added in watch_windows() and stay for the life of the
    // plug-in.
    std::map<std::string, std::unique_ptr<Watched>> watched_;
};

}  // namespace

std::unique_ptr<Plugin> make_window_plugin() { return std::make_unique<WindowPlugin>(); }

}  // namespace velmora::fw::plugins
