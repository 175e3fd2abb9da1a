/*
 * Completes a content security policy for one HTML reply. The policy text is split into
 * directives, the placeholders in the HTML become random numbers, and those numbers and the given
 * hashes are added to script-src and style-src before the directives are joined into text again.
 * The numbers put into the HTML are the ones listed in the policy, so the two results must be sent
 * together.
 */
#include "csp.h"

#include <sys/random.h>

#include <algorithm>
#include <cstdint>
#include <sstream>

namespace velmora::fw {

namespace {
std::string trim(std::string_view s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(b, e - b + 1));
}

// getrandom may fill only part of the buffer or be interrupted, so the loop asks for the remaining
// bytes until all eight are there.
std::uint64_t random_u64() {
    std::uint64_t v = 0;
    auto* p = reinterpret_cast<unsigned char*>(&v);
    std::size_t got = 0;
    while (got < sizeof v) {
        const auto n = getrandom(p + got, sizeof v - got, 0);
        if (n > 0) got += static_cast<std::size_t>(n);
    }
    return v;
}

// Replaces each placeholder occurrence with a fresh nonce; returns the nonces.
std::vector<std::string> replace_nonces(std::string& html, std::string_view placeholder) {
    std::vector<std::string> nonces;
    std::size_t pos = 0;
    while ((pos = html.find(placeholder, pos)) != std::string::npos) {
        auto nonce = std::to_string(random_u64());
        html.replace(pos, placeholder.size(), nonce);
        // Searching resumes after the inserted digits, so each occurrence gets its own number.
        pos += nonce.size();
        nonces.push_back(std::move(nonce));
    }
    return nonces;
}

void extend(std::vector<CspDirective>& directives, const std::string& name, const std::vector<std::string>& nonces,
            const std::vector<std::string>& hashes) {
    // With nothing to add, the directive is not created: a new script-src would replace the
    // default-src fallback for scripts.
    if (nonces.empty() && hashes.empty()) return;
    auto it = std::find_if(directives.begin(), directives.end(), [&](const auto& d) { return d.name == name; });
    if (it == directives.end()) {
        directives.push_back({name, {}});
        // push_back may have moved the elements, so the iterator is taken anew.
        it = directives.end() - 1;
    }
    if (std::find(it->sources.begin(), it->sources.end(), "'self'") == it->sources.end())
        it->sources.insert(it->sources.begin(), "'self'");
    for (const auto& n : nonces) it->sources.push_back("'nonce-" + n + "'");
    for (const auto& h : hashes) it->sources.push_back(h);
}
}  // namespace

std::vector<CspDirective> parse_csp(std::string_view policy) {
    std::vector<CspDirective> out;
    std::size_t start = 0;
    // A missing final semicolon sets end to the size, and start then passes it and ends the loop.
    // For "a x;; b", the empty middle part is skipped and two directives remain.
    while (start <= policy.size()) {
        auto end = policy.find(';', start);
        if (end == std::string_view::npos) end = policy.size();
        const auto part = trim(policy.substr(start, end - start));
        if (!part.empty()) {
            std::istringstream words(part);
            CspDirective d;
            words >> d.name;
            for (std::string w; words >> w;) d.sources.push_back(w);
            out.push_back(std::move(d));
        }
        start = end + 1;
    }
    return out;
}

std::string serialize_csp(const std::vector<CspDirective>& directives) {
    std::string out;
    for (const auto& d : directives) {
        out += d.name;
        for (const auto& s : d.sources) out += " " + s;
        out += "; ";
    }
    if (!out.empty()) out.resize(out.size() - 1);  // "…; " ends as "…;"
    return out;
}

CspCompletion complete_csp(std::string_view policy, std::string html, const std::vector<std::string>& script_hashes,
                           const std::vector<std::string>& style_hashes) {
    auto directives = parse_csp(policy);
    const auto script_nonces = replace_nonces(html, kScriptNoncePlaceholder);
    const auto style_nonces = replace_nonces(html, kStyleNoncePlaceholder);
    extend(directives, "script-src", script_nonces, script_hashes);
    extend(directives, "style-src", style_nonces, style_hashes);
    return {serialize_csp(directives), std::move(html)};
}

}  // namespace velmora::fw
