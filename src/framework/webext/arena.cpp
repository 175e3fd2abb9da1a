/*
 * Moves request and reply bodies between the host and the web process through shared memory. One
 * sealed memfd is split into an upload zone at the front and a reply zone behind it; uploads are
 * checked and recorded by offset, while replies are leased from a range allocator, both under the
 * arena's mutex. A reply that finds no room gets a memfd of its own. ReplyBuffers lends out leases
 * to be filled and later recognises bodies lying in them, which saves a copy. Leases and upload
 * holds keep the arena alive and give their range back when destroyed.
 */
#include "arena.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#ifndef MADV_POPULATE_WRITE
// Stands in where the system headers lack the constant. A kernel that does not know this advice
// refuses the call, which prefault tolerates.
#define MADV_POPULATE_WRITE 23
#endif

namespace velmora::fw::webext {

namespace {
// strerror may share one buffer between threads; the host calls this from
// workers.
std::string sys_error(const char* what, int err) {
    char buf[256];
    const char* text = strerror_r(err, buf, sizeof buf);  // GNU: may return a static text instead
    return std::string(what) + ": " + text;
}

// F_SEAL_SEAL closes the set, so nobody holding the descriptor can add a further seal, such as one
// against writing.
constexpr unsigned kResizeSeals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL;

struct Mapping {
    void* addr = MAP_FAILED;
    std::size_t length = 0;
    ~Mapping() {
        if (addr != MAP_FAILED) ::munmap(addr, length);
    }
};

// Reports false when offset + length wraps around; a wrapped sum would be small and pass the
// bounds checks of the callers.
bool end_of(std::uint64_t offset, std::uint64_t length, std::uint64_t* end) {
    return !__builtin_add_overflow(offset, length, end);
}
}  // namespace

// ---- ReplyLease -------------------------------------------------------------

ReplyLease::~ReplyLease() {
    // An arena lease owns only a range, so it must not unmap or close anything: the mapping and
    // descriptor belong to the arena.
    if (kind_ == BodyKind::Arena) {
        if (arena_) arena_->release_reply(offset_);
        return;
    }
    if (data_ && capacity_ > 0) ::munmap(data_, capacity_);
    if (fd_ >= 0) ::close(fd_);
}

bool ReplyLease::holds(const std::uint8_t* p, std::size_t n) const {
    if (!data_ || !p) return false;
    const auto start = reinterpret_cast<std::uintptr_t>(data_);
    const auto q = reinterpret_cast<std::uintptr_t>(p);
    // Subtracts instead of adding, so a huge n cannot overflow. With a capacity of 4096 and p at
    // 4000, 100 bytes are refused because only 96 remain.
    return q >= start && q - start <= capacity_ && n <= capacity_ - (q - start);
}

// ---- SharedArena ------------------------------------------------------------

Result<std::shared_ptr<SharedArena>> SharedArena::create(std::uint64_t upload_zone, std::uint64_t reply_zone) {
    // Both zones are rounded down to whole multiples of kRangeAlign, so the reply zone starts
    // aligned too.
    upload_zone -= upload_zone % kRangeAlign;
    reply_zone -= reply_zone % kRangeAlign;
    std::shared_ptr<SharedArena> a(new SharedArena());
    a->upload_zone_ = upload_zone;
    a->size_ = upload_zone + reply_zone;
    a->replies_ = std::make_unique<RangeAllocator>(upload_zone, reply_zone);
    // With both zones empty there is no descriptor or mapping: uploads are refused and replies use
    // their own memfds.
    if (a->size_ == 0) return a;

    a->fd_ = ::memfd_create("velmora-bytes", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (a->fd_ < 0) return error(sys_error("memfd_create", errno));
    // The size has to be set before sealing, as F_SEAL_GROW would make this call fail.
    if (::ftruncate(a->fd_, static_cast<off_t>(a->size_)) != 0) return error(sys_error("ftruncate", errno));
    // The web process gets this descriptor: once sealed it can neither
    // shrink the file under the host's mapping (a SIGBUS here) nor grow it.
    if (::fcntl(a->fd_, F_ADD_SEALS, kResizeSeals) != 0) return error(sys_error("sealing the area", errno));
    void* p = ::mmap(nullptr, a->size_, PROT_READ | PROT_WRITE, MAP_SHARED, a->fd_, 0);
    if (p == MAP_FAILED) return error(sys_error("mmap", errno));
    a->base_ = static_cast<std::uint8_t*>(p);
    return a;
}

SharedArena::~SharedArena() {
    // Leases in the arena and upload holds own a shared_ptr to it, so this runs only after the
    // last of them is gone.
    if (base_) ::munmap(base_, size_);
    if (fd_ >= 0) ::close(fd_);
}

void SharedArena::prefault() {
    if (!base_) return;
    // fallocate gives the memfd its pages without touching their contents
    // (the web process may already be writing); POPULATE_WRITE then maps
    // them here. Either failing only means the first transfers fault.
    (void)::fallocate(fd_, 0, 0, static_cast<off_t>(size_));
    (void)::madvise(base_, size_, MADV_POPULATE_WRITE);
}

// Claims a region the page has already written. The returned hold keeps it claimed, so hold must
// live as long as the bytes are read: once it goes, another upload may take the same region.
Result<SharedArena::Upload> SharedArena::accept_upload(std::uint64_t offset, std::uint64_t length) {
    std::uint64_t end = 0;
    if (length == 0 || !end_of(offset, length, &end) || end > upload_zone_ || !base_)
        return error("bytes channel: body region outside the upload zone");
    if (offset % kRangeAlign != 0) return error("bytes channel: misaligned body region");
    const auto span = length;
    std::lock_guard lock(mu_);
    // The in-flight bodies are disjoint, so only the neighbours can overlap.
    auto next = uploads_.lower_bound(offset);
    if (next != uploads_.end() && next->first < offset + span)
        return error("bytes channel: body region already in use");
    // The body before may reach into this one. With A for kRangeAlign and a body of 2A at 0, a new
    // one at A is refused because 0 + 2A > A; one at 2A is accepted.
    if (next != uploads_.begin()) {
        auto prev = std::prev(next);
        if (prev->first + prev->second > offset) return error("bytes channel: body region already in use");
    }
    uploads_[offset] = span;
    auto self = shared_from_this();
    Upload up;
    up.bytes = Bytes(self, base_ + offset, static_cast<std::size_t>(length));
    // The pointer is null because only the deleter matters: it runs when the last copy of hold is
    // dropped, and its captured self keeps the arena alive until then.
    up.hold = std::shared_ptr<void>(nullptr, [self, offset](void*) { self->end_upload(offset); });
    return up;
}

void SharedArena::end_upload(std::uint64_t offset) {
    std::lock_guard lock(mu_);
    uploads_.erase(offset);
}

Result<std::shared_ptr<ReplyLease>> SharedArena::lease_reply(std::uint64_t length) {
    if (length > kMaxTransfer) return error("bytes channel: reply too large");
    // Declared outside the locked block on purpose: an arena lease's destructor takes mu_, so it
    // must not run while mu_ is held.
    std::shared_ptr<ReplyLease> lease(new ReplyLease());
    {
        std::lock_guard lock(mu_);
        if (auto offset = base_ ? replies_->allocate(length) : std::nullopt) {
            lease->arena_ = shared_from_this();
            lease->kind_ = BodyKind::Arena;
            lease->offset_ = *offset;
            // The capacity is what the allocator reserved for the range, which is not assumed to
            // equal the requested length.
            lease->capacity_ = replies_->reserved(*offset);
            // Allocator offsets count from the start of the whole memfd, not of the reply zone, so
            // they apply to base_ directly.
            lease->data_ = base_ + *offset;
            return lease;
        }
    }
    // The zone is busy or too small: a memfd for this reply alone. Fresh
    // pages make it slower, but it is still one copy on each side.
    lease->kind_ = BodyKind::Memfd;
    lease->offset_ = 0;
    lease->capacity_ = length;
    lease->fd_ = ::memfd_create("velmora-reply", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (lease->fd_ < 0) return error(sys_error("memfd_create", errno));
    if (::ftruncate(lease->fd_, static_cast<off_t>(length)) != 0) return error(sys_error("ftruncate", errno));
    if (::fcntl(lease->fd_, F_ADD_SEALS, kResizeSeals) != 0) return error(sys_error("sealing a reply", errno));
    // mmap refuses a length of zero, so an empty reply has a descriptor but no mapping.
    if (length > 0) {
        void* p = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, lease->fd_, 0);
        if (p == MAP_FAILED) return error(sys_error("mmap", errno));
        lease->data_ = static_cast<std::uint8_t*>(p);
    }
    return lease;
}

// Called by the destructor of an arena lease, with the offset at which its range begins.
void SharedArena::release_reply(std::uint64_t offset) {
    std::lock_guard lock(mu_);
    replies_->release(offset);
}

std::uint64_t SharedArena::reply_bytes_free() const {
    std::lock_guard lock(mu_);
    return replies_->bytes_free();
}

std::size_t SharedArena::uploads_in_flight() const {
    std::lock_guard lock(mu_);
    return uploads_.size();
}

// ---- ReplyBuffers --------------------------------------------------------------

ByteBuffer ReplyBuffers::allocate(std::size_t size) {
    auto lease = arena_->lease_reply(size);
    // A ByteBuffer cannot carry an error text, so a failed lease becomes an exception.
    if (!lease) throw std::bad_alloc();
    auto* data = (*lease)->data();
    std::lock_guard lock(mu_);
    // The second reference lets place find the lease later by the address of the body.
    lent_.push_back(*lease);
    return ByteBuffer(std::move(*lease), data, size);
}

// Finds where the web process can read the body. A body lying wholly in a lent buffer stays there,
// even if it is only a slice; any other is copied into a new lease.
Result<ReplyPlacement> ReplyBuffers::place(const Bytes& body) {
    ReplyPlacement at;
    at.length = body.size();
    {
        std::lock_guard lock(mu_);
        for (const auto& lease : lent_) {
            if (!lease->holds(body.data(), body.size())) continue;
            at.lease = lease;
            break;
        }
    }
    std::uint64_t inside = 0;
    if (at.lease) {
        inside = static_cast<std::uint64_t>(body.data() - at.lease->data());
    } else {
        auto lease = arena_->lease_reply(body.size());
        if (!lease) return error(lease.error_text());
        // An empty body may have a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (body.size() > 0) std::memcpy((*lease)->data(), body.data(), body.size());
        at.lease = std::move(*lease);
    }
    at.kind = at.lease->kind();
    // Adds the slice's position in its lease: a lease at 8192 with the body starting 16 bytes in
    // gives 8208.
    at.offset = at.lease->offset() + inside;
    return at;
}

// ---- page-made memfds ---------------------------------------------------------

Result<Bytes> accept_sealed_memfd(int fd, std::uint64_t offset, std::uint64_t length) {
    // Takes ownership of fd at once, so every return closes it. A mapping made below stays valid
    // after the close.
    struct Fd {
        int fd;
        ~Fd() {
            if (fd >= 0) ::close(fd);
        }
    } owned{fd};
    if (fd < 0) return error("bytes channel: no body descriptor");
    // Only memfds carry seals; anything else (a pipe, a file on a slow
    // mount) fails here before it is mapped.
    const int seals = ::fcntl(fd, F_GET_SEALS);
    // Checked before the size is read: with shrinking sealed off, the size that fstat reports can
    // no longer fall below the checked end.
    if (seals < 0 || !(seals & F_SEAL_SHRINK)) return error("bytes channel: body descriptor is not sealed");
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return error("bytes channel: body descriptor is not a memfd");
    std::uint64_t end = 0;
    if (!end_of(offset, length, &end) || st.st_size < 0 || end > static_cast<std::uint64_t>(st.st_size))
        return error("bytes channel: body region outside its memfd");
    if (length > kMaxTransfer) return error("bytes channel: body too large");
    if (length == 0) return Bytes();
    const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    // mmap needs a page-aligned offset, so the mapping starts earlier than the body. With
    // 4096-byte pages, offset 5000 and length 100, it starts at 4096, spans 1004 bytes and has the
    // body 904 bytes in.
    const auto start = offset - offset % page;
    auto map = std::make_shared<Mapping>();
    map->length = static_cast<std::size_t>(end - start);
    map->addr = ::mmap(nullptr, map->length, PROT_READ, MAP_SHARED, fd, static_cast<off_t>(start));
    if (map->addr == MAP_FAILED) return error(sys_error("mmap", errno));
    const auto* data = static_cast<const std::uint8_t*>(map->addr) + (offset - start);
    // The mapping is handed over as the owner of the bytes and is unmapped with its last
    // reference.
    return Bytes(std::move(map), data, static_cast<std::size_t>(length));
}

}  // namespace velmora::fw::webext
