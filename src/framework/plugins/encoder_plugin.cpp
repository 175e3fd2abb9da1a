// plugin:encoder|encode: RGBA pixels in as the request's raw body, the file
// out as the raw reply (or written straight to `filePath`). The pixels are
// read where the transport left them (the byte channel's shared area) and
// the encoded file is copied once, into the reply buffer.
//
// plugin:encoder|thumbnail: a photo on disk in, its size, upright
// dimensions, a small picture and the file's first bytes (for its capture
// data) out, so importing a photo never brings its full bytes or a
// full-size decode into the page.
//
// plugin:encoder|decode: a JPEG photo on disk in, its upright RGBA pixels out
// (decoded straight into the reply buffer), for the batch export. Files the
// web view would show differently are refused; the page then decodes them
// itself. With `hold` the pixels stay here and the reply names them: the
// page pulls them a few megabytes at a time (plugin:encoder|decode_read)
// into buffers it reuses, so no photo-sized reply buffer is left behind on
// the page for each photo; reading its last slice, or decode_release, lets
// them go.
//
// plugin:encoder|check: a picture file on disk (`filePath`) or its bytes
// (`data`) in, whether its data decodes to its end out: {"damaged": null} or
// {"damaged": reason}. The web view's decoders draw what they could read of
// a broken file; the page asks this before it draws a file the host does not
// decode for it.
//
// plugin:encoder|photo_info: a JPEG photo on disk in, its upright size and
// EXIF orientation out, read from its header; refused as decode refuses it.
//
// plugin:encoder|region_means: the mean brightness of rectangles of a held
// decode, so the page can choose a mark's colour without the pixels.
//
// plugin:encoder|composite: a photo (a path, or a held decode) and the
// page's marks as small RGBA blocks in the raw body, blended onto the photo
// source-over, encoded and written (or sent back) in one pass: the photo's
// pixels never travel to the page. See image_composite.h. With `keep` the
// encoded file stays here too, under a handle: plugin:encoder|encoded_write
// writes it (after a header the page rebuilt, when it gives one) through the
// same atomic write and lets it go, encoded_read gives its first bytes, and
// encoded_release lets it go unwritten. A batch's files so never cross into
// the page only to be sent back.
//
// The decodes, composites and encodes run on the runtime's pixel workers,
// below the interface's priority; the short calls a page waits on between
// them (a photo's header, region means, a slice, a kept file's write) on its
// task workers, so they never queue behind a batch's composites.
//
// plugin:encoder|cores: how many cores this process may run on (its CPU
// affinity, which a plain core count ignores), so the page sizes its
// worker pools to the machine it really has.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <stop_token>
#include <thread>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <optional>

#include <sched.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "../image_adjust.h"
#include "../image_check.h"
#include "../image_composite.h"
#include "../image_decode.h"
#include "../image_encode.h"
#include "../cores.h"
#include "../file_read.h"
#include "../image_thumbnail.h"
#include "../text.h"
#include "pixel_pool.h"
#include "plugin_args.h"
#include "plugins.h"

