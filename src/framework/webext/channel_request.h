#pragma once
// Reading one call of the web process's extension into a bridge request,
// free of toolkit types so it can be tested and fuzzed without a web view.
// Everything in the call comes from the web process and is checked here
// before a byte of the body is touched.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../bridge.h"
#include "arena.h"

namespace velmora::fw::webext {

/// One invoke message as it arrived, before any check.
struct ChannelCall {
    /// Percent-encoded, as the ipc:// path carries it.
    std::string command;
    std::vector<std::pair<std::string, std::string>> headers;
    std::uint32_t kind = 0;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    /// The message's own bytes (kind Inline).
    Bytes inline_body;
    /// The message's descriptor (kind Memfd), or -1. Always taken over:
    /// closed here when the call does not use it.
    int memfd = -1;
};

struct ChannelRequest {
    /// Path, lower-cased headers and body; the caller fills in the window,
    /// whether the page is local and the reply storage.
    RawIpcRequest raw;
    /// Keeps an upload-zone body in flight (its range not reusable) until
    /// the reply has gone out.
    std::shared_ptr<void> upload_hold;
};

/// Checks the body's kind, offset and length against `arena` (or the
/// memfd) and builds the request. Fails with the reason the page is told.
Result<ChannelRequest> read_channel_call(SharedArena& arena, ChannelCall call);

}  // namespace velmora::fw::webext
