#include "gtk_app.h"

#include <sys/random.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "../disk_images.h"
#include "../plugins/plugins.h"
#include "../text.h"
#include "gobject_ptr.h"
#include "gtk_bytes_channel.h"
#include "window_edges.h"

namespace velmora::fw {

Result<int> AppBuilder::run(AppContext context) {
    gtk::GtkApp app(std::move(context), take_plugins(), handler(), setup_fn());
    return app.run();
}

namespace gtk {

namespace {
GtkApp* g_current = nullptr;

std::string random_hex(std::size_t bytes) {
    std::string raw(bytes, '\0');
    std::size_t got = 0;
    while (got < bytes) {
        const auto n = getrandom(raw.data() + got, bytes - got, 0);
        if (n > 0) got += static_cast<std::size_t>(n);
    }
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned char c : raw) {
        out.push_back(hex[c >> 4]);
        out.push_back(hex[c & 15]);
    }
    return out;
}

// "scheme://host/path?q#f" -> "/path?q#f"
std::string uri_path_of(const char* uri) {
    std::string_view u = uri ? uri : "";
    const auto scheme_end = u.find("://");
    if (scheme_end == std::string_view::npos) return "/";
    const auto path_start = u.find('/', scheme_end + 3);
    return path_start == std::string_view::npos ? "/" : std::string(u.substr(path_start));
}

void finish_scheme_request(WebKitURISchemeRequest* request, const SchemeReply& reply) {
    // The GBytes keeps the reply's storage alive until WebKit has read it.
    auto* keep = new Bytes(reply.body);
    GBytes* bytes = g_bytes_new_with_free_func(
        keep->data() ? keep->data() : reinterpret_cast<const std::uint8_t*>(""), keep->size(),
        [](gpointer p) { delete static_cast<Bytes*>(p); }, keep);
    auto stream = adopt(g_memory_input_stream_new_from_bytes(bytes));
    g_bytes_unref(bytes);
    auto response = adopt(webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(reply.body.size())));
    webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(reply.status), nullptr);
    webkit_uri_scheme_response_set_content_type(response.get(), reply.content_type.c_str());
    // Content-Type must be in the header map too, or the page sees none once
    // the map is set (and wasm streaming compile refuses the module).
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : reply.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// A frameless window without client-side margins (no compositor) has no
// border of its own to resize it by: the page's outermost pixels serve.
bool begin_edge_resize(GtkWidget* view, const GdkEventButton* ev) {
    if (ev->type != GDK_BUTTON_PRESS || ev->button != GDK_BUTTON_PRIMARY) return false;
    GtkWidget* top = gtk_widget_get_toplevel(view);
    if (!GTK_IS_WINDOW(top)) return false;
    auto* win = GTK_WINDOW(top);
    if (gtk_window_get_decorated(win) || !gtk_window_get_resizable(win) || gtk_window_is_maximized(win)) return false;
    GdkWindow* gdk = gtk_widget_get_window(top);
    if (!gdk || (gdk_window_get_state(gdk) & (GDK_WINDOW_STATE_FULLSCREEN | GDK_WINDOW_STATE_TILED))) return false;
    int ox = 0, oy = 0;
    gdk_window_get_origin(gdk, &ox, &oy);
    const auto edge = resize_edge(ev->x_root - ox, ev->y_root - oy, gtk_widget_get_allocated_width(top),
                                  gtk_widget_get_allocated_height(top));
    if (!edge) return false;
    gtk_window_begin_resize_drag(win, *edge, static_cast<int>(ev->button), static_cast<int>(ev->x_root),
                                 static_cast<int>(ev->y_root), ev->time);
    return true;
}

BytesChannelZones bytes_channel_zones() {
    BytesChannelZones zones;
#ifdef VELMORA_TEST_HOOKS
    // "upload,reply" in KiB: tests shrink the area to send large bodies
    // through per-transfer memfds.
    if (const char* kib = std::getenv("VELMORA_TEST_BYTES_ZONES_KIB")) {
        unsigned long long upload = 0, reply = 0;
        if (std::sscanf(kib, "%llu,%llu", &upload, &reply) == 2) zones = {upload << 10, reply << 10};
    }
#endif
    return zones;
}

Bytes read_request_body(WebKitURISchemeRequest* request, std::size_t expected) {
    auto stream = adopt(webkit_uri_scheme_request_get_http_body(request));
    if (!stream) return {};
    std::vector<std::uint8_t> buf;
    if (expected > 0) {
        // One read into a buffer of the right size: growing a vector chunk by
        // chunk costs more than the transfer itself.
        buf.resize(expected);
        gsize got = 0;
        g_input_stream_read_all(stream.get(), buf.data(), expected, &got, nullptr, nullptr);
        buf.resize(got);
    }
    for (;;) {
        std::uint8_t chunk[65536];
        const auto n = g_input_stream_read(stream.get(), chunk, sizeof chunk, nullptr, nullptr);
        if (n <= 0) break;
        buf.insert(buf.end(), chunk, chunk + n);
    }
    return Bytes::from_vector(std::move(buf));
}
}  // namespace

