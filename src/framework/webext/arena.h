#pragma once
// The host's side of the shared byte area: one memfd mapped in the host and
// in the web process. It is sparse: creating it costs no memory and nothing
// at start-up; the pages a transfer touches stay (so later transfers copy
// at memory speed instead of faulting fresh pages) until the channel has
// been idle for a while and `trim` hands them back. Everything the page says about it (offsets, lengths, descriptors)
// is checked here before a byte is touched; its contents are never parsed.
// Linux only, free of toolkit types.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "../bytes.h"
#include "../result.h"
#include "protocol.h"
#include "range_allocator.h"

namespace velmora::fw::webext {

class SharedArena;

/// Storage a reply is written into before it travels to the page: a range of
/// the reply zone, or (when the zone cannot hold it) a sealed memfd of its own.
class ReplyLease {
public:
    ~ReplyLease();
    ReplyLease(const ReplyLease&) = delete;
    ReplyLease& operator=(const ReplyLease&) = delete;

    BodyKind kind() const { return kind_; }
    /// Offset of the storage inside the area (Arena) or its memfd (0).
    std::uint64_t offset() const { return offset_; }
    std::uint64_t capacity() const { return capacity_; }
    std::uint8_t* data() const { return data_; }
    /// The memfd of a dedicated lease (-1 for an area range). Still owned here.
    int fd() const { return fd_; }
    /// True when [p, p + n) lies inside this lease.
    bool holds(const std::uint8_t* p, std::size_t n) const;

private:
    friend class SharedArena;
    ReplyLease() = default;
    std::shared_ptr<SharedArena> arena_;  // area ranges keep their area alive
    BodyKind kind_ = BodyKind::Arena;
    std::uint64_t offset_ = 0;
    std::uint64_t capacity_ = 0;
    std::uint8_t* data_ = nullptr;
    int fd_ = -1;
};

class SharedArena : public std::enable_shared_from_this<SharedArena> {
public:
    /// Creates and maps the area; no page is allocated yet. Zone sizes are
    /// rounded down to whole pages; either may be 0.
    static Result<std::shared_ptr<SharedArena>> create(std::uint64_t upload_zone, std::uint64_t reply_zone);
    ~SharedArena();
    SharedArena(const SharedArena&) = delete;
    SharedArena& operator=(const SharedArena&) = delete;

    /// The memfd to hand to the web process (sealed against resizing).
    int fd() const { return fd_; }
    std::uint64_t size() const { return size_; }
    std::uint64_t upload_zone() const { return upload_zone_; }
    const std::uint8_t* base() const { return base_; }

    /// Gives back the memory of every reply range not leased. The upload
    /// zone is the web process's to trim (it allocates there). Thread-safe.
    /// Returns the bytes released.
    std::uint64_t trim();

    /// Memory the area holds now, in both processes together (they share it).
    std::uint64_t committed_bytes() const;

    /// A page-to-host body the web process copied into the upload zone.
    /// `bytes` views it (and keeps the mapping alive); the body counts as in
    /// flight until `hold` is destroyed, and no other body may overlap it
    /// meanwhile. Fails for ranges outside the upload zone or overlapping.
    struct Upload {
        Bytes bytes;
        std::shared_ptr<void> hold;
    };
    Result<Upload> accept_upload(std::uint64_t offset, std::uint64_t length);

    /// Storage for a reply of `length` bytes. Thread-safe.
    Result<std::shared_ptr<ReplyLease>> lease_reply(std::uint64_t length);

    /// Reply-zone bytes not leased (tests and diagnostics).
    std::uint64_t reply_bytes_free() const;
    std::size_t uploads_in_flight() const;

private:
    friend class ReplyLease;
    SharedArena() = default;
    void release_reply(std::uint64_t offset);
    void end_upload(std::uint64_t offset);

    int fd_ = -1;
    std::uint8_t* base_ = nullptr;
    std::uint64_t size_ = 0;
    std::uint64_t upload_zone_ = 0;
    mutable std::mutex mu_;
    std::unique_ptr<RangeAllocator> replies_;
    std::map<std::uint64_t, std::uint64_t> uploads_;  // offset -> length, in flight
};

/// Where a reply body sits for the page: a range of the area, or of a
/// lease's own memfd. `lease` must stay alive until the page has copied it.
struct ReplyPlacement {
    BodyKind kind = BodyKind::Arena;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    std::shared_ptr<ReplyLease> lease;
};

/// The reply storage lent to one request. A command that writes its byte
/// reply into storage from `allocate` has it sent without another copy;
/// any other reply body is copied into a fresh lease. Thread-safe.
class ReplyBuffers {
public:
    explicit ReplyBuffers(std::shared_ptr<SharedArena> arena) : arena_(std::move(arena)) {}
    /// Throws std::bad_alloc when neither the zone nor a memfd can hold it.
    ByteBuffer allocate(std::size_t size);
    Result<ReplyPlacement> place(const Bytes& body);

private:
    std::shared_ptr<SharedArena> arena_;
    std::mutex mu_;
    std::vector<std::shared_ptr<ReplyLease>> lent_;
};

/// A page-to-host body too big for the upload zone, in a memfd of its own
/// that the web process created. Accepted only when the memfd is sealed
/// against shrinking (so the host can never fault on a page that vanished)
/// and holds [offset, offset + length). Takes ownership of `fd`.
Result<Bytes> accept_sealed_memfd(int fd, std::uint64_t offset, std::uint64_t length);

}  // namespace velmora::fw::webext
