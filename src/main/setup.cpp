#include "setup.h"

namespace velmora::host {

fw::Status setup_app(fw::AppHandle& app) {
    fw::Window* main = app.window("main");
    if (!main) return fw::error("Main window not found");
    return main->set_title("Velmora");
}

}  // namespace velmora::host
