// The models-folder commands. They run inline on the main thread, so none of
// them can see the set-up step's migration half done.
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "../framework/text.h"
#include "commands.h"
#include "dispatcher.h"
#include "file_io.h"
#include "models_dir.h"
#include "os_error.h"

namespace velmora::host {

namespace fs = std::filesystem;

void cmd_get_model_dir(fw::AppHandle& app, const fw::InvokeRequest&, const fw::Resolver& resolver) {
    resolver.reply_json(fw::sanitize_utf8(current_models_dir(app.paths()).string()));
}

void cmd_open_model_folder(fw::AppHandle& app, const fw::InvokeRequest&, const fw::Resolver& resolver) {
    const auto dir = current_models_dir(app.paths());
    std::error_code ec;
    fs::create_directories(dir, ec);  // a failure shows in the file manager instead
    if (auto st = app.desktop().open_folder(fw::sanitize_utf8(dir.string())); !st)
        return resolver.reject("打开模型文件夹失败: " + st.error_text());
    resolver.reply_json(true);
}

void cmd_delete_model_file(fw::AppHandle& app, const fw::InvokeRequest& request, const fw::Resolver& resolver) {
    auto name = Args(request).text("fileName");
    if (!name) return resolver.reject(name.error_text());
    const std::string& n = *name;
    if (n.find('/') != std::string::npos || n.find('\\') != std::string::npos || n.find("..") != std::string::npos)
        return resolver.reject("非法文件名");

    const auto dir = current_models_dir(app.paths());
    const auto target = dir / n;
    if (!starts_with_components(target, dir)) return resolver.reject("越权路径被拒绝");
    if (!path_exists(target.string())) return resolver.reply_json(false);
    // unlink never removes a folder (the empty name targets the models folder
    // itself): that fails with the system's text like any other refusal.
    if (::unlink(target.c_str()) != 0) return resolver.reject("删除失败: " + os_error_text(errno));
    resolver.reply_json(true);
}

}  // namespace velmora::host
