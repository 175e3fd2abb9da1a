#pragma once
// The host's end of the byte channel: loads the web-process extension,
// answers its user messages, and turns its calls into bridge requests whose
// bodies and byte replies live in the shared area. Main thread only, except
// where a method says otherwise.
#include <webkit2/webkit2.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "../app.h"
#include "../bridge.h"
#include "../webext/arena.h"

namespace velmora::fw::gtk {

/// Sizes of the shared area's two zones.
struct BytesChannelZones {
    std::uint64_t upload = webext::kDefaultUploadZone;
    std::uint64_t reply = webext::kDefaultReplyZone;
};

/// The folder holding the extension module: `web-extensions` beside the
/// executable (build tree), or `lib/velmora/web-extensions` under the prefix
/// of an installed executable. nullopt when neither exists.
std::optional<std::string> find_web_extensions_dir(const AppPaths& paths);

class BytesChannel {
public:
    /// Creates the (still empty) area and has the web context load the
    /// extension from `extensions_dir` with the launch's
    /// key. Call before the context starts a web process.
    BytesChannel(Runtime& runtime, Bridge& bridge, WebKitWebContext* context, const std::string& extensions_dir,
                 const std::string& invoke_key, const std::string& origin, BytesChannelZones zones = {});
    ~BytesChannel();
    BytesChannel(const BytesChannel&) = delete;
    BytesChannel& operator=(const BytesChannel&) = delete;

    /// Serves the extension of this view's pages.
    void attach(WebKitWebView* view, const std::string& window_label);

    /// Null when the area could not be created (every transfer then takes a
    /// memfd of its own).
    const std::shared_ptr<webext::SharedArena>& arena() const { return arena_; }

private:
    struct Client {
        std::string label;
        /// Reply ranges the page has not copied yet, by offset.
        std::map<std::uint64_t, std::shared_ptr<webext::ReplyLease>> unreleased;
        gulong message_handler = 0;
        gulong terminated_handler = 0;
        gulong destroy_handler = 0;
    };

    static gboolean on_view_message(WebKitWebView* view, WebKitUserMessage* message, gpointer self);
    static gboolean on_context_message(WebKitWebContext*, WebKitUserMessage* message, gpointer self);
    static void on_initialize(WebKitWebContext* context, gpointer self);
    void handle_hello(WebKitUserMessage* message);
    void handle_invoke(WebKitWebView* view, WebKitUserMessage* message);
    void handle_release(WebKitWebView* view, WebKitUserMessage* message);
    void detach(WebKitWebView* view);
    /// Gives the reply zone's unused pages back once no transfer has
    /// happened for a while; each transfer restarts the wait.
    void trim_when_idle();

    Runtime& runtime_;
    Bridge& bridge_;
    WebKitWebContext* context_;
    std::string extensions_dir_;
    std::string invoke_key_;
    std::string origin_;
    std::shared_ptr<webext::SharedArena> arena_;
    std::map<WebKitWebView*, Client> clients_;
    gulong initialize_handler_ = 0;
    gulong context_message_handler_ = 0;
    guint trim_source_ = 0;
};

}  // namespace velmora::fw::gtk
