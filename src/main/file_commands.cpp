/*
 * Serves the page's requests to stat, read, write and list files. Each handler takes its arguments
 * through Args, returns the first error as the reply's text, and otherwise does its work in one
 * go; no state is kept between calls. The three that take an existing file share one check for
 * missing paths and folders, while listing makes the opposite folder test itself. Progress and
 * failures also go to diag, except where a handler leaves its failures to the reply alone.
 */
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "../framework/text.h"
#include "commands.h"
#include "dispatcher.h"
#include "file_io.h"
#include "os_error.h"

namespace velmora::host {

namespace fs = std::filesystem;

namespace {
// Times before 1970 become 0, since the result is unsigned. Nanoseconds are cut, not rounded: 1 s
// and 999,999,999 ns give 1999.
std::uint64_t millis_since_epoch(const struct timespec& t) {
    if (t.tv_sec < 0) return 0;
    return static_cast<std::uint64_t>(t.tv_sec) * 1000u + static_cast<std::uint64_t>(t.tv_nsec) / 1000000u;
}

// Checks shared by the read commands: missing path, then folder.
std::optional<fw::Error> refuse_unreadable(const std::string& path, bool print) {
    // An empty optional means the caller may go on. Existence is tested first so that a missing
    // path gets its own text; print only decides whether diag hears of a refusal, not what the
    // reply says.
    if (!path_exists(path)) {
        if (print) diag("File does not exist: " + path);
        return fw::error("File not found: " + path);
    }
    if (path_is_folder(path)) {
        if (print) diag("Path is a directory, not a file: " + path);
        return fw::error("Path is a directory: " + path);
    }
    return std::nullopt;
}

}  // namespace

fw::CommandResult cmd_get_file_stats(fw::AppHandle&, const fw::InvokeRequest& request) {
    auto path = Args(request).text("filePath");
    if (!path) return fw::error(path.error_text());
    const auto& p = *path;
    diag("Attempting to get stats for file: " + p);
    if (auto refused = refuse_unreadable(p, true)) return *refused;
    struct stat st {};
    // The path can vanish after the check above, so this call handles its own failure. It follows
    // symbolic links, so the size is that of the target.
    if (::stat(p.c_str(), &st) != 0) {
        // The text is made before diag runs, because any call in between could change errno.
        const auto text = os_error_text(errno);
        diag("Error getting file stats " + p + ": " + text);
        return fw::error(text);
    }
    diag("Successfully got stats for file: " + p + ", size: " + std::to_string(st.st_size) + " bytes");
    return fw::InvokeReply::success({{"size", static_cast<std::uint64_t>(st.st_size)},
                                     {"is_file", S_ISREG(st.st_mode)},
                                     {"is_dir", S_ISDIR(st.st_mode)}});
}

fw::CommandResult cmd_read_file_binary(fw::AppHandle&, const fw::InvokeRequest& request) {
    auto path = Args(request).text("filePath");
    if (!path) return fw::error(path.error_text());
    if (auto refused = refuse_unreadable(*path, false)) return *refused;
    // The file is read through the request's reply allocator, so the bytes can go out as the raw
    // reply without being turned into JSON.
    auto bytes = read_whole_file(*path, request.reply_buffer);
    if (!bytes) return fw::error(bytes.error_text());
    // The size is logged before the buffer is moved into the reply.
    diag("read_file_binary: " + std::to_string(bytes->size()) + " bytes <- " + *path);
    return fw::CommandResult(fw::InvokeReply::raw(std::move(*bytes)));
}

fw::CommandResult cmd_read_file_content(fw::AppHandle&, const fw::InvokeRequest& request) {
    auto path = Args(request).text("filePath");
    if (!path) return fw::error(path.error_text());
    const auto& p = *path;
    diag("Attempting to read file: " + p);
    if (auto refused = refuse_unreadable(p, true)) return *refused;
    // Raw replies can be read straight into the transport's buffer; number
    // arrays are built from a private copy.
    auto bytes = read_whole_file(p, request.accepts_bytes ? request.reply_buffer : fw::ByteAllocator{});
    if (!bytes) {
        diag("Error reading file " + p + ": " + bytes.error_text());
        return fw::error(bytes.error_text());
    }
    diag("Successfully read file: " + p + ", size: " + std::to_string(bytes->size()) + " bytes");
    if (request.accepts_bytes) return fw::CommandResult(fw::InvokeReply::raw(std::move(*bytes)));
    // A caller that cannot take raw bytes gets one number per byte: a file holding Hi becomes
    // [72,105].
    json arr = json::array();
    // Working on the underlying vector allows one reservation for the whole file instead of
    // repeated growth.
    auto& vec = arr.get_ref<json::array_t&>();
    vec.reserve(bytes->size());
    for (const auto b : bytes->span()) vec.emplace_back(b);
    return fw::InvokeReply::success(std::move(arr));
}

fw::CommandResult cmd_write_file_content(fw::AppHandle&, const fw::InvokeRequest& request) {
    const Args args(request);
    auto path = args.text("filePath");
    if (!path) return fw::error(path.error_text());
    // Both arguments are read before the disk is touched, so a bad data value leaves an existing
    // file as it was. The data may be a number array or the raw body.
    auto data = args.bytes("data");
    if (!data) return fw::error(data.error_text());

    if (auto st = write_file_making_folders(*path, data->data(), data->size()); !st) return fw::error(st.error_text());
    return fw::InvokeReply::success(true);
}

fw::CommandResult cmd_read_directory(fw::AppHandle&, const fw::InvokeRequest& request) {
    auto folder = Args(request).text("folderPath");
    if (!folder) return fw::error(folder.error_text());
    const auto& p = *folder;
    diag("Reading directory: " + p);
    if (!path_exists(p)) {
        diag("Directory does not exist: " + p);
        return fw::error("Directory not found: " + p);
    }
    if (!path_is_folder(p)) {
        diag("Path is not a directory: " + p);
        return fw::error("Path is not a directory: " + p);
    }
    // The owner closes the handle on each way out, including an exception while entries are built;
    // a failed opendir leaves it null, and then closedir is not called.
    std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(p.c_str()), &::closedir);
    DIR* dir = listing.get();
    if (!dir) {
        const auto text = os_error_text(errno);
        diag("Error reading directory " + p + ": " + text);
        return fw::error(text);
    }
    // Avoids a double slash: / stays / and /tmp becomes /tmp/.
    const std::string prefix = (!p.empty() && p.back() == '/') ? p : p + "/";
    json entries = json::array();
    // Everything that is not a folder counts as a file here, sockets and devices included.
    std::uint64_t files = 0, folders = 0;
    for (;;) {
        // readdir returns null both at the end and on an error, and leaves errno alone at the end,
        // so it must be cleared before each call. An error ends the loop, but the entries gathered
        // so far are still returned as a success.
        errno = 0;
        const dirent* e = ::readdir(dir);
        if (!e) {
            if (errno != 0) diag("Error reading directory entry: " + os_error_text(errno));
            break;
        }
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        const auto full = prefix + name;
        struct stat st {};
        // Links are followed: one to a folder is listed as a folder, and one whose target is gone
        // fails here and is skipped without failing the listing.
        if (::stat(full.c_str(), &st) != 0) {
            diag("Error getting metadata for " + full + ": " + os_error_text(errno));
            continue;
        }
        const bool is_dir = S_ISDIR(st.st_mode);
        // JSON text must be UTF-8, so other names are shown as unknown; several entries can then
        // share that name, though their size and time are real because stat used the original
        // bytes.
        entries.push_back({{"name", fw::is_valid_utf8(name) ? name : std::string("unknown")},
                           {"isDirectory", is_dir},
                           {"size", static_cast<std::uint64_t>(st.st_size)},
                           {"lastModified", millis_since_epoch(st.st_mtim)}});
        (is_dir ? folders : files) += 1;
    }
    listing.reset();
    diag("Directory " + p + " contains " + std::to_string(files) + " files and " + std::to_string(folders) +
         " directories");
    return fw::InvokeReply::success(std::move(entries));
}

}  // namespace velmora::host
