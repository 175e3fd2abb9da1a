// Process entry: assembles the application from the framework, its plug-ins,
// the command handler and the set-up step, has the compiled-in context built
// and runs until the last window closes.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "../../config/app_config.h"
#include "../framework/plugins/plugins.h"
#include "context_thread.h"
#include "dispatcher.h"
#include "file_io.h"
#include "model_settings.h"
#include "setup.h"

namespace {
void prepare_web_environment() {
    // The inference runtime needs worker threads sharing memory, and a custom
    // scheme is never cross-origin isolated: this JavaScriptCore option makes
    // SharedArrayBuffer available anyway. It must be set before the web
    // process starts (it inherits the environment).
    setenv("JSC_useSharedArrayBuffer", "1", 1);
    // Map the Windows font names the interface asks for onto installed CJK
    // fonts (the page would otherwise get Japanese glyph forms).
    if (!std::getenv("FONTCONFIG_FILE")) {
        std::error_code ec;
        const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec) {
            for (const auto& candidate : {exe.parent_path() / "fonts.conf",
                                          exe.parent_path().parent_path() / "share" / "velmora" / "fonts.conf"}) {
                if (std::filesystem::exists(candidate, ec)) {
                    setenv("FONTCONFIG_FILE", candidate.c_str(), 1);
                    break;
                }
            }
        }
    }
}

std::string runtime_library_path() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ((ec ? std::filesystem::path(".") : exe.parent_path()) / "libonnxruntime.so.1").string();
}

velmora::fw::AppContext build_context() {
#ifdef VELMORA_TEST_HOOKS
    if (std::getenv("VELMORA_TEST_FAIL_CONTEXT")) throw std::runtime_error("context failure requested by a test");
#endif
    return velmora::config::app_context();
}
}  // namespace

int main() {
    using namespace velmora;
    prepare_web_environment();

    fw::AppBuilder builder;
    builder.plugin(fw::plugins::make_dialog_plugin())
        .plugin(fw::plugins::make_fs_plugin())
        .plugin(fw::plugins::make_http_plugin())
        .plugin(fw::plugins::make_shell_plugin())
        .plugin(fw::plugins::make_updater_plugin())
        // Registered by the product because encoded files go through its atomic write.
        .plugin(fw::plugins::make_encoder_plugin(&host::write_file_making_folders))
        // The inference runtime the build copied beside the executable.
        .plugin(fw::plugins::make_inference_plugin(runtime_library_path(), &host::locate_model))
        .invoke_handler(&host::invoke_handler)
        .setup(&host::setup_app);

    auto context = host::build_context_on_thread(&build_context);

    auto status = builder.run(std::move(context));
    if (!status) {
        std::fprintf(stderr, "error while running the application: %s\n", status.error_text().c_str());
        return 101;
    }
    return status.value();
}