namespace velmora::fw::plugins {

namespace {

constexpr const char* kCommand = "encode";

/// A whole number (JSON writes 3 and 3.0 alike); fractions and values past
/// 2^53 are refused rather than rounded into a different size.
Result<std::int64_t> whole_number_arg(const json& args, const std::string& key, const char* command = kCommand) {
    auto v = number_arg(args, key, command);
    if (!v) return error(v.error_text());
    const double d = *v;
    if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9007199254740992.0)
        return error(
            invalid_args(key, command, "invalid value: " + find_key(args, key)->dump() + ", expected a whole number"));
    return static_cast<std::int64_t>(d);
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool extension_fits(const std::filesystem::path& p, image::Format f) {
    const auto ext = lower(p.extension().string());
    switch (f) {
        case image::Format::Png:
            return ext == ".png";
        case image::Format::Jpeg:
            return ext == ".jpg" || ext == ".jpeg";
        case image::Format::Webp:
            return ext == ".webp";
    }
    return false;
}

struct Job {
    /// Owns the pixels `image` points into (a JSON number array was copied).
    Bytes storage;
    image::Format format;
    image::RgbaImage image;
    int quality = 0;
    std::optional<std::string> file_path;
};

/// Reads and checks everything before any work is queued.
Result<Job> read_job(const InvokeRequest& req) {
    auto type = string_arg(req.args, "type", kCommand);
    if (!type) return error(type.error_text());
    const auto format = image::format_from_type(*type);
    if (!format) return error("unknown image type: \"" + *type + "\" (expected image/png, image/jpeg or image/webp)");
    auto width = whole_number_arg(req.args, "width");
    if (!width) return error(width.error_text());
    auto height = whole_number_arg(req.args, "height");
    if (!height) return error(height.error_text());
    auto pixels = bytes_arg(req, "pixels", kCommand);
    if (!pixels) return error(pixels.error_text());

    Job job{*pixels, *format, image::RgbaImage{pixels->span(), *width, *height}, 0, std::nullopt};
    if (auto st = image::check_image(job.image, job.format); !st) return error(st.error_text());
    if (job.format != image::Format::Png) {
        auto quality = whole_number_arg(req.args, "quality");
        if (!quality) return error(quality.error_text());
        if (auto st = image::check_quality(*quality); !st) return error(st.error_text());
        job.quality = static_cast<int>(*quality);
    }
    // Only a caller that knows its source (a decoded JPEG, say) sends this;
    // without it the encoder scans the alpha channel itself.
    auto opaque = bool_arg(req.args, "opaque", kCommand, false);
    if (!opaque) return error(opaque.error_text());
    job.image.known_opaque = *opaque;
    auto path = optional_string_arg(req.args, "filePath", kCommand);
    if (!path) return error(path.error_text());
    if (*path) {
        const std::filesystem::path p(**path);
        // A relative path would land wherever the process happens to run.
        if (!p.is_absolute()) return error("file path must be absolute: " + **path);
        if (!extension_fits(p, job.format))
            return error("file name " + p.filename().string() + " does not match " +
                         std::string(image::type_name(job.format)));
        job.file_path = **path;
    }
    return job;
}

constexpr const char* kThumbnail = "thumbnail";
/// The page reads capture data from at most this many leading bytes.
constexpr std::int64_t kMaxHead = 1 << 20;
constexpr std::int64_t kMaxEdge = 4096;

struct ThumbJob {
    std::string path;
    int edge = 0;
    std::size_t head = 0;
};

Result<ThumbJob> read_thumb_job(const InvokeRequest& req) {
    auto path = string_arg(req.args, "filePath", kThumbnail);
    if (!path) return error(path.error_text());
    if (!std::filesystem::path(*path).is_absolute()) return error("file path must be absolute: " + *path);
    auto edge = whole_number_arg(req.args, "edge", kThumbnail);
    if (!edge) return error(edge.error_text());
    if (*edge < 1 || *edge > kMaxEdge) return error("thumbnail edge must be 1 to " + std::to_string(kMaxEdge));
    auto head = whole_number_arg(req.args, "headBytes", kThumbnail);
    if (!head) return error(head.error_text());
    if (*head < 0 || *head > kMaxHead) return error("headBytes must be 0 to " + std::to_string(kMaxHead));
    return ThumbJob{*path, static_cast<int>(*edge), static_cast<std::size_t>(*head)};
}

/// Every image file the page names is read through here: see file_read.h.
Result<Bytes> read_image_file(const std::string& path) {
    auto r = read_regular_file(path, image::kMaxImageFileBytes);
    switch (r.failure) {
        case FileRead::Failure::None:
            return std::move(r.bytes);
        case FileRead::Failure::Os:
            return error("cannot open " + path + ": " + os_error_text(r.os_error));
        case FileRead::Failure::NotRegular:
            return error("not a file: " + path);
        case FileRead::Failure::TooLarge:
            return error("file too large for an image: " + path + " (more than " +
                         std::to_string(image::kMaxImageFileBytes) + " bytes)");
    }
    return error("cannot read " + path);
}

CommandResult run_thumbnail(const ThumbJob& job, const InvokeRequest& request) {
    auto file = read_image_file(job.path);
    if (!file) return error(file.error_text());
    auto thumb = image::make_thumbnail(file->span(), job.edge);
    // The reason first (the page tells refusals apart by how it starts), then the file.
    if (!thumb) return error(thumb.error_text() + " (" + job.path + ")");
    const std::size_t head = std::min(job.head, file->size());
    const std::size_t total = head + thumb->encoded.size();
    json fields = {{"size", file->size()},
                   {"width", thumb->width},
                   {"height", thumb->height},
                   {"thumbType", thumb->type},
                   {"headLength", head}};
    // One byte field: the file's head, then the thumbnail.
    auto buffer = allocate_bytes(request.reply_buffer, total);
    std::memcpy(buffer.data(), file->data(), head);
    std::memcpy(buffer.data() + head, thumb->encoded.data(), thumb->encoded.size());
    if (!request.accepts_bytes) {
        json arr = json::array();
        for (auto b : buffer.view(total).span()) arr.push_back(b);
        fields["data"] = std::move(arr);
        return InvokeReply::success(std::move(fields));
    }
    return InvokeReply::object_with_bytes(std::move(fields), "data", buffer.view(total));
}

constexpr const char* kDecode = "decode";

Result<std::string> read_decode_path(const InvokeRequest& req) {
    auto path = string_arg(req.args, "filePath", kDecode);
    if (!path) return error(path.error_text());
    if (!std::filesystem::path(*path).is_absolute()) return error("file path must be absolute: " + *path);
    if (!req.accepts_bytes) return error("decoded pixels travel only as bytes");
    return *path;
}

struct PhotoFile {
    Bytes file;
    image::DecodedSize size;
};

/// Reads the JPEG at `path` and its header: refused exactly as `decode`
/// refuses it, so every command that names a photo tells the page the same.
Result<PhotoFile> read_photo(const std::string& path) {
    auto file = read_image_file(path);
    if (!file) return error(file.error_text());
    // The reason first (the page tells refusals apart by how it starts), then the file.
    const auto named = [&](const std::string& why) { return error(why + " (" + path + ")"); };
    auto size = image::jpeg_decode_size(file->span());
    if (!size) return named(size.error_text());
    const auto pixels = static_cast<std::int64_t>(size->width) * size->height;
    if (pixels > image::kMaxDecodePixels)
        return named("image too large: " + std::to_string(size->width) + "×" + std::to_string(size->height));
    return PhotoFile{std::move(*file), *size};
}

/// Decodes a photo read_photo read from `path` into the storage `place`
/// gives for its byte size (throwing std::bad_alloc when it has none). A
/// turned photo's stored picture borrows a buffer of `pool` when given.
template <class Place>
Result<image::DecodedSize> decode_photo(const PhotoFile& photo, const std::string& path, Place&& place,
                                        PixelPool* pool = nullptr) {
    const auto total = static_cast<std::size_t>(photo.size.width) * static_cast<std::size_t>(photo.size.height) * 4;
    std::uint8_t* out = nullptr;
    PixelBuffer stored;
    try {
        out = place(total);
        if (pool && photo.size.orientation != 1) stored = pool->take(total);
    } catch (const std::bad_alloc&) {
        return error("not enough memory to decode " + path);
    }
    auto st = image::decode_jpeg_rgba(photo.file.span(), {out, total}, [&](std::size_t) { return stored.data.get(); });
    if (pool) pool->give(std::move(stored));
    if (!st) return error(st.error_text() + " (" + path + ")");
    return photo.size;
}

/// The same, reading the photo first.
template <class Place>
Result<image::DecodedSize> decode_file(const std::string& path, Place&& place, PixelPool* pool = nullptr) {
    auto photo = read_photo(path);
    if (!photo) return error(photo.error_text());
    return decode_photo(*photo, path, std::forward<Place>(place), pool);
}

CommandResult run_decode(const std::string& path, const InvokeRequest& request) {
    ByteBuffer buffer;
    auto size = decode_file(path, [&](std::size_t total) {
        buffer = allocate_bytes(request.reply_buffer, total);
        return buffer.data();
    });
    if (!size) return error(size.error_text());
    const auto total = static_cast<std::size_t>(size->width) * size->height * 4;
    return InvokeReply::object_with_bytes({{"width", size->width}, {"height", size->height}}, "data",
                                          buffer.view(total));
}

constexpr const char* kDecodeRead = "decode_read";
constexpr const char* kDecodeRelease = "decode_release";
/// Pictures held for the page at once; a page that stops reading (reloaded,
/// crashed) cannot make the host hold more than this many …
constexpr std::size_t kMaxHeld = 16;

/// Idle decode buffers kept for the next photos (two 24 MP photos' worth
/// and then some), and for how long after the last one came back.
constexpr std::size_t kPoolIdleBytes = 256u << 20;
constexpr auto kPoolIdle = std::chrono::seconds(5);

struct HeldPicture {
    PixelBuffer buffer;
    std::size_t size = 0;
    int width = 0;
    int height = 0;
    std::shared_ptr<PixelPool> pool;
    HeldPicture() = default;
    HeldPicture(const HeldPicture&) = delete;
    HeldPicture& operator=(const HeldPicture&) = delete;
    // A read still copying out of it keeps it until that read is done.
    ~HeldPicture() {
        if (pool) pool->give(std::move(buffer));
    }
};

/// How much of the host's memory a held thing takes.
std::size_t held_bytes(const HeldPicture& p) { return p.size; }

/// Things the page left with the host under a handle (decoded pictures
/// waiting to be pulled, encoded files waiting to be written), bounded in
/// count and in bytes: the oldest make way.
template <class T>
class HandleStore {
public:
    HandleStore(std::size_t max_count, std::size_t max_bytes) : max_count_(max_count), max_bytes_(max_bytes) {}

