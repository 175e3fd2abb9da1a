/*
 * Answers requests for pictures on disk in stages: the request path becomes a file path, the name
 * is checked without touching the disk, then the file is read and its content examined. The name
 * and the bytes must both pass, and each refusal is a 404 with its reason.
 */
#include "disk_images.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "file_read.h"
#include "image_decode.h"
#include "image_sniff.h"
#include "image_thumbnail.h"
#include "text.h"

namespace velmora::fw {

namespace {

bool extension_is_image(const std::string& path) {
    const auto slash = path.rfind('/');
    const auto dot = path.rfind('.');
    // A dot before the last slash belongs to a folder: "/a.png/file" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    const auto ext = to_lower_ascii(path.substr(dot + 1));
    return ext == "jpg" || ext == "jpeg" || ext == "png" || ext == "webp" || ext == "gif" || ext == "bmp";
}

// The type the bytes themselves show; a name only says what a file claims to be.
const char* image_type_by_signature(std::span<const std::uint8_t> f) {
    using image::starts_with;
    if (image::is_jpeg(f)) return "image/jpeg";
    if (starts_with(f, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'})) return "image/png";
    if (image::is_webp(f)) return "image/webp";
    if (starts_with(f, {'G', 'I', 'F', '8', '7', 'a'}) || starts_with(f, {'G', 'I', 'F', '8', '9', 'a'}))
        return "image/gif";
    // Two letters alone would match ordinary text too, so a minimum length is required as well.
    if (starts_with(f, {'B', 'M'}) && f.size() >= 26) return "image/bmp";
    return nullptr;
}

}  // namespace

std::optional<std::string> disk_image_path(const std::string& uri_path) {
    if (uri_path.rfind(kDiskPrefix, 0) != 0) return std::nullopt;
    // The prefix includes its closing slash, so the path must bring its own: "/@disk/%2Fp%2Fa.png"
    // leaves "%2Fp%2Fa.png", which decodes to "/p/a.png".
    auto encoded = uri_path.substr(kDiskPrefix.size());
    // Cut before decoding, so that an encoded %3F or %23 stays part of the file name.
    if (const auto q = encoded.find_first_of("?#"); q != std::string::npos) encoded.resize(q);
    return percent_decode(encoded);
}

bool disk_image_name_allowed(const std::string& path) {
    // A NUL would end the name early for the system: the extension could be checked on one path
    // and another one opened.
    return !path.empty() && path.front() == '/' && path.find('\0') == std::string::npos && extension_is_image(path);
}

SchemeReply serve_disk_image(const std::string& path, const ResponseHeaders* configured, std::string_view origin) {
    if (!disk_image_name_allowed(path)) return text_reply(404, origin, "not an image file", configured);
    auto r = read_regular_file(path, image::kMaxImageFileBytes);
    switch (r.failure) {
        case FileRead::Failure::None:
            break;
        case FileRead::Failure::Os:
            return text_reply(404, origin, "cannot read the file: " + os_error_text(r.os_error), configured);
        case FileRead::Failure::NotRegular:
            return text_reply(404, origin, "not a regular file", configured);
        case FileRead::Failure::TooLarge:
            return text_reply(404, origin, "file too large for an image", configured);
    }
    // The extension plays no part in the type sent: a PNG named a.jpg goes out as image/png.
    const char* type = image_type_by_signature(r.bytes.span());
    if (!type) return text_reply(404, origin, "not an image file", configured);
    // The web view would decode it in its own process: a picture the host
    // refuses to decode (a few bytes declaring billions of pixels) is not
    // handed to it either.
    if (const auto pixels = image::declared_pixels(r.bytes.span()); pixels && *pixels > image::kMaxDecodePixels)
        return text_reply(404, origin, "image too large to decode", configured);
    return make_scheme_reply(200, type, std::move(r.bytes), configured, origin);
}

}  // namespace velmora::fw
