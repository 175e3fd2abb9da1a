#include "file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace velmora::fw {

namespace {
FileRead failed(FileRead::Failure why, int err = 0) {
    FileRead r;
    r.failure = why;
    r.os_error = err;
    return r;
}

struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};
}  // namespace

FileRead read_regular_file(const std::string& path, std::uint64_t limit, const ByteAllocator& alloc) {
    if (path.find('\0') != std::string::npos) return failed(FileRead::Failure::Os, ENOENT);
    // Non-blocking: opening a FIFO must not wait for a writer before the
    // type check below refuses it.
    Fd fd{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (fd.fd < 0) return failed(FileRead::Failure::Os, errno);
    struct stat st {};
    if (::fstat(fd.fd, &st) != 0) return failed(FileRead::Failure::Os, errno);
    if (!S_ISREG(st.st_mode)) return failed(FileRead::Failure::NotRegular);
    if (st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > limit) return failed(FileRead::Failure::TooLarge);
    auto buf = allocate_bytes(alloc, static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    for (;;) {
        if (got == buf.size()) {
            // Usually the end of the file. It may also have grown while it
            // was read (or report size 0, like /proc files): then move to a
            // larger buffer and go on, up to the limit.
            std::uint8_t probe[4096];
            const auto n = ::pread(fd.fd, probe, sizeof probe, static_cast<off_t>(got));
            if (n < 0) {
                if (errno == EINTR) continue;
                return failed(FileRead::Failure::Os, errno);
            }
            if (n == 0) break;
            if (got + static_cast<std::uint64_t>(n) > limit) return failed(FileRead::Failure::TooLarge);
            const auto grown = static_cast<std::size_t>(
                std::min<std::uint64_t>(buf.size() + std::max<std::size_t>(65536, buf.size() / 2), limit));
            auto bigger = allocate_bytes(alloc, grown);
            if (got > 0) std::memcpy(bigger.data(), buf.data(), got);
            std::memcpy(bigger.data() + got, probe, static_cast<std::size_t>(n));
            got += static_cast<std::size_t>(n);
            buf = std::move(bigger);
            continue;
        }
        const auto n = ::pread(fd.fd, buf.data() + got, buf.size() - got, static_cast<off_t>(got));
        if (n < 0) {
            if (errno == EINTR) continue;
            return failed(FileRead::Failure::Os, errno);
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    FileRead r;
    r.bytes = buf.view(got);
    return r;
}

}  // namespace velmora::fw
