#pragma once
// What the web-process extension and the host say to each other over
// WebKit's user messages. Both sides compile this header; it names no
// toolkit type so the host's core and its tests can use it too.
//
// The shared area is one memfd created by the host and mapped in both
// processes. Its first zone takes page-to-host bodies and is allocated by
// the web process (so a body is copied while the page's call is still on
// the stack, exactly like fetch snapshots its body); the second zone takes
// host-to-page replies and is allocated by the host. Nothing structural is
// ever stored in the area: offsets and lengths travel in the messages and
// the host checks them against the area before it touches a byte.
#include <cstddef>
#include <cstdint>

namespace velmora::fw::webext {

/// Initialisation data of the extension: (invoke key, the app's origin).
inline constexpr const char* kInitDataType = "(ss)";

/// web process -> host, once per page. Reply kMsgArena.
inline constexpr const char* kMsgHello = "velmora-bytes.hello";
/// Reply to hello: (upload zone size, whole area size); the area's memfd is
/// the message's only file descriptor. Sizes 0 and no descriptor: no area.
inline constexpr const char* kMsgArena = "velmora-bytes.arena";
inline constexpr const char* kArenaType = "(tt)";

/// web process -> host: one command call.
/// (call id, command, headers, body kind, offset, length, inline body); a
/// body of kind Memfd is the message's only file descriptor.
inline constexpr const char* kMsgInvoke = "velmora-bytes.invoke";
inline constexpr const char* kInvokeType = "(tsa{ss}uttay)";

/// host -> web process, no reply: the call with this id will get a byte
/// reply of about this many bytes. (call id, length). Sent when the command
/// takes its reply buffer, so the page can fault in the memory that will
/// receive the reply while the host is still reading the file.
inline constexpr const char* kMsgExpect = "velmora-bytes.expect";
inline constexpr const char* kExpectType = "(tt)";
/// Replies smaller than this are not announced.
inline constexpr std::uint64_t kExpectMin = 4ull << 20;

/// Reply to invoke: the command's reply. (status, headers, body kind,
/// offset, length, inline body). Status is the HTTP-like status of the
/// reply; the outcome marker is in the headers as for ipc://.
inline constexpr const char* kMsgReply = "velmora-bytes.reply";
inline constexpr const char* kReplyType = "(ua{ss}uttay)";
/// Reply to invoke when the call reached no command (wrong key, bad region):
/// (reason). The page may retry it over ipc://.
inline constexpr const char* kMsgRefused = "velmora-bytes.refused";
inline constexpr const char* kRefusedType = "(s)";

/// web process -> host, no reply: the page has copied the reply region at
/// this offset and the host may reuse it.
inline constexpr const char* kMsgRelease = "velmora-bytes.release";
inline constexpr const char* kReleaseType = "(t)";

enum class BodyKind : std::uint32_t {
    Inline = 0,  // the message's own bytes
    Arena = 1,   // [offset, offset + length) of the shared area
    Memfd = 2,   // [offset, offset + length) of the attached sealed memfd
};

/// Bodies up to this size travel inside the message: cheaper than a region
/// and its release for the many small JSON calls.
inline constexpr std::uint64_t kInlineLimit = 64 * 1024;
/// No single transfer may be larger (JavaScript's typed arrays stop near here).
inline constexpr std::uint64_t kMaxTransfer = 4ull << 30;

/// After this long without a transfer each side gives the area's unused
/// pages back (the host its reply zone, the web process its upload zone).
/// Long enough that a batch export keeps its pages between two photos.
inline constexpr unsigned kIdleTrimMs = 5000;

/// Default zone sizes: an 80 MiB body fits either way with room to spare for
/// a concurrent photo. They only bound the address range: memory is taken
/// as transfers touch it.
inline constexpr std::uint64_t kDefaultUploadZone = 96ull << 20;
inline constexpr std::uint64_t kDefaultReplyZone = 96ull << 20;

}  // namespace velmora::fw::webext
