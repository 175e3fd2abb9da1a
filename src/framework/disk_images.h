#pragma once
// app://localhost/@disk/<percent-encoded path>: the library keeps a photo
// from disk as its path, not its bytes, and an <img> or a fetch of this
// address reads the file when it is shown (WebKit may drop it after). The
// address can name any path, and a folder from anywhere can hold a link
// called photo.jpg to a device or to a private text file: only regular files
// of image size whose first bytes are an image are served. Toolkit-free; the
// GTK scheme handler reads off the main thread.
#include <optional>
#include <string>
#include <string_view>

#include "assets.h"
#include "config.h"

namespace velmora::fw {

inline constexpr std::string_view kDiskPrefix = "/@disk/";

/// The file path the request path names (query and fragment dropped), or
/// nullopt when the request is not for this route.
std::optional<std::string> disk_image_path(const std::string& uri_path);

/// Whether the name alone may be served (absolute, no NUL, an image's
/// extension); cheap enough for the main thread.
bool disk_image_name_allowed(const std::string& path);

/// Reads the file and answers: 200 with the type its first bytes show, or 404
/// with the reason (not an image file, not a regular file, too large, the
/// system's error).
SchemeReply serve_disk_image(const std::string& path, const ResponseHeaders* configured, std::string_view origin);

}  // namespace velmora::fw
