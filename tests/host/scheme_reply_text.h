// Reading a scheme reply in tests: its body as text and one header's value.
#pragma once

#include <string>

#include "framework/assets.h"

namespace velmora::test {

inline std::string reply_body(const fw::SchemeReply& r) {
    return {reinterpret_cast<const char*>(r.body.data()), r.body.size()};
}

/// "<none>" when the reply lacks the header, so an assertion shows which.
inline std::string reply_header(const fw::SchemeReply& r, const std::string& name) {
    for (const auto& [k, v] : r.headers)
        if (k == name) return v;
    return "<none>";
}

/// "ok" or "error": how the host answered a call.
inline std::string reply_status(const fw::SchemeReply& r) { return reply_header(r, "Velmora-Status"); }

}  // namespace velmora::test
