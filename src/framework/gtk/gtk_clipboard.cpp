#include "gtk_app.h"
#include "gtk_services.h"

namespace velmora::fw::gtk {

namespace {
// Placeholder until the clipboard integration lands.
class PendingClipboard final : public Clipboard {
public:
    void read_image(std::function<void(Result<std::optional<ClipboardPixels>>)> done) override {
        done(error("not available in this build yet"));
    }
};
}  // namespace

std::unique_ptr<Clipboard> make_gtk_clipboard(GtkApp&) { return std::make_unique<PendingClipboard>(); }

}  // namespace velmora::fw::gtk
