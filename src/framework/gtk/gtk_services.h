#pragma once
// GTK implementations of the desktop services.
#include <memory>

#include "../services.h"

namespace velmora::fw::gtk {

class GtkApp;

std::unique_ptr<Dialogs> make_gtk_dialogs(GtkApp& app);
std::unique_ptr<Clipboard> make_gtk_clipboard(GtkApp& app);
std::unique_ptr<Desktop> make_gtk_desktop(GtkApp& app);

}  // namespace velmora::fw::gtk
