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

fw::CommandResult cmd_get_model_dir(fw::AppHandle& app, const fw::InvokeRequest&) {
    return fw::InvokeReply::success(fw::sanitize_utf8(current_models_dir(app.paths()).string()));
}

fw::CommandResult cmd_open_model_folder(fw::AppHandle& app, const fw::InvokeRequest&) {
    const auto dir = current_models_dir(app.paths());
    std::error_code ec;
    fs::create_directories(dir, ec);  // a failure shows in the file manager instead
    if (auto st = app.desktop().open_folder(fw::sanitize_utf8(dir.string())); !st)
        return fw::error("打开模型文件夹失败: " + st.error_text());
    return fw::InvokeReply::success(true);
}

fw::CommandResult cmd_delete_model_file(fw::AppHandle& app, const fw::InvokeRequest& request) {
    auto name = Args(request).text("fileName");
    if (!name) return fw::error(name.error_text());
    const std::string& n = *name;
    if (n.find('/') != std::string::npos || n.find('\\') != std::string::npos || n.find("..") != std::string::npos)
        return fw::error("非法文件名");

    const auto dir = current_models_dir(app.paths());
    const auto target = dir / n;
    if (!starts_with_components(target, dir)) return fw::error("越权路径被拒绝");
    if (!path_exists(target.string())) return fw::InvokeReply::success(false);
    // unlink never removes a folder (the empty name targets the models folder
    // itself): that fails with the system's text like any other refusal.
    if (::unlink(target.c_str()) != 0) return fw::error("删除失败: " + os_error_text(errno));
    return fw::InvokeReply::success(true);
}

}  // namespace velmora::host
