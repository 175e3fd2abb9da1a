// The clipboard's text for the page. The web view's own text read asks the
// clipboard owner for text/plain only, so text copied from a terminal or any
// X program offering just UTF8_STRING or STRING read back as empty.
#include "plugins.h"

namespace velmora::fw::plugins {

namespace {

class ClipboardPlugin final : public Plugin {
public:
    std::string name() const override { return "clipboard"; }

    void handle(AppHandle& app, const std::string& command, InvokeRequest request, Resolver r) override {
        if (command != "read_text") return Plugin::handle(app, command, std::move(request), std::move(r));
        // Plug-in requests arrive on the main thread, where GTK answers the
        // read from its main loop; the reply follows when the owner has sent it.
        app.clipboard().read_text([r](Result<std::optional<std::string>> text) {
            if (!text) return r.reject(text.error_text());
            r.reply_json(*text ? json(**text) : json(nullptr));
        });
    }
};

}  // namespace

std::unique_ptr<Plugin> make_clipboard_plugin() { return std::make_unique<ClipboardPlugin>(); }

}  // namespace velmora::fw::plugins
