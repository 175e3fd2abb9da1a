#pragma once
#include <string>
#include <string_view>

namespace velmora::fw {

/// Percent-decodes `s`; the result is raw bytes (not checked as UTF-8).
std::string percent_decode(std::string_view s);
/// Percent-encodes everything but unreserved characters.
std::string percent_encode(std::string_view s);
/// Replaces invalid UTF-8 sequences with U+FFFD.
std::string sanitize_utf8(std::string_view s);
bool is_valid_utf8(std::string_view s);
std::string to_lower_ascii(std::string_view s);
/// Equal without an early exit, for secrets.
bool constant_time_equal(std::string_view a, std::string_view b);
/// The system's description of an error number with " (os error N)" after
/// it: the one form every failure from the system takes.
std::string os_error_text(int err);
/// Base64 (standard alphabet, padded).
std::string base64_encode(const unsigned char* data, std::size_t size);
/// The CSP hash source of `text`: "'sha256-" + Base64(SHA-256) + "'".
std::string csp_sha256_source(std::string_view text);

}  // namespace velmora::fw
