#pragma once
// Matching addresses against the HTTP plug-in's URL scope entries
// ({"url": "https://host/path/**"}). Both sides are parsed as URLs, so user
// info, odd letter case or dot segments cannot smuggle a request to another
// host or out of an allowed path.
#include <string>
#include <vector>

#include "../json.h"

namespace velmora::fw::plugins {

/// True when `url` (http or https) matches an allow entry and no deny entry.
/// In a pattern's path, "*" matches one segment and "**" any number of them.
bool url_in_scope(const std::string& url, const std::vector<json>& allow, const std::vector<json>& deny);

}  // namespace velmora::fw::plugins