class GtkWindowImpl final : public Window {
public:
    GtkWindowImpl(GtkApp& app, std::string label, GtkWindow* window, WebKitWebView* view)
        : app_(app), label_(std::move(label)), window_(window), view_(view) {}
    std::string label() const override { return label_; }
    Status set_title(const std::string& title) override {
        assert_main_thread(app_.runtime(), "Window::set_title");
        gtk_window_set_title(window_, title.c_str());
        return ok_status();
    }
    GtkWindow* gtk_window() const { return window_; }
    WebKitWebView* view() const { return view_; }

private:
    GtkApp& app_;
    std::string label_;
    GtkWindow* window_;
    WebKitWebView* view_;
};

AppPaths resolve_app_paths(const std::string& identifier) {
    namespace fs = std::filesystem;
    AppPaths p;
    if (const char* data = g_get_user_data_dir(); data && *data)
        p.app_data_dir = (fs::path(data) / identifier).string();
    if (const char* cache = g_get_user_cache_dir(); cache && *cache)
        p.cache_dir = (fs::path(cache) / identifier).string();
    if (const char* config = g_get_user_config_dir(); config && *config)
        p.config_dir = (fs::path(config) / identifier).string();
    if (const char* home = g_get_home_dir(); home && *home) p.home_dir = home;
    if (const char* desktop = g_get_user_special_dir(G_USER_DIRECTORY_DESKTOP); desktop && *desktop)
        p.desktop_dir = desktop;
    else if (p.home_dir)
        p.desktop_dir = (fs::path(*p.home_dir) / "Desktop").string();
    p.temp_dir = g_get_tmp_dir();
    std::error_code ec;
    const auto exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        p.executable_path = exe.string();
        // Installed: <prefix>/bin/velmora with data in <prefix>/share/velmora.
        // In a build tree the executable's own folder holds the resources.
        const auto share = exe.parent_path().parent_path() / "share" / "velmora";
        p.resource_dir = fs::is_directory(share, ec) ? share.string() : exe.parent_path().string();
    }
    return p;
}

GtkApp::GtkApp(AppContext ctx, std::vector<std::unique_ptr<Plugin>> plugins, InvokeHandler handler, SetupFn setup)
    : ctx_(std::move(ctx)),
      paths_(resolve_app_paths(ctx_.settings.identifier)),
      plugins_(std::move(plugins)),
      handler_(std::move(handler)),
      setup_(std::move(setup)),
      invoke_key_(random_hex(32)) {
    for (auto& p : plugins::make_builtin_plugins()) plugins_.push_back(std::move(p));
    dialogs_ = make_gtk_dialogs(*this);
    clipboard_ = make_gtk_clipboard(*this);
    desktop_ = make_gtk_desktop(*this);
    g_current = this;
}

