// The event plug-in: the page registers interest in events (delivery itself
// goes to every page of the application, which hands each event to its own
// listeners) and emits events of its own.
#include <atomic>
#include <cctype>

#include "plugin_args.h"
#include "plugins.h"

namespace velmora::fw::plugins {

namespace {

bool valid_event_name(const std::string& name) {
    if (name.empty()) return false;
    for (unsigned char c : name)
        if (!(std::isalnum(c) || c == '-' || c == '/' || c == ':' || c == '_')) return false;
    return true;
}

class EventPlugin final : public Plugin {
public:
    std::string name() const override { return "event"; }

    void handle(AppHandle& app, const std::string& command, InvokeRequest request, Resolver r) override {
        const auto& a = request.args;
        if (command != "listen" && command != "unlisten" && command != "emit" && command != "emit_to")
            return Plugin::handle(app, command, std::move(request), std::move(r));
        auto event = string_arg(a, "event", command);
        if (!event) return r.reject(event.error_text());
        if (!valid_event_name(*event))
            return r.reject("invalid event name: " + *event +
                            " (only letters, digits, \"-\", \"/\", \":\" and \"_\" are allowed)");
        const json* payload = find_key(a, "payload");
        if (command == "listen") return r.reply_json(next_id_++);
        if (command == "unlisten") return r.reply_json(nullptr);
        if (command == "emit") {
            app.emit(*event, payload ? *payload : json());
            return r.reply_json(nullptr);
        }
        // emit_to: a window label, or {"kind": …, "label": …}.
        const json* target = find_key(a, "target");
        std::string label;
        if (target && target->is_string())
            label = target->get<std::string>();
        else if (target && target->is_object() && target->contains("label") && (*target)["label"].is_string())
            label = (*target)["label"].get<std::string>();
        else
            return r.reject(invalid_args("target", command, "expected a window label"));
        // Each window runs the application's one page, so a window that exists
        // receives it; events to a label without a window go nowhere.
        if (app.window(label)) app.emit(*event, payload ? *payload : json());
        r.reply_json(nullptr);
    }

private:
    std::atomic<std::uint64_t> next_id_{1};
};

}  // namespace

std::unique_ptr<Plugin> make_event_plugin() { return std::make_unique<EventPlugin>(); }

}  // namespace velmora::fw::plugins