    std::uint64_t keep(std::shared_ptr<T> thing) {
        std::lock_guard lock(mutex_);
        const auto bytes = held_bytes(*thing);
        while (!held_.empty() && (held_.size() >= max_count_ || bytes_ + bytes > max_bytes_)) {
            // Its page is slow or gave up on it; a call naming it says so
            // and the page takes its own road for that photo.
            const auto oldest = held_.begin();
            bytes_ -= held_bytes(*oldest->second);
            let_go_.push_back(oldest->first);
            if (let_go_.size() > 256) let_go_.pop_front();
            held_.erase(oldest);
        }
        const auto handle = ++next_;
        bytes_ += bytes;
        held_.emplace(handle, std::move(thing));
        return handle;
    }

    std::shared_ptr<T> find(std::uint64_t handle) {
        std::lock_guard lock(mutex_);
        const auto it = held_.find(handle);
        return it == held_.end() ? nullptr : it->second;
    }

    /// Removes the thing from those held and hands it over.
    std::shared_ptr<T> take(std::uint64_t handle) {
        std::lock_guard lock(mutex_);
        const auto it = held_.find(handle);
        if (it == held_.end()) return nullptr;
        auto thing = std::move(it->second);
        bytes_ -= held_bytes(*thing);
        held_.erase(it);
        return thing;
    }

    bool was_let_go(std::uint64_t handle) {
        std::lock_guard lock(mutex_);
        return std::find(let_go_.begin(), let_go_.end(), handle) != let_go_.end();
    }

    void release(std::uint64_t handle) {
        std::shared_ptr<T> gone;
        {
            std::lock_guard lock(mutex_);
            const auto it = held_.find(handle);
            if (it == held_.end()) return;
            bytes_ -= held_bytes(*it->second);
            gone = std::move(it->second);
            held_.erase(it);
        }
        // Given back to its pool outside the lock.
    }

