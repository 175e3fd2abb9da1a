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

// Takes the error number as an argument instead of reading errno, because callers must close the
// descriptor first and close can overwrite errno.
Error os_failure(const std::string& what, const std::string& path, int err) {
    return error("failed to " + what + " " + path + ": " + os_error_text(err));
}

// The nanosecond part is divided as an integer, so the result is whole milliseconds: 12 s and
// 345678901 ns give 12000 + 345 = 12345.
double millis(const struct timespec& ts) {
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec / 1000000);
}

// `is_link` is passed in because a followed link yields the target's data, where the link no
// longer shows. For a link's own data, isFile and isDirectory are both false.
json file_info(const struct stat& st, bool is_link) {
    return {{"isFile", S_ISREG(st.st_mode)},
            {"isDirectory", S_ISDIR(st.st_mode)},
            {"isSymlink", is_link},
            {"size", static_cast<std::uint64_t>(st.st_size)},
            {"mtime", millis(st.st_mtim)}};
}

// No file larger than this is read into memory: a page's typed arrays stop
// near 4 GiB, and a JSON reply takes about four bytes per byte.
constexpr std::uint64_t kMaxRead = 2ull << 30;

// Opens first and then checks type and size on the descriptor, so the checks concern the very file
// that is read. The reported size is only a first guess; the loop below reads until the system
// says the file has ended.
Result<Bytes> read_whole(const std::string& path) {
    // Non-blocking: opening a pipe must not wait for a writer before the
    // type check refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return os_failure("open", path, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return os_failure("read", path, err);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        if (S_ISDIR(st.st_mode)) return os_failure("read", path, EISDIR);
        return error("failed to read " + path + ": not a regular file");
    }
    if (static_cast<std::uint64_t>(st.st_size) > kMaxRead) {
        ::close(fd);
        return error("failed to read " + path + ": larger than " + std::to_string(kMaxRead) + " bytes");
    }
    std::vector<std::uint8_t> buf(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    // Ends only when read returns 0. A 10-byte file fills the buffer in one pass, the buffer grows
    // to 65546, the next read returns 0 and the result is cut back to 10.
    for (;;) {
        if (got == buf.size()) {
            // The file grew, or reports no size (/proc).
            if (buf.size() >= kMaxRead) {
                ::close(fd);
                return error("failed to read " + path + ": larger than " + std::to_string(kMaxRead) + " bytes");
            }
            // The cap keeps the last step from growing the buffer past kMaxRead.
            buf.resize(std::min<std::size_t>(buf.size() + 65536, kMaxRead));
        }
        const auto n = ::read(fd, buf.data() + got, buf.size() - got);
        // A signal interrupted the call before any byte arrived; nothing is lost by trying again.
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
    // Drops the unused tail left by the growth step, or by a file that shrank after its size was
    // taken.
    buf.resize(got);
    return Bytes::from_vector(std::move(buf));
}

// Creates the file if needed. Without `append` the old contents go at open, before the first byte
// is written, so a `size` of 0 still creates or empties the file.
Status write_whole(const std::string& path, const std::uint8_t* data, std::size_t size, bool append) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0666);
    if (fd < 0) return os_failure("open", path, errno);
    std::size_t done = 0;
    // One write may take only part of the data, so `done` marks where the next one starts.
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
    // Some file systems report a failed write only at close, so its result decides success too.
    if (::close(fd) != 0) return os_failure("write", path, errno);
    return ok_status();
}

// Command methods share one shape: `scoped` checks the path, the other arguments are parsed, and
// only then is the disk touched. `initialize` and `allow_directory` widen `scope_`; `in_scope`
// reads it for each path. Jobs on the workers hold a plain `this`, so the plug-in must outlive
// them.
class FsPlugin final : public Plugin, public FsScopeControl {
public:
    std::string name() const override { return "fs"; }

    Status initialize(AppHandle& app) override {
        // Must be set before the loop, which hands it to the scope along with the entries.
        paths_ = app.paths();
        for (const auto& [plugin, entries] : app.context().permissions.global_allow)
            if (plugin == "fs") scope_.allow(entries, paths_);
        return ok_status();
    }

