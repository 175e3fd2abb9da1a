#pragma once
// Completion of the content security policy for an HTML reply.
#include <string>
#include <string_view>
#include <vector>

namespace velmora::fw {

struct CspDirective {
    std::string name;
    std::vector<std::string> sources;
};

std::vector<CspDirective> parse_csp(std::string_view policy);
std::string serialize_csp(const std::vector<CspDirective>& directives);

struct CspCompletion {
    std::string policy;
    std::string html;  // the HTML with nonce placeholders replaced
};

/// Replaces the nonce placeholders of `html` by fresh nonces and adds those
/// nonces and the hash sources to script-src / style-src (making sure each
/// holds 'self').
CspCompletion complete_csp(std::string_view policy, std::string html, const std::vector<std::string>& script_hashes,
                           const std::vector<std::string>& style_hashes);

/// Placeholders a page may carry where a nonce belongs.
inline constexpr std::string_view kScriptNoncePlaceholder = "__VELMORA_SCRIPT_NONCE__";
inline constexpr std::string_view kStyleNoncePlaceholder = "__VELMORA_STYLE_NONCE__";

}  // namespace velmora::fw