    std::size_t max_bytes() const { return max_bytes_; }

private:
    const std::size_t max_count_;
    const std::size_t max_bytes_;
    std::mutex mutex_;
    std::uint64_t next_ = 0;
    std::size_t bytes_ = 0;
    std::map<std::uint64_t, std::shared_ptr<T>> held_;
    std::deque<std::uint64_t> let_go_;
};

using HeldPictures = HandleStore<HeldPicture>;

struct DecodeJob {
    std::string path;
    bool hold = false;
    /// Shorter side wanted (0: the full size): a reduced decode, small enough to reply at once.
    int edge = 0;
};

/// The reduced decode's shorter side: past any photo's, so "the full size" can be asked for too.
constexpr std::int64_t kMaxDecodeEdge = 1 << 16;

Result<DecodeJob> read_decode_job(const InvokeRequest& req) {
    auto path = read_decode_path(req);
    if (!path) return error(path.error_text());
    auto hold = bool_arg(req.args, "hold", kDecode, false);
    if (!hold) return error(hold.error_text());
    if (!find_key(req.args, "edge")) return DecodeJob{*path, *hold, 0};
    auto edge = whole_number_arg(req.args, "edge", kDecode);
    if (!edge) return error(edge.error_text());
    if (*edge < 1 || *edge > kMaxDecodeEdge) return error("decode edge must be 1 to " + std::to_string(kMaxDecodeEdge));
    if (*hold) return error("a reduced decode is not held");
    return DecodeJob{*path, false, static_cast<int>(*edge)};
}

CommandResult run_decode_reduced(const std::string& path, int edge, const InvokeRequest& request) {
    auto file = read_image_file(path);
    if (!file) return error(file.error_text());
    auto picture = image::decode_jpeg_reduced(file->span(), edge);
    // The reason first (the page tells refusals apart by how it starts), then the file.
    if (!picture) return error(picture.error_text() + " (" + path + ")");
    ByteBuffer buffer;
    try {
        buffer = allocate_bytes(request.reply_buffer, picture->px.size());
    } catch (const std::bad_alloc&) {
        return error("not enough memory to decode " + path);
    }
    std::memcpy(buffer.data(), picture->px.data(), picture->px.size());
    return InvokeReply::object_with_bytes({{"width", picture->w}, {"height", picture->h}}, "data",
                                          buffer.view(picture->px.size()));
}

CommandResult run_decode_held(const std::string& path, HeldPictures& held, const std::shared_ptr<PixelPool>& pool) {
    auto picture = std::make_shared<HeldPicture>();
    auto size = decode_file(
        path,
        [&](std::size_t total) {
            picture->buffer = pool->take(total);
            picture->size = total;
            return picture->buffer.data.get();
        },
        pool.get());
    if (!size) return error(size.error_text());
    picture->pool = pool;
    picture->width = size->width;
    picture->height = size->height;
    const auto handle = held.keep(std::move(picture));
    return InvokeReply::success({{"width", size->width}, {"height", size->height}, {"handle", handle}});
}

struct ReadJob {
    std::uint64_t handle = 0;
    std::size_t offset = 0;
    std::size_t length = 0;
};

/// The largest slice one read may ask for.
constexpr std::int64_t kMaxRead = 64 << 20;

Result<ReadJob> read_read_job(const InvokeRequest& req) {
    auto handle = whole_number_arg(req.args, "handle", kDecodeRead);
    if (!handle) return error(handle.error_text());
    auto offset = whole_number_arg(req.args, "offset", kDecodeRead);
    if (!offset) return error(offset.error_text());
    auto length = whole_number_arg(req.args, "length", kDecodeRead);
    if (!length) return error(length.error_text());
    if (*handle < 1) return error("no decoded picture " + std::to_string(*handle));
    if (*offset < 0) return error("offset must not be negative");
    if (*length < 1 || *length > kMaxRead) return error("length must be 1 to " + std::to_string(kMaxRead));
    if (!req.accepts_bytes) return error("decoded pixels travel only as bytes");
    return ReadJob{static_cast<std::uint64_t>(*handle), static_cast<std::size_t>(*offset),
                   static_cast<std::size_t>(*length)};
}

std::string no_picture(std::uint64_t handle, HeldPictures& held) {
    if (held.was_let_go(handle))
        return "no decoded picture " + std::to_string(handle) + ": it was let go to keep the pictures held under " +
               std::to_string(held.max_bytes() >> 20) + " MiB";
    return "no decoded picture " + std::to_string(handle);
}

CommandResult run_decode_read(const ReadJob& job, const InvokeRequest& request, HeldPictures& held) {
    const auto picture = held.find(job.handle);
    if (!picture) return error(no_picture(job.handle, held));
    const auto* px = picture->buffer.data.get();
    if (job.offset >= picture->size) return error("offset past the picture's end");
    const auto n = std::min(job.length, picture->size - job.offset);
    ByteBuffer buffer;
    try {
        buffer = allocate_bytes(request.reply_buffer, n);
    } catch (const std::bad_alloc&) {
        return error("not enough memory for " + std::to_string(n) + " bytes");
    }
    std::memcpy(buffer.data(), px + job.offset, n);
    // The page reads in order: a slice that ends the picture is its last.
    if (job.offset + n == picture->size) held.release(job.handle);
    return InvokeReply::raw(buffer.view(n));
}

constexpr const char* kCheck = "check";

struct CheckJob {
    std::optional<std::string> path;
    Bytes bytes;
};

Result<CheckJob> read_check_job(const InvokeRequest& req) {
    if (req.bytes_key) {
        auto data = bytes_arg(req, "data", kCheck);
        if (!data) return error(data.error_text());
        return CheckJob{std::nullopt, *data};
    }
    auto path = string_arg(req.args, "filePath", kCheck);
    if (!path) return error(path.error_text());
    if (!std::filesystem::path(*path).is_absolute()) return error("file path must be absolute: " + *path);
    return CheckJob{*path, {}};
}

CommandResult run_check(const CheckJob& job) {
    Status st = ok_status();
    if (job.path) {
        auto file = read_image_file(*job.path);
        if (!file) return error(file.error_text());
        st = image::check_image(file->span());
    } else {
        st = image::check_image(job.bytes.span());
    }
    if (st) return InvokeReply::success({{"damaged", nullptr}});
    const std::string text = st.error_text();
    if (text.rfind(image::kDamaged, 0) != 0) return error(text);
    return InvokeReply::success({{"damaged", text.substr(image::kDamaged.size())}});
}

constexpr const char* kPhotoInfo = "photo_info";

Result<std::string> read_source_path(const InvokeRequest& req, const char* command) {
    auto path = string_arg(req.args, "source", command);
    if (!path) return error(path.error_text());
    if (!std::filesystem::path(*path).is_absolute()) return error("file path must be absolute: " + *path);
    return *path;
}

CommandResult run_photo_info(const std::string& path) {
    auto photo = read_photo(path);
    if (!photo) return error(photo.error_text());
    return InvokeReply::success(
        {{"width", photo->size.width}, {"height", photo->size.height}, {"orientation", photo->size.orientation}});
}

constexpr const char* kRegionMeans = "region_means";
/// A page asks about a few regions per mark; this many is far past any.
constexpr std::size_t kMaxRegions = 4096;

struct Region {
    double x = 0, y = 0, width = 0, height = 0;
};

struct MeansJob {
    std::uint64_t handle = 0;
    std::vector<Region> regions;
};

Result<MeansJob> read_means_job(const InvokeRequest& req) {
    auto handle = whole_number_arg(req.args, "handle", kRegionMeans);
    if (!handle) return error(handle.error_text());
    if (*handle < 1) return error("no decoded picture " + std::to_string(*handle));
    const json* list = find_key(req.args, "regions");
    if (!list) return error(invalid_args("regions", kRegionMeans, "command region_means missing required key regions"));
    if (!list->is_array())
        return error(invalid_args("regions", kRegionMeans, "invalid type: " + json_kind(*list) + ", expected a list"));
    if (list->size() > kMaxRegions)
        return error(invalid_args("regions", kRegionMeans, "at most " + std::to_string(kMaxRegions) + " regions"));
    MeansJob job{static_cast<std::uint64_t>(*handle), {}};
    for (std::size_t i = 0; i < list->size(); ++i) {
        const json& r = (*list)[i];
        const std::string what = "region " + std::to_string(i);
        if (!r.is_object())
            return error(
                invalid_args("regions", kRegionMeans, what + " is a " + json_kind(r) + ", expected an object"));
        double v[4] = {};
        const char* keys[4] = {"x", "y", "width", "height"};
        for (int k = 0; k < 4; ++k) {
            const json* n = find_key(r, keys[k]);
            if (!n || !n->is_number() || !std::isfinite(n->get<double>()))
                return error(invalid_args("regions", kRegionMeans, what + ": " + keys[k] + " must be a finite number"));
            v[k] = n->get<double>();
        }
        job.regions.push_back({v[0], v[1], v[2], v[3]});
    }
    return job;
}

CommandResult run_region_means(const MeansJob& job, HeldPictures& held) {
    const auto picture = held.find(job.handle);
    if (!picture) return error(no_picture(job.handle, held));
    json means = json::array();
    const std::span<const std::uint8_t> px(picture->buffer.data.get(), picture->size);
    for (const auto& r : job.regions) {
        const auto m = image::region_mean(px, picture->width, picture->height, r.x, r.y, r.width, r.height);
        means.push_back(m ? json(*m) : json(nullptr));
    }
    return InvokeReply::success({{"means", std::move(means)}});
}

constexpr const char* kComposite = "composite";
/// What quality a lossy composite without one is encoded at (the page's default).
constexpr int kDefaultQuality = 92;
/// A repeat may draw its copies over one another, but not so densely that
/// blending them costs more than this many passes over the whole picture.
constexpr std::uint64_t kMaxRepeatPasses = 64;

struct CompositeJob {
    std::optional<std::string> source;
    std::optional<std::uint64_t> handle;
    /// The page's adjustment steps, applied to the upright photo before the marks.
    std::optional<image::AdjustConfig> adjust;
    std::vector<image::OverlayPlan> overlays;
    /// Owns the overlays' pixels until the task is done.
    Bytes body;
    image::Format format = image::Format::Jpeg;
    int quality = kDefaultQuality;
    std::optional<std::string> output;
    /// The encoded file stays here under a handle for a write that follows.
    bool keep = false;
};

/// The handle named by a composite call, if any: let go whatever else the
/// call turns out to hold.
std::optional<std::uint64_t> composite_handle(const InvokeRequest& req) {
    const json* v = find_key(req.args, "handle");
    if (!v || !v->is_number()) return std::nullopt;
    const double d = v->get<double>();
    if (!std::isfinite(d) || d < 1 || d != std::floor(d) || d > 9007199254740992.0) return std::nullopt;
    return static_cast<std::uint64_t>(d);
}

Result<CompositeJob> read_composite_job(const InvokeRequest& req) {
    CompositeJob job;
    auto source = optional_string_arg(req.args, "source", kComposite);
    if (!source) return error(source.error_text());
    const json* handle = find_key(req.args, "handle");
    if (handle && handle->is_null()) handle = nullptr;
    if (*source && handle) return error(invalid_args("source", kComposite, "give either source or handle, not both"));
    if (!*source && !handle) return error(invalid_args("source", kComposite, "give a source path or a handle"));
    if (*source) {
        if (!std::filesystem::path(**source).is_absolute()) return error("file path must be absolute: " + **source);
        job.source = **source;
    } else {
        auto h = whole_number_arg(req.args, "handle", kComposite);
        if (!h) return error(h.error_text());
        if (*h < 1) return error("no decoded picture " + std::to_string(*h));
        job.handle = static_cast<std::uint64_t>(*h);
    }
    if (const json* adjust = find_key(req.args, "adjust"); adjust && !adjust->is_null()) {
        // A step the host cannot draw as the page does is refused: the page keeps its own road.
        auto config = image::parse_adjust(*adjust);
        if (!config) return error(invalid_args("adjust", kComposite, config.error_text()));
        job.adjust = std::move(*config);
    }
    auto type = string_arg(req.args, "type", kComposite);
    if (!type) return error(type.error_text());
    const auto format = image::format_from_type(*type);
    if (!format) return error("unknown image type: \"" + *type + "\" (expected image/png, image/jpeg or image/webp)");
    job.format = *format;
    if (const json* q = find_key(req.args, "quality"); q && !q->is_null()) {
        auto quality = whole_number_arg(req.args, "quality", kComposite);
        if (!quality) return error(quality.error_text());
        if (auto st = image::check_quality(*quality); !st) return error(st.error_text());
        job.quality = static_cast<int>(*quality);
    }
    auto output = optional_string_arg(req.args, "output", kComposite);
    if (!output) return error(output.error_text());
    if (*output) {
        const std::filesystem::path p(**output);
        // A relative path would land wherever the process happens to run.
        if (!p.is_absolute()) return error("file path must be absolute: " + **output);
        if (!extension_fits(p, job.format))
            return error("file name " + p.filename().string() + " does not match " +
                         std::string(image::type_name(job.format)));
        job.output = **output;
    }
    auto keep = bool_arg(req.args, "keep", kComposite, false);
    if (!keep) return error(keep.error_text());
    job.keep = *keep;
    if (job.keep && job.output) return error(invalid_args("keep", kComposite, "give either output or keep, not both"));
    if (!job.output && !job.keep && !req.accepts_bytes) return error("composited files travel only as bytes");
    // The overlays' pixels are the raw body; a call without overlays has none.
    if (req.bytes_key || find_key(req.args, "data")) {
        auto body = bytes_arg(req, "data", kComposite);
        if (!body) return error(body.error_text());
        job.body = *body;
    }
    const json* overlays = find_key(req.args, "overlays");
    if (!overlays)
        return error(invalid_args("overlays", kComposite, "command composite missing required key overlays"));
    auto plans = image::plan_overlays(*overlays, job.body.size(), kComposite);
    if (!plans) return error(plans.error_text());
    job.overlays = std::move(*plans);
    return job;
}

/// An encoded file a composite made: in a buffer of the pool, given back
/// when the file goes, or in bytes of its own.
struct EncodedFile {
    PixelBuffer pooled;
    Bytes own;
    std::size_t size = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    image::Format format = image::Format::Jpeg;
    std::shared_ptr<PixelPool> pool;
    EncodedFile() = default;
    EncodedFile(const EncodedFile&) = delete;
    EncodedFile& operator=(const EncodedFile&) = delete;
    ~EncodedFile() {
        if (pool && pooled) pool->give(std::move(pooled));
    }
    const std::uint8_t* data() const { return pooled ? pooled.data.get() : own.data(); }
};

std::size_t held_bytes(const EncodedFile& f) { return f.pooled ? f.pooled.capacity : f.own.size(); }

/// Encoded files kept for their writes. A batch keeps one per photo drawn
/// ahead of the write (a few more than the cores); a page that never writes
/// them (reloaded, crashed) cannot make the host hold more than this.
using KeptFiles = HandleStore<EncodedFile>;
constexpr std::size_t kMaxKept = 32;
constexpr std::size_t kMaxKeptBytes = 512u << 20;

constexpr const char* kEncodedRead = "encoded_read";
constexpr const char* kEncodedWrite = "encoded_write";
constexpr const char* kEncodedRelease = "encoded_release";

std::string no_file(std::uint64_t handle, KeptFiles& kept) {
    if (kept.was_let_go(handle))
        return "no encoded file " + std::to_string(handle) + ": it was let go to keep the files kept under " +
               std::to_string(kept.max_bytes() >> 20) + " MiB";
    return "no encoded file " + std::to_string(handle);
}

Result<std::uint64_t> kept_handle(const InvokeRequest& req, const char* command) {
    auto handle = whole_number_arg(req.args, "handle", command);
    if (!handle) return error(handle.error_text());
    if (*handle < 1) return error("no encoded file " + std::to_string(*handle));
    return static_cast<std::uint64_t>(*handle);
}

struct EncodedRead {
    std::uint64_t handle = 0;
    std::size_t length = 0;
};

Result<EncodedRead> read_encoded_read(const InvokeRequest& req) {
    auto handle = kept_handle(req, kEncodedRead);
    if (!handle) return error(handle.error_text());
    auto length = whole_number_arg(req.args, "length", kEncodedRead);
    if (!length) return error(length.error_text());
    if (*length < 1 || static_cast<std::uint64_t>(*length) > image::kMaxImageFileBytes)
        return error("length must be 1 to " + std::to_string(image::kMaxImageFileBytes));
    if (!req.accepts_bytes) return error("encoded files travel only as bytes");
    return EncodedRead{*handle, static_cast<std::size_t>(*length)};
}

/// The file's first `length` bytes (all of a shorter one); it stays kept.
CommandResult run_encoded_read(const EncodedRead& job, const InvokeRequest& request, KeptFiles& kept) {
    const auto file = kept.find(job.handle);
    if (!file) return error(no_file(job.handle, kept));
    const auto n = std::min(job.length, file->size);
    ByteBuffer buffer;
    try {
        buffer = allocate_bytes(request.reply_buffer, n);
    } catch (const std::bad_alloc&) {
        return error("not enough memory for " + std::to_string(n) + " bytes");
    }
    std::memcpy(buffer.data(), file->data(), n);
    return InvokeReply::raw(buffer.view(n));
}

struct EncodedWrite {
    std::uint64_t handle = 0;
    std::string output;
    /// Written first, in place of the file's bytes before `from` (a header
    /// the page rebuilt, say, with the source's EXIF).
    Bytes head;
    std::size_t from = 0;
};

Result<EncodedWrite> read_encoded_write(const InvokeRequest& req) {
    EncodedWrite job;
    auto handle = kept_handle(req, kEncodedWrite);
    if (!handle) return error(handle.error_text());
    job.handle = *handle;
    auto output = string_arg(req.args, "output", kEncodedWrite);
    if (!output) return error(output.error_text());
    // A relative path would land wherever the process happens to run.
    if (!std::filesystem::path(*output).is_absolute()) return error("file path must be absolute: " + *output);
    job.output = *output;
    if (find_key(req.args, "from")) {
        auto from = whole_number_arg(req.args, "from", kEncodedWrite);
        if (!from) return error(from.error_text());
        if (*from < 0) return error("from must not be negative");
        job.from = static_cast<std::size_t>(*from);
    }
    if (req.bytes_key || find_key(req.args, "data")) {
        auto head = bytes_arg(req, "data", kEncodedWrite);
        if (!head) return error(head.error_text());
        job.head = *head;
    }
    return job;
}

/// The kept file's handle a write names, let go whatever the write's outcome.
std::optional<std::uint64_t> named_handle(const InvokeRequest& req) {
    const json* v = find_key(req.args, "handle");
    if (!v || !v->is_number()) return std::nullopt;
    const double d = v->get<double>();
    if (!std::isfinite(d) || d < 1 || d != std::floor(d) || d > 9007199254740992.0) return std::nullopt;
    return static_cast<std::uint64_t>(d);
}

/// The spares a call's adjustment steps take from the pool, given back to
/// it when the call is done: the picture and a spare change places without
/// a copy or a fresh buffer. A buffer handed back that is not one of them
/// (the picture's own) stays its owner's.
class PooledBuffers {
public:
    explicit PooledBuffers(PixelPool& pool) : pool_(pool) {}
    PooledBuffers(const PooledBuffers&) = delete;
    PooledBuffers& operator=(const PooledBuffers&) = delete;
    ~PooledBuffers() {
        for (auto& b : owned_) pool_.give(std::move(b));
    }

