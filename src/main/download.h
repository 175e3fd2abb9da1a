#pragma once
// Streams one HTTP(S) resource into a file, reporting progress as events.
#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>

#include "../framework/json.h"
#include "../framework/result.h"

namespace velmora::host {

struct DownloadLimits {
    long connect_timeout_ms = 30'000;
    /// From sending a request until its body has been read to the end; 0 for no bound.
    long total_timeout_ms = 600'000;
    /// Ends a transfer that received no byte for this many seconds; 0 for none.
    long idle_timeout_s = 0;
    long max_redirects = 10;
    /// Protocols the request and its redirects may use (libcurl's list form).
    const char* protocols = "http,https";
    /// Ends the transfer (as a failure) once stop is requested.
    std::stop_token stop;
    /// The body may not be longer (0: no bound): refused from its announced
    /// length, and cut off as soon as it grows past it.
    std::uint64_t max_bytes = 0;
    /// The id events carry (default: the destination path), so a caller
    /// that writes to a temporary name reports under the final one.
    std::string event_id;
};

/// Receives "download-start" and "download-progress" with their payloads.
using DownloadEmit = std::function<void(const std::string& event, const json& payload)>;

/// GET `url` into `dest_path`; the number of bytes written, or the failure
/// text the page shows. Events carry `event_id` (else `dest_path`) as their id.
fw::Result<std::uint64_t> download_to_file(const std::string& url, const std::string& dest_path,
                                           const DownloadLimits& limits, const DownloadEmit& emit);

}  // namespace velmora::host
