/*
 * Carries a page's calls into the bridge and its byte replies back, using one shared memory area
 * where possible and a memfd where not. The web process first asks for the area with a hello, then
 * sends invokes; each becomes a bridge request whose completion callback picks how the reply body
 * travels. A reply lent from the area stays reserved in the view's client entry until the page
 * sends a release, its process ends or the view is detached. That entry also tells late callbacks
 * whether a view is still served. Releases and finished calls restart one idle timer that trims
 * the area.
 */
#include "gtk_bytes_channel.h"

#include <gio/gunixfdlist.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "../webext/channel_request.h"
#include "gobject_ptr.h"

namespace velmora::fw::gtk {

namespace {
using webext::BodyKind;

// Answers an invoke that will not reach a command, so the page gets a reason and does not wait for
// a reply that never comes.
void reply_refused(WebKitUserMessage* message, const std::string& reason) {
    webkit_user_message_send_reply(
        message, webkit_user_message_new(webext::kMsgRefused, g_variant_new(webext::kRefusedType, reason.c_str())));
}

/// The bytes of an "ay" child, kept alive by the variant itself.
Bytes variant_bytes(GVariant* ay) {
    // The pointer leads into the variant's own storage and nothing is copied. An empty array gives
    // n = 0, and the pointer may then be null.
    gsize n = 0;
    const auto* p = static_cast<const std::uint8_t*>(g_variant_get_fixed_array(ay, &n, 1));
    // The extra reference lets the bytes outlive the caller's variant, which handle_invoke drops
    // when it returns while the command may still be running.
    auto owner = std::shared_ptr<GVariant>(g_variant_ref(ay), [](GVariant* v) { g_variant_unref(v); });
    return Bytes(std::move(owner), p, n);
}

GVariant* byte_array(const std::uint8_t* p, std::size_t n) {
    // The bytes are copied into the new variant, so the source may go away right after the call. A
    // null pointer is valid here as long as n is 0.
    return g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, n ? p : nullptr, n, 1);
}

bool starts_with(const char* s, const std::string& prefix) {
    return s && std::strncmp(s, prefix.c_str(), prefix.size()) == 0;
}
}  // namespace

std::optional<std::string> find_web_extensions_dir(const AppPaths& paths) {
    namespace fs = std::filesystem;
    if (!paths.executable_path) return std::nullopt;
    // For /opt/x/bin/app the candidates are /opt/x/bin/web-extensions and then
    // /opt/x/lib/velmora/web-extensions; the first that is a folder wins.
    const fs::path exe_dir = fs::path(*paths.executable_path).parent_path();
    // With an error code, a folder that cannot be examined counts as absent instead of throwing.
    std::error_code ec;
    for (const auto& dir : {exe_dir / "web-extensions", exe_dir.parent_path() / "lib" / "velmora" / "web-extensions"})
        if (fs::is_directory(dir, ec)) return dir.string();
    return std::nullopt;
}

BytesChannel::BytesChannel(Runtime& runtime, Bridge& bridge, WebKitWebContext* context,
                           const std::string& extensions_dir, const std::string& invoke_key, const std::string& origin,
                           BytesChannelZones zones)
    : runtime_(runtime),
      bridge_(bridge),
      context_(context),
      extensions_dir_(extensions_dir),
      invoke_key_(invoke_key),
      origin_(origin) {
    assert_main_thread(runtime_, "BytesChannel");
    auto arena = webext::SharedArena::create(zones.upload, zones.reply);
    if (!arena) {
        std::fprintf(stderr, "[bytes] no shared area (%s): every transfer takes its own memfd\n",
                     arena.error_text().c_str());
        // A zero-sized arena takes the place of the failed one, so arena_ can be used without null
        // checks and handle_hello recognises the case by size() being 0.
        arena = webext::SharedArena::create(0, 0);
    }
    // Nothing is allocated or pre-faulted here: faulting the whole area in
    // at start-up held the web process's memory map lock while the first
    // page was being built, and cost every launch the area's full size.
    arena_ = std::move(*arena);

    // The signal fires before each web process starts, so a relaunched
    // process gets the extension and the key too.
    initialize_handler_ = g_signal_connect(context_, "initialize-web-extensions", G_CALLBACK(&on_initialize), this);
    context_message_handler_ =
        g_signal_connect(context_, "user-message-received", G_CALLBACK(&on_context_message), this);
}

// The timer and the signal handlers hold a raw pointer to this object, so they have to be removed
// before it goes. Each detach erases an entry, which is why the loop starts again from begin().
BytesChannel::~BytesChannel() {
    if (trim_source_) g_source_remove(trim_source_);
    while (!clients_.empty()) detach(clients_.begin()->first);
    if (initialize_handler_) g_signal_handler_disconnect(context_, initialize_handler_);
    if (context_message_handler_) g_signal_handler_disconnect(context_, context_message_handler_);
}

