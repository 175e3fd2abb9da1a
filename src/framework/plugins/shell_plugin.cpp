// The shell plug-in: opens an address or a path with the desktop's default
// handler, if it passes the configured open rule. Its page script sends
// clicks on target="_blank" links to the same command, since the web view
// itself never leaves the application's page.
#include <regex>

#include "plugin_args.h"
#include "plugins.h"

namespace velmora::fw::plugins {

namespace {

const char* const kPageScript = R"JS((function () {
  if (window !== window.top || !window.__VELMORA_IPC__) return;
  var ipc = window.__VELMORA_IPC__;
  window.addEventListener('click', function (e) {
    if (e.defaultPrevented || e.button !== 0) return;
    var el = e.target;
    var a = el && el.closest ? el.closest('a') : null;
    if (!a || typeof a.href !== 'string' || a.target !== '_blank') return;
    var href = a.href;
    if (!/^(https?:\/\/|mailto:|tel:)/i.test(href)) return;
    e.preventDefault();
    fetch('ipc://localhost/' + encodeURIComponent('plugin:shell|open'), {
      method: 'POST',
      body: JSON.stringify({ path: href }),
      headers: { 'Content-Type': 'application/json', 'Velmora-Invoke-Key': ipc.invokeKey }
    }).catch(function () {});
  });
})();)JS";

class ShellPlugin final : public Plugin {
public:
    std::string name() const override { return "shell"; }

    Status initialize(AppHandle& app) override {
        const auto& settings = app.context().settings.plugins;
        if (settings.contains("shell") && settings["shell"].contains("open")) {
            const auto& open = settings["shell"]["open"];
            try {
                if (open.is_string())
                    rule_ = std::regex(open.get<std::string>());
                else if (open.is_boolean() && open.get<bool>())
                    rule_ = std::regex(R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)");
            } catch (const std::regex_error& e) {
                return error(std::string("the shell open rule does not parse: ") + e.what());
            }
        }
        return ok_status();
    }

    std::vector<std::string> page_scripts() const override { return {kPageScript}; }

    void handle(AppHandle& app, const std::string& command, InvokeRequest request, Resolver resolver) override {
        if (command != "open") return Plugin::handle(app, command, std::move(request), std::move(resolver));
        auto path = string_arg(request.args, "path", "open");
        if (!path) return resolver.reject(path.error_text());
        if (const json* with = find_key(request.args, "with"); with && !with->is_null())
            return resolver.reject("opening with a chosen program is not supported on this platform");
        // No local paths: a downloaded installer is opened only by the host's
        // update command, after its signature has been checked.
        const bool allowed = path->find('\0') == std::string::npos && path->find('\n') == std::string::npos && rule_ &&
                             std::regex_search(*path, *rule_);
        if (!allowed) return resolver.reject("the target is not allowed to be opened: " + *path);
        auto st = app.desktop().open_uri(*path);
        if (!st) return resolver.reject(st.error_text());
        resolver.reply_json(nullptr);
    }

private:
    std::optional<std::regex> rule_;
};

}  // namespace

std::unique_ptr<Plugin> make_shell_plugin() { return std::make_unique<ShellPlugin>(); }

}  // namespace velmora::fw::plugins
