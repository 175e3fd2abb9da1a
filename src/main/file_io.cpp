#include "file_io.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "../framework/file_read.h"
#include "os_error.h"

namespace velmora::host {

namespace fs = std::filesystem;
using fw::error;

namespace {
std::atomic<BeforeCommitHook> g_before_commit{nullptr};

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            if (fd_ >= 0) ::close(fd_);
            fd_ = other.release();
        }
        return *this;
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// Chunks after which the disk is asked to start writing: by the time of the
// fsync most of a large photo is already on its way, instead of the whole
// file waiting for the fsync to begin.
constexpr std::size_t kWritebackChunk = 4u << 20;

fw::Status write_all(int fd, const std::uint8_t* data, std::size_t size) {
    off_t written = 0;
    off_t flushed = 0;
    while (size > 0) {
        const auto n = ::write(fd, data, std::min(size, kWritebackChunk));
        if (n < 0) {
            if (errno == EINTR) continue;
            return error(os_error_text(errno));
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        written += n;
        if (written - flushed >= static_cast<off_t>(kWritebackChunk)) {
            // Only a hint: the fsync that follows is what makes it durable.
            ::sync_file_range(fd, flushed, written - flushed, SYNC_FILE_RANGE_WRITE);
            flushed = written;
        }
    }
    return fw::ok_status();
}

// A name nothing else uses, short enough to fit wherever the final name
// fits (a 250-byte photo name leaves no room for a suffix).
std::string temp_name() {
    unsigned char raw[6];
    std::size_t got = 0;
    while (got < sizeof raw) {
        const auto n = ::getrandom(raw + got, sizeof raw - got, 0);
        if (n > 0) got += static_cast<std::size_t>(n);
    }
    static const char* hex = "0123456789abcdef";
    std::string name = ".velmora-";
    for (unsigned char c : raw) {
        name += hex[c >> 4];
        name += hex[c & 15];
    }
    return name + ".tmp";
}

// Gives the unnamed file `fd` a temporary name in `dir`. The name exists
// only between this and the rename that follows.
std::optional<std::string> link_unnamed(int fd, int dir) {
    const auto proc = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 8; ++attempt) {
        auto name = temp_name();
        if (::linkat(AT_FDCWD, proc.c_str(), dir, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return name;
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

// A named temporary file, for file systems without unnamed ones. The system
// applies the umask and the folder's default ACL to the 0666 it is asked for.
int create_named(int dir, std::string& name) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        name = temp_name();
        const int fd = ::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// The target written in place: only where no file can be made beside it (a
// folder the user may not write into holding a file they may write). The
// space the new bytes need is reserved before the first byte of the old file
// is overwritten, so a full disk refuses the write instead of leaving a
// photo half replaced.
fw::Status write_in_place(const std::string& path, const struct stat& existing, const std::uint8_t* data,
                          std::size_t size) {
    Fd fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
    if (fd.get() < 0) return error(os_error_text(errno));
    if (size > 0 && ::fallocate(fd.get(), 0, 0, static_cast<off_t>(size)) != 0) {
        const int err = errno;
        // Without reservation, overwriting blocks the file already has needs
        // no new space on the usual file systems; growing it might.
        const bool unsupported = err == EOPNOTSUPP || err == ENOSYS;
        if (!unsupported || static_cast<std::uint64_t>(existing.st_size) < size) return error(os_error_text(err));
    }
    if (auto st = write_all(fd.get(), data, size); !st) return st;
    if (::ftruncate(fd.get(), static_cast<off_t>(size)) != 0) return error(os_error_text(errno));
    if (::fsync(fd.get()) != 0) return error(os_error_text(errno));
    if (::close(fd.release()) != 0) return error(os_error_text(errno));
    return fw::ok_status();
}

bool cannot_create_here(int err) { return err == EACCES || err == EPERM || err == EROFS; }
}  // namespace

namespace {
// The folders `create_directories` would make for `folder`, outermost first.
std::vector<fs::path> missing_folders(const fs::path& folder) {
    std::vector<fs::path> missing;
    for (fs::path p = folder; !p.empty() && !path_exists(p.string()); p = p.parent_path()) {
        missing.insert(missing.begin(), p);
        if (p == p.parent_path()) break;
    }
    return missing;
}

// Takes back the folders a failed write created, innermost first; a folder
// something else has put a file into meanwhile stays.
void remove_folders(const std::vector<fs::path>& created) {
    for (auto it = created.rbegin(); it != created.rend(); ++it)
        if (::rmdir(it->c_str()) != 0) break;
}
}  // namespace

fw::Status write_file_making_folders(const std::string& path, const std::uint8_t* data, std::size_t size) {
    // Checked before anything is made: a path with a NUL names no file, so
    // no folder may appear for it.
    if (has_nul(path)) return error(os_error_text(ENOENT));
    const fs::path target = path;
    std::vector<fs::path> created;
    if (target.has_parent_path()) {
        std::error_code ec;
        const auto parent = target.parent_path();
        if (!path_exists(parent.string())) {
            created = missing_folders(parent);
            fs::create_directories(parent, ec);
            if (ec) {
                remove_folders(created);
                return error(os_error_text(ec.value()));
            }
        }
    }
    if (auto st = write_file_atomically(path, data, size); !st) {
        remove_folders(created);
        return st;
    }
    return fw::ok_status();
}

void set_before_commit_hook(BeforeCommitHook hook) { g_before_commit = hook; }

bool path_exists(const std::string& path, struct stat* st) {
    if (has_nul(path)) return false;
    struct stat tmp {};
    return ::stat(path.c_str(), st ? st : &tmp) == 0;
}

bool path_is_folder(const std::string& path) {
    struct stat st {};
    if (!path_exists(path, &st) || !S_ISDIR(st.st_mode)) return false;
    struct stat lst {};
    return ::lstat(path.c_str(), &lst) == 0 && !S_ISLNK(lst.st_mode);
}

fw::Result<fw::Bytes> read_whole_file(const std::string& path, const fw::ByteAllocator& alloc) {
    auto r = fw::read_regular_file(path, kMaxReadBytes, alloc);
    switch (r.failure) {
        case fw::FileRead::Failure::None:
            return std::move(r.bytes);
        case fw::FileRead::Failure::Os:
            return error(os_error_text(r.os_error));
        case fw::FileRead::Failure::NotRegular:
            return error("Not a regular file: " + path);
        case fw::FileRead::Failure::TooLarge:
            return error("File too large to read: " + path + " (more than " + std::to_string(kMaxReadBytes) +
                         " bytes)");
    }
    return error(os_error_text(EIO));
}

fw::Status write_file_atomically(const std::string& requested, const std::uint8_t* data, std::size_t size) {
    if (has_nul(requested)) return error(os_error_text(ENOENT));
    std::error_code ec;
    // Writing through a link must change the file it points at, not replace
    // the link with a plain file.
    fs::path target = requested;
    if (fs::is_symlink(target, ec)) {
        auto resolved = fs::weakly_canonical(target, ec);
        if (!ec) target = resolved;
    }
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string name = target.filename().string();

    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) return error(os_error_text(EISDIR));

    // Read access lets the folder itself be flushed after the rename; a
    // folder we may only write into still takes the file.
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0 && errno == EACCES) dir = Fd(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) return error(os_error_text(errno));

    // An unnamed file first: a kill before it is linked leaves nothing.
    std::optional<std::string> temp;
    Fd fd(::openat(dir.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    int open_err = fd.get() < 0 ? errno : 0;
    if (fd.get() < 0 && !cannot_create_here(open_err)) {
        // No unnamed files on this file system.
        std::string named;
        fd = Fd(create_named(dir.get(), named));
        open_err = fd.get() < 0 ? errno : 0;
        if (fd.get() >= 0) temp = named;
    }
    if (fd.get() < 0) {
        if (cannot_create_here(open_err) && exists && ::access(target.c_str(), W_OK) == 0)
            return write_in_place(target.string(), existing, data, size);
        return error(os_error_text(open_err));
    }
    auto fail = [&](int err) -> fw::Status {
        if (temp) ::unlinkat(dir.get(), temp->c_str(), 0);
        return error(os_error_text(err));
    };
    // A replaced file keeps its permission bits; a new one has the bits the
    // system gave it on creation.
    if (exists && ::fchmod(fd.get(), existing.st_mode & 07777) != 0) return fail(errno);
    if (auto st = write_all(fd.get(), data, size); !st) {
        if (temp) ::unlinkat(dir.get(), temp->c_str(), 0);
        return st;
    }
    if (::fsync(fd.get()) != 0) return fail(errno);
    if (auto hook = g_before_commit.load()) {
        const auto seen = temp ? (folder / *temp).string() : "/proc/self/fd/" + std::to_string(fd.get());
        if (auto st = hook(seen); !st) {
            if (temp) ::unlinkat(dir.get(), temp->c_str(), 0);
            return st;
        }
    }
    if (!temp) {
        temp = link_unnamed(fd.get(), dir.get());
        if (!temp) return error(os_error_text(errno));
    }
    if (::close(fd.release()) != 0) return fail(errno);
    if (::renameat(dir.get(), temp->c_str(), dir.get(), name.c_str()) != 0) return fail(errno);
    // Make the rename itself durable.
    ::fsync(dir.get());
    return fw::ok_status();
}

}  // namespace velmora::host
