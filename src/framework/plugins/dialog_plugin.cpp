// The dialog plug-in: native messages, questions and file choosers for the
// page. Its page script makes the page's alert() a message that does not
// wait and confirm() a question whose answer comes back as a promise.
#include "plugin_args.h"
#include "plugins.h"

namespace velmora::fw::plugins {

namespace {

// Runs only in the top window, and only where the bridge object already exists, so it has to be
// injected after that object. The Velmora-Status header decides the outcome: anything but ok
// rejects the promise with the reply's JSON. alert swallows that rejection, while confirm passes
// it on. Page code must await confirm, because a bare promise is truthy and would read as a yes.
const char* const kPageScript = R"JS((function () {
  if (window !== window.top || !window.__VELMORA_IPC__) return;
  var ipc = window.__VELMORA_IPC__;
  function call(command, args) {
    return fetch('ipc://localhost/' + encodeURIComponent(command), {
      method: 'POST',
      body: JSON.stringify(args),
      headers: { 'Content-Type': 'application/json', 'Velmora-Invoke-Key': ipc.invokeKey }
    }).then(function (r) {
      return r.json().then(function (v) {
        if (r.headers.get('Velmora-Status') !== 'ok') throw v;
        return v;
      });
    });
  }
  var text = function (m) { return m === undefined ? '' : String(m); };
  window.alert = function (message) {
    call('plugin:dialog|message', { message: text(message) }).catch(function () {});
  };
  window.confirm = function (message) {
    return call('plugin:dialog|confirm', { message: text(message) });
  };
})();)JS";

// An absent kind means info; an unknown one is refused with the accepted names rather than shown
// as info.
Result<MessageKind> kind_of(const json& args, const std::string& cmd) {
    auto kind = optional_string_arg(args, "kind", cmd);
    if (!kind) return error(kind.error_text());
    if (!*kind || **kind == "info") return MessageKind::Info;
    if (**kind == "warning") return MessageKind::Warning;
    if (**kind == "error") return MessageKind::Error;
    return error(
        invalid_args("kind", cmd, "unknown variant `" + **kind + "`, expected one of `info`, `warning`, `error`"));
}

// Shared by message, ask and confirm, which differ only in their default labels. Arguments are
// read one at a time, so the error names the first bad one and no dialog has been opened by then.
Result<MessageOptions> message_options(const json& args, const std::string& cmd, const std::string& default_ok,
                                       const std::string& default_cancel) {
    auto message = string_arg(args, "message", cmd);
    if (!message) return error(message.error_text());
    auto title = optional_string_arg(args, "title", cmd);
    if (!title) return error(title.error_text());
    auto kind = kind_of(args, cmd);
    if (!kind) return error(kind.error_text());
    auto ok = optional_string_arg(args, "okLabel", cmd);
    if (!ok) return error(ok.error_text());
    auto cancel = optional_string_arg(args, "cancelLabel", cmd);
    if (!cancel) return error(cancel.error_text());
    MessageOptions o;
    o.message = *message;
    o.title = title->value_or("");
    o.kind = *kind;
    o.ok_label = ok->value_or(default_ok);
    // message passes an empty default, so its cancel label is set only when the page sends
    // cancelLabel; ask without one gets _No.
    if (!default_cancel.empty() || *cancel) o.cancel_label = cancel->value_or(default_cancel);
    return o;
}

// Missing or null filters give an empty list, but one malformed entry refuses the whole list.
Result<std::vector<FileFilter>> filters_of(const json& options, const std::string& cmd) {
    std::vector<FileFilter> out;
    const json* filters = find_key(options, "filters");
    if (!filters || filters->is_null()) return out;
    if (!filters->is_array()) return error(invalid_args("options", cmd, "filters must be an array"));
    for (const auto& f : *filters) {
        FileFilter filter;
        // The order matters: indexing a const JSON object by a key it lacks is undefined, so
        // contains has to come before each lookup.
        if (!f.is_object() || !f.contains("name") || !f["name"].is_string() || !f.contains("extensions") ||
            !f["extensions"].is_array())
            return error(invalid_args("options", cmd, "a filter needs a name and a list of extensions"));
        filter.name = f["name"].get<std::string>();
        for (const auto& e : f["extensions"]) {
            if (!e.is_string()) return error(invalid_args("options", cmd, "an extension must be a string"));
            auto ext = e.get<std::string>();
            // Drops one leading dot, so ".png" and "png" both become "png".
            if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
            filter.extensions.push_back(std::move(ext));
        }
        out.push_back(std::move(filter));
    }
    return out;
}

