#pragma once
// The command bridge, free of toolkit types: a raw request from the command
// scheme becomes an InvokeRequest (or is dropped), is routed to a plug-in or
// the product's handler, and its reply becomes a scheme reply.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app.h"
#include "assets.h"

namespace velmora::fw {

struct RawIpcRequest {
    std::string uri_path;                        // "/<percent-encoded command>"
    std::map<std::string, std::string> headers;  // names lower-cased
    Bytes body;
    std::string window_label = "main";
    /// The requesting page belongs to the application's own origin.
    bool local = true;
    /// Handed to the command as InvokeRequest::reply_buffer.
    ByteAllocator reply_buffer;
};

inline constexpr const char* kHeaderInvokeKey = "velmora-invoke-key";
inline constexpr const char* kHeaderArgs = "velmora-args";
inline constexpr const char* kHeaderBytesKey = "velmora-bytes-key";
inline constexpr const char* kHeaderAcceptBytes = "velmora-accept-bytes";

/// Builds the scheme reply of an invoke reply (status 200 with an ok/error
/// marker; the page's bridge settles on the marker).
/// `configured`: the application's reply headers, carried by every reply.
SchemeReply encode_invoke_reply(const InvokeReply& reply, std::string_view origin,
                                const ResponseHeaders* configured = nullptr);

class Bridge {
public:
    using Finish = std::function<void(SchemeReply)>;

    Bridge(AppHandle& app, std::string invoke_key, std::string origin, InvokeHandler handler);

    /// Parses, checks and routes one request. Returns false when the request
    /// is dropped (wrong invoke key): it reaches no command and `finish` is
    /// never called. Otherwise `finish` is called exactly once, possibly
    /// later and always through the runtime's main queue.
    bool handle(RawIpcRequest raw, Finish finish);

    const std::string& origin() const { return origin_; }
    /// The scheme reply of `reply`, with the application's headers.
    SchemeReply reply_for(const InvokeReply& reply) const;

private:
    AppHandle& app_;
    std::string invoke_key_;
    std::string origin_;
    InvokeHandler handler_;
};

/// Turns the request's headers and body into the command's arguments.
/// Fails with a text when the request is malformed.
Result<InvokeRequest> parse_invoke_request(const RawIpcRequest& raw);

}  // namespace velmora::fw