    image::StepBuffer spare(std::size_t bytes, image::StepBuffer old) {
        if (old.data) {
            const auto it = std::find_if(owned_.begin(), owned_.end(),
                                         [&](const PixelBuffer& b) { return b.data.get() == old.data; });
            if (it != owned_.end()) {
                pool_.give(std::move(*it));
                owned_.erase(it);
            }
        }
        if (bytes == 0) return {};
        const PixelBuffer& taken = owned_.emplace_back(pool_.take(bytes));
        return {taken.data.get(), taken.capacity};
    }

private:
    PixelPool& pool_;
    std::vector<PixelBuffer> owned_;
};

class EncoderPlugin final : public Plugin {
public:
    EncoderPlugin(FileWriter write, std::size_t max_held_bytes)
        : write_(std::move(write)), held_(std::make_shared<HeldPictures>(kMaxHeld, max_held_bytes)) {
        // Idle buffers go a few seconds after the last photo: an idle app holds none.
        janitor_ = std::jthread([pool = pool_](std::stop_token stop) {
            std::mutex m;
            std::condition_variable_any wake;
            std::unique_lock lock(m);
            while (!stop.stop_requested()) {
                wake.wait_for(lock, stop, kPoolIdle, [] { return false; });
                if (!stop.stop_requested()) pool->trim();
            }
        });
    }

