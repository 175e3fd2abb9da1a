// The byte channel's shared area: allocation, the checks on everything the
// page says about it, concurrent transfers, and the zero-copy reply path.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include "framework/bridge.h"
#include "framework/headless/headless_app.h"
#include "framework/split_work.h"
#include "framework/thread_pool.h"
#include "framework/webext/arena.h"
#include "framework/webext/channel_request.h"
#include "main/dispatcher.h"
#include "main/file_io.h"

namespace velmora::test {
namespace {

using fw::webext::BodyKind;
using fw::webext::RangeAllocator;
using fw::webext::SharedArena;
// Offsets and lengths below are mostly given in this unit, because reservations are rounded up to
// whole multiples of it and start on one.
constexpr std::uint64_t kPage = fw::webext::kRangeAlign;
constexpr std::uint64_t kMiB = 1 << 20;

// The upload zone sits at offset 0 and the reply zone follows it, so reply offsets start at
// `upload`. A failure is recorded with ADD_FAILURE because the ASSERT macros can't be used in a
// function that returns a value.
std::shared_ptr<SharedArena> make_arena(std::uint64_t upload, std::uint64_t reply) {
    auto a = SharedArena::create(upload, reply);
    if (!a) ADD_FAILURE() << a.error_text();
    return *a;
}

// Builds a body as the page would: create, size, fill, then seal. Sealing has to come last, since
// F_SEAL_GROW would refuse the ftruncate and F_SEAL_WRITE the pwrite. MFD_ALLOW_SEALING is needed
// because a memfd made without it refuses new seals. The descriptor is returned open and becomes
// the caller's to pass on.
int sealed_memfd(const std::vector<std::uint8_t>& data, unsigned seals) {
    int fd = ::memfd_create("test-body", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(data.size())), 0);
    if (!data.empty()) {
        EXPECT_EQ(::pwrite(fd, data.data(), data.size(), 0), static_cast<ssize_t>(data.size()));
    }
    if (seals) {
        EXPECT_EQ(::fcntl(fd, F_ADD_SEALS, seals), 0);
    }
    return fd;
}

// Repeatable test bytes. 131 * i alone repeats after 256 bytes, so all 4096-byte blocks would look
// alike and a body read from the wrong block would pass. The `i >> 12` term shifts each block by
// one: with seed 7, byte 0 is 119 and byte 4096 is 120.
std::vector<std::uint8_t> pattern(std::size_t n, unsigned seed) {
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>((i * 131 + seed * 17 + (i >> 12)) & 255);
    return v;
}

// ---- range allocation ------------------------------------------------------------

TEST(RangeAllocator, HandsOutDisjointPageAlignedRangesAndMergesHolesOnRelease) {
    // Covers pages 8 to 17. The start is not zero so that the test can tell absolute offsets from
    // offsets counted from the start of the range.
    RangeAllocator r(8 * kPage, 10 * kPage);
    const auto a = r.allocate(1);              // one page
    const auto b = r.allocate(2 * kPage + 1);  // three pages
    const auto c = r.allocate(0);              // still a page of its own
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(*a, 8 * kPage);
    EXPECT_EQ(*b, 9 * kPage);
    EXPECT_EQ(*c, 12 * kPage);
    // The reservation is the rounded length, not the requested one: two pages and one byte take
    // three pages.
    EXPECT_EQ(r.reserved(*b), 3 * kPage);
    // One, three and one pages are taken, which leaves pages 13 to 17.
    EXPECT_FALSE(r.allocate(6 * kPage)) << "only five pages are left";
    ASSERT_TRUE(r.release(*a));
    ASSERT_TRUE(r.release(*b));
    // a and b merged into one four-page hole at the start.
    const auto d = r.allocate(4 * kPage);
    // Neither the one-page nor the three-page hole could hold four pages alone, so success here
    // needs the merge. The free tail at page 13 would fit too, but the next check expects the hole
    // at page 8.
    ASSERT_TRUE(d);
    EXPECT_EQ(*d, 8 * kPage);
    ASSERT_TRUE(r.release(*c));
    ASSERT_TRUE(r.release(*d));
    EXPECT_EQ(r.bytes_free(), 10 * kPage);
    // A refused allocation reads as 0 through value_or, which differs from page 8, so it fails the
    // comparison instead of dereferencing an empty optional.
    EXPECT_EQ(r.allocate(10 * kPage).value_or(0), 8 * kPage) << "all holes merged back into one";
}

TEST(RangeAllocator, ForgedOrRepeatedReleasesChangeNothing) {
    RangeAllocator r(0, 4 * kPage);
    const auto a = r.allocate(kPage);
    ASSERT_TRUE(a);
    // A release must name the exact start of a live allocation. One byte further lies inside the
    // allocation but does not count, and page 3 on the next line is in range but was not handed
    // out.
    EXPECT_FALSE(r.release(*a + 1));
    EXPECT_FALSE(r.release(3 * kPage));
    EXPECT_TRUE(r.release(*a));
    EXPECT_FALSE(r.release(*a));
    // A second release that was counted again would report five free pages out of four.
    EXPECT_EQ(r.bytes_free(), 4 * kPage);
    EXPECT_EQ(r.allocations(), 0u);
}

TEST(RangeAllocator, RefusesLengthsThatWouldOverflowWhenRounded) {
    RangeAllocator r(0, 4 * kPage);
    EXPECT_FALSE(r.allocate(UINT64_MAX));
    // The smallest length that wraps: adding kPage - 1 to round it up gives exactly 2^64, which is
    // 0, so an unchecked allocator would treat it as an empty request. One byte less is already a
    // multiple of the page and does not wrap.
    EXPECT_FALSE(r.allocate(UINT64_MAX - kPage + 2));
    // The full range is still available, so the refused requests reserved nothing.
    EXPECT_TRUE(r.allocate(4 * kPage));
}

// ---- the area ---------------------------------------------------------------------

TEST(SharedArena, IsSealedAgainstResizingByTheWebProcess) {
    auto a = make_arena(kMiB, kMiB);
    ASSERT_GE(a->fd(), 0);
    EXPECT_EQ(a->size(), 2 * kMiB);
    const int seals = ::fcntl(a->fd(), F_GET_SEALS);
    EXPECT_TRUE(seals & F_SEAL_SHRINK);
    EXPECT_TRUE(seals & F_SEAL_GROW);
    // 4096 is well below the two MiB of the area, so F_SEAL_SHRINK must make this fail. Reading a
    // mapped page beyond the end of a shortened file raises SIGBUS.
    EXPECT_NE(::ftruncate(a->fd(), 4096), 0) << "a shrunk area would fault the host";
}

// Faulting the whole area in at start-up held up the first page; an idle
// area must cost nothing, and trimming must never touch a leased reply.
TEST(SharedArena, StartsEmptyGrowsWithRepliesAndTrimKeepsOnlyLeasedOnes) {
    // The reply zone is 16 MiB and the two leases take 10, which leaves 6 MiB that this test does
    // not write to.
    auto a = make_arena(kMiB, 16 * kMiB);
    EXPECT_EQ(a->committed_bytes(), 0u);

    auto kept = a->lease_reply(4 * kMiB);
    auto gone = a->lease_reply(6 * kMiB);
    ASSERT_TRUE(kept && gone);
    const auto want = pattern(4 * kMiB, 7);
    // Writing is what brings the memory in. Both leases are filled completely, so at least 4 + 6
    // MiB must be committed afterwards.
    std::memcpy((*kept)->data(), want.data(), want.size());
    std::memset((*gone)->data(), 0x5a, 6 * kMiB);
    EXPECT_GE(a->committed_bytes(), 10 * kMiB);

    // The return value is the size of the free ranges given back, 16 - 10 = 6 MiB, even though
    // nothing had been written there. It is not the drop in committed memory.
    EXPECT_EQ(a->trim(), 6 * kMiB) << "only the unused part of the reply zone is trimmed";
    EXPECT_GE(a->committed_bytes(), 10 * kMiB) << "leased replies keep their memory";
    // The lease has to go before the trim, because trim passes over ranges that are still leased.
    // After it, only the 4 MiB of `kept` may remain committed.
    gone->reset();
    a->trim();
    EXPECT_EQ(a->committed_bytes(), 4 * kMiB);
    EXPECT_EQ(std::memcmp((*kept)->data(), want.data(), want.size()), 0) << "a leased reply survives a trim";
    kept->reset();
    a->trim();
    EXPECT_EQ(a->committed_bytes(), 0u);

    // A range used again after a trim reads as fresh zeroes, not stale bytes.
    auto again = a->lease_reply(kMiB);
    ASSERT_TRUE(again);
    // Both earlier bodies began with a nonzero byte, 7 * 17 = 119 from the pattern and 0x5a from
    // the memset, so a zero shows that the old page is gone.
    EXPECT_EQ((*again)->data()[0], 0);
}

// The web process trims its upload zone through its own mapping: a body
// still in flight keeps its bytes, and the pages leave the host's view too.
TEST(SharedArena, ReleasingFreeUploadPagesKeepsBodiesInFlight) {
    auto a = make_arena(4 * kMiB, kMiB);
    // A second shared mapping of the same memfd plays the web process. What is written or released
    // through it must show in the host's own mapping.
    void* page_side = ::mmap(nullptr, a->size(), PROT_READ | PROT_WRITE, MAP_SHARED, a->fd(), 0);
    ASSERT_NE(page_side, MAP_FAILED);
    auto* base = static_cast<std::uint8_t*>(page_side);
    // The page side keeps its own allocator for the upload zone. The host is not told of these
    // reservations and learns of a range when accept_upload names it.
    RangeAllocator uploads(0, a->upload_zone());
    const auto in_flight = uploads.allocate(kMiB);
    const auto done = uploads.allocate(2 * kMiB);
    ASSERT_TRUE(in_flight && done);
    const auto body = pattern(kMiB, 3);
    std::memcpy(base + *in_flight, body.data(), body.size());
    std::memset(base + *done, 0x77, 2 * kMiB);
    ASSERT_TRUE(uploads.release(*done));

    // Four MiB of upload zone less the one in flight: the two MiB just released and one that was
    // not used at all.
    EXPECT_EQ(fw::webext::release_free_pages(uploads, base), 3 * kMiB);
    EXPECT_EQ(a->committed_bytes(), kMiB);
    // The body is accepted after the pages around it were released, so the comparison below would
    // reveal a trim that reached into its range.
    auto up = a->accept_upload(*in_flight, body.size());
    ASSERT_TRUE(up) << up.error_text();
    EXPECT_EQ(std::memcmp(up->bytes.data(), body.data(), body.size()), 0);
    // This byte was 0x77. Dropping the pages from one mapping alone would leave the value visible
    // here, so the memory itself must have been released.
    EXPECT_EQ(a->base()[*done], 0) << "the host sees the trimmed pages as empty too";
    ::munmap(page_side, a->size());
}

// A region as the page might claim it, tested against an upload zone of one MiB. `what` serves as
// the failure message and, cleaned up, as the test's name.
struct LyingRegion {
    const char* what;
    std::uint64_t offset;
    std::uint64_t length;
};

class UploadBounds : public ::testing::TestWithParam<LyingRegion> {};

TEST_P(UploadBounds, RegionsOutsideTheUploadZoneAreRefusedBeforeAnyCopy) {
    auto a = make_arena(kMiB, kMiB);
    const auto& p = GetParam();
    auto up = a->accept_upload(p.offset, p.length);
    ASSERT_FALSE(up) << p.what;
    // A refused region must leave no entry behind, or its range would stay blocked with no reply
    // to free it.
    EXPECT_EQ(a->uploads_in_flight(), 0u);
}

// The wrapping case adds kPage to 2^64 - kPage, which gives 0, so a plain `offset + length <=
// zone` check would let it through. The huge offset does not wrap, since its sum is UINT64_MAX -
// 5. The misaligned region ends at byte 110, well inside the zone, and is refused for its
// alignment alone.
INSTANTIATE_TEST_SUITE_P(LyingLengths, UploadBounds,
                         ::testing::Values(LyingRegion{"one byte past the zone", 0, kMiB + 1},
                                           LyingRegion{"starts at the zone's end", kMiB, 1},
                                           LyingRegion{"inside the reply zone", kMiB + kPage, kPage},
                                           LyingRegion{"offset + length wraps around", kPage, UINT64_MAX - kPage + 1},
                                           LyingRegion{"huge offset", UINT64_MAX - 10, 5},
                                           LyingRegion{"misaligned offset", 100, 10}, LyingRegion{"empty body", 0, 0}),
                         [](const auto& info) {
                             // GoogleTest accepts letters, digits and underscores in parameter
                             // names, so everything else becomes an underscore: "huge offset"
                             // turns into "huge_offset".
                             std::string n = info.param.what;
                             // The cast in the loop matters because isalnum has undefined
                             // behaviour for a negative char.
                             for (auto& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

TEST(SharedArena, AnUploadViewsTheAreaWhereThePageWroteIt) {
    auto a = make_arena(kMiB, kMiB);
    const auto body = pattern(10000, 1);
    auto* writable = const_cast<std::uint8_t*>(a->base());  // stands in for the web process's mapping
    std::memcpy(writable + 2 * kPage, body.data(), body.size());
    auto up = a->accept_upload(2 * kPage, body.size());
    ASSERT_TRUE(up) << up.error_text();
    // Equal contents would not rule out a copy, so the test compares addresses.
    EXPECT_EQ(up->bytes.data(), a->base() + 2 * kPage) << "no copy on the way in";
    EXPECT_EQ(std::vector<std::uint8_t>(up->bytes.data(), up->bytes.data() + up->bytes.size()), body);
    EXPECT_FALSE(a->accept_upload(0, kMiB)) << "overlaps the body in flight";
}

TEST(SharedArena, ConcurrentUploadsMayNotOverlapUntilTheFirstIsAnswered) {
    auto a = make_arena(kMiB, kMiB);
    // Holds pages 4 to 6. The cases below probe both edges of that range as well as its inside.
    auto first = a->accept_upload(4 * kPage, 3 * kPage);
    ASSERT_TRUE(first);
    struct Case {
        std::uint64_t offset, length;
        bool ok;
    };
    for (const auto& c : {Case{0, 4 * kPage, true},           // ends where the first starts
                          Case{7 * kPage, kPage, true},       // starts where the first ends
                          Case{0, 4 * kPage + 1, false},      // one byte into it
                          Case{6 * kPage, 2 * kPage, false},  // its tail
                          Case{5 * kPage, 1, false}}) {       // inside it
        // `up` and its hold are destroyed at the end of each pass, so an accepted range does not
        // block the cases after it.
        auto up = a->accept_upload(c.offset, c.length);
        EXPECT_EQ(static_cast<bool>(up), c.ok) << c.offset / kPage << "+" << c.length;
    }
    // The hold is what keeps the range taken, and it can be moved out of the upload. `first` and
    // its bytes still exist at the last check, so the range is freed by the end of the hold and
    // not by the end of the view.
    auto holds = std::move(first->hold);
    first->hold.reset();
    holds.reset();
    EXPECT_TRUE(a->accept_upload(5 * kPage, 1)) << "free again once the first call was answered";
}

TEST(SharedArena, UploadBytesKeepTheMappingAliveAfterTheArenaIsDropped) {
    auto a = make_arena(kMiB, kMiB);
    auto* writable = const_cast<std::uint8_t*>(a->base());
    writable[kPage] = 42;
    auto up = a->accept_upload(kPage, 1);
    ASSERT_TRUE(up);
    // The copy has to be taken before the upload and the arena are dropped. From then on it is the
    // one thing left that can keep the mapping alive, and without that the last read would hit
    // unmapped memory.
    fw::Bytes bytes = up->bytes;
    up = fw::error("dropped");
    a.reset();
    EXPECT_EQ(bytes.data()[0], 42);
}

TEST(SharedArena, RepliesUseTheReplyZoneAndOversizedOnesAMemfdOfTheirOwn) {
    auto a = make_arena(kMiB, 2 * kMiB);
    auto small = a->lease_reply(5000);
    ASSERT_TRUE(small);
    EXPECT_EQ((*small)->kind(), BodyKind::Arena);
    EXPECT_GE((*small)->offset(), kMiB) << "never in the upload zone";
    // 5000 bytes need two pages, and the whole reservation counts as used.
    EXPECT_EQ(a->reply_bytes_free(), 2 * kMiB - 2 * kPage);

    // Three MiB can't fit into a two MiB zone even when it is empty, so this reply takes the
    // fallback to a memfd.
    auto big = a->lease_reply(3 * kMiB);
    ASSERT_TRUE(big);
    EXPECT_EQ((*big)->kind(), BodyKind::Memfd);
    ASSERT_GE((*big)->fd(), 0);
    const int seals = ::fcntl((*big)->fd(), F_GET_SEALS);
    EXPECT_TRUE((seals & F_SEAL_SHRINK) && (seals & F_SEAL_GROW));
    std::memset((*big)->data(), 7, 3 * kMiB);
    std::uint8_t last = 0;
    // Reads the last byte through the descriptor instead of the host's mapping, which proves that
    // the two share memory and that the memfd has its full length.
    EXPECT_EQ(::pread((*big)->fd(), &last, 1, 3 * kMiB - 1), 1);
    EXPECT_EQ(last, 7) << "the page reads what the host wrote";

    // Assigning an error destroys the lease held in `small` and so returns its range. `big` is
    // still alive here, yet the zone is entirely free, because a memfd reply takes nothing from
    // it.
    small = fw::error("released by the page");
    EXPECT_EQ(a->reply_bytes_free(), 2 * kMiB);
    // The transfer limit holds for the memfd fallback too; being larger than the zone is not the
    // reason for this refusal.
    EXPECT_FALSE(a->lease_reply(fw::webext::kMaxTransfer + 1));
}

TEST(SharedArena, ConcurrentRepliesNeverShareBytes) {
    auto a = make_arena(kMiB, 8 * kMiB);
    constexpr int kThreads = 8, kRounds = 50;
    std::atomic<int> corrupt{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                // Sizes run from 1000 to 300999 bytes and vary by thread and round, so ranges of
                // different lengths are freed and reused. Thread 1 in round 2 asks for 1000 + 7919
                // + 209458 = 218377 bytes.
                const std::size_t n = 1000 + static_cast<std::size_t>((t * 7919 + round * 104729) % 300000);
                auto lease = a->lease_reply(n);
                if (!lease) {
                    // A refused lease counts as a failure too. The `continue` keeps the empty
                    // result from being dereferenced.
                    ++corrupt;
                    continue;
                }
                // Thread 2 in round 3 writes 103. If another thread were given overlapping bytes,
                // its different mark would show up in the check below.
                const auto mark = static_cast<std::uint8_t>(t * kRounds + round);
                std::memset((*lease)->data(), mark, n);
                // Gives other threads a chance to write between the fill and the check.
                std::this_thread::yield();
                for (std::size_t i = 0; i < n; ++i)
                    if ((*lease)->data()[i] != mark) {
                        ++corrupt;
                        break;
                    }
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(corrupt.load(), 0);
    // A lease lives for one round, so once the threads are joined the zone must be whole again.
    EXPECT_EQ(a->reply_bytes_free(), 8 * kMiB) << "every lease came back";
}

TEST(ReplyBuffers, ABodyWrittenIntoLentStorageTravelsWithoutACopy) {
    auto a = make_arena(kMiB, 4 * kMiB);
    fw::webext::ReplyBuffers buffers(a);
    auto buf = buffers.allocate(100000);
    const auto content = pattern(100000, 3);
    std::memcpy(buf.data(), content.data(), content.size());
    // Taken after the buffer was lent, so that an unchanged value further down means place() took
    // no lease of its own.
    const auto free_before = a->reply_bytes_free();

    auto at = buffers.place(buf.view(60000));
    ASSERT_TRUE(at) << at.error_text();
    EXPECT_EQ(at->kind, BodyKind::Arena);
    // place() recognises storage it lent out by the address of the body and returns its offset in
    // the area. The body may be shorter than the buffer: 60000 of 100000 bytes here.
    EXPECT_EQ(a->base() + at->offset, buf.data());
    EXPECT_EQ(at->length, 60000u);
    EXPECT_EQ(a->reply_bytes_free(), free_before) << "no second lease";

    // A view further inside the lent storage keeps its position.
    auto inner = buffers.place(fw::Bytes(nullptr, buf.data() + 4096, 5000));
    // The first argument of this view is null, so the address alone has to identify the lent
    // storage.
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->offset, at->offset + 4096);
}

TEST(ReplyBuffers, OtherBodiesAreCopiedIntoAFreshLease) {
    auto a = make_arena(kMiB, 4 * kMiB);
    fw::webext::ReplyBuffers buffers(a);
    const auto content = pattern(200000, 4);
    auto at = buffers.place(fw::Bytes::from_vector(content));
    ASSERT_TRUE(at);
    EXPECT_EQ(at->kind, BodyKind::Arena);
    EXPECT_EQ(std::memcmp(a->base() + at->offset, content.data(), content.size()), 0);
    // The whole rounded reservation is taken. With 4096-byte pages, 200000 bytes take 49 of them,
    // or 200704 bytes.
    EXPECT_EQ(a->reply_bytes_free(), 4 * kMiB - RangeAllocator::rounded(200000).value());
    // The placed reply owns its lease, so overwriting it gives the range back.
    at = fw::error("sent");
    EXPECT_EQ(a->reply_bytes_free(), 4 * kMiB);
}

TEST(ReplyBuffers, WithoutAnAreaEveryReplyGetsItsOwnMemfd) {
    // Two empty zones are a valid arena without shared memory, which is why its descriptor is
    // negative. Callers can use ReplyBuffers in the same way in both setups.
    auto a = make_arena(0, 0);
    EXPECT_LT(a->fd(), 0);
    fw::webext::ReplyBuffers buffers(a);
    auto buf = buffers.allocate(9000);
    std::memset(buf.data(), 5, 9000);
    auto at = buffers.place(buf.view(9000));
    ASSERT_TRUE(at);
    EXPECT_EQ(at->kind, BodyKind::Memfd);
    // The body starts at the beginning of its own memfd, so the offset no longer refers to any
    // shared area.
    EXPECT_EQ(at->offset, 0u);
    ASSERT_GE(at->lease->fd(), 0);
}

// ---- bodies in memfds the page made ---------------------------------------------------

TEST(SealedMemfd, AcceptsAShrinkSealedMemfdAndViewsTheNamedRange) {
    const auto content = pattern(3 * kPage + 123, 5);
    const int fd = sealed_memfd(content, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
    // Offset 100 is not page-aligned, which is refused for uploads in the area but allowed here.
    // mmap takes only page-aligned offsets, so the returned view has to start inside the mapping.
    // The range ends exactly at the end of the file.
    auto bytes = fw::webext::accept_sealed_memfd(fd, 100, content.size() - 100);
    ASSERT_TRUE(bytes) << bytes.error_text();
    ASSERT_EQ(bytes->size(), content.size() - 100);
    EXPECT_EQ(std::memcmp(bytes->data(), content.data() + 100, bytes->size()), 0);
}

// A region claimed in a memfd of two pages, together with the seals that memfd carries.
struct BadBody {
    const char* what;
    unsigned seals;
    std::uint64_t offset;
    std::uint64_t length;  // of a 2-page memfd
};

class SealedMemfdRefusals : public ::testing::TestWithParam<BadBody> {};

TEST_P(SealedMemfdRefusals, AreErrorsNotFaults) {
    const auto& p = GetParam();
    const int fd = sealed_memfd(pattern(2 * kPage, 6), p.seals);
    // The checks must come before any byte is read, since access beyond the end of a mapped file
    // raises a signal and not an error that could be returned.
    auto bytes = fw::webext::accept_sealed_memfd(fd, p.offset, p.length);
    EXPECT_FALSE(bytes) << p.what;
}

// Each case fails for one reason. The first two name a valid range but lack F_SEAL_SHRINK; the
// other three have that seal and name a bad range. In the last, kPage + UINT64_MAX wraps to kPage
// - 1, which looks like a position inside the file.
INSTANTIATE_TEST_SUITE_P(LyingPages, SealedMemfdRefusals,
                         ::testing::Values(BadBody{"not sealed: the page could truncate it under the host", 0, 0,
                                                   kPage},
                                           BadBody{"write-sealed only: still shrinkable", F_SEAL_WRITE, 0, kPage},
                                           BadBody{"length past the end", F_SEAL_SHRINK, 0, 2 * kPage + 1},
                                           BadBody{"offset past the end", F_SEAL_SHRINK, 2 * kPage, 1},
                                           BadBody{"offset + length wraps", F_SEAL_SHRINK, kPage, UINT64_MAX}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(SealedMemfd, RefusesDescriptorsThatAreNotMemfds) {
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    ::close(pipe_fds[1]);
    // A pipe has no seals to query, so it can't prove that its size is fixed.
    EXPECT_FALSE(fw::webext::accept_sealed_memfd(pipe_fds[0], 0, 1));
    EXPECT_FALSE(fw::webext::accept_sealed_memfd(-1, 0, 1));
}

// ---- one invoke message from the web process ------------------------------------------

struct CallBody {
    const char* what;
    BodyKind kind;
    const char* content_type;
    bool view_into_area;  // the command reads the page's copy without another one
};

class ChannelCalls : public ::testing::TestWithParam<CallBody> {};

TEST_P(ChannelCalls, BecomeBridgeRequestsWithTheirBody) {
    const auto& p = GetParam();
    // Four pages of upload zone and one of reply zone. The body starts at page 1 and runs five
    // bytes into page 2.
    auto a = make_arena(4 * kPage, kPage);
    const auto body = pattern(kPage + 5, 4);
    std::memcpy(const_cast<std::uint8_t*>(a->base()) + kPage, body.data(), body.size());
    fw::webext::ChannelCall call;
    call.command = "plugin%3Afs%7Cread";
    call.headers = {{"Velmora-Invoke-Key", "k"}, {"Content-Type", p.content_type}};
    call.kind = static_cast<std::uint32_t>(p.kind);
    call.offset = kPage;
    call.length = body.size();
    // The same bytes are supplied inline and in the area for every kind. The contents therefore
    // match whichever source is read, and the address check below tells which one it was.
    call.inline_body = fw::Bytes::from_vector(body);

    auto r = fw::webext::read_channel_call(*a, std::move(call));
    ASSERT_TRUE(r) << r.error_text();
    // The command goes into the path behind a slash with its percent-encoding untouched; decoding
    // is left to later steps.
    EXPECT_EQ(r->raw.uri_path, "/plugin%3Afs%7Cread");
    // Header names are lowercased so that later lookups can use one spelling. Values keep their
    // case, as "Application/JSON; charset=utf-8" shows.
    EXPECT_EQ(r->raw.headers,
              (std::map<std::string, std::string>{{"velmora-invoke-key", "k"}, {"content-type", p.content_type}}));
    ASSERT_EQ(r->raw.body.size(), body.size());
    EXPECT_EQ(std::memcmp(r->raw.body.data(), body.data(), body.size()), 0);
    EXPECT_EQ(r->raw.body.data() == a->base() + kPage, p.view_into_area);
    // A JSON body in the area counts as in flight even though it was copied: the range stays held
    // until upload_hold is reset.
    const std::size_t in_flight = p.kind == BodyKind::Arena ? 1 : 0;
    EXPECT_EQ(a->uploads_in_flight(), in_flight);
    r->upload_hold.reset();
    EXPECT_EQ(a->uploads_in_flight(), 0u) << "the range is free again once the reply is out";
}

// The third content type has capitals and a parameter, so recognising JSON must ignore case and
// whatever follows the semicolon.
INSTANTIATE_TEST_SUITE_P(Kinds, ChannelCalls,
                         ::testing::Values(CallBody{"inline", BodyKind::Inline, "application/json", false},
                                           CallBody{"area_bytes", BodyKind::Arena, "application/octet-stream", true},
                                           // The page can still write to the area while the JSON is parsed.
                                           CallBody{"area_json_copied", BodyKind::Arena,
                                                    "Application/JSON; charset=utf-8", false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(ChannelCallRefusals, TouchNothingAndCloseTheDescriptor) {
    auto a = make_arena(4 * kPage, kPage);
    struct Row {
        BodyKind kind;
        std::uint64_t offset, length;
        std::string reason;
    };
    // The last two rows miss by a single byte: three pages plus one page and a byte ends just past
    // the four-page zone, and the memfd holds exactly one page.
    for (const auto& row :
         {Row{static_cast<BodyKind>(7), 0, 1, "bytes channel: unknown body kind"},
          Row{BodyKind::Arena, 3 * kPage, kPage + 1, "bytes channel: body region outside the upload zone"},
          Row{BodyKind::Memfd, 0, kPage + 1, "bytes channel: body region outside its memfd"}}) {
        fw::webext::ChannelCall call;
        call.kind = static_cast<std::uint32_t>(row.kind);
        call.offset = row.offset;
        call.length = row.length;
        // Every row carries a descriptor, even where the kind has no use for it, because the call
        // owns it and must close it on each path of refusal.
        const int fd = sealed_memfd(pattern(kPage, 1), F_SEAL_SHRINK);
        call.memfd = fd;
        auto r = fw::webext::read_channel_call(*a, std::move(call));
        EXPECT_EQ(r.error_text(), row.reason);
        EXPECT_EQ(a->uploads_in_flight(), 0u);
        // Cleared first so that EBADF below is known to come from this fcntl, which fails that way
        // when the descriptor is closed.
        errno = 0;
        EXPECT_EQ(::fcntl(fd, F_GETFD), -1) << row.reason << ": the descriptor leaked";
        EXPECT_EQ(errno, EBADF);
    }
}

// ---- reading files straight into reply storage ---------------------------------------------

TEST(ReadWholeFile, ReadsIntoTheLentBufferSoTheReplyNeedsNoCopy) {
    // The process id keeps test runs in parallel from sharing, or deleting, each other's
    // directory.
    const auto dir = std::filesystem::temp_directory_path() / ("velmora-arena-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto path = (dir / "photo.bin").string();
    const auto content = pattern(3 * kMiB + 77, 7);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the file is read.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));

    auto a = make_arena(kMiB, 8 * kMiB);
    fw::webext::ReplyBuffers buffers(a);
    const auto free_before = a->reply_bytes_free();
    // The reader asks this callback for storage of the size it needs, so the file lands directly
    // in a lease of the reply zone.
    auto bytes = host::read_whole_file(path, [&](std::size_t n) { return buffers.allocate(n); });
    ASSERT_TRUE(bytes) << bytes.error_text();
    ASSERT_EQ(bytes->size(), content.size());
    EXPECT_EQ(std::memcmp(bytes->data(), content.data(), content.size()), 0);
    EXPECT_EQ(a->reply_bytes_free(), free_before - RangeAllocator::rounded(content.size()).value())
        << "exactly one buffer of the file's size, not a grown one";
    // Completes the path from disk to page: place() finds the bytes inside lent storage and
    // returns their position without another lease.
    auto at = buffers.place(*bytes);
    ASSERT_TRUE(at);
    EXPECT_EQ(a->base() + at->offset, bytes->data());
    std::filesystem::remove_all(dir);
}

TEST(ReadWholeFile, FilesThatReportNoSizeStillReadToTheEndThroughTheAllocator) {
    auto a = make_arena(kMiB, 8 * kMiB);
    fw::webext::ReplyBuffers buffers(a);
    // Files under /proc report a size of 0, so the reader can't size its buffer in advance and has
    // to read until the end. Their contents may change between reads, hence the loose checks for
    // some bytes and a newline.
    auto lent = host::read_whole_file("/proc/self/maps", [&](std::size_t n) { return buffers.allocate(n); });
    auto heap = host::read_whole_file("/proc/self/status");
    ASSERT_TRUE(lent && heap);
    EXPECT_GT(lent->size(), 0u);
    EXPECT_NE(std::string(reinterpret_cast<const char*>(lent->data()), lent->size()).find('\n'), std::string::npos);
}

// ---- through the bridge and the file commands ---------------------------------------------

struct LentRead {
    const char* command;
    bool accepts_bytes;
    bool lands_in_area;  // number arrays are built from a private copy
};

class BridgeLendsReplyStorage : public ::testing::TestWithParam<LentRead> {};

TEST_P(BridgeLendsReplyStorage, FileReadsLandWhereTheChannelSendsThemFrom) {
    const auto& p = GetParam();
    const auto dir = std::filesystem::temp_directory_path() / ("velmora-lent-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The name is not ASCII, so the path must survive the trip through JSON and the file system as
    // UTF-8.
    const auto path = (dir / "图.jpg").string();
    const auto content = pattern(200000, 9);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));

    fw::headless::HeadlessApp app;
    // The key given here must match the velmora-invoke-key header of the request below.
    fw::Bridge bridge(app, "k3y", "app://localhost", &host::invoke_handler);
    auto a = make_arena(kMiB, 4 * kMiB);
    auto buffers = std::make_shared<fw::webext::ReplyBuffers>(a);
    fw::RawIpcRequest raw;
    raw.uri_path = std::string("/") + p.command;
    raw.headers = {{"velmora-invoke-key", "k3y"}, {"content-type", "application/json"}};
    // The caller opts in to raw bytes with this header. Without it the reply is a JSON array of
    // numbers.
    if (p.accepts_bytes) raw.headers["velmora-accept-bytes"] = "1";
    const auto body = json{{"filePath", path}}.dump();
    raw.body = fw::Bytes::from_vector(std::vector<std::uint8_t>(body.begin(), body.end()));
    // The shared pointer is captured by value, so the buffers live as long as the request's
    // callback does.
    raw.reply_buffer = [buffers](std::size_t n) { return buffers->allocate(n); };

    std::vector<fw::SchemeReply> replies;
    ASSERT_TRUE(bridge.handle(std::move(raw), [&](fw::SchemeReply r) { replies.push_back(std::move(r)); }));
    // The headless runtime runs the command's task and the reply inline.
    ASSERT_EQ(replies.size(), 1u);
    const auto& reply = replies[0];
    // Whether the reply was read into lent storage is decided by its address alone, as for
    // uploads.
    const bool in_area = reply.body.data() >= a->base() && reply.body.data() < a->base() + a->size();
    EXPECT_EQ(in_area, p.lands_in_area);
    if (p.lands_in_area) {
        ASSERT_EQ(reply.body.size(), content.size());
        EXPECT_EQ(std::memcmp(reply.body.data(), content.data(), content.size()), 0);
        const auto free_before = a->reply_bytes_free();
        auto at = buffers->place(reply.body);
        ASSERT_TRUE(at);
        EXPECT_EQ(a->reply_bytes_free(), free_before) << "sent from where it was read";
    } else {
        EXPECT_EQ(a->reply_bytes_free(), 4 * kMiB) << "nothing lent for a number array";
        // The array has one number per byte of the file, so its length must equal the file's size.
        EXPECT_EQ(json::parse(std::string(reinterpret_cast<const char*>(reply.body.data()), reply.body.size())).size(),
                  content.size());
    }
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Reads, BridgeLendsReplyStorage,
                         ::testing::Values(LentRead{"read_file_binary", true, true},
                                           LentRead{"read_file_content", true, true},
                                           LentRead{"read_file_content", false, false}),
                         [](const auto& info) {
                             // The suffix keeps the names unique, since read_file_content appears
                             // twice.
                             return std::string(info.param.command) + (info.param.accepts_bytes ? "_raw" : "_numbers");
                         });

// The channel's copies share one small pool. A copy whose caller is itself
// one of the pool's threads (a lent upload) must finish even when every
// other thread is busy with copies of its own: the caller takes the parts
// nobody took. Many overlapping copies on a pool of one thread stall if it
// only waits.
TEST(SplitWork, EveryPartRunsOnceAndNoCallerStallsOnABusyPool) {
    struct Case {
        std::size_t pool_threads, copies, parts;
    };
    // The first case is the tightest: six copies on one thread, where no helper can be free. The
    // last has no parts, so finish() has nothing to wait for and must still return.
    for (const Case c : {Case{1, 6, 4}, Case{2, 8, 4}, Case{4, 3, 1}, Case{3, 5, 0}}) {
        fw::ThreadPool pool(c.pool_threads);
        std::vector<std::vector<std::atomic<int>>> runs(c.copies);
        // Atomics can't be copied, so each row is built at its size and moved in. The counters
        // start at zero.
        for (auto& r : runs) r = std::vector<std::atomic<int>>(c.parts);
        std::atomic<std::size_t> finished{0};
        // Each copy is started from a pool thread, as a lent upload is.
        for (std::size_t k = 0; k < c.copies; ++k)
            pool.submit([&, k] {
                // `k` is captured by value because the loop moves on while the jobs run. finish()
                // is called on a pool thread, which has to run the parts nobody has taken.
                auto work = fw::SplitWork::start(pool, c.parts, c.parts, [&, k](std::size_t i) { ++runs[k][i]; });
                work->finish();
                ++finished;
            });
        // Bounded at 20,000 naps of at least a millisecond, about 20 seconds, so a stall is
        // reported by the assertion below.
        for (int spins = 0; finished.load() < c.copies && spins < 20'000; ++spins)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(finished.load(), c.copies) << c.pool_threads << " threads, " << c.copies << " copies";
        // Exactly one run per part: 0 would mean that finish() returned too early or a part was
        // lost, 2 that the caller and a helper both took it.
        for (auto& r : runs)
            for (auto& n : r) EXPECT_EQ(n.load(), 1);
        // The jobs refer to `runs` and `finished`, which are declared after the pool and so
        // destroyed before it. The pool is therefore shut down while they still exist.
        pool.shutdown();
    }
}

}  // namespace
}  // namespace velmora::test
