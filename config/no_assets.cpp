#include "app_config.h"

namespace velmora::config {

// Builds without an interface (unit tests) serve nothing.
void fill_embedded_assets(fw::EmbeddedAssetTable&) {}

}  // namespace velmora::config
