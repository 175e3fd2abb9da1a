// The web-process half of the byte channel. Installs `__VELMORA_CHANNEL__`
// in the main frame of the app's own origin only, copies request bodies from
// the page's typed arrays into the shared area (or a sealed memfd of their
// own) while the page's call is still on the stack, and copies replies
// straight out of the area into the page's buffers: a buffer the page lends
// for the reply when it fits, else a new one.
#include <fcntl.h>
#include <gio/gunixfdlist.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <webkit2/webkit-web-extension.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "../cores.h"
#include "../split_work.h"
#include "../thread_pool.h"
#include "protocol.h"
#include "range_allocator.h"

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace {

using namespace velmora::fw::webext;

constexpr const char* kGlobalName = "__VELMORA_CHANNEL__";

struct Area {
    std::uint8_t* base = nullptr;
    std::uint64_t size = 0;
    std::uint64_t upload_zone = 0;
    std::unique_ptr<RangeAllocator> uploads;
};

struct State {
    WebKitWebExtension* extension = nullptr;
    std::string invoke_key;
    std::string origin;
    Area area;  // mapped once per process, for its whole life
    bool hello_sent = false;
};
State* g_state = nullptr;

// ---- small owners -------------------------------------------------------------

struct GObjectUnref {
    void operator()(gpointer p) const {
        if (p) g_object_unref(p);
    }
};
template <class T>
using gobj = std::unique_ptr<T, GObjectUnref>;

struct GFree {
    void operator()(gpointer p) const { g_free(p); }
};
using gstr = std::unique_ptr<char, GFree>;

struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

bool same_text(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

std::string lower(std::string s) {
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

/// The channel's helper threads: one small pool, sized from the cores the
/// app may use, for every large copy, lent upload and reply warm-up. A
/// thread per copy was unbounded when large calls overlapped, and starting
/// threads cost a 20 MiB write a good part of its time. Never destroyed:
/// the web process may exit with a copy under way, as it did with the
/// detached threads before.
constexpr std::size_t kMaxHelpers = 4;

std::size_t app_cores() {
    static const std::size_t cores = velmora::fw::usable_cores();
    return cores;
}

velmora::fw::ThreadPool& helpers() {
    static auto* pool = new velmora::fw::ThreadPool(std::min(kMaxHelpers, app_cores()));
    return *pool;
}

/// A large copy split over up to four threads. Copying into a fresh
/// ArrayBuffer is mostly the kernel faulting its pages in (this is what
/// caps a single-threaded copy near 750 MB/s); faults on different pages
/// proceed in parallel, so four threads take a 20 MiB reply from ~26 ms to
/// ~7 ms. The caller's thread copies too and waits for the others, so the
/// page's memory is only touched while the page's own call is running.
void copy_bytes(std::uint8_t* dst, const std::uint8_t* src, std::size_t size) {
    constexpr std::size_t kPerThread = 2u << 20;
    const std::size_t parts = std::min<std::size_t>({kMaxHelpers, app_cores(), size / kPerThread});
    if (parts <= 1) {
        if (size > 0) std::memcpy(dst, src, size);
        return;
    }
    const std::size_t chunk = std::max<std::size_t>(4096, (size / parts + 4095) & ~std::size_t{4095});
    const std::size_t count = (size + chunk - 1) / chunk;
    velmora::fw::SplitWork::start(helpers(), count, count - 1, [=](std::size_t i) {
        const std::size_t off = i * chunk;
        std::memcpy(dst + off, src + off, std::min(chunk, size - off));
    })->finish();
}

// ---- the area -------------------------------------------------------------------

void on_arena(GObject* source, GAsyncResult* result, gpointer) {
    GError* err = nullptr;
    gobj<WebKitUserMessage> reply(webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, &err));
    if (err) {
        g_error_free(err);
        g_state->hello_sent = false;  // the next page tries again
        return;
    }
    if (!reply || g_strcmp0(webkit_user_message_get_name(reply.get()), kMsgArena) != 0) return;
    GVariant* params = webkit_user_message_get_parameters(reply.get());
    GUnixFDList* fds = webkit_user_message_get_fd_list(reply.get());
    if (!params || !g_variant_is_of_type(params, G_VARIANT_TYPE(kArenaType)) || !fds ||
        g_unix_fd_list_get_length(fds) != 1 || g_state->area.base)
        return;
    guint64 upload_zone = 0, size = 0;
    g_variant_get(params, kArenaType, &upload_zone, &size);
    Fd fd(g_unix_fd_list_get(fds, 0, nullptr));
    struct stat st {};
    if (fd.fd < 0 || size == 0 || upload_zone > size || ::fstat(fd.fd, &st) != 0 || st.st_size < 0 ||
        static_cast<std::uint64_t>(st.st_size) < size)
        return;
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd.fd, 0);
    if (p == MAP_FAILED) return;
    auto& a = g_state->area;
    a.base = static_cast<std::uint8_t*>(p);
    a.size = size;
    a.upload_zone = upload_zone;
    a.uploads = std::make_unique<RangeAllocator>(0, upload_zone);
    // No pre-faulting: the mapping lives as long as the process and pages
    // come with the transfers that touch them (see trim_uploads_when_idle).
}

/// The upload zone's unused pages go back once no call has been made for a
/// while. Runs on the page's thread, the only one that allocates there, so
/// no body is ever being copied into a range while it is punched out.
void trim_uploads_when_idle() {
    static guint source = 0;
    if (source) g_source_remove(source);
    source = g_timeout_add(
        kIdleTrimMs,
        +[](gpointer) -> gboolean {
            source = 0;
            if (g_state->area.uploads) release_free_pages(*g_state->area.uploads, g_state->area.base);
            return G_SOURCE_REMOVE;
        },
        nullptr);
}

void send_hello(WebKitWebPage* page) {
    if (g_state->area.base || g_state->hello_sent) return;
    g_state->hello_sent = true;
    webkit_web_page_send_message_to_view(page, webkit_user_message_new(kMsgHello, nullptr), nullptr, &on_arena,
                                         nullptr);
}

void send_release(guint64 page_id, std::uint64_t offset) {
    auto* msg = webkit_user_message_new(kMsgRelease, g_variant_new(kReleaseType, static_cast<guint64>(offset)));
    if (WebKitWebPage* page = webkit_web_extension_get_page(g_state->extension, page_id))
        webkit_web_page_send_message_to_view(page, msg, nullptr, nullptr, nullptr);
    else
        webkit_web_extension_send_message_to_context(g_state->extension, msg, nullptr, nullptr, nullptr);
}

// ---- replies ----------------------------------------------------------------------

struct Pending {
    guint64 id = 0;
    guint64 page_id = 0;
    JSCValue* done = nullptr;  // owned
    std::uint64_t upload_offset = UINT64_MAX;
    /// The ArrayBuffer made ahead of an announced byte reply, and the
    /// threads faulting in its pages meanwhile.
    JSCValue* prepared = nullptr;  // owned
    std::uint64_t prepared_size = 0;
    std::shared_ptr<velmora::fw::SplitWork> warmers;
    /// The page's Uint8Array lent for a byte reply (owned), or null.
    JSCValue* into = nullptr;
    /// The page's body while a helper thread copies it (owned), or null.
    JSCValue* lent_body = nullptr;

    /// Faults in what the helpers have not yet (on this thread), then waits for them.
    void settle_warmers() {
        if (warmers) std::exchange(warmers, nullptr)->finish();
    }
    ~Pending() {
        settle_warmers();
        if (prepared) g_object_unref(prepared);
        if (into) g_object_unref(into);
        if (lent_body) g_object_unref(lent_body);
        if (done) g_object_unref(done);
    }
};

/// Calls waiting for their reply, by id (owned by their reply callbacks).
std::map<guint64, Pending*> g_calls;
guint64 g_next_call = 0;

void call_done(JSCValue* done, JSCValue* error, JSCValue* headers, JSCValue* body) {
    JSCContext* ctx = jsc_value_get_context(done);
    gobj<JSCValue> ret(jsc_value_function_call(done, JSC_TYPE_VALUE, error, JSC_TYPE_VALUE, headers, JSC_TYPE_VALUE,
                                               body, G_TYPE_NONE));
    if (jsc_context_get_exception(ctx)) jsc_context_clear_exception(ctx);
}

void fail(JSCValue* done, const char* reason) {
    JSCContext* ctx = jsc_value_get_context(done);
    gobj<JSCValue> error(jsc_value_new_string(ctx, reason));
    gobj<JSCValue> null(jsc_value_new_null(ctx));
    call_done(done, error.get(), null.get(), null.get());
}

/// The call reached its command but its reply could not be delivered: the
/// page sees a failure of that call (never a retry, it may have had effects).
void fail_delivered(JSCValue* done, const char* reason) {
    JSCContext* ctx = jsc_value_get_context(done);
    gobj<JSCValue> headers(jsc_value_new_object(ctx, nullptr, nullptr));
    gobj<JSCValue> status(jsc_value_new_string(ctx, "error"));
    gobj<JSCValue> type(jsc_value_new_string(ctx, "text/plain"));
    jsc_value_object_set_property(headers.get(), "Velmora-Status", status.get());
    jsc_value_object_set_property(headers.get(), "Content-Type", type.get());
    gobj<JSCValue> body(jsc_value_new_string(ctx, reason));
    gobj<JSCValue> null(jsc_value_new_null(ctx));
    call_done(done, null.get(), headers.get(), body.get());
}

/// A new ArrayBuffer of the page's own heap, and where its bytes are.
JSCValue* new_array_buffer(JSCContext* ctx, std::size_t size, std::uint8_t** data) {
    gobj<JSCValue> ctor(jsc_context_get_value(ctx, "ArrayBuffer"));
    if (!ctor || !jsc_value_is_constructor(ctor.get())) return nullptr;
    JSCValue* buffer = jsc_value_constructor_call(ctor.get(), G_TYPE_DOUBLE, static_cast<double>(size), G_TYPE_NONE);
    if (!buffer || !jsc_value_is_array_buffer(buffer)) {
        if (jsc_context_get_exception(ctx)) jsc_context_clear_exception(ctx);
        if (buffer) g_object_unref(buffer);
        return nullptr;
    }
    gsize got = 0;
    *data = static_cast<std::uint8_t*>(jsc_value_array_buffer_get_data(buffer, &got));
    if (got != size || (size > 0 && !*data)) {
        g_object_unref(buffer);
        return nullptr;
    }
    return buffer;
}

/// Where the lent buffer's bytes are, when it can take `size` of them. Read
/// at reply time, not when the call was made: the page may have let the
/// buffer go to a worker meanwhile (it then has no bytes, and a new buffer
/// takes the reply).
std::uint8_t* lent_bytes(JSCValue* into, std::size_t size) {
    if (!into || !jsc_value_is_typed_array(into) || jsc_value_typed_array_get_type(into) != JSC_TYPED_ARRAY_UINT8)
        return nullptr;
    gsize length = 0;
    auto* data = static_cast<std::uint8_t*>(jsc_value_typed_array_get_data(into, &length));
    return data && length >= size ? data : nullptr;
}

/// The first `size` bytes of the page's lent Uint8Array, as a view of its buffer.
JSCValue* lent_view(JSCValue* into, std::size_t size) {
    gobj<JSCValue> buffer(jsc_value_typed_array_get_buffer(into));
    if (!buffer) return nullptr;
    return jsc_value_new_typed_array_with_buffer(buffer.get(), JSC_TYPED_ARRAY_UINT8,
                                                 jsc_value_typed_array_get_offset(into), static_cast<gssize>(size));
}

/// Turns reply bytes into the page's value: text for JSON and text replies
/// (the bridge parses them), a Uint8Array view of the buffer the page lent
/// when the bytes fit there, else an ArrayBuffer (the prepared one when it
/// has the right size). Reusing the page's buffer spares the page a fresh
/// zero-filled buffer per reply: faulting in its pages on the page's thread
/// was most of what held up frames while a batch read decoded photos.
JSCValue* body_value(JSCContext* ctx, const std::string& content_type, const std::uint8_t* src, std::size_t size,
                     Pending* pending = nullptr) {
    // The same split as the bridge's ipc:// decoding: only these two are text.
    auto type = lower(content_type.substr(0, content_type.find(';')));
    while (!type.empty() && type.back() == ' ') type.pop_back();
    if (type == "application/json" || type == "text/plain") {
        GBytes* bytes = g_bytes_new(src, size);
        JSCValue* v = jsc_value_new_string_from_bytes(ctx, bytes);
        g_bytes_unref(bytes);
        return v;
    }
    if (pending && size > 0) {
        if (std::uint8_t* lent = lent_bytes(pending->into, size)) {
            if (JSCValue* view = lent_view(pending->into, size)) {
                // Warm memory the page reuses: one thread copies it faster
                // than helpers can be started (and waited for on a busy machine).
                std::memcpy(lent, src, size);
                return view;
            }
        }
    }
    std::uint8_t* dst = nullptr;
    JSCValue* buffer = nullptr;
    if (pending && pending->prepared && pending->prepared_size == size) {
        pending->settle_warmers();
        gsize got = 0;
        dst = static_cast<std::uint8_t*>(jsc_value_array_buffer_get_data(pending->prepared, &got));
        if (dst && got == size) buffer = std::exchange(pending->prepared, nullptr);
    }
    if (!buffer) buffer = new_array_buffer(ctx, size, &dst);
    if (buffer) copy_bytes(dst, src, size);
    return buffer;
}

void on_invoke_reply(GObject* source, GAsyncResult* result, gpointer user_data) {
    std::unique_ptr<Pending> pending(static_cast<Pending*>(user_data));
    g_calls.erase(pending->id);
    if (pending->upload_offset != UINT64_MAX && g_state->area.uploads) {
        g_state->area.uploads->release(pending->upload_offset);
        trim_uploads_when_idle();
    }

    GError* err = nullptr;
    gobj<WebKitUserMessage> reply(webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, &err));
    if (err) {
        // Only a message no handler in the host took reached no command; any
        // other failure may come after the command ran (a write, a download),
        // so the page must not send it again over ipc://.
        const bool unhandled = g_error_matches(err, WEBKIT_USER_MESSAGE_ERROR, WEBKIT_USER_MESSAGE_UNHANDLED_MESSAGE);
        const std::string reason = std::string("bytes channel: ") + err->message;
        g_error_free(err);
        return unhandled ? fail(pending->done, reason.c_str()) : fail_delivered(pending->done, reason.c_str());
    }
    const char* name = reply ? webkit_user_message_get_name(reply.get()) : "";
    GVariant* params = reply ? webkit_user_message_get_parameters(reply.get()) : nullptr;
    if (g_strcmp0(name, kMsgRefused) == 0 && params && g_variant_is_of_type(params, G_VARIANT_TYPE(kRefusedType))) {
        const char* reason = nullptr;
        g_variant_get(params, "(&s)", &reason);
        return fail(pending->done, reason);
    }
    if (g_strcmp0(name, kMsgReply) != 0 || !params || !g_variant_is_of_type(params, G_VARIANT_TYPE(kReplyType)))
        return fail_delivered(pending->done, "bytes channel: malformed reply");

    guint32 status = 0, kind = 0;
    GVariantIter* headers_iter = nullptr;
    guint64 offset = 0, length = 0;
    GVariant* inline_body = nullptr;
    g_variant_get(params, "(ua{ss}utt@ay)", &status, &headers_iter, &kind, &offset, &length, &inline_body);
    (void)status;

    JSCContext* ctx = jsc_value_get_context(pending->done);
    gobj<JSCValue> headers(jsc_value_new_object(ctx, nullptr, nullptr));
    std::string content_type;
    const char* key = nullptr;
    const char* value = nullptr;
    while (g_variant_iter_next(headers_iter, "{&s&s}", &key, &value)) {
        gobj<JSCValue> v(jsc_value_new_string(ctx, value));
        jsc_value_object_set_property(headers.get(), key, v.get());
        if (lower(key) == "content-type") content_type = value;
    }
    g_variant_iter_free(headers_iter);

    gobj<JSCValue> body;
    const char* problem = nullptr;
    switch (static_cast<BodyKind>(kind)) {
        case BodyKind::Inline: {
            gsize n = 0;
            const auto* p = static_cast<const std::uint8_t*>(g_variant_get_fixed_array(inline_body, &n, 1));
            body.reset(body_value(ctx, content_type, p, n, pending.get()));
            break;
        }
        case BodyKind::Arena: {
            const auto& a = g_state->area;
            if (!a.base || offset < a.upload_zone || offset > a.size || length > a.size - offset) {
                problem = "bytes channel: reply region outside the area";
                break;
            }
            body.reset(body_value(ctx, content_type, a.base + offset, length, pending.get()));
            send_release(pending->page_id, offset);
            break;
        }
        case BodyKind::Memfd: {
            GUnixFDList* fds = webkit_user_message_get_fd_list(reply.get());
            Fd fd(fds && g_unix_fd_list_get_length(fds) == 1 ? g_unix_fd_list_get(fds, 0, nullptr) : -1);
            struct stat st {};
            std::uint64_t end = 0;
            if (fd.fd < 0 || ::fstat(fd.fd, &st) != 0 || __builtin_add_overflow(offset, length, &end) ||
                static_cast<std::uint64_t>(st.st_size) < end) {
                problem = "bytes channel: bad reply descriptor";
                break;
            }
            if (length == 0) {
                body.reset(body_value(ctx, content_type, nullptr, 0));
                break;
            }
            const auto start = offset - offset % static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
            void* p = ::mmap(nullptr, end - start, PROT_READ, MAP_SHARED, fd.fd, static_cast<off_t>(start));
            if (p == MAP_FAILED) {
                problem = "bytes channel: cannot map the reply";
                break;
            }
            body.reset(body_value(ctx, content_type, static_cast<const std::uint8_t*>(p) + (offset - start), length,
                                  pending.get()));
            ::munmap(p, end - start);
            break;
        }
        default:
            problem = "bytes channel: unknown reply kind";
    }
    g_variant_unref(inline_body);
    if (problem) return fail_delivered(pending->done, problem);
    if (!body) return fail_delivered(pending->done, "bytes channel: out of memory for the reply");
    gobj<JSCValue> null(jsc_value_new_null(ctx));
    call_done(pending->done, null.get(), headers.get(), body.get());
}

