#pragma once
#include <functional>

#include "../framework/config.h"

namespace velmora::host {

/// Builds the context on a thread of its own with an 8 MiB stack and waits
/// for it. Ends the process with status 101 when the thread cannot start or
/// the build fails.
fw::AppContext build_context_on_thread(const std::function<fw::AppContext()>& build);

}  // namespace velmora::host
