// The desktop's file manager: asked over D-Bus (org.freedesktop.FileManager1)
// to show an item selected or a folder; where no file manager answers there,
// `xdg-open` opens the folder. Safe to call from any thread: only GIO and
// process spawning, no GTK.
#include <gio/gio.h>
#include <glib.h>
#include <spawn.h>
#include <sys/types.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "../text.h"
#include "gobject_ptr.h"
#include "gtk_app.h"
#include "gtk_services.h"

extern char** environ;

namespace velmora::fw::gtk {

namespace {
constexpr const char* kFileManagerName = "org.freedesktop.FileManager1";
constexpr const char* kFileManagerPath = "/org/freedesktop/FileManager1";
// A file manager that D-Bus has to start first may take a while to answer.
constexpr int kFileManagerTimeoutMs = 10'000;

std::string file_uri(const std::string& path) {
    // Relative paths are taken from the working folder, as the commands do.
    auto file = adopt(g_file_new_for_path(path.c_str()));
    return gchar_ptr(g_file_get_uri(file.get())).get();
}

std::string parent_of(const std::string& path) {
    auto file = adopt(g_file_new_for_path(path.c_str()));
    auto parent = adopt(g_file_get_parent(file.get()));
    if (!parent) return path;  // the root
    return gchar_ptr(g_file_get_path(parent.get())).get();
}

enum class Answer { Shown, Unavailable };

// A private connection: the shared session-bus connection ends the whole
// process when the bus goes away.
Answer ask_file_manager(const char* method, const std::string& uri) {
    GError* raw = nullptr;
    gchar_ptr address(g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &raw));
    gerror_ptr err(raw);
    if (!address) return Answer::Unavailable;
    auto conn = adopt(g_dbus_connection_new_for_address_sync(
        address.get(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &raw));
    err.reset(raw);
    if (!conn) return Answer::Unavailable;

    GVariantBuilder uris;
    g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
    g_variant_builder_add(&uris, "s", uri.c_str());
    raw = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(conn.get(), kFileManagerName, kFileManagerPath, kFileManagerName,
                                                  method, g_variant_new("(ass)", &uris, ""), nullptr,
                                                  G_DBUS_CALL_FLAGS_NONE, kFileManagerTimeoutMs, nullptr, &raw);
    err.reset(raw);
    g_dbus_connection_close_sync(conn.get(), nullptr, nullptr);
    if (reply) {
        g_variant_unref(reply);
        return Answer::Shown;
    }
    // A file manager that is there but slow still shows the item later;
    // opening a second window meanwhile would only be noise.
    if (g_error_matches(err.get(), G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) return Answer::Shown;
    return Answer::Unavailable;
}

void reap(GPid pid, gint, gpointer) { g_spawn_close_pid(pid); }

// Starts `program argument` without waiting for it; the failure to start is
// the system's text.
Status start_program(const char* program, const std::string& argument) {
    std::string arg0 = program, arg1 = argument;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, program, nullptr, nullptr, argv, environ);
    if (rc != 0) return error(os_error_text(rc));
    // The main loop collects its exit status so no zombie stays behind.
    g_child_watch_add(pid, &reap, nullptr);
    return ok_status();
}

class GtkDesktop final : public Desktop {
public:
    Status reveal(const std::string& path) override {
        if (ask_file_manager("ShowItems", file_uri(path)) == Answer::Shown) return ok_status();
        // xdg-open cannot select an item: it opens the folder that holds it.
        return start_program("xdg-open", parent_of(path));
    }

    Status open_folder(const std::string& path) override {
        // No folder at all: the file manager's usual first place, the home folder.
        const std::string folder = path.empty() ? std::string(g_get_home_dir()) : path;
        if (ask_file_manager("ShowFolders", file_uri(folder)) == Answer::Shown) return ok_status();
        return start_program("xdg-open", folder);
    }

    Status open_uri(const std::string& uri) override {
        GError* raw = nullptr;
        if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &raw)) return ok_status();
        gerror_ptr err(raw);
        return start_program("xdg-open", uri);
    }
};
}  // namespace

std::unique_ptr<Desktop> make_gtk_desktop(GtkApp&) { return std::make_unique<GtkDesktop>(); }

}  // namespace velmora::fw::gtk
