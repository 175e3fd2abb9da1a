// Commands whose native side is not built yet answer with a clear error
// instead of pretending to succeed.
#include "commands.h"
#include "dispatcher.h"

namespace velmora::host {

namespace {
// Settles the request by rejecting it under its own command name, so one helper serves every
// command here.
void not_yet(const fw::InvokeRequest& request, const fw::Resolver& resolver) {
    resolver.reject(request.command + " is not available in this build yet");
}
}  // namespace

void cmd_select_folder(fw::AppHandle&, const fw::InvokeRequest& r, const fw::Resolver& res) { not_yet(r, res); }
void cmd_select_output_folder(fw::AppHandle&, const fw::InvokeRequest& r, const fw::Resolver& res) { not_yet(r, res); }
void cmd_open_file_location(fw::AppHandle&, const fw::InvokeRequest& r, const fw::Resolver& res) {
    // Arguments are checked first, so a bad filePath is reported as such; the return keeps the
    // request from being rejected twice.
    if (auto p = Args(r).text("filePath"); !p) return res.reject(p.error_text());
    not_yet(r, res);
}
void cmd_download_file(fw::AppHandle&, const fw::InvokeRequest& r, const fw::Resolver& res) {
    const Args args(r);
    // Checked in turn: a request with neither argument usable hears only about url, and destPath
    // is read once url has passed.
    if (auto u = args.text("url"); !u) return res.reject(u.error_text());
    if (auto d = args.text("destPath"); !d) return res.reject(d.error_text());
    not_yet(r, res);
}
void cmd_read_clipboard_image(fw::AppHandle&, const fw::InvokeRequest& r, const fw::Resolver& res) { not_yet(r, res); }
void cmd_get_model_dir(fw::AppHandle&, const fw::InvokeRequest& r, const fw::Resolver& res) { not_yet(r, res); }
void cmd_open_model_folder(fw::AppHandle&, const fw::InvokeRequest& r, const fw::Resolver& res) { not_yet(r, res); }
void cmd_delete_model_file(fw::AppHandle&, const fw::InvokeRequest& r, const fw::Resolver& res) {
    // As with the other argument checks, one request gets one rejection, either for fileName or
    // for the unavailable command.
    if (auto n = Args(r).text("fileName"); !n) return res.reject(n.error_text());
    not_yet(r, res);
}

}  // namespace velmora::host
