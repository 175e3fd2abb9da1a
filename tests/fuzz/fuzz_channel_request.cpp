// The byte channel's invoke message as a hostile web process could send
// it: any command name and headers, any body kind, offset and length, and
// a memfd of any size with or without its seals. The host must check all
// of it against the shared area before it touches a byte.
#include <fuzzer/FuzzedDataProvider.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "framework/webext/channel_request.h"

namespace {

using namespace velmora::fw;
using namespace velmora::fw::webext;

constexpr std::uint64_t kPage = 4096;
// 16 pages, or 65536 bytes, from the start of the area.
constexpr std::uint64_t kUploadZone = 16 * kPage;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fuzz_channel_request: %s\n", what);
    std::abort();
}

struct Area {
    std::shared_ptr<SharedArena> arena;
    // A body still in flight for the whole run: nothing may be accepted
    // over it.
    SharedArena::Upload busy;

    Area() {
        auto a = SharedArena::create(kUploadZone, 4 * kPage);
        if (!a) fail("no shared area");
        arena = std::move(*a);
        // Takes pages 4 and 5, bytes 16384 to 24575, the range that the overlap check below relies
        // on.
        auto up = arena->accept_upload(4 * kPage, 2 * kPage);
        if (!up) fail("the first body was refused");
        // Kept as a member because the range counts as in flight only while this hold lives.
        busy = std::move(*up);
    }
};

// Offsets and lengths near the edges that matter, or anything at all.
std::uint64_t pick(FuzzedDataProvider& in) {
    // Values 3 and 4 both reach the default, so two picks in five are unrestricted.
    switch (in.ConsumeIntegralInRange<int>(0, 4)) {
        case 0:
            // Page-aligned, and up to 8 pages past the end of the zone.
            return in.ConsumeIntegralInRange<std::uint64_t>(0, 24) * kPage;
        case 1:
            return in.ConsumeIntegralInRange<std::uint64_t>(0, kUploadZone + kPage);
        case 2:
            // Close enough to the top for offset plus length to wrap: 2^64 - 4096 plus 8192 comes
            // out as 4096.
            return UINT64_MAX - in.ConsumeIntegralInRange<std::uint64_t>(0, 2 * kPage);
        default:
            return in.ConsumeIntegral<std::uint64_t>();
    }
}