    std::string name() const override { return "encoder"; }

    void handle(AppHandle& app, const std::string& command, InvokeRequest request, Resolver r) override {
        if (command == kThumbnail) {
            auto job = read_thumb_job(request);
            if (!job) return r.reject(job.error_text());
            app.runtime().spawn_pixels([job = std::move(*job), request = std::move(request), r] {
                reply_guarded(r, "plugin:encoder|" + std::string(kThumbnail),
                              [&] { return run_thumbnail(job, request); });
            });
            return;
        }
        if (command == kDecode) {
            auto job = read_decode_job(request);
            if (!job) return r.reject(job.error_text());
            app.runtime().spawn_pixels(
                [job = std::move(*job), request = std::move(request), held = held_, pool = pool_, r] {
                    reply_guarded(r, "plugin:encoder|" + std::string(kDecode), [&] {
                        if (job.edge > 0) return run_decode_reduced(job.path, job.edge, request);
                        return job.hold ? run_decode_held(job.path, *held, pool) : run_decode(job.path, request);
                    });
                });
            return;
        }
        if (command == kDecodeRead) {
            auto job = read_read_job(request);
            if (!job) return r.reject(job.error_text());
            app.runtime().spawn([job = *job, request = std::move(request), held = held_, r] {
                reply_guarded(r, "plugin:encoder|" + std::string(kDecodeRead),
                              [&] { return run_decode_read(job, request, *held); });
            });
            return;
        }
        if (command == kDecodeRelease) {
            auto handle = whole_number_arg(request.args, "handle", kDecodeRelease);
            if (!handle) return r.reject(handle.error_text());
            if (*handle > 0) held_->release(static_cast<std::uint64_t>(*handle));
            return r.resolve(InvokeReply::success(json(nullptr)));
        }
        if (command == kCheck) {
            auto job = read_check_job(request);
            if (!job) return r.reject(job.error_text());
            // The job holds the bytes' storage until the task is done.
            app.runtime().spawn_pixels([job = std::move(*job), r] {
                reply_guarded(r, "plugin:encoder|" + std::string(kCheck), [&] { return run_check(job); });
            });
            return;
        }
        if (command == kPhotoInfo) {
            auto path = read_source_path(request, kPhotoInfo);
            if (!path) return r.reject(path.error_text());
            app.runtime().spawn([path = std::move(*path), r] {
                reply_guarded(r, "plugin:encoder|" + std::string(kPhotoInfo), [&] { return run_photo_info(path); });
            });
            return;
        }
        if (command == kRegionMeans) {
            auto job = read_means_job(request);
            if (!job) return r.reject(job.error_text());
            app.runtime().spawn([job = std::move(*job), held = held_, r] {
                reply_guarded(r, "plugin:encoder|" + std::string(kRegionMeans),
                              [&] { return run_region_means(job, *held); });
            });
            return;
        }
        if (command == kComposite) {
            auto job = read_composite_job(request);
            if (!job) {
                // A held picture named by a call is let go whatever its outcome.
                if (const auto handle = composite_handle(request)) held_->release(*handle);
                return r.reject(job.error_text());
            }
            if (job->output && !write_) {
                if (job->handle) held_->release(*job->handle);
                return r.reject("writing encoded files is not available");
            }
            // The job holds the overlays' pixels until the task is done.
            app.runtime().spawn_pixels([this, job = std::move(*job), request = std::move(request), r] {
                reply_guarded(r, "plugin:encoder|" + std::string(kComposite),
                              [&] { return run_composite(job, request); });
            });
            return;
        }
        if (command == kEncodedRead) {
            auto job = read_encoded_read(request);
            if (!job) return r.reject(job.error_text());
            app.runtime().spawn([job = *job, request = std::move(request), kept = kept_, r] {
                reply_guarded(r, "plugin:encoder|" + std::string(kEncodedRead),
                              [&] { return run_encoded_read(job, request, *kept); });
            });
            return;
        }
        if (command == kEncodedWrite) {
            auto job = read_encoded_write(request);
            if (!job) {
                // A kept file named by a write is let go whatever its outcome.
                if (const auto handle = named_handle(request)) kept_->release(*handle);
                return r.reject(job.error_text());
            }
            if (!write_) {
                kept_->release(job->handle);
                return r.reject("writing encoded files is not available");
            }
            // The job holds the head's bytes until the task is done.
            app.runtime().spawn([this, job = std::move(*job), r] {
                reply_guarded(r, "plugin:encoder|" + std::string(kEncodedWrite),
                              [&] { return run_encoded_write(job); });
            });
            return;
        }
        if (command == kEncodedRelease) {
            auto handle = whole_number_arg(request.args, "handle", kEncodedRelease);
            if (!handle) return r.reject(handle.error_text());
            if (*handle > 0) kept_->release(static_cast<std::uint64_t>(*handle));
            return r.resolve(InvokeReply::success(json(nullptr)));
        }
        if (command == "cores") return r.resolve(InvokeReply::success({{"cores", static_cast<int>(usable_cores())}}));
        if (command != kCommand) return Plugin::handle(app, command, std::move(request), std::move(r));
        auto job = read_job(request);
        if (!job) return r.reject(job.error_text());
        if (job->file_path && !write_) return r.reject("writing encoded files is not available");
        // The job holds the pixels' storage until the task is done.
        app.runtime().spawn_pixels([this, job = std::move(*job), request = std::move(request), r] {
            reply_guarded(r, "plugin:encoder|" + std::string(kCommand), [&] { return run(job, request); });
        });
    }

private:
    CommandResult run(const Job& job, const InvokeRequest& request) const {
        auto encoded = image::encode(job.image, job.format, job.quality);
        if (!encoded) return error(encoded.error_text());
        if (job.file_path) return write_file(*job.file_path, *encoded);
        if (!request.accepts_bytes) {
            json arr = json::array();
            for (auto b : encoded->span()) arr.push_back(b);
            return InvokeReply::success(std::move(arr));
        }
        try {
            auto buffer = allocate_bytes(request.reply_buffer, encoded->size());
            std::copy(encoded->data(), encoded->data() + encoded->size(), buffer.data());
            return InvokeReply::raw(buffer.view(encoded->size()));
        } catch (const std::bad_alloc&) {
            return error("not enough memory for the encoded image (" + std::to_string(encoded->size()) + " bytes)");
        }
    }

