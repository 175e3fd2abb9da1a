#pragma once
// What travels over the command bridge, free of any toolkit type: a request
// as the bridge hands it over, and the one reply every request gets.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bytes.h"
#include "json.h"
#include "result.h"

namespace velmora::fw {

struct InvokeRequest {
    std::string command;
    /// The JSON argument object; null when the body was raw bytes only.
    json args = json::object();
    /// Set when one argument travelled as the raw body: its key.
    std::optional<std::string> bytes_key;
    /// Read it before replying: a body that came through the byte channel's
    /// shared area stays mapped, but the page reuses its range once answered.
    Bytes bytes;
    /// The page can take byte replies as raw bytes instead of number arrays.
    bool accepts_bytes = false;
    /// Where a byte reply should be written so it reaches the page without
    /// another copy (the transport's shared area); empty: the heap.
    ByteAllocator reply_buffer;
    std::string window_label = "main";
    std::string origin;
    /// Scope entries of the permission grants that let a plug-in command through.
    std::vector<json> scope_allow;
    std::vector<json> scope_deny;
};

struct InvokeReply {
    enum class Body { Json, Bytes };

    bool ok = true;
    Body body = Body::Json;
    json value;  // the JSON reply, the error text, or the other fields of a byte reply
    Bytes bytes;
    /// For a JSON object reply whose one byte field travels raw: that field's key.
    std::optional<std::string> bytes_key;

    static InvokeReply success(json v) { return InvokeReply{true, Body::Json, std::move(v), {}, {}}; }
    static InvokeReply failure(std::string text) {
        return InvokeReply{false, Body::Json, json(std::move(text)), {}, {}};
    }
    static InvokeReply raw(Bytes b) { return InvokeReply{true, Body::Bytes, json(), std::move(b), {}}; }
    /// An object reply with one byte field carried raw (`fields` holds the others).
    static InvokeReply object_with_bytes(json fields, std::string key, Bytes b) {
        return InvokeReply{true, Body::Bytes, std::move(fields), std::move(b), std::move(key)};
    }
};

/// Gives the one reply of a request. Callable from any thread, exactly once;
/// later calls are ignored. A request whose every resolver is dropped
/// unanswered (a lost callback, a task dropped at exit) is answered with a
/// failure then, so no page promise waits for ever.
class Resolver {
public:
    using Sink = std::function<void(InvokeReply)>;
    Resolver() = default;
    explicit Resolver(Sink sink);

    void resolve(InvokeReply reply) const;
    void reply_json(json v) const { resolve(InvokeReply::success(std::move(v))); }
    void reject(std::string text) const { resolve(InvokeReply::failure(std::move(text))); }

private:
    struct State;
    std::shared_ptr<State> state_;
};

/// What a command gives back: its one reply, or the failure text.
using CommandResult = Result<InvokeReply>;

/// Runs a command and gives its result as the request's one reply. An
/// exception, running out of memory included, becomes a failure naming
/// `what`: the one guarded reply path of the host's commands and of plug-in
/// handlers and tasks.
void reply_guarded(const Resolver& resolver, const std::string& what,
                   const std::function<CommandResult()>& command) noexcept;

}  // namespace velmora::fw