// Runs once for each web process about to start and reads the stored members at that moment, so
// they must stay valid as long as the handler is connected.
void BytesChannel::on_initialize(WebKitWebContext* context, gpointer self) {
    auto* ch = static_cast<BytesChannel*>(self);
    webkit_web_context_set_web_extensions_directory(context, ch->extensions_dir_.c_str());
    webkit_web_context_set_web_extensions_initialization_user_data(
        context, g_variant_new(webext::kInitDataType, ch->invoke_key_.c_str(), ch->origin_.c_str()));
}

// Attach a view once. A second call would overwrite the stored handler ids, and detach could then
// disconnect only the newer set.
void BytesChannel::attach(WebKitWebView* view, const std::string& window_label) {
    assert_main_thread(runtime_, "BytesChannel::attach");
    auto& c = clients_[view];
    c.label = window_label;
    c.message_handler = g_signal_connect(view, "user-message-received", G_CALLBACK(&on_view_message), this);
    // A crashed page never releases its replies.
    c.terminated_handler =
        g_signal_connect(view, "web-process-terminated",
                         G_CALLBACK((+[](WebKitWebView* v, WebKitWebProcessTerminationReason, gpointer self) {
                             auto& clients = static_cast<BytesChannel*>(self)->clients_;
                             // Only the leases are dropped. The entry and its handlers stay, so
                             // the view is served again when a new web process loads the page.
                             if (auto it = clients.find(v); it != clients.end()) it->second.unreleased.clear();
                         })),
                         this);
    // Removing the entry on destroy keeps dead view pointers out of clients_, which other methods
    // search to learn whether a view may still be touched.
    c.destroy_handler = g_signal_connect(view, "destroy", G_CALLBACK((+[](GtkWidget* w, gpointer self) {
                                             static_cast<BytesChannel*>(self)->detach(WEBKIT_WEB_VIEW(w));
                                         })),
                                         this);
}

// Does nothing for a view that is not attached. The handlers go first because their ids live in
// the entry; erasing it then drops the leases it still held.
void BytesChannel::detach(WebKitWebView* view) {
    auto it = clients_.find(view);
    if (it == clients_.end()) return;
    for (gulong id : {it->second.message_handler, it->second.terminated_handler, it->second.destroy_handler})
        if (id) g_signal_handler_disconnect(view, id);
    clients_.erase(it);
}

// TRUE claims the message, also when the reply comes later; FALSE leaves unknown names to other
// handlers.
gboolean BytesChannel::on_view_message(WebKitWebView* view, WebKitUserMessage* message, gpointer self) {
    auto* ch = static_cast<BytesChannel*>(self);
    const char* name = webkit_user_message_get_name(message);
    if (g_strcmp0(name, webext::kMsgHello) == 0) {
        ch->handle_hello(message);
        return TRUE;
    }
    if (g_strcmp0(name, webext::kMsgInvoke) == 0) {
        ch->handle_invoke(view, message);
        return TRUE;
    }
    if (g_strcmp0(name, webext::kMsgRelease) == 0) {
        ch->handle_release(view, message);
        return TRUE;
    }
    return FALSE;
}

gboolean BytesChannel::on_context_message(WebKitWebContext*, WebKitUserMessage* message, gpointer self) {
    // Releases from a page that closed before its reply was copied.
    if (g_strcmp0(webkit_user_message_get_name(message), webext::kMsgRelease) != 0) return FALSE;
    static_cast<BytesChannel*>(self)->handle_release(nullptr, message);
    return TRUE;
}

// Always replies, since the sender is waiting to learn which area to map. Two zeros mean there is
// none, both when the arena is empty and when its descriptor cannot be added to the list.
void BytesChannel::handle_hello(WebKitUserMessage* message) {
    if (arena_->size() == 0) {
        webkit_user_message_send_reply(
            message,
            webkit_user_message_new(webext::kMsgArena, g_variant_new(webext::kArenaType, guint64{0}, guint64{0})));
        return;
    }
    auto fds = adopt(g_unix_fd_list_new());
    // Appending duplicates the descriptor, so the arena keeps its own open whatever happens to the
    // message.
    if (g_unix_fd_list_append(fds.get(), arena_->fd(), nullptr) < 0) {
        webkit_user_message_send_reply(
            message,
            webkit_user_message_new(webext::kMsgArena, g_variant_new(webext::kArenaType, guint64{0}, guint64{0})));
        return;
    }
    auto* params = g_variant_new(webext::kArenaType, static_cast<guint64>(arena_->upload_zone()),
                                 static_cast<guint64>(arena_->size()));
    webkit_user_message_send_reply(message, webkit_user_message_new_with_fd_list(webext::kMsgArena, params, fds.get()));
}