GtkApp::~GtkApp() {
    // Tasks still running use the plug-ins, the bridge, the services and the
    // byte channel: stop them first (queued ones are dropped, running ones
    // joined, their replies dropped), then take the objects they used down.
    runtime_.shutdown();
    // Dialogs still open (a picker nobody answered) hold callbacks with
    // requests in them; destroying them settles those callbacks now, while
    // everything they reach still exists.
    if (GList* tops = gtk_window_list_toplevels()) {
        for (GList* it = tops; it; it = it->next) g_object_ref(it->data);
        for (GList* it = tops; it; it = it->next) {
            gtk_widget_destroy(GTK_WIDGET(it->data));
            g_object_unref(it->data);
        }
        g_list_free(tops);
    }
    windows_.clear();
    bytes_channel_.reset();
    if (web_context_) g_object_unref(web_context_);
    g_current = nullptr;
}

GtkApp* GtkApp::current() { return g_current; }

Plugin* GtkApp::plugin(const std::string& name) {
    for (auto& p : plugins_)
        if (p->name() == name) return p.get();
    return nullptr;
}

Window* GtkApp::window(const std::string& label) {
    auto it = windows_.find(label);
    return it == windows_.end() ? nullptr : it->second.get();
}

GtkWindow* GtkApp::gtk_window(const std::string& label) {
    auto it = windows_.find(label);
    return it == windows_.end() ? nullptr : it->second->gtk_window();
}

WebKitWebView* GtkApp::web_view(const std::string& label) {
    auto it = windows_.find(label);
    return it == windows_.end() ? nullptr : it->second->view();
}

GtkApp::Press GtkApp::last_press(const std::string& label) const {
    auto it = presses_.find(label);
    return it == presses_.end() ? Press{} : it->second;
}

void GtkApp::emit(const std::string& event, const json& payload) {
    auto script = "window.__VELMORA_IPC__&&window.__VELMORA_IPC__.dispatchEvent(" +
                  json(event).dump(-1, ' ', true, json::error_handler_t::replace) + "," +
                  payload.dump(-1, ' ', true, json::error_handler_t::replace) + ");";
    runtime_.run_on_main([this, script = std::move(script)] {
        for (auto& [label, w] : windows_)
            webkit_web_view_evaluate_javascript(w->view(), script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                                nullptr);
    });
}

std::string GtkApp::bridge_script() const {
    // Runs before any page script, in the main frame of our own origin only.
    // Events that arrive before the page's event module loads wait in
    // `pending`; the module takes them over.
    return std::string("(function(){if(window!==window.top||location.origin!==") + json(kAppOrigin).dump() +
           ")return;var pending=[];window.__VELMORA_IPC__={invokeKey:" + json(invoke_key_).dump() +
           ",origin:" + json(kAppOrigin).dump() + ",automation:" + (automation_ ? "true" : "false") +
           ",pending:pending,dispatchEvent:function(e,p){pending.push([e,p]);}};})();";
}

void GtkApp::on_app_scheme(WebKitURISchemeRequest* request, gpointer self) {
    static_cast<GtkApp*>(self)->handle_app_scheme(request);
}

void GtkApp::on_ipc_scheme(WebKitURISchemeRequest* request, gpointer self) {
    static_cast<GtkApp*>(self)->handle_ipc_scheme(request);
}

void GtkApp::handle_app_scheme(WebKitURISchemeRequest* request) {
    const auto uri_path = uri_path_of(webkit_uri_scheme_request_get_uri(request));
    if (auto path = disk_image_path(uri_path)) {
        const auto* configured = &ctx_.settings.security.headers;
        if (!disk_image_name_allowed(*path))
            return finish_scheme_request(request, text_reply(404, kAppOrigin, "not an image file", configured));
        auto held = std::shared_ptr<WebKitURISchemeRequest>(retain(request).release(),
                                                            [](WebKitURISchemeRequest* r) { g_object_unref(r); });
        runtime_.spawn([this, held, path = *path, configured] {
            auto reply = serve_disk_image(path, configured, kAppOrigin);
            runtime_.run_on_main([held, reply = std::move(reply)] { finish_scheme_request(held.get(), reply); });
        });
        return;
    }
    finish_scheme_request(request, serve_asset(ctx_, uri_path, kAppOrigin));
}