/// The host announced the size of a coming byte reply: make its ArrayBuffer
/// now and fault its pages in on helper threads while the host reads, so
/// the copy that follows writes into memory that is already there. Touches
/// only memory no script can see yet; the reply joins the helpers first.
void prepare_reply(guint64 id, std::uint64_t size) {
    auto it = g_calls.find(id);
    if (it == g_calls.end() || it->second->prepared || size < kExpectMin || size > kMaxTransfer) return;
    Pending* p = it->second;
    if (lent_bytes(p->into, size)) return;  // the page's own buffer takes it
    std::uint8_t* data = nullptr;
    p->prepared = new_array_buffer(jsc_value_get_context(p->done), size, &data);
    if (!p->prepared) return;
    p->prepared_size = size;
    const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(page - 1);
    if (end <= begin) return;
    const std::size_t parts = std::min(kMaxHelpers, app_cores());
    const std::uintptr_t chunk = std::max<std::uintptr_t>(page, ((end - begin) / parts + page - 1) & ~(page - 1));
    const std::size_t count = (end - begin + chunk - 1) / chunk;
    p->warmers = velmora::fw::SplitWork::start(helpers(), count, count, [begin, end, chunk](std::size_t i) {
        const std::uintptr_t at = begin + i * chunk;
        ::madvise(reinterpret_cast<void*>(at), std::min<std::uintptr_t>(chunk, end - at), MADV_POPULATE_WRITE);
    });
}

