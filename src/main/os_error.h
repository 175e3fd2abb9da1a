#pragma once
#include <string>
#include <system_error>

namespace velmora::host {

/// The system's description of an error number with " (os error N)" after it.
std::string os_error_text(int err);
inline std::string os_error_text(const std::error_code& ec) { return os_error_text(ec.value()); }

/// One diagnostic line on standard output, written whole even when several
/// tasks print at once.
void diag(const std::string& line);

}  // namespace velmora::host
