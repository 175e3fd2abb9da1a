// A stand-in file manager for the desktop tests: owns
// org.freedesktop.FileManager1 on the session bus, appends every call as
// "<method> <uri> <uri>…" to the file named by its argument and prints
// "ready" once the name is its own.
#include <gio/gio.h>

#include <cstdio>
#include <string>

namespace {
// on_call unpacks every method with one format string, so all three signatures here must stay "as"
// followed by "s".
const char* const kIntrospection =
    "<node><interface name='org.freedesktop.FileManager1'>"
    "<method name='ShowFolders'><arg type='as' name='URIs' direction='in'/><arg type='s' name='StartupId' "
    "direction='in'/></method>"
    "<method name='ShowItems'><arg type='as' name='URIs' direction='in'/><arg type='s' name='StartupId' "
    "direction='in'/></method>"
    "<method name='ShowItemProperties'><arg type='as' name='URIs' direction='in'/><arg type='s' name='StartupId' "
    "direction='in'/></method>"
    "</interface></node>";

std::string g_log_path;
GMainLoop* g_loop = nullptr;

void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant* params,
             GDBusMethodInvocation* invocation, gpointer) {
    GVariantIter* uris = nullptr;
    const gchar* startup = nullptr;
    // "as" yields a new iterator that must be freed below, while "&s" only borrows the string from
    // params, so startup must not be freed.
    g_variant_get(params, "(as&s)", &uris, &startup);
    std::string line = method;
    const gchar* uri = nullptr;
    while (g_variant_iter_next(uris, "&s", &uri)) line += std::string(" ") + uri;
    g_variant_iter_free(uris);
    if (FILE* f = std::fopen(g_log_path.c_str(), "a")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
    // The methods declare no out arguments, so the reply is empty. Without it the caller would
    // wait until its timeout.
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

const GDBusInterfaceVTable kVtable = {on_call, nullptr, nullptr, {}};

// GIO calls this before it requests the name, so the object is already registered when clients see
// the name owned.
void on_bus(GDBusConnection* conn, const gchar*, gpointer info) {
    g_dbus_connection_register_object(conn, "/org/freedesktop/FileManager1",
                                      static_cast<GDBusNodeInfo*>(info)->interfaces[0], &kVtable, nullptr, nullptr,
                                      nullptr);
}

void on_name(GDBusConnection*, const gchar*, gpointer) {
    std::printf("ready\n");
    // Stdout is block-buffered on a pipe, so a waiting parent would not see the line without this
    // flush.
    std::fflush(stdout);
}

// GIO also calls this when no bus connection can be made. The loop must therefore exist before
// g_bus_own_name is called.
void on_lost(GDBusConnection*, const gchar*, gpointer) { g_main_loop_quit(g_loop); }
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    g_log_path = argv[1];
    GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    g_loop = g_main_loop_new(nullptr, FALSE);
    g_bus_own_name(G_BUS_TYPE_SESSION, "org.freedesktop.FileManager1", G_BUS_NAME_OWNER_FLAGS_NONE, on_bus, on_name,
                   on_lost, info, nullptr);
    g_main_loop_run(g_loop);
    return 1;  // only when the name is lost
}