void BytesChannel::trim_when_idle() {
    if (trim_source_) g_source_remove(trim_source_);
    trim_source_ = g_timeout_add(
        webext::kIdleTrimMs,
        +[](gpointer self) -> gboolean {
            auto* ch = static_cast<BytesChannel*>(self);
            // Returning G_SOURCE_REMOVE ends this source, so its id is forgotten here; otherwise
            // the next transfer or the destructor would try to remove a source that no longer
            // exists.
            ch->trim_source_ = 0;
            ch->arena_->trim();
            return G_SOURCE_REMOVE;
        },
        this);
}

// A null view, used for messages that arrive on the context, means the page is unknown and the
// offset is looked up in every client.
void BytesChannel::handle_release(WebKitWebView* view, WebKitUserMessage* message) {
    GVariant* params = webkit_user_message_get_parameters(message);
    // The type has to be checked before unpacking, because g_variant_get requires a format that
    // matches the value.
    if (!params || !g_variant_is_of_type(params, G_VARIANT_TYPE(webext::kReleaseType))) return;
    guint64 offset = 0;
    g_variant_get(params, webext::kReleaseType, &offset);
    // Only a range this page was given can be released; anything else is ignored.
    for (auto& [v, client] : clients_)
        if (!view || v == view) client.unreleased.erase(offset);
    // The wait restarts even when the offset matched nothing.
    trim_when_idle();
}

