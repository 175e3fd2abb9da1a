#pragma once
#include <nlohmann/json.hpp>

namespace velmora {
using json = nlohmann::json;
}
