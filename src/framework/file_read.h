#pragma once
// The one way the host reads a whole file on the page's behalf. Whatever the
// page names (a path it was given, a name in an imported folder, a link) is
// outside input: a pipe must not block a worker for ever, a device or a
// sparse giant must not fill memory, and a path with a NUL must not quietly
// name a shorter one.
#include <cstdint>
#include <string>

#include "bytes.h"

namespace velmora::fw {

struct FileRead {
    enum class Failure { None, Os, NotRegular, TooLarge };
    Bytes bytes;
    Failure failure = Failure::None;
    /// The error number when `failure` is Os.
    int os_error = 0;

    bool ok() const { return failure == Failure::None; }
};

/// The whole regular file at `path` (links followed), at most `limit` bytes.
/// A path holding a NUL fails as a missing file (ENOENT); the file is opened
/// without waiting (a FIFO never blocks) and checked with fstat before a byte
/// is read, so pipes, devices and sockets are refused unread; a file larger
/// than `limit`, or one that grows past it while read, is refused. The buffer
/// comes from `alloc` when given.
FileRead read_regular_file(const std::string& path, std::uint64_t limit, const ByteAllocator& alloc = {});

}  // namespace velmora::fw
