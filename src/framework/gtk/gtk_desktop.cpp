#include "gtk_app.h"
#include "gtk_services.h"

namespace velmora::fw::gtk {

namespace {
// Placeholder until the file-manager integration lands.
class PendingDesktop final : public Desktop {
public:
    Status reveal(const std::string&) override { return error("not available in this build yet"); }
    Status open_folder(const std::string&) override { return error("not available in this build yet"); }
    Status open_uri(const std::string&) override { return error("not available in this build yet"); }
};
}  // namespace

std::unique_ptr<Desktop> make_gtk_desktop(GtkApp&) { return std::make_unique<PendingDesktop>(); }

}  // namespace velmora::fw::gtk
