#pragma once
#include <string>

#include "../result.h"

namespace velmora::fw::plugins {

/// Implemented by the file-system plug-in: the set-up step widens its scope.
class FsScopeControl {
public:
    virtual ~FsScopeControl() = default;
    /// Allows `path` (and, when recursive, everything below it).
    virtual Status allow_directory(const std::string& path, bool recursive) = 0;
};

}  // namespace velmora::fw::plugins
