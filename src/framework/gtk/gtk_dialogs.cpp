#include "gtk_app.h"
#include "gtk_services.h"

namespace velmora::fw::gtk {

namespace {
// Placeholder until the native dialogs land: every dialog is cancelled.
class PendingDialogs final : public Dialogs {
public:
    void open(OpenDialogOptions, std::function<void(std::optional<std::vector<std::string>>)> done) override {
        done(std::nullopt);
    }
    void save(SaveDialogOptions, std::function<void(std::optional<std::string>)> done) override { done(std::nullopt); }
    void message(MessageOptions, std::function<void()> done) override { done(); }
    void ask(MessageOptions, std::function<void(bool)> done) override { done(false); }
};
}  // namespace

std::unique_ptr<Dialogs> make_gtk_dialogs(GtkApp&) { return std::make_unique<PendingDialogs>(); }

}  // namespace velmora::fw::gtk