    // Relative paths are refused, since a scope entry must mean the same place whatever the
    // working directory is.
    Status allow_directory(const std::string& path, bool recursive) override {
        auto normal = normalize_scoped_path(path);
        if (!normal) return error("cannot allow a relative path: " + path);
        scope_.allow_directory(*normal, recursive);
        std::error_code ec;
        const auto real = stdfs::weakly_canonical(*normal, ec);
        // `in_scope` tests a path both as written and with links resolved, so both forms must be
        // allowed. If /home/u/data links to /mnt/data, granting only the first would refuse
        // /home/u/data/a.txt, which resolves to /mnt/data/a.txt. If resolving fails, the first
        // grant still stands.
        if (!ec && real.string() != *normal) scope_.allow_directory(real.string(), recursive);
        return ok_status();
    }

    // Looks the command up in a table of member functions, so a new command needs a method and a
    // row here. Names not in the table go to the base class.
    void handle(AppHandle& app, const std::string& command, InvokeRequest request, Resolver resolver) override {
        using Op = CommandResult (FsPlugin::*)(const std::string&, const InvokeRequest&);
        static const std::vector<std::pair<std::string, Op>> ops = {
            {"read_text_file", &FsPlugin::read_text_file},
            {"read_file", &FsPlugin::read_file},
            {"write_text_file", &FsPlugin::write_text_file},
            {"write_file", &FsPlugin::write_file},
            {"exists", &FsPlugin::exists},
            {"stat", &FsPlugin::stat},
            {"lstat", &FsPlugin::lstat},
            {"mkdir", &FsPlugin::mkdir},
            {"remove", &FsPlugin::remove},
            {"rename", &FsPlugin::rename},
            {"copy_file", &FsPlugin::copy_file},
            {"read_dir", &FsPlugin::read_dir},
        };
        for (const auto& entry : ops) {
            if (entry.first != command) continue;
            const Op op = entry.second;
            // Disk work runs on a worker; the scope is checked there too,
            // before the first system call.
            app.runtime().spawn([this, op, command, request = std::move(request), resolver] {
                reply_guarded(resolver, "plugin:fs|" + command, [&] { return (this->*op)(command, request); });
            });
            // The request has been moved into the job by now, so the loop must not go on to the
            // fallback below, which moves it again.
            return;
        }
        Plugin::handle(app, command, std::move(request), std::move(resolver));
    }

private:
    static CommandResult done(json value) { return InvokeReply::success(std::move(value)); }

    /// The path under `key`, normalised and inside the scope. With
    /// `follow_last`, a link at the end must also lead into the scope.
    Result<std::string> scoped(const InvokeRequest& req, const std::string& key, const std::string& command,
                               bool follow_last = true) {
        // A missing or mistyped argument is reported before any scope check.
        auto raw = string_arg(req.args, key, command);
        if (!raw) return error(raw.error_text());
        auto normal = normalize_scoped_path(*raw);
        // Normalising fails for a NUL byte or a relative path, and the message tells them apart. A
        // NUL would end the C string early, so the system would open a shorter path than the one
        // checked.
        if (!normal)
            return error(raw->find('\0') != std::string::npos ? "forbidden path: " + *raw
                                                              : "path must be absolute: " + *raw);
        if (!in_scope(*normal, req, follow_last)) return error("forbidden path: " + *raw);
        // Callers get the normalised form, so the path they use is the one that was checked;
        // messages above quote the page's own spelling.
        return *normal;
    }

