/*
 * Turns a command name and its JSON arguments into one handler call. invoke_handler finds the name
 * in a constant table, then runs the handler at once or moves the request and its resolver into a
 * task for the pool the table names. Both routes end in run_guarded, which passes the handler's
 * result to the resolver. Handlers read their arguments through Args, whose errors all take the
 * one form arg_error_text builds.
 */
#include "dispatcher.h"

#include <array>
#include <exception>

#include "commands.h"

namespace velmora::host {

namespace {
using fw::error;

// Every name is 13 to 20 bytes long; the table is small enough that the
// exact comparison is the whole match.
constexpr std::array<CommandSpec, 17> kCommands{{
    {"select_folder", RunMode::Blocking, &cmd_select_folder},
    {"download_file", RunMode::Blocking, &cmd_download_file},
    {"get_model_dir", RunMode::Inline, &cmd_get_model_dir},
    {"read_directory", RunMode::Task, &cmd_read_directory},
    {"get_file_stats", RunMode::Task, &cmd_get_file_stats},
    {"read_file_binary", RunMode::Task, &cmd_read_file_binary},
    {"read_file_content", RunMode::Task, &cmd_read_file_content},
    {"open_model_folder", RunMode::Inline, &cmd_open_model_folder},
    {"delete_model_file", RunMode::Inline, &cmd_delete_model_file},
    {"get_model_settings", RunMode::Inline, &cmd_get_model_settings},
    {"write_file_content", RunMode::Task, &cmd_write_file_content},
    {"open_file_location", RunMode::Task, &cmd_open_file_location},
    {"select_output_folder", RunMode::Blocking, &cmd_select_output_folder},
    {"read_clipboard_image", RunMode::Blocking, &cmd_read_clipboard_image},
    {"get_remote_settings", RunMode::Inline, &cmd_get_remote_settings},
    {"download_update", RunMode::Blocking, &cmd_download_update},
    {"run_update_installer", RunMode::Task, &cmd_run_update_installer},
}};

// serde-style descriptions, which is what the page has always shown.
std::string describe(const json& v) {
    // Scalars show their value and containers only their kind: 5 gives integer `5`, the text hi
    // gives string "hi" with its quotes, and an array of any length gives sequence.
    switch (v.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return std::string("boolean `") + (v.get<bool>() ? "true" : "false") + "`";
        case json::value_t::number_integer:
            return "integer `" + std::to_string(v.get<std::int64_t>()) + "`";
        case json::value_t::number_unsigned:
            return "integer `" + std::to_string(v.get<std::uint64_t>()) + "`";
        case json::value_t::number_float:
            return "floating point `" + v.dump() + "`";
        case json::value_t::string:
            return "string " + v.dump();
        case json::value_t::array:
            return "sequence";
        case json::value_t::object:
            return "map";
        default:
            return "value";
    }
}

void run_guarded(const CommandSpec& spec, fw::AppHandle& app, const fw::InvokeRequest& request,
                 const fw::Resolver& resolver) {
    fw::reply_guarded(resolver, "command " + std::string(spec.name), [&] { return spec.run(app, request); });
}
}  // namespace

// For key url, command download_file and reason x the text is: invalid args `url` for command
// `download_file`: x.
std::string arg_error_text(std::string_view key, std::string_view command, std::string_view reason) {
    return "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: " + std::string(reason);
}

// The pointer returned leads into the request's own arguments, so it must not outlive the request.
// A key that is present with a null value is found here; the callers then refuse it by type, not
// as missing.
fw::Result<const json*> Args::lookup(const char* key) const {
    const auto& cmd = request_.command;
    // Null arguments without a bytes key mean the whole call came as a raw body, which gets its
    // own text; other arguments that are not an object fall to the missing-key error below.
    if (request_.args.is_null() && !request_.bytes_key)
        return error(arg_error_text(
            key, cmd,
            "command " + cmd + " expected a value for key " + key + " but the IPC call used a bytes payload"));
    if (!request_.args.is_object() || !request_.args.contains(key))
        return error(arg_error_text(key, cmd, "command " + cmd + " missing required key " + key));
    return &request_.args.at(key);
}

fw::Result<std::string> Args::text(const char* key) const {
    // A value sent as the raw body is not looked for in the JSON arguments, so this test must come
    // before lookup to report the wrong type instead of a missing key.
    if (request_.bytes_key && *request_.bytes_key == key)
        return error(arg_error_text(key, request_.command, "invalid type: byte array, expected a string"));
    auto v = lookup(key);
    if (!v) return error(v.error_text());
    if (!(*v)->is_string())
        return error(arg_error_text(key, request_.command, "invalid type: " + describe(**v) + ", expected a string"));
    return (*v)->get<std::string>();
}

fw::Result<fw::Bytes> Args::bytes(const char* key) const {
    // The raw body needs no range check, since each element is already a byte; only the JSON form
    // goes through the loop below.
    if (request_.bytes_key && *request_.bytes_key == key) return request_.bytes;
    auto v = lookup(key);
    if (!v) return error(v.error_text());
    const json& arr = **v;
    if (!arr.is_array())
        return error(arg_error_text(key, request_.command, "invalid type: " + describe(arr) + ", expected a sequence"));
    std::vector<std::uint8_t> out;
    out.reserve(arr.size());
    for (const auto& e : arr) {
        if (e.is_number_unsigned() || e.is_number_integer()) {
            // Unsigned values are capped at INT64_MAX before the cast, so 18446744073709551615
            // cannot turn into -1; it stays above 255 and is refused, and the error still shows
            // the number as sent. Floats such as 1.0 are refused by type.
            const auto n = e.is_number_unsigned()
                               ? static_cast<std::int64_t>(std::min<std::uint64_t>(e.get<std::uint64_t>(), INT64_MAX))
                               : e.get<std::int64_t>();
            if (n < 0 || n > 255)
                return error(arg_error_text(key, request_.command, "invalid value: " + describe(e) + ", expected u8"));
            out.push_back(static_cast<std::uint8_t>(n));
        } else {
            return error(arg_error_text(key, request_.command, "invalid type: " + describe(e) + ", expected u8"));
        }
    }
    // An empty array passes and gives zero bytes.
    return fw::Bytes::from_vector(std::move(out));
}

const CommandSpec* find_command(std::string_view name) {
    // These bounds must match the shortest and longest names in kCommands, get_model_dir with 13
    // and select_output_folder with 20. A new name outside them would never be found until they
    // are widened.
    if (name.size() < 13 || name.size() > 20) return nullptr;
    for (const auto& spec : kCommands)
        if (spec.name == name) return &spec;
    return nullptr;
}

// On false the request has not been moved from and the resolver has not been called, so the caller
// can still answer.
bool invoke_handler(fw::AppHandle& app, fw::InvokeRequest&& request, fw::Resolver resolver) {
    const CommandSpec* spec = find_command(request.command);
    if (!spec) return false;
    if (spec->mode == RunMode::Inline) {
        run_guarded(*spec, app, request, resolver);
        return true;
    }
    // The closure owns the request and resolver because the caller's copies may be gone when the
    // task runs. The spec pointer leads into the static table, while app is held by reference and
    // must outlive the task.
    auto task = [spec, &app, request = std::move(request), resolver = std::move(resolver)] {
        run_guarded(*spec, app, request, resolver);
    };
    if (spec->mode == RunMode::Blocking)
        app.runtime().spawn_blocking(std::move(task));
    else
        app.runtime().spawn(std::move(task));
    return true;
}

}  // namespace velmora::host
