// Folder pickers and the file manager.
#include <filesystem>
#include <memory>
#include <optional>

#include "../framework/main_answer.h"
#include "../framework/text.h"
#include "commands.h"
#include "dispatcher.h"
#include "file_io.h"

namespace velmora::host {

namespace fs = std::filesystem;

namespace {
// Dialogs live on the main thread; the command waits for the answer on the
// blocking pool (each open picker holds one of its threads, never a task
// worker). The picker has no owner, so the main window stays usable meanwhile.
fw::CommandResult pick_folder(fw::AppHandle& app, const char* title) {
    using Answer = std::optional<std::string>;
    fw::MainAnswer<Answer> answer;
    app.runtime().run_on_main([&app, settle = answer.promise(), title] {
        fw::OpenDialogOptions options;
        options.title = title;
        options.directory = true;
        options.attach_to_main = false;
        try {
            app.dialogs().open(std::move(options), [settle](std::optional<std::vector<std::string>> paths) {
                settle.set(paths && !paths->empty() ? Answer(paths->front()) : std::nullopt);
            });
        } catch (...) {
            settle.set(std::nullopt);  // a dialog that cannot be shown counts as cancelled
        }
    });
    // Nothing (the application closing under an open picker) counts as
    // cancelled too.
    const auto chosen = answer.wait(app.runtime().stop_token()).value_or(std::nullopt);
    if (!chosen) return fw::InvokeReply::success(nullptr);
    return fw::InvokeReply::success(fw::sanitize_utf8(*chosen));
}
}  // namespace

fw::CommandResult cmd_select_folder(fw::AppHandle& app, const fw::InvokeRequest&) {
    return pick_folder(app, "选择文件夹");
}

fw::CommandResult cmd_select_output_folder(fw::AppHandle& app, const fw::InvokeRequest&) {
    return pick_folder(app, "选择输出文件夹");
}

fw::CommandResult cmd_open_file_location(fw::AppHandle& app, const fw::InvokeRequest& request) {
    auto file = Args(request).text("filePath");
    if (!file) return fw::error(file.error_text());
    const fs::path path = *file;
    fw::Status started = fw::ok_status();
    if (path_exists(*file)) {
        started = app.desktop().reveal(*file);
    } else {
        // A bare file name has the empty parent, which like an empty path
        // opens the file manager's default place.
        started = app.desktop().open_folder(fw::sanitize_utf8(path.parent_path().string()));
    }
    if (!started) return fw::error("打开文件夹失败: " + started.error_text());
    return fw::InvokeReply::success(true);
}

}  // namespace velmora::host