    /// The encoded file as the call asked for it: written, kept, or the reply's bytes.
    CommandResult composite_reply(const CompositeJob& job, const InvokeRequest& request,
                                  std::shared_ptr<EncodedFile> file) const {
        const std::int64_t width = file->width, height = file->height;
        const std::size_t size = file->size;
        if (job.output) {
            if (auto st = write_(*job.output, file->data(), size); !st) return error(st.error_text());
            return InvokeReply::success({{"width", width}, {"height", height}, {"size", size}});
        }
        if (job.keep) {
            const auto handle = kept_->keep(std::move(file));
            return InvokeReply::success({{"width", width}, {"height", height}, {"size", size}, {"handle", handle}});
        }
        try {
            auto buffer = allocate_bytes(request.reply_buffer, size);
            std::copy(file->data(), file->data() + size, buffer.data());
            return InvokeReply::raw(buffer.view(size));
        } catch (const std::bad_alloc&) {
            return error("not enough memory for the encoded image (" + std::to_string(size) + " bytes)");
        }
    }

    /// A file encoded into storage of the pool, which it goes back to with the file.
    std::shared_ptr<EncodedFile> pooled_file(PixelBuffer out, std::size_t size, std::int64_t width, std::int64_t height,
                                             image::Format format) const {
        auto file = std::make_shared<EncodedFile>();
        file->pooled = std::move(out);
        file->pool = pool_;
        file->size = size;
        file->width = width;
        file->height = height;
        file->format = format;
        return file;
    }

    CommandResult run_encoded_write(const EncodedWrite& job) const {
        const auto file = kept_->take(job.handle);
        if (!file) return error(no_file(job.handle, *kept_));
        if (!extension_fits(job.output, file->format))
            return error("file name " + std::filesystem::path(job.output).filename().string() + " does not match " +
                         std::string(image::type_name(file->format)));
        if (job.from > file->size) return error("from past the file's end");
        if (job.head.empty() && job.from == 0) {
            if (auto st = write_(job.output, file->data(), file->size); !st) return error(st.error_text());
            return InvokeReply::success({{"size", file->size}});
        }
        std::vector<std::uint8_t> joined;
        try {
            joined.reserve(job.head.size() + file->size - job.from);
        } catch (const std::bad_alloc&) {
            return error("not enough memory to write " + job.output);
        }
        joined.insert(joined.end(), job.head.data(), job.head.data() + job.head.size());
        joined.insert(joined.end(), file->data() + job.from, file->data() + file->size);
        if (auto st = write_(job.output, joined.data(), joined.size()); !st) return error(st.error_text());
        return InvokeReply::success({{"size", joined.size()}});
    }

    Status check_repeats(const CompositeJob& job, std::int64_t width, std::int64_t height) const {
        const auto passes = kMaxRepeatPasses * static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
        for (std::size_t i = 0; i < job.overlays.size(); ++i)
            if (image::blend_cost(job.overlays[i], width, height) > passes)
                return error(invalid_args("overlays", kComposite,
                                          "overlay " + std::to_string(i) + " repeats too densely: its copies cover " +
                                              "the picture more than " + std::to_string(kMaxRepeatPasses) + " times"));
        return ok_status();
    }

    /// Whether a photo from a file goes through in bands: marked and written
    /// as JPEG, with no steps. Any other is decoded whole.
    static bool fits_bands(const CompositeJob& job) { return !job.adjust && job.format == image::Format::Jpeg; }

