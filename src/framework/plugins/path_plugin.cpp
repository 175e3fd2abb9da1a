// The path plug-in: the framework's folders and path text operations, with
// POSIX semantics.
#include <glib.h>
#include <unistd.h>

#include "plugin_args.h"
#include "plugins.h"
#include "posix_path.h"

namespace velmora::fw::plugins {

namespace {

// GLib owns the returned string, so it is copied. A folder that is not set up comes back as null,
// and an empty one is treated the same way.
std::optional<std::string> special_dir(GUserDirectory which) {
    const char* dir = g_get_user_special_dir(which);
    if (!dir || !*dir) return std::nullopt;
    return std::string(dir);
}

// An unknown name and an unavailable folder both end as nullopt, so the caller has one rejection
// text for the two cases.
std::optional<std::string> directory(const std::string& name, const AppPaths& p) {
    if (name == "AppData" || name == "AppLocalData") return p.app_data_dir;
    if (name == "AppConfig") return p.config_dir;
    if (name == "AppCache") return p.cache_dir;
    // Derived from the data folder, "/d/app" giving "/d/app/logs", and unavailable whenever that
    // one is.
    if (name == "AppLog") return p.app_data_dir ? std::optional(*p.app_data_dir + "/logs") : std::nullopt;
    if (name == "Desktop") return p.desktop_dir;
    if (name == "Home") return p.home_dir;
    if (name == "Temp") return p.temp_dir;
    if (name == "Resource") return p.resource_dir;
    if (name == "Download") return special_dir(G_USER_DIRECTORY_DOWNLOAD);
    if (name == "Picture") return special_dir(G_USER_DIRECTORY_PICTURES);
    if (name == "Document") return special_dir(G_USER_DIRECTORY_DOCUMENTS);
    return std::nullopt;
}

// Stops at the first element that is not a string, so a mixed array yields an error and never a
// partial list. An empty array is accepted and gives an empty vector.
Result<std::vector<std::string>> strings_arg(const json& args, const std::string& key, const std::string& cmd) {
    const json* v = find_key(args, key);
    if (!v) return error(invalid_args(key, cmd, "command " + cmd + " missing required key " + key));
    if (!v->is_array())
        return error(invalid_args(key, cmd, "invalid type: " + json_kind(*v) + ", expected a sequence"));
    std::vector<std::string> out;
    for (const auto& s : *v) {
        if (!s.is_string())
            return error(invalid_args(key, cmd, "invalid type: " + json_kind(s) + ", expected a string"));
        out.push_back(s.get<std::string>());
    }
    return out;
}

// getcwd reports a buffer that is too small as ERANGE; the buffer then doubles, 4096 to 8192 and
// so on, until the path fits. Other failures, such as a deleted working directory, fall back to
// the root.
std::string cwd() {
    std::vector<char> buf(4096);
    while (!::getcwd(buf.data(), buf.size())) {
        if (errno != ERANGE) return "/";
        buf.resize(buf.size() * 2);
    }
    return buf.data();
}

class PathPlugin final : public Plugin {
public:
    std::string name() const override { return "path"; }

    void handle(AppHandle& app, const std::string& command, InvokeRequest request, Resolver r) override {
        const auto& a = request.args;
        // Captures by reference, which holds because each use below runs before handle returns.
        auto one = [&](auto fn) {
            auto path = string_arg(a, "path", command);
            if (!path) return r.reject(path.error_text());
            r.reply_json(fn(*path));
        };
        if (command == "resolve_directory") {
            auto name = string_arg(a, "directory", command);
            if (!name) return r.reject(name.error_text());
            auto dir = directory(*name, app.paths());
            if (!dir) return r.reject("unknown path: the " + *name + " folder is not available");
            auto sub = optional_string_arg(a, "path", command);
            if (!sub) return r.reject(sub.error_text());
            // A missing, null or empty sub-path returns the folder text untouched. A leading slash
            // does not replace the folder: "/home/u" with "/a" joins to "/home/u/a".
            return r.reply_json(*sub && !(*sub)->empty() ? posix_path::join({*dir, **sub}) : *dir);
        }
        if (command == "join" || command == "resolve") {
            auto parts = strings_arg(a, "paths", command);
            if (!parts) return r.reject(parts.error_text());
            // The working directory is read only for "resolve". For an empty list join gives "."
            // while resolve gives the working directory.
            return r.reply_json(command == "join" ? posix_path::join(*parts) : posix_path::resolve(*parts, cwd()));
        }
        if (command == "basename") {
            auto path = string_arg(a, "path", command);
            auto ext = optional_string_arg(a, "ext", command);
            // When both arguments are bad, the error for the path is the one reported.
            if (!path || !ext) return r.reject(!path ? path.error_text() : ext.error_text());
            return r.reply_json(posix_path::basename(*path, *ext));
        }
        if (command == "dirname") return one([](const std::string& p) { return json(posix_path::dirname(p)); });
        if (command == "extname") return one([](const std::string& p) { return json(posix_path::extname(p)); });
        if (command == "normalize") return one([](const std::string& p) { return json(posix_path::normalize(p)); });
        if (command == "is_absolute") return one([](const std::string& p) { return json(posix_path::is_absolute(p)); });
        // The moves must come last: `a` refers into the request, and the branches above still
        // reply through `r`.
        Plugin::handle(app, command, std::move(request), std::move(r));
    }
};

}  // namespace

std::unique_ptr<Plugin> make_path_plugin() { return std::make_unique<PathPlugin>(); }

}  // namespace velmora::fw::plugins