int make_memfd(FuzzedDataProvider& in) {
    const auto size = in.ConsumeIntegralInRange<std::uint64_t>(0, 3 * kPage);
    const auto seals = in.ConsumeIntegral<std::uint8_t>();
    // Without MFD_ALLOW_SEALING the kernel refuses to add seals later.
    const int fd = ::memfd_create("fuzz-body", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    // The size is set before sealing, since the shrink and grow seals forbid changing it
    // afterwards.
    if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(size)) != 0) fail("no memfd");
    unsigned s = 0;
    if (seals & 1) s |= F_SEAL_SHRINK;
    if (seals & 2) s |= F_SEAL_GROW;
    if (seals & 4) s |= F_SEAL_WRITE;
    // With none of the three low bits set the file stays unsealed, which is a case to test too.
    if (s && ::fcntl(fd, F_ADD_SEALS, s) != 0) fail("cannot seal");
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Area area;
    FuzzedDataProvider in(data, size);

    ChannelCall call;
    // Half the inputs stay within 0 to 3 to reach the real kinds often; the others try any 32-bit
    // value.
    call.kind = in.ConsumeBool() ? in.ConsumeIntegralInRange<std::uint32_t>(0, 3) : in.ConsumeIntegral<std::uint32_t>();
    call.offset = pick(in);
    call.length = pick(in);
    // Some calls of this kind carry no descriptor, so the reader also meets a missing one.
    if (call.kind == static_cast<std::uint32_t>(BodyKind::Memfd) && in.ConsumeBool()) call.memfd = make_memfd(in);
    call.command = in.ConsumeRandomLengthString(64);
    const auto header_count = in.ConsumeIntegralInRange<int>(0, 6);
    for (int i = 0; i < header_count; ++i) {
        // Drawn in its own statement because the order of evaluating function arguments is
        // unspecified; otherwise the same input could give different headers under another
        // compiler.
        auto name = in.ConsumeRandomLengthString(24);
        call.headers.emplace_back(std::move(name), in.ConsumeRandomLengthString(64));
    }
    const auto rest = in.ConsumeRemainingBytes<std::uint8_t>();
    call.inline_body = Bytes::from_vector(rest);
    // Copied out because the call is moved into the reader below.
    const auto kind = call.kind;
    const auto offset = call.offset, length = call.length;

    // Later counts are compared with this one, not with zero, as Area keeps a body in flight
    // throughout.
    const auto before = area.arena->uploads_in_flight();
    auto request = read_channel_call(*area.arena, std::move(call));
    if (!request) {
        if (area.arena->uploads_in_flight() != before) fail("a refused body stayed in flight");
        return 0;
    }
    const auto& body = request->raw.body;
    if (request->raw.uri_path.empty() || request->raw.uri_path.front() != '/') fail("a path without its slash");
    for (const auto& [name, value] : request->raw.headers)
        for (char c : name)
            if (c >= 'A' && c <= 'Z') fail("a header name not lower-cased");

    switch (static_cast<BodyKind>(kind)) {
        case BodyKind::Inline:
            // The size test keeps memcmp away from the possibly null pointers of empty buffers.
            if (body.size() != rest.size() || (body.size() && std::memcmp(body.data(), rest.data(), rest.size())))
                fail("an inline body changed on the way");
            break;
        case BodyKind::Arena: {
            if (body.size() != length) fail("a body of another length than asked");
            const auto* base = area.arena->base();
            // A body outside the area's memory is a copy, so only its length is checked and not
            // its position.
            const bool copied = body.data() < base || body.data() >= base + area.arena->size();
            if (!copied) {
                if (body.data() != base + offset) fail("a body at another offset than asked");
                if (offset + length > kUploadZone) fail("a body outside the upload zone");
            }
            // Both ends are exclusive: offset 8192 with length 8192 stops at 16384 and passes, one
            // byte more fails. An empty body at 20480 fails too.
            if (offset < 6 * kPage && offset + length > 4 * kPage) fail("a body over one still in flight");
            if (area.arena->uploads_in_flight() != before + 1) fail("an accepted body is not in flight");
            // Every byte of the view must be readable.
            volatile std::uint8_t sum = 0;
            // One read per page is enough to hit an unmapped one, and volatile keeps the reads
            // from being optimized away.
            for (std::size_t i = 0; i < body.size(); i += kPage) sum = sum + body.data()[i];
            // The steps can miss the last page: a body at offset 4000 of 200 bytes is read at 4000
            // only, yet ends at 4199 on the next page.
            if (body.size()) sum = sum + body.data()[body.size() - 1];
            break;
        }
        case BodyKind::Memfd: {
            if (body.size() != length) fail("a memfd body of another length than asked");
            volatile std::uint8_t sum = 0;
            // If the body is mapped from the file, touching a page wholly past the file's end
            // raises SIGBUS, so a length beyond the file shows up here.
            for (std::size_t i = 0; i < body.size(); i += kPage) sum = sum + body.data()[i];
            if (body.size()) sum = sum + body.data()[body.size() - 1];
            break;
        }
        default:
            fail("an unknown body kind was accepted");
    }
    // The request may go on to the bridge's parser: it must cope with any of it.
    (void)parse_invoke_request(request->raw);
    // Released only after the last use of the body, as the hold is what keeps its range from being
    // given to another upload.
    request->upload_hold.reset();
    request->raw.body = Bytes();
    // The area outlives this input, so a range left in flight would make later inputs fail for no
    // reason of their own.
    if (area.arena->uploads_in_flight() != before) fail("a body stayed in flight after its reply");
    return 0;
}
