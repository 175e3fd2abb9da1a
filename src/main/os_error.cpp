/*
 * Forwards error texts to the framework and writes a diagnostic as one buffer, newline included,
 * flushed at once.
 */
#include "os_error.h"

#include "../framework/text.h"

#include <cstdio>
#include <cstring>

namespace velmora::host {

std::string os_error_text(int err) { return fw::os_error_text(err); }

void diag(const std::string& line) {
    const auto text = line + "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

}  // namespace velmora::host
