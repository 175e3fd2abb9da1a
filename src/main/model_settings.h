#pragma once
// Where the AI models download from and the digests their files must match:
// values of the build, handed to the page by `get_model_settings`.
#include <string>

#include "../framework/json.h"
#include "../framework/plugins/plugins.h"
#include "permissions.h"

namespace velmora::host {

/// True for 64 lowercase hexadecimal digits.
bool is_sha256_hex(const std::string& text);

/// {"mirrorBase", "models": [{"id", "url", "sha256"}]} from the build's
/// settings over `origins`; in test builds a JSON file named by
/// VELMORA_TEST_MODELS may replace the mirror base and whole entries.
json model_settings(const config::UrlScopeOrigins& origins);

/// The file of a registry model in the models folder and its digest, for
/// the inference plug-in.
fw::Result<fw::plugins::ModelFile> locate_model(fw::AppHandle& app, const std::string& model_id);

}  // namespace velmora::host