// Returns a reference into args, valid only as long as args lives. The fallback is static so that
// it outlives the call. Options of another type, such as a string, are treated as if none were
// given.
const json& options_of(const json& args) {
    static const json empty = json::object();
    const json* o = find_key(args, "options");
    return o && o->is_object() ? *o : empty;
}

// Keeps no state between calls: each callback carries its own copy of the resolver, so the answers
// of overlapping requests cannot be mixed up.
class DialogPlugin final : public Plugin {
public:
    std::string name() const override { return "dialog"; }
    std::vector<std::string> page_scripts() const override { return {kPageScript}; }

    // Bad arguments are rejected before a dialog is asked for; otherwise the reply comes from the
    // dialog's callback. Callbacks must not capture args or opts, which point into the request and
    // die with this call.
    void handle(AppHandle& app, const std::string& command, InvokeRequest request, Resolver r) override {
        const auto& args = request.args;
        if (command == "message") {
            auto o = message_options(args, command, "_OK", "");
            if (!o) return r.reject(o.error_text());
            return app.dialogs().message(std::move(o).value(), [r] { r.reply_json(nullptr); });
        }
        if (command == "ask" || command == "confirm") {
            // ask is a yes/no question, confirm an OK/Cancel one; GTK
            // translates these labels into the user's language.
            const bool yes_no = command == "ask";
            auto o = message_options(args, command, yes_no ? "_Yes" : "_OK", yes_no ? "_No" : "_Cancel");
            if (!o) return r.reject(o.error_text());
            return app.dialogs().ask(std::move(o).value(), [r](bool yes) { r.reply_json(yes); });
        }
        if (command == "open") {
            const auto& opts = options_of(args);
            OpenDialogOptions o;
            auto title = optional_string_arg(opts, "title", command);
            auto filters = filters_of(opts, command);
            auto multiple = bool_arg(opts, "multiple", command, false);
            auto directory = bool_arg(opts, "directory", command, false);
            auto def = optional_string_arg(opts, "defaultPath", command);
            // All five results are tested before any is dereferenced below. The chain reports the
            // first failure in reading order, and its last arm is reached only when def is the one
            // that failed.
            if (!title || !filters || !multiple || !directory || !def)
                return r.reject(!title       ? title.error_text()
                                : !filters   ? filters.error_text()
                                : !multiple  ? multiple.error_text()
                                : !directory ? directory.error_text()
                                             : def.error_text());
            o.title = title->value_or("");
            o.filters = std::move(filters).value();
            o.multiple = *multiple;
            o.directory = *directory;
            o.default_path = *def;
            // Copied out because o is moved into the call, while the callback still needs the flag
            // to shape its reply.
            const bool many = o.multiple;
            return app.dialogs().open(std::move(o), [r, many](std::optional<std::vector<std::string>> paths) {
                // No list and an empty one both reply null, which also keeps front() off an empty
                // vector. With multiple set, a single pick still arrives as an array,
                // ["/a/b.png"]; without it the page gets the plain string "/a/b.png".
                if (!paths || paths->empty()) return r.reply_json(nullptr);
                r.reply_json(many ? json(*paths) : json(paths->front()));
            });
        }
        if (command == "save") {
            const auto& opts = options_of(args);
            SaveDialogOptions o;
            auto title = optional_string_arg(opts, "title", command);
            auto filters = filters_of(opts, command);
            auto def = optional_string_arg(opts, "defaultPath", command);
            // Follows the same pattern as open: everything is read, then the first failure is
            // reported.
            if (!title || !filters || !def)
                return r.reject(!title ? title.error_text() : !filters ? filters.error_text() : def.error_text());
            o.title = title->value_or("");
            o.filters = std::move(filters).value();
            o.default_path = *def;
            // The page gets one path string, or null when the dialog gives none.
            return app.dialogs().save(std::move(o), [r](std::optional<std::string> path) {
                r.reply_json(path ? json(*path) : json(nullptr));
            });
        }
        // The request may be moved only here, after the last use of args, which refers into it.
        Plugin::handle(app, command, std::move(request), std::move(r));
    }
};

}  // namespace

std::unique_ptr<Plugin> make_dialog_plugin() { return std::make_unique<DialogPlugin>(); }

}  // namespace velmora::fw::plugins