void GtkApp::handle_ipc_scheme(WebKitURISchemeRequest* request) {
    RawIpcRequest raw;
    raw.uri_path = uri_path_of(webkit_uri_scheme_request_get_uri(request));
    std::size_t content_length = 0;
    if (SoupMessageHeaders* h = webkit_uri_scheme_request_get_http_headers(request)) {
        soup_message_headers_foreach(
            h,
            [](const char* name, const char* value, gpointer out) {
                (*static_cast<std::map<std::string, std::string>*>(out))[to_lower_ascii(name)] = value;
            },
            &raw.headers);
        content_length = static_cast<std::size_t>(soup_message_headers_get_content_length(h));
    }
    // Only the app's own page is local; WebKit sets Origin on every fetch.
    auto origin = raw.headers.find("origin");
    raw.local = origin != raw.headers.end() && origin->second == kAppOrigin;
    raw.window_label = "main";
    for (auto& [label, w] : windows_)
        if (w->view() == webkit_uri_scheme_request_get_web_view(request)) raw.window_label = label;

    const auto type = to_lower_ascii(raw.headers.count("content-type") ? raw.headers["content-type"] : "");
    // Bodies are read only in the forms the page's bridge sends: reading some
    // other body kinds (a posted Blob) crashes inside WebKit.
    if (type.rfind("application/json", 0) == 0 || type.rfind("application/octet-stream", 0) == 0)
        raw.body = read_request_body(request, content_length);

    auto held = retain(request);
    const bool accepted = bridge_->handle(
        std::move(raw), [held = std::shared_ptr<WebKitURISchemeRequest>(held.release(), [](WebKitURISchemeRequest* r) {
                             g_object_unref(r);
                         })](SchemeReply reply) { finish_scheme_request(held.get(), reply); });
    if (!accepted) {
        // A request without the launch's key reaches no command; the fetch
        // simply fails.
        gerror_ptr err(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED, "request refused"));
        webkit_uri_scheme_request_finish_error(request, err.get());
    }
}

void GtkApp::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
    auto* app = static_cast<GtkApp*>(self);
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, app->ctx_.settings.product_name.c_str());
    const auto& v = app->ctx_.package.version;
    webkit_application_info_set_version(info, v.major, v.minor, v.patch);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(&GtkApp::on_automation_create_web_view), app);
}

WebKitWebView* GtkApp::on_automation_create_web_view(WebKitAutomationSession*, gpointer self) {
    return static_cast<GtkApp*>(self)->web_view("main");
}

