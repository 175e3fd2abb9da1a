// Folder pickers and the file manager.
#include <filesystem>
#include <future>
#include <memory>
#include <optional>

#include "../framework/text.h"
#include "commands.h"
#include "dispatcher.h"
#include "file_io.h"

namespace velmora::host {

namespace fs = std::filesystem;

namespace {
// Dialogs live on the main thread; the task waits for the answer on its
// worker (which the picker holds while open). The picker has no owner, so
// the main window stays usable meanwhile.
void pick_folder(fw::AppHandle& app, const char* title, const fw::Resolver& resolver) {
    using Answer = std::optional<std::string>;
    auto answer = std::make_shared<std::promise<Answer>>();
    auto chosen = answer->get_future();
    app.runtime().run_on_main([&app, answer = std::move(answer), title] {
        // Settles the promise at most once, however often the dialog calls
        // back; if the callback is dropped unanswered (the application closing
        // under an open picker) the promise breaks and the task replies null.
        auto once = std::make_shared<std::shared_ptr<std::promise<Answer>>>(answer);
        auto settle = [once](Answer a) {
            if (auto p = std::exchange(*once, nullptr)) p->set_value(std::move(a));
        };
        fw::OpenDialogOptions options;
        options.title = title;
        options.directory = true;
        options.attach_to_main = false;
        try {
            app.dialogs().open(std::move(options), [settle](std::optional<std::vector<std::string>> paths) {
                settle(paths && !paths->empty() ? Answer(paths->front()) : std::nullopt);
            });
        } catch (...) {
            settle(std::nullopt);  // a dialog that cannot be shown counts as cancelled
        }
    });
    Answer result;
    try {
        result = chosen.get();
    } catch (const std::future_error&) {
        result = std::nullopt;
    }
    if (!result) return resolver.reply_json(nullptr);
    resolver.reply_json(fw::sanitize_utf8(*result));
}
}  // namespace

void cmd_select_folder(fw::AppHandle& app, const fw::InvokeRequest&, const fw::Resolver& resolver) {
    pick_folder(app, "选择文件夹", resolver);
}

void cmd_select_output_folder(fw::AppHandle& app, const fw::InvokeRequest&, const fw::Resolver& resolver) {
    pick_folder(app, "选择输出文件夹", resolver);
}

void cmd_open_file_location(fw::AppHandle& app, const fw::InvokeRequest& request, const fw::Resolver& resolver) {
    auto file = Args(request).text("filePath");
    if (!file) return resolver.reject(file.error_text());
    const fs::path path = *file;
    fw::Status started = fw::ok_status();
    if (path_exists(*file)) {
        started = app.desktop().reveal(*file);
    } else {
        // A bare file name has the empty parent, which like an empty path
        // opens the file manager's default place.
        started = app.desktop().open_folder(fw::sanitize_utf8(path.parent_path().string()));
    }
    if (!started) return resolver.reject("打开文件夹失败: " + started.error_text());
    resolver.reply_json(true);
}

}  // namespace velmora::host
