/*
 * Carries a page's command request to its handler and the answer back. Bridge::handle checks the
 * invoke key, builds a resolver that encodes the reply and queues it on the main thread, and only
 * then parses and routes. Names starting with "plugin:" pass the permission check and go to a
 * plug-in; the rest go to the product's handler. Once the key matches, failures are sent as
 * rejections through that same resolver, so the page gets them in the form of a command reply.
 */
#include "bridge.h"

#include <new>

#include "acl.h"
#include "text.h"

namespace velmora::fw {

namespace {
// A browser hides custom headers from cross-origin script unless they are listed here, so a new
// reply header that the page must read has to be added.
const char* const kExposed = "Velmora-Status, Velmora-Meta, Velmora-Bytes-Key";

// The map is matched exactly and holds lower-cased names, so name must be lower case. A missing
// header and an empty one look the same to callers.
std::string header(const RawIpcRequest& raw, const char* name) {
    auto it = raw.headers.find(name);
    return it == raw.headers.end() ? std::string() : it->second;
}

// By default dump throws on invalid UTF-8; the replace handler substitutes a replacement
// character, so such text cannot stop a reply from being encoded.
std::string dump(const json& v) { return v.dump(-1, ' ', false, json::error_handler_t::replace); }

// A handler that throws before it has handed its resolver on still answers,
// like a command that fails; one that replies later keeps its resolver.
template <class Fn>
void guarded(const std::string& command, const Resolver& resolver, Fn&& fn) {
    // bad_alloc derives from std::exception, so its clause has to come first to be reached.
    try {
        fn();
    } catch (const std::bad_alloc&) {
        resolver.reject(command + " failed: out of memory");
    } catch (const std::exception& e) {
        resolver.reject(command + " failed: " + e.what());
    } catch (...) {
        resolver.reject(command + " failed");
    }
}

Bytes string_bytes(const std::string& s) { return Bytes::from_vector(std::vector<std::uint8_t>(s.begin(), s.end())); }
}  // namespace

SchemeReply encode_invoke_reply(const InvokeReply& reply, std::string_view origin, const ResponseHeaders* configured) {
    const bool raw = reply.body == InvokeReply::Body::Bytes;
    HeaderList extra = {{"Velmora-Status", reply.ok ? "ok" : "error"}, {"Access-Control-Expose-Headers", kExposed}};
    // The body is taken by the bytes, so the JSON value travels in a header, percent-encoded to
    // fit there. Without a bytes key the value is not sent.
    if (raw && reply.bytes_key) {
        extra.emplace_back("Velmora-Meta", percent_encode(dump(reply.value)));
        extra.emplace_back("Velmora-Bytes-Key", *reply.bytes_key);
    }
    return make_scheme_reply(200, raw ? "application/octet-stream" : "application/json",
                             raw ? reply.bytes : string_bytes(dump(reply.value)), configured, origin, std::move(extra));
}

Result<InvokeRequest> parse_invoke_request(const RawIpcRequest& raw) {
    InvokeRequest req;
    auto name = raw.uri_path;
    // Cut before decoding, so an encoded "?" stays in the name: "/plugin%3Afs%7Cread?x" becomes
    // "plugin:fs|read".
    name = name.substr(0, name.find_first_of("?#"));
    if (!name.empty() && name.front() == '/') name.erase(0, 1);
    req.command = percent_decode(name);
    req.window_label = raw.window_label;
    req.accepts_bytes = header(raw, kHeaderAcceptBytes) == "1";
    req.reply_buffer = raw.reply_buffer;

    const auto type = to_lower_ascii(header(raw, "content-type"));
    // A prefix match, so parameters such as "; charset=utf-8" are accepted.
    if (type.rfind("application/json", 0) == 0) {
        const auto* p = reinterpret_cast<const char*>(raw.body.data());
        // With exceptions turned off, bad input, an empty body included, yields a discarded value
        // that must be tested for.
        auto parsed = json::parse(p, p + raw.body.size(), nullptr, false);
        if (parsed.is_discarded()) return error("invalid JSON body for command " + req.command);
        req.args = std::move(parsed);
        return req;
    }
    // Raw body: one argument travelled as bytes; the others, if any, as a
    // percent-encoded JSON header.
    req.bytes = raw.body;
    const auto bytes_key = header(raw, kHeaderBytesKey);
    const auto args = header(raw, kHeaderArgs);
    if (bytes_key.empty()) {
        req.args = json();  // a pure bytes payload: no key can be read
        return req;
    }
    auto parsed = json::parse(percent_decode(args), nullptr, false);
    // Unlike a bad JSON body, a missing or malformed arguments header is no error: the command
    // receives just its bytes and an empty object.
    if (parsed.is_discarded() || !parsed.is_object()) parsed = json::object();
    req.args = std::move(parsed);
    req.bytes_key = bytes_key;
    return req;
}

Bridge::Bridge(AppHandle& app, std::string invoke_key, std::string origin, InvokeHandler handler)
    : app_(app), invoke_key_(std::move(invoke_key)), origin_(std::move(origin)), handler_(std::move(handler)) {}

SchemeReply Bridge::reply_for(const InvokeReply& reply) const {
    return encode_invoke_reply(reply, origin_, &app_.context().settings.security.headers);
}

bool Bridge::handle(RawIpcRequest raw, Finish finish) {
    // Comes before the resolver takes over finish, so a dropped request gets no reply, not even a
    // parse error.
    if (!constant_time_equal(header(raw, kHeaderInvokeKey), invoke_key_)) return false;

    auto* rt = &app_.runtime();
    auto origin = origin_;
    const ResponseHeaders* configured = &app_.context().settings.security.headers;
    // Captures no Bridge member by reference, so a late reply does not touch the Bridge; the
    // runtime and the context's settings must still outlive pending commands. Encoding precedes
    // the hop, leaving only finish to the main thread.
    Resolver resolver([rt, origin, configured, finish = std::move(finish)](InvokeReply reply) {
        auto scheme = encode_invoke_reply(reply, origin, configured);
        rt->run_on_main([finish, scheme = std::move(scheme)]() mutable { finish(std::move(scheme)); });
    });

    auto parsed = parse_invoke_request(raw);
    if (!parsed) {
        resolver.reject(parsed.error_text());
        return true;
    }
    auto request = std::move(parsed).value();
    request.origin = origin_;
    // Copied because the request is moved into the handler while the name is still needed for
    // error texts.
    const std::string command = request.command;

    if (command.rfind("plugin:", 0) == 0) {
        const auto bar = command.find('|');
        auto decision = check_acl(app_.context().permissions, command, raw.window_label, raw.local);
        // A name without a bar is refused with the same text as a denied one, and before the
        // plug-in lookup, so "not found" is reported only for permitted commands.
        if (bar == std::string::npos || !decision.allowed) {
            resolver.reject(acl_refusal_text(command));
            return true;
        }
        request.scope_allow = std::move(decision.allow_scope);
        request.scope_deny = std::move(decision.deny_scope);
        // Skips the 7 characters of "plugin:". In "plugin:fs|read" the bar is at 9, giving the
        // name "fs" and the command "read".
        const auto plugin_name = command.substr(7, bar - 7);
        auto* plugin = app_.plugin(plugin_name);
        if (!plugin) {
            resolver.reject("plugin " + plugin_name + " not found");
            return true;
        }
        guarded(command, resolver,
                [&] { plugin->handle(app_, command.substr(bar + 1), std::move(request), resolver); });
        return true;
    }

    guarded(command, resolver, [&] {
        // An unset handler counts as not knowing the command. A handler that returns false must
        // not have used the resolver, because the rejection here answers the request.
        if (!handler_ || !handler_(app_, std::move(request), resolver))
            resolver.reject("Command " + command + " not found");
    });
    return true;
}

}  // namespace velmora::fw