Status GtkApp::create_window(const WindowSettings& s) {
    GtkWidget* win = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(win), s.title.c_str());
    gtk_window_set_default_size(GTK_WINDOW(win), s.width, s.height);
    if (s.min_width || s.min_height || s.max_width || s.max_height) {
        GdkGeometry g{};
        int mask = 0;
        if (s.min_width || s.min_height) {
            g.min_width = s.min_width.value_or(0);
            g.min_height = s.min_height.value_or(0);
            mask |= GDK_HINT_MIN_SIZE;
        }
        if (s.max_width || s.max_height) {
            g.max_width = s.max_width.value_or(G_MAXINT);
            g.max_height = s.max_height.value_or(G_MAXINT);
            mask |= GDK_HINT_MAX_SIZE;
        }
        gtk_window_set_geometry_hints(GTK_WINDOW(win), nullptr, &g, static_cast<GdkWindowHints>(mask));
    }
    gtk_window_set_resizable(GTK_WINDOW(win), s.resizable);
    gtk_window_set_deletable(GTK_WINDOW(win), s.closable);
    if (s.center) gtk_window_set_position(GTK_WINDOW(win), GTK_WIN_POS_CENTER);
    if (s.x && s.y) gtk_window_move(GTK_WINDOW(win), *s.x, *s.y);
    if (!s.decorations) {
        // Without a compositor (a plain X session, Xvfb) the client-side
        // margins cannot be transparent: they show as a light frame and make
        // the X window larger than asked. Keep none there.
        if (s.shadow && gdk_screen_is_composited(gtk_widget_get_screen(win))) {
            // An empty client-side title bar: no system frame, but GTK keeps
            // the shadow and the resize borders.
            GtkWidget* bar = gtk_event_box_new();
            gtk_widget_set_size_request(bar, -1, 0);
            gtk_window_set_titlebar(GTK_WINDOW(win), bar);
        } else {
            gtk_window_set_decorated(GTK_WINDOW(win), FALSE);
        }
    }
    gtk_window_set_keep_above(GTK_WINDOW(win), s.always_on_top);
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(win), s.skip_taskbar);
    gtk_window_set_accept_focus(GTK_WINDOW(win), s.focusable);
    if (s.maximized) gtk_window_maximize(GTK_WINDOW(win));
    if (s.fullscreen) gtk_window_fullscreen(GTK_WINDOW(win));

    if (!ctx_.default_icon.pixels.empty()) {
        const auto& icon = ctx_.default_icon;
        auto pixbuf = adopt(gdk_pixbuf_new_from_data(icon.pixels.data(), GDK_COLORSPACE_RGB, TRUE, 8, icon.width,
                                                     icon.height, icon.width * 4, nullptr, nullptr));
        gtk_window_set_icon(GTK_WINDOW(win), pixbuf.get());
    }

    WebKitUserContentManager* ucm = webkit_user_content_manager_new();
    const char* allow[] = {"app://localhost/*", nullptr};
    auto add_script = [&](const std::string& source) {
        WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                          WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
        webkit_user_content_manager_add_script(ucm, script);
        webkit_user_script_unref(script);
    };
    add_script(bridge_script());
    for (auto& p : plugins_)
        for (const auto& source : p->page_scripts()) add_script(source);

    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_enable_developer_extras(settings, s.devtools);
    webkit_settings_set_enable_javascript(settings, !s.javascript_disabled);
    webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
    webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
    webkit_settings_set_enable_write_console_messages_to_stdout(settings, FALSE);
    // The interface is flat boxes and 2D canvases, nothing that needs layers on
    // a GPU. Accelerated compositing renders it through GL anyway, which with
    // a software GL (Xvfb, a VM, no driver) keeps ~130 MiB of tiles and GL
    // buffers in the web process at idle and makes pixel reads of large
    // canvases go through a readback; painting straight into the view's
    // backing store shows the same pixels without that.
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_, "user-content-manager",
                                              ucm, "settings", settings, "is-controlled-by-automation",
                                              automation_ ? TRUE : FALSE, nullptr));
    g_object_unref(ucm);
    g_object_unref(settings);
    if (bytes_channel_) bytes_channel_->attach(view, s.label);

    // The page never leaves the app's own origin: a file dropped outside a
    // drop zone, or any link, must not replace the interface.
    g_signal_connect(view, "decide-policy",
                     G_CALLBACK((+[](WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                     gpointer) -> gboolean {
                         if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
                         auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
                         WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav);
                         WebKitURIRequest* req = webkit_navigation_action_get_request(action);
                         const std::string uri = webkit_uri_request_get_uri(req);
                         const bool ours = uri.rfind(std::string(kAppOrigin) + "/", 0) == 0;
                         if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION || !ours) {
                             webkit_policy_decision_ignore(decision);
                             return TRUE;
                         }
                         return FALSE;
                     })),
                     nullptr);

    struct PressCtx {
        GtkApp* app;
        std::string label;
    };
    auto* pctx = new PressCtx{this, s.label};
    g_signal_connect_data(
        view, "button-press-event", G_CALLBACK((+[](GtkWidget* w, GdkEventButton* ev, gpointer p) -> gboolean {
            if (begin_edge_resize(w, ev)) return TRUE;
            auto* c = static_cast<PressCtx*>(p);
            c->app->presses_[c->label] = Press{ev->button, ev->x_root, ev->y_root, ev->time};
            return FALSE;
        })),
        pctx, [](gpointer p, GClosure*) { delete static_cast<PressCtx*>(p); }, G_CONNECT_DEFAULT);

    // Automation ends a session by closing the view; close its window then.
    g_signal_connect(view, "close", G_CALLBACK((+[](WebKitWebView* v, gpointer) {
                         if (GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(v)); GTK_IS_WINDOW(top))
                             gtk_widget_destroy(top);
                     })),
                     nullptr);

    // The geometry hints bound the X window, which with client-side
    // decorations includes the resize margins: the page itself must not get
    // smaller than the minimum, so the view asks for it too.
    if (s.min_width || s.min_height)
        gtk_widget_set_size_request(GTK_WIDGET(view), s.min_width.value_or(-1), s.min_height.value_or(-1));
    gtk_container_add(GTK_CONTAINER(win), GTK_WIDGET(view));

    auto* dctx = new PressCtx{this, s.label};
    g_signal_connect_data(
        win, "destroy", G_CALLBACK((+[](GtkWidget*, gpointer p) {
            auto* c = static_cast<PressCtx*>(p);
            c->app->on_window_destroyed(c->label);
        })),
        dctx, [](gpointer p, GClosure*) { delete static_cast<PressCtx*>(p); }, G_CONNECT_DEFAULT);

    windows_[s.label] = std::make_unique<GtkWindowImpl>(*this, s.label, GTK_WINDOW(win), view);
    if (s.visible) gtk_widget_show_all(win);
    if (s.focus && s.visible) gtk_window_present(GTK_WINDOW(win));
    return ok_status();
}