    /// Storage for an encoded JPEG from the pool: about half a byte a pixel
    /// holds a photo at the usual qualities.
    PixelBuffer encoded_storage(std::int64_t width, std::int64_t height) const {
        return pool_->take(static_cast<std::size_t>(width * height / 2) + (64u << 10));
    }

    CommandResult composite_in_bands(const CompositeJob& job, const PhotoFile& photo,
                                     const InvokeRequest& request) const {
        const std::int64_t width = photo.size.width, height = photo.size.height;
        if (auto st = check_repeats(job, width, height); !st) return error(st.error_text());
        PixelBuffer out, stored;
        try {
            out = encoded_storage(width, height);
        } catch (const std::bad_alloc&) {
            return error("not enough memory to encode " + *job.source);
        }
        // A turned photo's stored picture, decoded whole before its bands are cut.
        auto size = image::composite_jpeg(photo.file.span(), job.overlays, job.body.span(), job.quality, out.data,
                                          out.capacity, [&](std::size_t bytes) {
                                              stored = pool_->take(bytes);
                                              return stored.data.get();
                                          });
        pool_->give(std::move(stored));
        if (!size) {
            pool_->give(std::move(out));
            return error(size.error_text() + " (" + *job.source + ")");
        }
        return composite_reply(job, request, pooled_file(std::move(out), *size, width, height, job.format));
    }

    /// An upright photo whose steps keep each row to itself (crops, colour,
    /// an inner border): adjusted, marked and encoded a band at a time.
    CommandResult composite_with_row_steps(const CompositeJob& job, const PhotoFile& photo,
                                           const image::RowSteps& steps, const InvokeRequest& request) const {
        const std::int64_t width = steps.width(), height = steps.height();
        if (auto st = check_repeats(job, width, height); !st) return error(st.error_text());
        PixelBuffer out;
        try {
            out = encoded_storage(width, height);
        } catch (const std::bad_alloc&) {
            return error("not enough memory to encode " + *job.source);
        }
        auto size = image::composite_jpeg_steps(photo.file.span(), steps, job.overlays, job.body.span(), job.quality,
                                                out.data, out.capacity);
        if (!size) {
            pool_->give(std::move(out));
            return error(size.error_text() + " (" + *job.source + ")");
        }
        return composite_reply(job, request, pooled_file(std::move(out), *size, width, height, job.format));
    }

    CommandResult run_composite(const CompositeJob& job, const InvokeRequest& request) const {
        // The photo: a held decode taken over (let go when this returns), or
        // one decoded here into a reused buffer. Either way one per worker.
        std::shared_ptr<HeldPicture> picture;
        if (job.handle) {
            picture = held_->take(*job.handle);
            if (!picture) return error(no_picture(*job.handle, *held_));
        } else {
            auto photo = read_photo(*job.source);
            if (!photo) return error(photo.error_text());
            if (fits_bands(job)) return composite_in_bands(job, *photo, request);
            if (job.adjust && job.format == image::Format::Jpeg && photo->size.orientation == 1) {
                auto steps = image::RowSteps::plan(*job.adjust, photo->size.width, photo->size.height);
                if (!steps) return error(steps.error_text());
                if (*steps) return composite_with_row_steps(job, *photo, **steps, request);
            }
            picture = std::make_shared<HeldPicture>();
            auto size = decode_photo(
                *photo, *job.source,
                [&](std::size_t total) {
                    picture->buffer = pool_->take(total);
                    picture->pool = pool_;
                    picture->size = total;
                    return picture->buffer.data.get();
                },
                pool_.get());
            if (!size) return error(size.error_text());
            picture->width = size->width;
            picture->height = size->height;
        }
        // The steps work in the picture's own buffer and a spare from the
        // pool (the picture's buffer goes back with the picture, which a
        // read still copying out of it may keep a moment longer).
        PooledBuffers buffers(*pool_);
        image::StepBuffer pixels{picture->buffer.data.get(), picture->buffer.capacity};
        std::int64_t width = picture->width, height = picture->height;
        if (job.adjust) {
            const image::SpareBuffers spare = [&](std::size_t bytes, image::StepBuffer old) {
                return buffers.spare(bytes, old);
            };
            if (auto st = image::apply_adjust(*job.adjust, pixels, width, height, spare); !st)
                return error(st.error_text());
        }
        const image::Picture target{
            {pixels.data, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4}, width, height};
        if (auto st = check_repeats(job, target.width, target.height); !st) return error(st.error_text());
        if (job.format == image::Format::Jpeg) {
            // Blended and encoded a band at a time, into reused storage.
            PixelBuffer out = encoded_storage(width, height);
            auto size = image::composite_picture_jpeg(target, job.overlays, job.body.span(), job.quality, out.data,
                                                      out.capacity);
            if (!size) {
                pool_->give(std::move(out));
                return error(size.error_text());
            }
            return composite_reply(job, request, pooled_file(std::move(out), *size, width, height, job.format));
        }
        for (const auto& o : job.overlays)
            image::composite_overlay(target, o, job.body.span().subspan(o.offset, o.byte_size()));
        // Blending source-over onto an opaque photo leaves it opaque.
        image::RgbaImage img{target.pixels, target.width, target.height, true};
        if (auto st = image::check_image(img, job.format); !st) return error(st.error_text());
        auto encoded = image::encode(img, job.format, job.quality);
        if (!encoded) return error(encoded.error_text());
        auto file = std::make_shared<EncodedFile>();
        file->own = std::move(*encoded);
        file->size = file->own.size();
        file->width = target.width;
        file->height = target.height;
        file->format = job.format;
        return composite_reply(job, request, std::move(file));
    }

    CommandResult write_file(const std::string& path, const Bytes& bytes) const {
        // The writer makes a missing output folder, and takes it back when
        // the write fails (see main.cpp).
        if (auto st = write_(path, bytes.data(), bytes.size()); !st) return error(st.error_text());
        return InvokeReply::success({{"size", bytes.size()}});
    }

    FileWriter write_;
    std::shared_ptr<HeldPictures> held_;
    std::shared_ptr<KeptFiles> kept_ = std::make_shared<KeptFiles>(kMaxKept, kMaxKeptBytes);
    std::shared_ptr<PixelPool> pool_ = std::make_shared<PixelPool>(kPoolIdleBytes, kPoolIdle);
    std::jthread janitor_;
};

}  // namespace

std::unique_ptr<Plugin> make_encoder_plugin(FileWriter write, std::size_t max_held_bytes) {
    return std::make_unique<EncoderPlugin>(std::move(write), max_held_bytes);
}

}  // namespace velmora::fw::plugins