    // Tests the path twice: first as written, which needs no disk access, then with its links
    // resolved. Both must be allowed.
    bool in_scope(const std::string& normal, const InvokeRequest& req, bool follow_last) {
        // The grant's own scope entries (none in the shipped set) add to the
        // plug-in's global scope; its deny entries win over both.
        PathScope grant;
        grant.allow(req.scope_allow, paths_);
        grant.deny(req.scope_deny, paths_);
        // A grant's deny entry is tested first, so it also blocks paths that the plug-in's global
        // scope allows.
        auto allowed = [&](const std::string& p) {
            return !grant.is_denied(p) && (scope_.is_allowed(p) || grant.is_allowed(p));
        };
        if (!allowed(normal)) return false;
        // Links inside the scope must not lead out of it.
        std::error_code ec;
        stdfs::path real;
        if (follow_last) {
            // The weak form accepts a path whose last parts don't exist yet, which writing a new
            // file or making a folder needs.
            real = stdfs::weakly_canonical(normal, ec);
        } else {
            const stdfs::path p(normal);
            // Only the parent is resolved and the last name is put back, so the check concerns the
            // link itself, which is what remove and rename act on.
            real = p.has_parent_path() ? stdfs::weakly_canonical(p.parent_path(), ec) / p.filename() : p;
        }
        // A path that can't be resolved, such as one with a loop of links, counts as outside the
        // scope.
        if (ec) return false;
        const auto real_normal = normalize_scoped_path(real.string());
        // With /data allowed and /data/out linking to /etc, /data/out/hosts passes the first test
        // but resolves to /etc/hosts, which needs to be allowed itself. An unchanged path needs no
        // second test.
        return real_normal && (*real_normal == normal || allowed(*real_normal));
    }

