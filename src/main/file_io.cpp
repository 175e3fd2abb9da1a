#include "file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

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
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

fw::Status write_all(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const auto n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return error(os_error_text(errno));
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return fw::ok_status();
}

mode_t current_umask() {
    // umask can only be read by setting it; the host is the only writer.
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
}

// Truncates and writes in place: only when a temporary file cannot be made
// beside the target (a folder the user may not write into holding a file
// they may write).
fw::Status write_in_place(const std::string& path, const std::uint8_t* data, std::size_t size) {
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (fd.get() < 0) return error(os_error_text(errno));
    if (auto st = write_all(fd.get(), data, size); !st) return st;
    if (::fsync(fd.get()) != 0) return error(os_error_text(errno));
    if (::close(fd.release()) != 0) return error(os_error_text(errno));
    return fw::ok_status();
}
}  // namespace

void set_before_commit_hook(BeforeCommitHook hook) { g_before_commit = hook; }

bool path_exists(const std::string& path, struct stat* st) {
    struct stat tmp {};
    return ::stat(path.c_str(), st ? st : &tmp) == 0;
}

bool path_is_folder(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    struct stat lst {};
    return ::lstat(path.c_str(), &lst) == 0 && !S_ISLNK(lst.st_mode);
}

fw::Result<fw::Bytes> read_whole_file(const std::string& path, const fw::ByteAllocator& alloc) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return error(os_error_text(errno));
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return error(os_error_text(errno));
    auto buf = fw::allocate_bytes(alloc, st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0);
    std::size_t got = 0;
    for (;;) {
        if (got == buf.size()) {
            // Usually the end of the file. It may also have grown while it
            // was read (or report size 0, like /proc files): then move to a
            // larger buffer and go on.
            std::uint8_t probe[4096];
            const auto n = ::pread(fd.get(), probe, sizeof probe, static_cast<off_t>(got));
            if (n < 0) {
                if (errno == EINTR) continue;
                return error(os_error_text(errno));
            }
            if (n == 0) break;
            auto bigger = fw::allocate_bytes(alloc, buf.size() + std::max<std::size_t>(65536, buf.size() / 2));
            if (got > 0) std::memcpy(bigger.data(), buf.data(), got);
            std::memcpy(bigger.data() + got, probe, static_cast<std::size_t>(n));
            got += static_cast<std::size_t>(n);
            buf = std::move(bigger);
            continue;
        }
        const auto n = ::pread(fd.get(), buf.data() + got, buf.size() - got, static_cast<off_t>(got));
        if (n < 0) {
            if (errno == EINTR) continue;
            return error(os_error_text(errno));
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return buf.view(got);
}

fw::Status write_file_atomically(const std::string& requested, const std::uint8_t* data, std::size_t size) {
    std::error_code ec;
    // Writing through a link must change the file it points at, not replace
    // the link with a plain file.
    fs::path target = requested;
    if (fs::is_symlink(target, ec)) {
        auto resolved = fs::weakly_canonical(target, ec);
        if (!ec) target = resolved;
    }
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");

    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) return error(os_error_text(EISDIR));

    std::string temp = (folder / ("." + target.filename().string() + ".velmora-XXXXXX")).string();
    Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.get() < 0) {
        const int err = errno;
        if ((err == EACCES || err == EPERM || err == EROFS) && exists && ::access(target.c_str(), W_OK) == 0)
            return write_in_place(target.string(), data, size);
        return error(os_error_text(err));
    }
    auto fail = [&](int err) -> fw::Status {
        ::unlink(temp.c_str());
        return error(os_error_text(err));
    };
    // mkstemp makes the file private; give it the bits the target had, or the
    // bits a newly created file would get.
    const mode_t mode = exists ? (existing.st_mode & 07777) : (0666 & ~current_umask());
    if (::fchmod(fd.get(), mode) != 0) return fail(errno);
    if (auto st = write_all(fd.get(), data, size); !st) {
        ::unlink(temp.c_str());
        return st;
    }
    if (::fsync(fd.get()) != 0) return fail(errno);
    if (::close(fd.release()) != 0) return fail(errno);
    if (auto hook = g_before_commit.load()) {
        if (auto st = hook(temp); !st) {
            ::unlink(temp.c_str());
            return st;
        }
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) return fail(errno);
    // Make the rename itself durable.
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
    return fw::ok_status();
}

}  // namespace velmora::host