// Unpacks the call, lets read_channel_call resolve its body, then gives the bridge a request and a
// callback that replies later. Failures before the bridge accepts it are answered with a refusal.
void BytesChannel::handle_invoke(WebKitWebView* view, WebKitUserMessage* message) {
    GVariant* params = webkit_user_message_get_parameters(message);
    auto client = clients_.find(view);
    if (client == clients_.end() || !params || !g_variant_is_of_type(params, G_VARIANT_TYPE(webext::kInvokeType)))
        return reply_refused(message, "bytes channel: malformed request");

    guint64 call_id = 0;
    const char* command = nullptr;
    GVariantIter* headers = nullptr;
    guint32 kind = 0;
    guint64 offset = 0, length = 0;
    GVariant* inline_body = nullptr;
    // The command string is borrowed from params, while the header iterator and the inline body
    // are new objects this method has to free. The body is released through inline_owner, so the
    // early returns below are covered as well.
    g_variant_get(params, "(t&sa{ss}utt@ay)", &call_id, &command, &headers, &kind, &offset, &length, &inline_body);
    auto inline_owner = std::shared_ptr<GVariant>(inline_body, [](GVariant* v) { g_variant_unref(v); });

    webext::ChannelCall call;
    call.command = command;
    const char* key = nullptr;
    const char* value = nullptr;
    while (g_variant_iter_next(headers, "{&s&s}", &key, &value)) call.headers.emplace_back(key, value);
    g_variant_iter_free(headers);
    call.kind = kind;
    call.offset = offset;
    call.length = length;
    if (static_cast<BodyKind>(kind) == BodyKind::Inline) call.inline_body = variant_bytes(inline_body);
    if (static_cast<BodyKind>(kind) == BodyKind::Memfd) {
        GUnixFDList* fds = webkit_user_message_get_fd_list(message);
        // Exactly one descriptor is expected: with none or two, -1 is passed on. The one taken is
        // a duplicate, independent of the message's list.
        call.memfd = fds && g_unix_fd_list_get_length(fds) == 1 ? g_unix_fd_list_get(fds, 0, nullptr) : -1;
    }
    auto request = webext::read_channel_call(*arena_, std::move(call));
    if (!request) return reply_refused(message, request.error_text());
    RawIpcRequest raw = std::move(request->raw);
    // Kept apart from the request because finish holds it too, so the uploaded range stays
    // reserved while the command may be reading it.
    std::shared_ptr<void> upload_hold = std::move(request->upload_hold);
    // The label comes from attach and not from the message, so a call is tied to the window its
    // view was attached for.
    raw.window_label = client->second.label;
    // The extension serves only our origin's top frame; check the view too.
    raw.local = starts_with(webkit_web_view_get_uri(view), origin_ + "/");

    // Shared by both callbacks: allocate hands out memory for the command to fill, and place later
    // tells finish where the finished body lies.
    auto buffers = std::make_shared<webext::ReplyBuffers>(arena_);
    raw.reply_buffer = [this, buffers, view, call_id](std::size_t size) {
        if (size >= webext::kExpectMin) {
            // Runs on a worker: the view is touched on the main thread only,
            // and only while it is still served.
            runtime_.run_on_main([this, view, call_id, size] {
                // A view detached since the worker asked is gone from clients_; here its pointer
                // is only compared as a key.
                if (!clients_.count(view)) return;
                webkit_web_view_send_message_to_page(
                    view,
                    webkit_user_message_new(webext::kMsgExpect,
                                            g_variant_new(webext::kExpectType, call_id, static_cast<guint64>(size))),
                    nullptr, nullptr, nullptr);
            });
        }
        return buffers->allocate(size);
    };

    // The reply may be sent long after the signal handler has returned, so the message needs a
    // reference of its own until then.
    auto held = std::shared_ptr<WebKitUserMessage>(static_cast<WebKitUserMessage*>(g_object_ref(message)),
                                                   [](WebKitUserMessage* m) { g_object_unref(m); });
    // Sends the body one of three ways: inside the message, as a range of the shared area, or as a
    // memfd. It reads clients_ and uses WebKit objects, so it has to run on the main thread.
    auto finish = [this, view, held, buffers, upload_hold](SchemeReply reply) mutable {
        GVariantBuilder hb;
        g_variant_builder_init(&hb, G_VARIANT_TYPE("a{ss}"));
        for (const auto& [name, value] : reply.headers) g_variant_builder_add(&hb, "{ss}", name.c_str(), value.c_str());
        const auto& body = reply.body;
        WebKitUserMessage* out = nullptr;
        // A body of exactly kInlineLimit bytes still travels inline and needs no release from the
        // page. Building the variant also consumes the header builder.
        if (body.size() <= webext::kInlineLimit) {
            out = webkit_user_message_new(
                webext::kMsgReply,
                g_variant_new("(ua{ss}utt@ay)", static_cast<guint32>(reply.status), &hb,
                              static_cast<guint32>(BodyKind::Inline), guint64{0}, static_cast<guint64>(body.size()),
                              byte_array(body.data(), body.size())));
        } else if (auto at = buffers->place(body); !at) {
            // The command ran but its reply cannot travel: say so as its failure.
            g_variant_builder_clear(&hb);
            // The command's own headers are discarded and the builder started afresh, so the reply
            // carries only those of the bridge's failure reply.
            g_variant_builder_init(&hb, G_VARIANT_TYPE("a{ss}"));
            for (const auto& [name, value] : bridge_.reply_for(InvokeReply::failure(at.error_text())).headers)
                g_variant_builder_add(&hb, "{ss}", name.c_str(), value.c_str());
            // The error text is sent as a JSON string, so its length includes the quotes: a plain
            // eight-letter text becomes 10 bytes.
            const auto text = json(at.error_text()).dump();
            out = webkit_user_message_new(
                webext::kMsgReply,
                g_variant_new("(ua{ss}utt@ay)", guint32{200}, &hb, static_cast<guint32>(BodyKind::Inline), guint64{0},
                              static_cast<guint64>(text.size()),
                              byte_array(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())));
        } else {
            // The byte array is empty but must be present to satisfy the format; the page finds
            // the body by kind, offset and length.
            auto* params = g_variant_new("(ua{ss}utt@ay)", static_cast<guint32>(reply.status), &hb,
                                         static_cast<guint32>(at->kind), static_cast<guint64>(at->offset),
                                         static_cast<guint64>(at->length), byte_array(nullptr, 0));
            if (at->kind == BodyKind::Memfd) {
                auto fds = adopt(g_unix_fd_list_new());
                g_unix_fd_list_append(fds.get(), at->lease->fd(), nullptr);  // duplicates it
                // The message has its own duplicate of the descriptor, so this lease need not be
                // kept in unreleased and no release is awaited.
                out = webkit_user_message_new_with_fd_list(webext::kMsgReply, params, fds.get());
            } else {
                out = webkit_user_message_new(webext::kMsgReply, params);
                // The range stays lent until the page says it has copied it.
                if (auto c = clients_.find(view); c != clients_.end()) c->second.unreleased[at->offset] = at->lease;
            }
        }
        webkit_user_message_send_reply(held.get(), out);
        // The page frees the body's range once it has this reply.
        upload_hold.reset();
        trim_when_idle();
    };
    // When the bridge declines the request, the refusal is sent from here in place of the reply
    // finish would have given.
    if (!bridge_.handle(std::move(raw), std::move(finish))) reply_refused(message, "bytes channel: request refused");
}

}  // namespace velmora::fw::gtk
