#include "file_io.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../framework/file_read.h"
#include "os_error.h"

namespace velmora::host {

namespace fs = std::filesystem;
using fw::error;

namespace {
std::atomic<BeforeCommitHook> g_before_commit{nullptr};
std::mutex g_journal_mutex;
std::string g_journal_folder;

constexpr std::string_view kJournalHeader = "velmora in-place write 1\n";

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

// Copies what is left of `from` (from its start) over `to` and cuts `to` to
// that length. The space is reserved first so a full disk fails before
// anything of `to` changes.
fw::Status copy_contents(int from, int to) {
    struct stat st {};
    if (::fstat(from, &st) != 0) return error(os_error_text(errno));
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size > 0 && ::fallocate(to, 0, 0, static_cast<off_t>(size)) != 0 && errno != EOPNOTSUPP && errno != ENOSYS)
        return error(os_error_text(errno));
    std::vector<std::uint8_t> buffer(1u << 20);
    std::uint64_t done = 0;
    while (done < size) {
        const auto n = ::pread(from, buffer.data(), buffer.size(), static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return error(os_error_text(errno));
        if (n == 0) break;
        if (::lseek(to, static_cast<off_t>(done), SEEK_SET) < 0) return error(os_error_text(errno));
        if (auto st2 = write_all(to, buffer.data(), static_cast<std::size_t>(n)); !st2) return st2;
        done += static_cast<std::uint64_t>(n);
    }
    if (::ftruncate(to, static_cast<off_t>(done)) != 0) return error(os_error_text(errno));
    if (::fsync(to) != 0) return error(os_error_text(errno));
    return fw::ok_status();
}

// One in-place write's safety copy: `<id>.copy` holds the original and
// `<id>.record` its path. The record appears (by rename) only once the copy
// is on disk, so a record always has a whole copy beside it.
struct JournalEntry {
    std::string folder;
    std::string id;
};

void drop_entry(const JournalEntry& entry) {
    Fd dir(::open(entry.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const auto base = fs::path(entry.folder) / entry.id;
    ::unlink((base.string() + ".record").c_str());
    if (dir.get() >= 0) ::fsync(dir.get());
    ::unlink((base.string() + ".copy").c_str());
}

fw::Result<JournalEntry> journal_original(const std::string& folder, const std::string& path, int original) {
    JournalEntry entry{folder, temp_name().substr(1, 20)};
    const auto base = (fs::path(folder) / entry.id).string();
    auto failed = [&](const std::string& why) -> fw::Result<JournalEntry> {
        ::unlink((base + ".copy").c_str());
        ::unlink((base + ".record.new").c_str());
        return error("Could not keep a copy of the original before writing it in place: " + why);
    };
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) return failed(os_error_text(errno));
    {
        Fd copy(::open((base + ".copy").c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (copy.get() < 0) return failed(os_error_text(errno));
        if (auto st = copy_contents(original, copy.get()); !st) return failed(st.error_text());
    }
    {
        Fd record(::open((base + ".record.new").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (record.get() < 0) return failed(os_error_text(errno));
        const std::string text = std::string(kJournalHeader) + path;
        if (auto st = write_all(record.get(), reinterpret_cast<const std::uint8_t*>(text.data()), text.size()); !st)
            return failed(st.error_text());
        if (::fsync(record.get()) != 0) return failed(os_error_text(errno));
    }
    if (::rename((base + ".record.new").c_str(), (base + ".record").c_str()) != 0) return failed(os_error_text(errno));
    if (::fsync(dir.get()) != 0) {
        const auto why = os_error_text(errno);
        drop_entry(entry);
        return failed(why);
    }
    return entry;
}

std::string journal_folder() {
    std::lock_guard lock(g_journal_mutex);
    return g_journal_folder;
}

// The target written in place: only where no file can be made beside it (a
// folder the user may not write into holding a file they may write). The
// space the new bytes need is reserved before the first byte of the old file
// is overwritten, so a full disk refuses the write instead of leaving a
// photo half replaced; the original is kept in the journal until the new
// bytes are on disk, so a kill in between is undone at the next start.
fw::Status write_in_place(const std::string& path, const struct stat& existing, const std::uint8_t* data,
                          std::size_t size) {
    Fd fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
    if (fd.get() < 0) return error(os_error_text(errno));
    std::optional<JournalEntry> entry;
    if (const auto folder = journal_folder(); !folder.empty()) {
        Fd original(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        if (original.get() < 0)
            return error("Could not keep a copy of the original before writing it in place: " + os_error_text(errno));
        auto made = journal_original(folder, path, original.get());
        if (!made) return error(made.error_text());
        entry = std::move(*made);
    }
    // From here a failure keeps the copy: part of the original may already
    // be overwritten, and the next start puts it back.
    if (size > 0 && ::fallocate(fd.get(), 0, 0, static_cast<off_t>(size)) != 0) {
        const int err = errno;
        // Without reservation, overwriting blocks the file already has needs
        // no new space on the usual file systems; growing it might.
        const bool unsupported = err == EOPNOTSUPP || err == ENOSYS;
        if (!unsupported || static_cast<std::uint64_t>(existing.st_size) < size) {
            if (entry) drop_entry(*entry);
            return error(os_error_text(err));
        }
    }
    if (auto st = write_all(fd.get(), data, size); !st) return st;
    if (::ftruncate(fd.get(), static_cast<off_t>(size)) != 0) return error(os_error_text(errno));
    if (::fsync(fd.get()) != 0) return error(os_error_text(errno));
    if (::close(fd.release()) != 0) return error(os_error_text(errno));
    if (entry) drop_entry(*entry);
    return fw::ok_status();
}

bool cannot_create_here(int err) { return err == EACCES || err == EPERM || err == EROFS; }

// What a replaced photo keeps besides its mode: its owner and group where
// this process may give them (as root, or the group when the owner is the
// same and belongs to it), its extended attributes of the user namespace and
// its ACL (stored as an attribute of the system namespace). Each is best
// effort: a file system without them, or a right this process does not
// have, leaves the new file as the system made it.
void keep_owner_and_attributes(const std::string& original, const struct stat& existing, int fd) {
    if (::fchown(fd, existing.st_uid, existing.st_gid) != 0)
        (void)::fchown(fd, static_cast<uid_t>(-1), existing.st_gid);
    const ssize_t names_size = ::listxattr(original.c_str(), nullptr, 0);
    if (names_size <= 0) return;
    std::vector<char> names(static_cast<std::size_t>(names_size));
    const ssize_t got = ::listxattr(original.c_str(), names.data(), names.size());
    if (got <= 0) return;
    std::vector<char> value;
    for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
        const std::string name(names.data() + at);
        at += name.size() + 1;
        if (!name.starts_with("user.") && name != "system.posix_acl_access") continue;
        const ssize_t size = ::getxattr(original.c_str(), name.c_str(), nullptr, 0);
        if (size < 0) continue;
        value.resize(static_cast<std::size_t>(size));
        const ssize_t n = ::getxattr(original.c_str(), name.c_str(), value.data(), value.size());
        if (n >= 0) (void)::fsetxattr(fd, name.c_str(), value.data(), static_cast<std::size_t>(n), 0);
    }
}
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

void set_write_journal_folder(const std::string& folder) {
    std::lock_guard lock(g_journal_mutex);
    g_journal_folder = folder;
}

int recover_in_place_writes(const std::string& folder) {
    std::error_code ec;
    std::vector<std::string> records;
    std::vector<fs::path> leftovers;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        const auto name = e.path().filename().string();
        if (name.ends_with(".record"))
            records.push_back(name.substr(0, name.size() - 7));
        else
            leftovers.push_back(e.path());
    }
    int restored = 0;
    for (const auto& id : records) {
        const JournalEntry entry{folder, id};
        const auto base = (fs::path(folder) / id).string();
        std::string text;
        {
            auto bytes = read_whole_file(base + ".record");
            if (bytes) text.assign(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        }
        if (!text.starts_with(kJournalHeader) || text.size() == kJournalHeader.size() ||
            text.find('\0') != std::string::npos) {
            std::fprintf(stderr, "velmora: dropped an unreadable in-place write record %s\n",
                         (base + ".record").c_str());
            drop_entry(entry);
            continue;
        }
        const std::string target = text.substr(kJournalHeader.size());
        Fd copy(::open((base + ".copy").c_str(), O_RDONLY | O_CLOEXEC));
        if (copy.get() < 0) {
            std::fprintf(stderr, "velmora: the copy of %s kept during an unfinished write is missing; record dropped\n",
                         target.c_str());
            drop_entry(entry);
            continue;
        }
        // Copy and record stay until the restored file is on disk: a kill
        // here only means restoring again at the next start.
        Fd out(::open(target.c_str(), O_WRONLY | O_CLOEXEC));
        fw::Status st = out.get() < 0 ? error(os_error_text(errno)) : copy_contents(copy.get(), out.get());
        if (!st) {
            std::fprintf(stderr, "velmora: could not put back %s after an unfinished write (%s); copy kept in %s\n",
                         target.c_str(), st.error_text().c_str(), (base + ".copy").c_str());
            continue;
        }
        std::fprintf(stderr, "velmora: put back %s, whose in-place write was interrupted\n", target.c_str());
        drop_entry(entry);
        ++restored;
    }
    // Copies whose record was never made (or a record not yet renamed): the
    // write they protected had not started.
    for (const auto& path : leftovers) {
        const auto name = path.filename().string();
        const auto id = name.substr(0, name.find('.'));
        if (std::find(records.begin(), records.end(), id) == records.end()) fs::remove(path, ec);
    }
    return restored;
}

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
    if (exists) keep_owner_and_attributes(target.string(), existing, fd.get());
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
