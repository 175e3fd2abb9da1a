// The file-system plug-in: the page's file access, confined to the path
// scope (the permission set's global "fs" entries, widened by the set-up
// step). Unlike the host's own file commands, every path is checked against
// the scope before anything on disk is touched.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "../text.h"
#include "fs_scope.h"
#include "path_scope.h"
#include "plugin_args.h"
#include "plugins.h"

namespace velmora::fw::plugins {

namespace {

namespace stdfs = std::filesystem;

Error os_failure(const std::string& what, const std::string& path, int err) {
    return error("failed to " + what + " " + path + ": " + os_error_text(err));
}

double millis(const struct timespec& ts) { return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec / 1000000); }

json file_info(const struct stat& st, bool is_link) {
    return {{"isFile", S_ISREG(st.st_mode)},
            {"isDirectory", S_ISDIR(st.st_mode)},
            {"isSymlink", is_link},
            {"size", static_cast<std::uint64_t>(st.st_size)},
            {"mtime", millis(st.st_mtim)}};
}

Result<Bytes> read_whole(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return os_failure("open", path, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        const int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        return os_failure("read", path, err);
    }
    std::vector<std::uint8_t> buf(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    for (;;) {
        if (got == buf.size()) buf.resize(buf.size() + 65536);  // the file grew, or reports no size
        const auto n = ::read(fd, buf.data() + got, buf.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            return os_failure("read", path, err);
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    buf.resize(got);
    return Bytes::from_vector(std::move(buf));
}

Status write_whole(const std::string& path, const std::uint8_t* data, std::size_t size, bool append) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0666);
    if (fd < 0) return os_failure("open", path, errno);
    std::size_t done = 0;
    while (done < size) {
        const auto n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            return os_failure("write", path, err);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) return os_failure("write", path, errno);
    return ok_status();
}

class FsPlugin final : public Plugin, public FsScopeControl {
public:
    std::string name() const override { return "fs"; }

    Status initialize(AppHandle& app) override {
        paths_ = app.paths();
        for (const auto& [plugin, entries] : app.context().permissions.global_allow)
            if (plugin == "fs") scope_.allow(entries, paths_);
        return ok_status();
    }

    Status allow_directory(const std::string& path, bool recursive) override {
        auto normal = normalize_scoped_path(path);
        if (!normal) return error("cannot allow a relative path: " + path);
        scope_.allow_directory(*normal, recursive);
        std::error_code ec;
        const auto real = stdfs::weakly_canonical(*normal, ec);
        if (!ec && real.string() != *normal) scope_.allow_directory(real.string(), recursive);
        return ok_status();
    }

    void handle(AppHandle& app, const std::string& command, InvokeRequest request, Resolver resolver) override {
        using Op = json (FsPlugin::*)(const std::string&, const InvokeRequest&, Resolver&);
        static const std::vector<std::pair<std::string, Op>> ops = {
            {"read_text_file", &FsPlugin::read_text_file}, {"read_file", &FsPlugin::read_file},
            {"write_text_file", &FsPlugin::write_text_file}, {"write_file", &FsPlugin::write_file},
            {"exists", &FsPlugin::exists}, {"stat", &FsPlugin::stat}, {"lstat", &FsPlugin::lstat},
            {"mkdir", &FsPlugin::mkdir}, {"remove", &FsPlugin::remove}, {"rename", &FsPlugin::rename},
            {"copy_file", &FsPlugin::copy_file}, {"read_dir", &FsPlugin::read_dir},
        };
        for (const auto& [op_name, op] : ops) {
            if (op_name != command) continue;
            // Disk work runs on a worker; the scope is checked there too,
            // before the first system call.
            app.runtime().spawn([this, op, command, request = std::move(request), resolver]() mutable {
                auto value = (this->*op)(command, request, resolver);
                if (!value.is_discarded()) resolver.reply_json(std::move(value));
            });
            return;
        }
        Plugin::handle(app, command, std::move(request), std::move(resolver));
    }

private:
    // Each operation either returns its JSON reply, or gives the reply
    // itself (an error, raw bytes) and returns a discarded value.
    static json replied() { return json(json::value_t::discarded); }

    /// The path under `key`, normalised and inside the scope. With
    /// `follow_last`, a link at the end must also lead into the scope.
    std::optional<std::string> scoped(const InvokeRequest& req, const std::string& key, const std::string& command,
                                      Resolver& resolver, bool follow_last = true) {
        auto raw = string_arg(req.args, key, command);
        if (!raw) {
            resolver.reject(raw.error_text());
            return std::nullopt;
        }
        auto normal = normalize_scoped_path(*raw);
        if (!normal) {
            resolver.reject(raw->find('\0') != std::string::npos ? "forbidden path: " + *raw
                                                                  : "path must be absolute: " + *raw);
            return std::nullopt;
        }
        if (!in_scope(*normal, req, follow_last)) {
            resolver.reject("forbidden path: " + *raw);
            return std::nullopt;
        }
        return normal;
    }

    bool in_scope(const std::string& normal, const InvokeRequest& req, bool follow_last) {
        // The grant's own scope entries (none in the shipped set) add to the
        // plug-in's global scope; its deny entries win over both.
        PathScope grant;
        grant.allow(req.scope_allow, paths_);
        grant.deny(req.scope_deny, paths_);
        auto allowed = [&](const std::string& p) {
            return !grant.is_denied(p) && (scope_.is_allowed(p) || grant.is_allowed(p));
        };
        if (!allowed(normal)) return false;
        // Links inside the scope must not lead out of it.
        std::error_code ec;
        stdfs::path real;
        if (follow_last) {
            real = stdfs::weakly_canonical(normal, ec);
        } else {
            const stdfs::path p(normal);
            real = p.has_parent_path() ? stdfs::weakly_canonical(p.parent_path(), ec) / p.filename() : p;
        }
        if (ec) return false;
        const auto real_normal = normalize_scoped_path(real.string());
        return real_normal && (*real_normal == normal || allowed(*real_normal));
    }

    json read_text_file(const std::string& cmd, const InvokeRequest& req, Resolver& r) {
        auto path = scoped(req, "path", cmd, r);
        if (!path) return replied();
        auto bytes = read_whole(*path);
        if (!bytes) {
            r.reject(bytes.error_text());
            return replied();
        }
        return std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    }

    json read_file(const std::string& cmd, const InvokeRequest& req, Resolver& r) {
        auto path = scoped(req, "path", cmd, r);
        if (!path) return replied();
        auto bytes = read_whole(*path);
        if (!bytes) {
            r.reject(bytes.error_text());
        } else if (req.accepts_bytes) {
            r.resolve(InvokeReply::raw(std::move(bytes).value()));
        } else {
            r.reply_json(json(std::vector<std::uint8_t>(bytes->data(), bytes->data() + bytes->size())));
        }
        return replied();
    }

    json write_text_file(const std::string& cmd, const InvokeRequest& req, Resolver& r) {
        auto path = scoped(req, "path", cmd, r);
        if (!path) return replied();
        auto contents = string_arg(req.args, "contents", cmd);
        auto append = bool_arg(req.args, "append", cmd, false);
        if (!contents || !append) {
            r.reject(!contents ? contents.error_text() : append.error_text());
            return replied();
        }
        auto st = write_whole(*path, reinterpret_cast<const std::uint8_t*>(contents->data()), contents->size(), *append);
        if (!st) r.reject(st.error_text());
        return st ? json() : replied();
    }

    json write_file(const std::string& cmd, const InvokeRequest& req, Resolver& r) {
        auto path = scoped(req, "path", cmd, r);
        if (!path) return replied();
        auto data = bytes_arg(req, "data", cmd);
        auto append = bool_arg(req.args, "append", cmd, false);
        if (!data || !append) {
            r.reject(!data ? data.error_text() : append.error_text());
            return replied();
        }
        auto st = write_whole(*path, data->data(), data->size(), *append);
        if (!st) r.reject(st.error_text());
        return st ? json() : replied();
    }

    json exists(const std::string& cmd, const InvokeRequest& req, Resolver& r) {
        auto path = scoped(req, "path", cmd, r, false);
        if (!path) return replied();
        struct stat st {};
        return ::lstat(path->c_str(), &st) == 0;
    }

    json stat_impl(const std::string& cmd, const InvokeRequest& req, Resolver& r, bool follow) {
        auto path = scoped(req, "path", cmd, r, follow);
        if (!path) return replied();
        struct stat link {};
        if (::lstat(path->c_str(), &link) != 0) {
            r.reject(os_failure("stat", *path, errno).text);
            return replied();
        }
        const bool is_link = S_ISLNK(link.st_mode);
        if (!follow || !is_link) return file_info(link, is_link);
        struct stat target {};
        if (::stat(path->c_str(), &target) != 0) {
            r.reject(os_failure("stat", *path, errno).text);
            return replied();
        }
        return file_info(target, false);
    }
    json stat(const std::string& cmd, const InvokeRequest& req, Resolver& r) { return stat_impl(cmd, req, r, true); }
    json lstat(const std::string& cmd, const InvokeRequest& req, Resolver& r) { return stat_impl(cmd, req, r, false); }

    json mkdir(const std::string& cmd, const InvokeRequest& req, Resolver& r) {
        auto path = scoped(req, "path", cmd, r);
        if (!path) return replied();
        auto recursive = bool_arg(req.args, "recursive", cmd, false);
        if (!recursive) {
            r.reject(recursive.error_text());
            return replied();
        }
        int err = 0;
        if (*recursive) {
            std::error_code ec;
            stdfs::create_directories(*path, ec);
            err = ec.value();
        } else if (::mkdir(path->c_str(), 0777) != 0) {
            err = errno;
        }
        if (err != 0) {
            r.reject(os_failure("create folder", *path, err).text);
            return replied();
        }
        return json();
    }

    json remove(const std::string& cmd, const InvokeRequest& req, Resolver& r) {
        auto path = scoped(req, "path", cmd, r, false);
        if (!path) return replied();
        auto recursive = bool_arg(req.args, "recursive", cmd, false);
        if (!recursive) {
            r.reject(recursive.error_text());
            return replied();
        }
        struct stat st {};
        if (::lstat(path->c_str(), &st) != 0) {
            r.reject(os_failure("remove", *path, errno).text);
            return replied();
        }
        if (S_ISDIR(st.st_mode) && *recursive) {
            std::error_code ec;
            stdfs::remove_all(*path, ec);
            if (ec) {
                r.reject(os_failure("remove", *path, ec.value()).text);
                return replied();
            }
        } else if ((S_ISDIR(st.st_mode) ? ::rmdir(path->c_str()) : ::unlink(path->c_str())) != 0) {
            r.reject(os_failure("remove", *path, errno).text);
            return replied();
        }
        return json();
    }

    json rename(const std::string& cmd, const InvokeRequest& req, Resolver& r) {
        auto from = scoped(req, "oldPath", cmd, r, false);
        if (!from) return replied();
        auto to = scoped(req, "newPath", cmd, r, false);
        if (!to) return replied();
        if (::rename(from->c_str(), to->c_str()) != 0) {
            r.reject(os_failure("rename", *from, errno).text);
            return replied();
        }
        return json();
    }

    json copy_file(const std::string& cmd, const InvokeRequest& req, Resolver& r) {
        auto from = scoped(req, "fromPath", cmd, r);
        if (!from) return replied();
        auto to = scoped(req, "toPath", cmd, r);
        if (!to) return replied();
        std::error_code ec;
        stdfs::copy_file(*from, *to, stdfs::copy_options::overwrite_existing, ec);
        if (ec) {
            r.reject(os_failure("copy", *from, ec.value()).text);
            return replied();
        }
        return json();
    }

    json read_dir(const std::string& cmd, const InvokeRequest& req, Resolver& r) {
        auto path = scoped(req, "path", cmd, r);
        if (!path) return replied();
        std::error_code ec;
        stdfs::directory_iterator it(*path, ec);
        if (ec) {
            r.reject(os_failure("read folder", *path, ec.value()).text);
            return replied();
        }
        json out = json::array();
        for (; it != stdfs::directory_iterator(); it.increment(ec)) {
            if (ec) break;
            const auto status = it->symlink_status(ec);
            if (ec) continue;
            out.push_back({{"name", it->path().filename().string()},
                           {"isFile", stdfs::is_regular_file(status)},
                           {"isDirectory", stdfs::is_directory(status)},
                           {"isSymlink", stdfs::is_symlink(status)}});
        }
        return out;
    }

    AppPaths paths_;
    PathScope scope_;
};

}  // namespace

std::unique_ptr<Plugin> make_fs_plugin() { return std::make_unique<FsPlugin>(); }

}  // namespace velmora::fw::plugins
