/*
 * Turns one call into a bridge request by moving its parts across and letting the body kind choose
 * where the bytes come from; the first failed check ends it with an error and no request.
 */
#include "channel_request.h"

#include <unistd.h>

#include "../text.h"

namespace velmora::fw::webext {

Result<ChannelRequest> read_channel_call(SharedArena& arena, ChannelCall call) {
    struct Fd {
        int fd;
        ~Fd() {
            if (fd >= 0) ::close(fd);
        }
        int release() { return std::exchange(fd, -1); }
    } memfd{call.memfd};

    ChannelRequest out;
    auto& raw = out.raw;
    raw.uri_path = "/" + call.command;
    // Names that differ only in case fold to one key and the later value wins: "X-A: 1" then "x-a:
    // 2" leaves x-a as 2.
    for (auto& [key, value] : call.headers) raw.headers[to_lower_ascii(key)] = std::move(value);

    const auto kind = static_cast<BodyKind>(call.kind);
    switch (kind) {
        case BodyKind::Inline:
            raw.body = std::move(call.inline_body);
            break;
        case BodyKind::Arena: {
            auto up = arena.accept_upload(call.offset, call.length);
            if (!up) return error(up.error_text());
            raw.body = std::move(up->bytes);
            out.upload_hold = std::move(up->hold);
            break;
        }
        case BodyKind::Memfd: {
            // Releasing first leaves the guard at -1; otherwise the descriptor would be closed
            // twice, perhaps after its number was reused.
            auto body = accept_sealed_memfd(memfd.release(), call.offset, call.length);
            if (!body) return error(body.error_text());
            raw.body = std::move(*body);
            break;
        }
        default:
            return error("bytes channel: unknown body kind");
    }

    // The bridge parses JSON bodies; the page can still write to the area, so
    // a JSON body that came through it is parsed from a private copy.
    if (kind != BodyKind::Inline) {
        auto type = raw.headers.find("content-type");
        // Only the start has to match, so "Application/JSON; charset=utf-8" is copied too.
        if (type != raw.headers.end() && to_lower_ascii(type->second).rfind("application/json", 0) == 0)
            raw.body =
                Bytes::from_vector(std::vector<std::uint8_t>(raw.body.data(), raw.body.data() + raw.body.size()));
    }
    return out;
}

}  // namespace velmora::fw::webext