gboolean on_page_message(WebKitWebPage*, WebKitUserMessage* message, gpointer) {
    if (g_strcmp0(webkit_user_message_get_name(message), kMsgExpect) != 0) return FALSE;
    GVariant* params = webkit_user_message_get_parameters(message);
    if (params && g_variant_is_of_type(params, G_VARIANT_TYPE(kExpectType))) {
        guint64 id = 0, size = 0;
        g_variant_get(params, kExpectType, &id, &size);
        prepare_reply(id, size);
    }
    return TRUE;
}

// ---- requests -----------------------------------------------------------------------

struct PageRef {
    guint64 page_id;
};

/// A body copied into a memfd of its own, sealed against every change so
/// the host sees exactly what the page passed and can never lose a page.
int sealed_memfd_with(const std::uint8_t* data, std::size_t size) {
    Fd fd(::memfd_create("velmora-body", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (fd.fd < 0 || ::ftruncate(fd.fd, static_cast<off_t>(size)) != 0) return -1;
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd.fd, 0);
    if (p == MAP_FAILED) return -1;
    copy_bytes(static_cast<std::uint8_t*>(p), data, size);
    ::munmap(p, size);
    if (::fcntl(fd.fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) return -1;
    return std::exchange(fd.fd, -1);
}

// A JavaScript string as UTF-8 with its full length (NULs included).
bool js_string_bytes(JSCValue* v, std::string& out) {
    if (!jsc_value_is_string(v)) {
        gstr text(jsc_value_to_string(v));
        out = text ? text.get() : "";
        return text != nullptr;
    }
    std::unique_ptr<GBytes, void (*)(GBytes*)> bytes(jsc_value_to_string_as_bytes(v), &g_bytes_unref);
    if (!bytes) return false;
    gsize n = 0;
    const auto* p = static_cast<const char*>(g_bytes_get_data(bytes.get(), &n));
    out.assign(p ? p : "", n);
    return true;
}

// Everything but unreserved characters as %XX, as encodeURIComponent does
// for the ipc:// path.
std::string percent_encode_all(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (g_ascii_isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

void throw_error(JSCContext* ctx, const char* message) { jsc_context_throw_with_name(ctx, "Error", message); }

/// A call whose lent body a helper thread copies into the upload zone, or
/// into a sealed memfd of its own when the zone has no room (`dst` null);
/// the main thread sends it once the copy is done.
struct LentUpload {
    guint64 page_id = 0;
    Pending* pending = nullptr;  // owned until sent
    GVariant* params = nullptr;  // owned
    std::uint8_t* dst = nullptr;
    const std::uint8_t* src = nullptr;
    std::size_t size = 0;
    int memfd = -1;  // owned: the body's memfd once filled (dst null)
};

/// Fails a lent call that was never sent: nothing reached the host.
void drop_lent_upload(LentUpload& job, const char* reason) {
    std::unique_ptr<Pending> gone(job.pending);
    g_calls.erase(gone->id);
    if (job.dst && g_state->area.uploads) g_state->area.uploads->release(gone->upload_offset);
    g_variant_unref(job.params);
    fail(gone->done, reason);
}

gboolean send_lent_upload(gpointer data) {
    std::unique_ptr<LentUpload> job(static_cast<LentUpload*>(data));
    Fd memfd(std::exchange(job->memfd, -1));
    Pending* pending = job->pending;
    g_object_unref(std::exchange(pending->lent_body, nullptr));  // the page may have its bytes back
    WebKitWebPage* page = webkit_web_extension_get_page(g_state->extension, job->page_id);
    if (!page) {
        drop_lent_upload(*job, "bytes channel: page gone");
        return G_SOURCE_REMOVE;
    }
    if (!job->dst && memfd.fd < 0) {
        drop_lent_upload(*job, "bytes channel: no memory for the body");
        return G_SOURCE_REMOVE;
    }
    WebKitUserMessage* msg;
    if (job->dst) {
        msg = webkit_user_message_new(kMsgInvoke, job->params);
    } else {
        gobj<GUnixFDList> fds(g_unix_fd_list_new_from_array(&memfd.fd, 1));  // takes the descriptor
        memfd.fd = -1;
        msg = webkit_user_message_new_with_fd_list(kMsgInvoke, job->params, fds.get());
    }
    g_variant_unref(job->params);
    webkit_web_page_send_message_to_view(page, msg, nullptr, &on_invoke_reply, pending);
    return G_SOURCE_REMOVE;
}

void copy_lent(LentUpload& job) {
    if (job.dst)
        copy_bytes(job.dst, job.src, job.size);
    else
        job.memfd = sealed_memfd_with(job.src, job.size);
}

/// Copies a lent body off the page's thread: a photo's pixels are some
/// 100 MB, and copied on the page's thread in one piece they held up its
/// frames (longer still while the area's pages were first touched). A body
/// past the upload zone (a large board's pixels, 200 MB and more) goes the
/// same way into its memfd, whose fresh pages made the page wait seconds.
void upload_lent(std::unique_ptr<LentUpload> job) {
    LentUpload* raw = job.get();
    try {
        helpers().submit([raw] {
            copy_lent(*raw);
            g_idle_add_full(G_PRIORITY_DEFAULT, &send_lent_upload, raw, nullptr);
        });
        job.release();
    } catch (const std::system_error&) {
        copy_lent(*raw);  // no thread to spare: copy it here
        send_lent_upload(job.release());
    }
}

// __VELMORA_CHANNEL__.invoke(command, headers, body, done[, options]): sends one
// call. Throws when the call could not be sent at all (nothing reached the
// host, so the page may use ipc:// instead); otherwise `done(error, headers,
// body)` runs exactly once: `error` set means the call reached no command.
// `options.into`: a Uint8Array; a byte reply that fits is written there and
// `body` is a view of its first bytes. `options.lend`: the page leaves the
// body's bytes untouched until `done` runs, so they may be copied later and
// off the page's thread (without it they are copied before invoke returns,
// as fetch takes its body).
void js_invoke(GPtrArray* args, gpointer user_data) {
    JSCContext* ctx = jsc_context_get_current();
    const auto* ref = static_cast<PageRef*>(user_data);
    constexpr const char* kUsage = "invoke(command, headers, body, done[, {into, lend}])";
    if (args->len != 4 && args->len != 5) return throw_error(ctx, kUsage);
    auto* command = static_cast<JSCValue*>(args->pdata[0]);
    auto* headers = static_cast<JSCValue*>(args->pdata[1]);
    auto* body = static_cast<JSCValue*>(args->pdata[2]);
    auto* done = static_cast<JSCValue*>(args->pdata[3]);
    if (!jsc_value_is_string(command) || !jsc_value_is_object(headers) || !jsc_value_is_function(done))
        return throw_error(ctx, kUsage);
    gobj<JSCValue> into;
    bool lend = false;
    if (auto* options = args->len == 5 ? static_cast<JSCValue*>(args->pdata[4]) : nullptr;
        options && !jsc_value_is_null(options) && !jsc_value_is_undefined(options)) {
        if (!jsc_value_is_object(options)) return throw_error(ctx, kUsage);
        into.reset(jsc_value_object_get_property(options, "into"));
        if (into && (jsc_value_is_null(into.get()) || jsc_value_is_undefined(into.get()))) into.reset();
        if (into && !(jsc_value_is_typed_array(into.get()) &&
                      jsc_value_typed_array_get_type(into.get()) == JSC_TYPED_ARRAY_UINT8))
            return throw_error(ctx, kUsage);
        gobj<JSCValue> lent(jsc_value_object_get_property(options, "lend"));
        lend = lent && jsc_value_to_boolean(lent.get());
        if (jsc_context_get_exception(ctx)) return;  // a getter threw: it stays the page's exception
    }
    WebKitWebPage* page = webkit_web_extension_get_page(g_state->extension, ref->page_id);
    if (!page) return throw_error(ctx, "bytes channel: page gone");

    GVariantBuilder hb;
    g_variant_builder_init(&hb, G_VARIANT_TYPE("a{ss}"));
    bool keyed = false;
    if (gchar** names = jsc_value_object_enumerate_properties(headers)) {
        bool valid = true;
        for (gchar** n = names; *n; ++n) {
            // A NUL cuts C strings short: fetch() refuses such a header, so
            // the channel refuses it too instead of sending a shorter one. A
            // name cut short no longer names a property of the object.
            if (!jsc_value_object_has_property(headers, *n)) {
                valid = false;
                break;
            }
            gobj<JSCValue> v(jsc_value_object_get_property(headers, *n));
            std::string value;
            if (!js_string_bytes(v.get(), value) || value.find('\0') != std::string::npos) {
                valid = false;
                break;
            }
            gstr text(g_strdup(value.c_str()));
            if (!text) continue;
            if (lower(*n) == "velmora-invoke-key") keyed = same_text(text.get(), g_state->invoke_key);
            g_variant_builder_add(&hb, "{ss}", *n, text.get());
        }
        g_strfreev(names);
        if (!valid) {
            g_variant_builder_clear(&hb);
            return throw_error(ctx, "bytes channel: invalid header");
        }
    }
    if (!keyed) {
        g_variant_builder_clear(&hb);
        return throw_error(ctx, "bytes channel: request refused");
    }

    // The body: nothing, JSON text, or the page's bytes.
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::unique_ptr<GBytes, void (*)(GBytes*)> text(nullptr, &g_bytes_unref);
    if (jsc_value_is_string(body)) {
        text.reset(jsc_value_to_string_as_bytes(body));  // UTF-8 with its length: NULs survive
        gsize n = 0;
        data = text ? static_cast<const std::uint8_t*>(g_bytes_get_data(text.get(), &n)) : nullptr;
        size = n;
    } else if (jsc_value_is_typed_array(body) && jsc_value_typed_array_get_type(body) == JSC_TYPED_ARRAY_UINT8) {
        gsize n = 0;
        data = static_cast<const std::uint8_t*>(jsc_value_typed_array_get_data(body, &n));
        size = n;
    } else if (jsc_value_is_array_buffer(body)) {
        gsize n = 0;
        data = static_cast<const std::uint8_t*>(jsc_value_array_buffer_get_data(body, &n));
        size = n;
    } else if (!jsc_value_is_null(body) && !jsc_value_is_undefined(body)) {
        g_variant_builder_clear(&hb);
        return throw_error(ctx, "bytes channel: body must be a string or a Uint8Array");
    }
    if (size > kMaxTransfer) {
        g_variant_builder_clear(&hb);
        return throw_error(ctx, "bytes channel: body too large");
    }

    auto pending = std::make_unique<Pending>();
    pending->id = ++g_next_call;
    pending->page_id = ref->page_id;
    BodyKind kind = BodyKind::Inline;
    std::uint64_t offset = 0;
    gobj<GUnixFDList> fds;
    std::unique_ptr<LentUpload> lent_upload;
    if (size > kInlineLimit) {
        auto& a = g_state->area;
        if (auto at = a.uploads ? a.uploads->allocate(size) : std::nullopt) {
            // A lent body of a few MB or more is copied by a helper thread.
            if (lend && !text && size >= kExpectMin)
                lent_upload.reset(new LentUpload{ref->page_id, nullptr, nullptr, a.base + *at, data, size});
            else
                copy_bytes(a.base + *at, data, size);
            kind = BodyKind::Arena;
            offset = *at;
            pending->upload_offset = *at;
        } else if (lend && !text && size >= kExpectMin) {
            lent_upload.reset(new LentUpload{ref->page_id, nullptr, nullptr, nullptr, data, size});
            kind = BodyKind::Memfd;
        } else {
            Fd fd(sealed_memfd_with(data, size));
            if (fd.fd < 0) {
                g_variant_builder_clear(&hb);
                return throw_error(ctx, "bytes channel: no memory for the body");
            }
            fds.reset(g_unix_fd_list_new_from_array(&fd.fd, 1));  // takes the descriptor
            fd.fd = -1;
            kind = BodyKind::Memfd;
        }
    }
    GVariant* inline_body = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, kind == BodyKind::Inline ? data : nullptr,
                                                      kind == BodyKind::Inline ? size : 0, 1);
    // Percent-encoded like the ipc:// path, so a name holding a NUL reaches
    // the host whole and is not found there, as over ipc://.
    std::string command_name;
    js_string_bytes(command, command_name);
    const std::string command_text = percent_encode_all(command_name);
    GVariant* tuple =
        g_variant_new("(tsa{ss}utt@ay)", pending->id, command_text.c_str(), &hb, static_cast<guint32>(kind),
                      static_cast<guint64>(offset), static_cast<guint64>(size), inline_body);

    pending->done = JSC_VALUE(g_object_ref(done));
    if (into) pending->into = JSC_VALUE(g_object_ref(into.get()));
    if (lent_upload) {
        // The page's reference keeps the bytes alive (and where they are) until copied.
        pending->lent_body = JSC_VALUE(g_object_ref(body));
        lent_upload->params = g_variant_ref_sink(tuple);
        lent_upload->pending = pending.get();
        g_calls[pending->id] = pending.get();
        pending.release();  // now the upload's, until it is sent
        return upload_lent(std::move(lent_upload));
    }
    WebKitUserMessage* msg = fds ? webkit_user_message_new_with_fd_list(kMsgInvoke, tuple, fds.get())
                                 : webkit_user_message_new(kMsgInvoke, tuple);
    g_calls[pending->id] = pending.get();
    webkit_web_page_send_message_to_view(page, msg, nullptr, &on_invoke_reply, pending.release());
}

// ---- installation ----------------------------------------------------------------------

void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
    // Only the top document of our own origin gets the channel: no iframe,
    // no other origin, not even a same-origin child frame.
    if (!webkit_frame_is_main_frame(frame)) return;
    const char* uri = webkit_frame_get_uri(frame);
    const std::string prefix = g_state->origin + "/";
    if (!uri || std::strncmp(uri, prefix.c_str(), prefix.size()) != 0) return;
    gobj<JSCContext> ctx(webkit_frame_get_js_context_for_script_world(frame, world));
    if (!ctx) return;
    gobj<JSCValue> origin(jsc_context_evaluate(ctx.get(), "location.origin", -1));
    gstr origin_text(origin ? jsc_value_to_string(origin.get()) : nullptr);
    if (jsc_context_get_exception(ctx.get())) jsc_context_clear_exception(ctx.get());
    if (!origin_text || g_state->origin != origin_text.get()) return;

    send_hello(page);
    auto* ref = new PageRef{webkit_web_page_get_id(page)};
    gobj<JSCValue> invoke(jsc_value_new_function_variadic(
        ctx.get(), "invoke", G_CALLBACK(&js_invoke), ref, [](gpointer p) { delete static_cast<PageRef*>(p); },
        G_TYPE_NONE));
    gobj<JSCValue> api(jsc_value_new_object(ctx.get(), nullptr, nullptr));
    jsc_value_object_define_property_data(api.get(), "invoke", JSC_VALUE_PROPERTY_ENUMERABLE, invoke.get());
    gobj<JSCValue> global(jsc_context_get_global_object(ctx.get()));
    // Neither writable nor configurable: page scripts cannot swap it.
    jsc_value_object_define_property_data(global.get(), kGlobalName, static_cast<JSCValuePropertyFlags>(0), api.get());
}

void on_page_created(WebKitWebExtension*, WebKitWebPage* page, gpointer) {
    g_signal_connect(page, "user-message-received", G_CALLBACK(&on_page_message), nullptr);
    send_hello(page);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension* extension,
                                                                               const GVariant* user_data) {
    auto* data = const_cast<GVariant*>(user_data);
    // Without the launch's key the extension stays silent: the page then
    // uses ipc:// as if the extension were not installed.
    if (!data || !g_variant_is_of_type(data, G_VARIANT_TYPE(kInitDataType))) return;
    const char* key = nullptr;
    const char* origin = nullptr;
    g_variant_get(data, "(&s&s)", &key, &origin);
    if (!key || !*key || !origin || !*origin) return;
    g_state = new State();
    g_state->extension = extension;
    g_state->invoke_key = key;
    g_state->origin = origin;
    g_signal_connect(extension, "page-created", G_CALLBACK(&on_page_created), nullptr);
    g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(&on_window_object_cleared),
                     nullptr);
}
