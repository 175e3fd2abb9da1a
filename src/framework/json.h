#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace velmora {
using json = nlohmann::json;

/// The kind of a JSON value as argument errors name it ("null", "boolean",
/// "number", "string", "array", "object").
inline std::string json_kind(const json& v) {
    if (v.is_null()) return "null";
    if (v.is_boolean()) return "boolean";
    if (v.is_number()) return "number";
    if (v.is_string()) return "string";
    if (v.is_array()) return "array";
    return "object";
}
}  // namespace velmora