void GtkApp::on_window_destroyed(const std::string& label) {
    windows_.erase(label);
    if (windows_.empty() && gtk_main_level() > 0) gtk_main_quit();
}

Result<int> GtkApp::run() {
    if (!gtk_init_check(nullptr, nullptr)) return error("running the application failed: cannot open display");

    automation_ = std::getenv("WEBKIT_INSPECTOR_SERVER") != nullptr;
    bridge_ = std::make_unique<Bridge>(*this, invoke_key_, kAppOrigin, handler_);

    for (auto& p : plugins_)
        if (auto st = p->initialize(*this); !st)
            return error("plug-in " + p->name() + " failed to initialise: " + st.error_text());

    namespace fs = std::filesystem;
    const auto base = paths_.app_data_dir.value_or((fs::path(g_get_tmp_dir()) / ctx_.settings.identifier).string());
    const auto cache = paths_.cache_dir.value_or(base + "/cache");
    WebKitWebsiteDataManager* data =
        webkit_website_data_manager_new("base-data-directory", (fs::path(base) / "webview").c_str(),
                                        "base-cache-directory", (fs::path(cache) / "webview").c_str(), nullptr);
    web_context_ = webkit_web_context_new_with_website_data_manager(data);
    g_object_unref(data);
    webkit_web_context_set_automation_allowed(web_context_, automation_);
    if (automation_)
        g_signal_connect(web_context_, "automation-started", G_CALLBACK(&GtkApp::on_automation_started), this);

    for (const char* scheme : {"app", "ipc"}) {
        WebKitSecurityManager* sec = webkit_web_context_get_security_manager(web_context_);
        webkit_security_manager_register_uri_scheme_as_secure(sec, scheme);
        webkit_security_manager_register_uri_scheme_as_cors_enabled(sec, scheme);
    }
    webkit_web_context_register_uri_scheme(web_context_, "app", &GtkApp::on_app_scheme, this, nullptr);
    webkit_web_context_register_uri_scheme(web_context_, "ipc", &GtkApp::on_ipc_scheme, this, nullptr);

    // The byte channel, when its extension is installed; without it the
    // page's bridge notices and stays on ipc://.
    if (auto dir = find_web_extensions_dir(paths_))
        bytes_channel_ = std::make_unique<BytesChannel>(runtime_, *bridge_, web_context_, *dir, invoke_key_, kAppOrigin,
                                                        bytes_channel_zones());
    else
        std::fprintf(stderr, "[bytes] no web-extensions folder: the page uses ipc:// only\n");

    for (const auto& w : ctx_.settings.windows) {
        if (!w.create) continue;
        if (auto st = create_window(w); !st) return error("running the application failed: " + st.error_text());
    }

    if (setup_) {
        if (auto st = setup_(*this); !st) return error("the set-up step failed: " + st.error_text());
    }

    for (const auto& w : ctx_.settings.windows) {
        if (auto* view = web_view(w.label)) {
            const auto url = std::string(kAppOrigin) + "/" + w.url;
            webkit_web_view_load_uri(view, url.c_str());
        }
    }

    if (windows_.empty()) return 0;
    gtk_main();
    return 0;
}

}  // namespace gtk
}  // namespace velmora::fw
