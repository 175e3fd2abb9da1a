#pragma once
// Reading a plug-in command's arguments. Failures use the bridge's argument
// error text, so a page sees one form for every command.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "../ipc.h"
#include "../result.h"

namespace velmora::fw::plugins {

inline std::string invalid_args(const std::string& key, const std::string& command, const std::string& reason) {
    return "invalid args `" + key + "` for command `" + command + "`: " + reason;
}

/// The value under `key` in `obj` (the request's arguments or a nested
/// options object); nullptr when missing.
inline const json* find_key(const json& obj, const std::string& key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

inline Result<std::string> string_arg(const json& obj, const std::string& key, const std::string& command) {
    const json* v = find_key(obj, key);
    if (!v) return error(invalid_args(key, command, "command " + command + " missing required key " + key));
    if (!v->is_string())
        return error(invalid_args(key, command, "invalid type: " + json_kind(*v) + ", expected a string"));
    return v->get<std::string>();
}

/// Missing or null: nullopt; a string: its value; anything else: an error.
inline Result<std::optional<std::string>> optional_string_arg(const json& obj, const std::string& key,
                                                              const std::string& command) {
    const json* v = find_key(obj, key);
    if (!v || v->is_null()) return std::optional<std::string>{};
    if (!v->is_string())
        return error(invalid_args(key, command, "invalid type: " + json_kind(*v) + ", expected a string"));
    return std::optional<std::string>(v->get<std::string>());
}

inline Result<bool> bool_arg(const json& obj, const std::string& key, const std::string& command, bool fallback) {
    const json* v = find_key(obj, key);
    if (!v || v->is_null()) return fallback;
    if (!v->is_boolean())
        return error(invalid_args(key, command, "invalid type: " + json_kind(*v) + ", expected a boolean"));
    return v->get<bool>();
}

inline Result<double> number_arg(const json& obj, const std::string& key, const std::string& command) {
    const json* v = find_key(obj, key);
    if (!v) return error(invalid_args(key, command, "command " + command + " missing required key " + key));
    if (!v->is_number())
        return error(invalid_args(key, command, "invalid type: " + json_kind(*v) + ", expected a number"));
    return v->get<double>();
}

/// Bytes under `key`: the request's raw body when that key travelled as
/// bytes, else a JSON array of integers 0 to 255.
inline Result<Bytes> bytes_arg(const InvokeRequest& req, const std::string& key, const std::string& command) {
    if (req.bytes_key && *req.bytes_key == key) return req.bytes;
    const json* v = find_key(req.args, key);
    if (!v) return error(invalid_args(key, command, "command " + command + " missing required key " + key));
    if (!v->is_array()) return error(invalid_args(key, command, "invalid type: " + json_kind(*v) + ", expected bytes"));
    std::vector<std::uint8_t> out;
    out.reserve(v->size());
    for (const auto& b : *v) {
        if (!b.is_number_integer() || b.get<std::int64_t>() < 0 || b.get<std::int64_t>() > 255)
            return error(invalid_args(key, command, "invalid value: " + b.dump() + ", expected a byte (0 to 255)"));
        out.push_back(static_cast<std::uint8_t>(b.get<std::int64_t>()));
    }
    return Bytes::from_vector(std::move(out));
}

}  // namespace velmora::fw::plugins
