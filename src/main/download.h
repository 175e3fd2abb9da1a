#pragma once
// Streams one HTTP(S) resource into a file, reporting progress as events.
#include <chrono>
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
    /// At most one "download-progress" per interval (the last count always
    /// follows the body): each event is a script the page runs on its main
    /// thread, and one per network chunk held a fast download's frames.
    std::chrono::milliseconds progress_interval{50};
};

/// What a finished transfer wrote.
struct Downloaded {
    std::uint64_t size = 0;
    /// SHA-256 of the bytes written, lowercase hex.
    std::string sha256;
};

/// Receives "download-start" and "download-progress" with their payloads.
using DownloadEmit = std::function<void(const std::string& event, const json& payload)>;

/// GET `url` into `dest_path`; the bytes written (count and digest, hashed
/// as they are written so nobody reads the file back to check it), or the
/// failure text the page shows. Events carry `event_id` (else `dest_path`)
/// as their id.
fw::Result<Downloaded> download_to_file(const std::string& url, const std::string& dest_path,
                                        const DownloadLimits& limits, const DownloadEmit& emit);

}  // namespace velmora::host
