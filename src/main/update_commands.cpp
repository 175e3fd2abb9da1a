// The update road's host half: the addresses the build chose, and the
// download, verification and opening of an installer. The page computes
// the destination (it filters progress events by it), but the host decides
// what may be written there and what may be opened.
#include <spawn.h>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "../../config/permissions.h"
#include "commands.h"
#include "dispatcher.h"
#include "download.h"
#include "os_error.h"
#include "update.h"

extern char** environ;

namespace velmora::host {

namespace {

constexpr const char* kNoKey = "此版本未内置更新签名公钥，无法校验安装包，不能在应用内安装更新";

struct Checked {
    MinisignKey key;
    MinisignSignature signature;
    std::string dest;
};

// Everything that can be refused before a byte moves.
fw::Result<Checked> check_request(fw::AppHandle& app, const Args& args) {
    auto signature_text = args.text("signature");
    if (!signature_text) return fw::error(signature_text.error_text());
    auto dest = args.text("destPath");
    if (!dest) return fw::error(dest.error_text());

    const std::string key_text = update_public_key();
    if (key_text.empty()) return fw::error(kNoKey);
    auto key = parse_minisign_key(key_text);
    if (!key) return fw::error(key.error_text());

    const auto& data_dir = app.paths().app_data_dir;
    const std::string folder = data_dir ? *data_dir + "/updates/" : std::string();
    if (folder.empty() || !dest->starts_with(folder) || !is_safe_installer_name(dest->substr(folder.size())))
        return fw::error("非法的安装包路径：" + *dest);

    auto signature = parse_minisign_signature(*signature_text);
    if (!signature) return fw::error(signature.error_text());
    return Checked{*key, *signature, *dest};
}

void remove_quietly(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

// Verifies, and removes what does not verify: an unverified package must not
// wait in the folder for someone to open it by hand.
fw::Status verify_or_remove(const Checked& c) {
    auto st = verify_minisign_file(c.dest, c.key, c.signature);
    if (!st) remove_quietly(c.dest);
    return st;
}

// Hands the package to the desktop's installer without waiting for it: an
// installer window may stay open for as long as the user likes.
fw::Status open_with_desktop(const std::string& path) {
    std::string arg0 = "xdg-open", arg1 = path;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) return fw::error("无法打开安装包：" + os_error_text(rc));
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return fw::ok_status();
}

}  // namespace

fw::CommandResult cmd_get_remote_settings(fw::AppHandle&, const fw::InvokeRequest&) {
    const auto o = config::url_scope_origins();
    return fw::InvokeReply::success({
        {"manifestUrl", o.code + "/" + o.account + "/velmora-update/raw/master/update.json"},
        {"launchReportUrl", o.site + "/api/public/track-launch"},
        {"siteUrl", o.site},
        {"canInstallUpdates", static_cast<bool>(parse_minisign_key(update_public_key()))},
    });
}

// Runs on the blocking pool: the download may take minutes.
fw::CommandResult cmd_download_update(fw::AppHandle& app, const fw::InvokeRequest& request) {
    const Args args(request);
    auto url = args.text("url");
    if (!url) return fw::error(url.error_text());
    auto checked = check_request(app, args);
    if (!checked) return fw::error(checked.error_text());
    if (!is_allowed_update_url(*url)) return fw::error("更新安装包地址必须使用 https：" + *url);

    const Checked& c = *checked;
    // The bytes arrive under a temporary name and take the final one only
    // once verified: a verified installer already there stays until then,
    // and a kill leaves no unverified file under a name that may be opened
    // (the leading dot is refused as an installer name).
    const auto slash = c.dest.rfind('/');
    const std::string temp = c.dest.substr(0, slash + 1) + ".partial-" + c.dest.substr(slash + 1);
    try {
        DownloadLimits limits;
#ifndef VELMORA_TEST_HOOKS
        limits.protocols = "https";
#endif
        limits.stop = app.runtime().stop_token();
        limits.max_bytes = update_max_bytes();
        limits.event_id = c.dest;
        const DownloadEmit emit = [&app](const std::string& event, const json& payload) { app.emit(event, payload); };
        auto written = download_to_file(*url, temp, limits, emit);
        if (!written) {
            remove_quietly(temp);
            return fw::error(written.error_text());
        }
        if (auto st = verify_minisign_file(temp, c.key, c.signature); !st) {
            remove_quietly(temp);
            return fw::error(st.error_text());
        }
        if (::rename(temp.c_str(), c.dest.c_str()) != 0) {
            const int err = errno;
            remove_quietly(temp);
            return fw::error("保存安装包失败：" + os_error_text(err));
        }
        return fw::InvokeReply::success(written->size);
    } catch (...) {
        // Whatever went wrong, an unverified package must not stay behind.
        remove_quietly(temp);
        throw;
    }
}

fw::CommandResult cmd_run_update_installer(fw::AppHandle& app, const fw::InvokeRequest& request) {
    const Args args(request);
    auto checked = check_request(app, args);
    if (!checked) return fw::error(checked.error_text());
    // Verified again: the file may have changed since the download.
    if (auto st = verify_or_remove(*checked); !st) return fw::error(st.error_text());
    if (auto st = open_with_desktop(checked->dest); !st) return fw::error(st.error_text());
    return fw::InvokeReply::success(true);
}

}  // namespace velmora::host
