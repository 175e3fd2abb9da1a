#include "app_config.h"

namespace velmora::config {

// Filled with the product's grants together with the plug-ins; until then the
// page may call no plug-in command.
fw::PermissionSet permission_set() { return {}; }

}  // namespace velmora::config