    CommandResult read_text_file(const std::string& cmd, const InvokeRequest& req) {
        auto path = scoped(req, "path", cmd);
        if (!path) return error(path.error_text());
        auto bytes = read_whole(*path);
        if (!bytes) return error(bytes.error_text());
        return done(std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    }

    CommandResult read_file(const std::string& cmd, const InvokeRequest& req) {
        auto path = scoped(req, "path", cmd);
        if (!path) return error(path.error_text());
        auto bytes = read_whole(*path);
        if (!bytes) return error(bytes.error_text());
        // Without raw replies the bytes go out as a JSON array of numbers: "Hi" becomes [72,105].
        if (req.accepts_bytes) return InvokeReply::raw(std::move(bytes).value());
        return done(json(std::vector<std::uint8_t>(bytes->data(), bytes->data() + bytes->size())));
    }

    CommandResult write_text_file(const std::string& cmd, const InvokeRequest& req) {
        auto path = scoped(req, "path", cmd);
        if (!path) return error(path.error_text());
        auto contents = string_arg(req.args, "contents", cmd);
        if (!contents) return error(contents.error_text());
        // Parsed before the file is opened, so a bad `append` value can't cost the file its old
        // contents.
        auto append = bool_arg(req.args, "append", cmd, false);
        if (!append) return error(append.error_text());
        auto st =
            write_whole(*path, reinterpret_cast<const std::uint8_t*>(contents->data()), contents->size(), *append);
        if (!st) return error(st.error_text());
        return done(json());
    }

    CommandResult write_file(const std::string& cmd, const InvokeRequest& req) {
        auto path = scoped(req, "path", cmd);
        if (!path) return error(path.error_text());
        auto data = bytes_arg(req, "data", cmd);
        if (!data) return error(data.error_text());
        auto append = bool_arg(req.args, "append", cmd, false);
        if (!append) return error(append.error_text());
        auto st = write_whole(*path, data->data(), data->size(), *append);
        if (!st) return error(st.error_text());
        return done(json());
    }

    // The last link is not followed, so a dangling link counts as existing. A path outside the
    // scope is an error, not false.
    CommandResult exists(const std::string& cmd, const InvokeRequest& req) {
        auto path = scoped(req, "path", cmd, false);
        if (!path) return error(path.error_text());
        struct stat st {};
        return done(::lstat(path->c_str(), &st) == 0);
    }

    // Starts with lstat in both modes, and asks again for the target only when following an actual
    // link. A followed link whose target is gone therefore gives an error.
    CommandResult stat_impl(const std::string& cmd, const InvokeRequest& req, bool follow) {
        auto path = scoped(req, "path", cmd, follow);
        if (!path) return error(path.error_text());
        struct stat link {};
        if (::lstat(path->c_str(), &link) != 0) return os_failure("stat", *path, errno);
        const bool is_link = S_ISLNK(link.st_mode);
        if (!follow || !is_link) return done(file_info(link, is_link));
        struct stat target {};
        if (::stat(path->c_str(), &target) != 0) return os_failure("stat", *path, errno);
        return done(file_info(target, false));
    }
    // Inside the class this method hides the system's `stat`, hence `struct stat` for the type and
    // `::stat` for the call.
    CommandResult stat(const std::string& cmd, const InvokeRequest& req) { return stat_impl(cmd, req, true); }
    CommandResult lstat(const std::string& cmd, const InvokeRequest& req) { return stat_impl(cmd, req, false); }

    // The recursive form also makes missing parents and accepts a folder that already exists; the
    // plain form fails in both cases.
    CommandResult mkdir(const std::string& cmd, const InvokeRequest& req) {
        auto path = scoped(req, "path", cmd);
        if (!path) return error(path.error_text());
        auto recursive = bool_arg(req.args, "recursive", cmd, false);
        if (!recursive) return error(recursive.error_text());
        int err = 0;
        if (*recursive) {
            std::error_code ec;
            stdfs::create_directories(*path, ec);
            err = ec.value();
        } else if (::mkdir(path->c_str(), 0777) != 0) {
            err = errno;
        }
        if (err != 0) return os_failure("create folder", *path, err);
        return done(json());
    }

    CommandResult remove(const std::string& cmd, const InvokeRequest& req) {
        auto path = scoped(req, "path", cmd, false);
        if (!path) return error(path.error_text());
        auto recursive = bool_arg(req.args, "recursive", cmd, false);
        if (!recursive) return error(recursive.error_text());
        struct stat st {};
        if (::lstat(path->c_str(), &st) != 0) return os_failure("remove", *path, errno);
        // lstat reports a link to a folder as a link, so it is unlinked and its target stays.
        // Without `recursive`, rmdir refuses a folder that isn't empty.
        if (S_ISDIR(st.st_mode) && *recursive) {
            std::error_code ec;
            stdfs::remove_all(*path, ec);
            if (ec) return os_failure("remove", *path, ec.value());
        } else if ((S_ISDIR(st.st_mode) ? ::rmdir(path->c_str()) : ::unlink(path->c_str())) != 0) {
            return os_failure("remove", *path, errno);
        }
        return done(json());
    }

    // Neither end follows a last link, because the system call renames the link itself and
    // replaces a link at the destination.
    CommandResult rename(const std::string& cmd, const InvokeRequest& req) {
        auto from = scoped(req, "oldPath", cmd, false);
        if (!from) return error(from.error_text());
        auto to = scoped(req, "newPath", cmd, false);
        if (!to) return error(to.error_text());
        if (::rename(from->c_str(), to->c_str()) != 0) return os_failure("rename", *from, errno);
        return done(json());
    }

    // Both ends follow links, as the copy reads and writes through them, so the real source and
    // target must be in scope.
    CommandResult copy_file(const std::string& cmd, const InvokeRequest& req) {
        auto from = scoped(req, "fromPath", cmd);
        if (!from) return error(from.error_text());
        auto to = scoped(req, "toPath", cmd);
        if (!to) return error(to.error_text());
        std::error_code ec;
        stdfs::copy_file(*from, *to, stdfs::copy_options::overwrite_existing, ec);
        if (ec) return os_failure("copy", *from, ec.value());
        return done(json());
    }

    CommandResult read_dir(const std::string& cmd, const InvokeRequest& req) {
        auto path = scoped(req, "path", cmd);
        if (!path) return error(path.error_text());
        std::error_code ec;
        stdfs::directory_iterator it(*path, ec);
        if (ec) return os_failure("read folder", *path, ec.value());
        json out = json::array();
        for (; it != stdfs::directory_iterator(); it.increment(ec)) {
            if (ec) break;
            // The entry's own type, so a link shows as a link and not as what it points to. An
            // entry whose type can't be read is left out.
            const auto status = it->symlink_status(ec);
            if (ec) continue;
            out.push_back({{"name", it->path().filename().string()},
                           {"isFile", stdfs::is_regular_file(status)},
                           {"isDirectory", stdfs::is_directory(status)},
                           {"isSymlink", stdfs::is_symlink(status)}});
        }
        return done(std::move(out));
    }

    AppPaths paths_;
    // Gains entries from `initialize` and `allow_directory`; a request's own entries stay in the
    // temporary `grant` and never reach it.
    PathScope scope_;
};

}  // namespace

// The new plug-in's scope has been given no entries yet; `initialize` adds the configured ones.
std::unique_ptr<Plugin> make_fs_plugin() { return std::make_unique<FsPlugin>(); }

}  // namespace velmora::fw::plugins
