#pragma once
// File-system primitives of the file commands, with failures as the page's
// error texts.
#include <string>
#include <sys/stat.h>

#include "../framework/bytes.h"
#include "../framework/result.h"

namespace velmora::host {

/// Metadata following links; nullopt-like failure when the path can't be read.
bool path_exists(const std::string& path, struct stat* st = nullptr);
/// A folder that is not itself a link.
bool path_is_folder(const std::string& path);

/// The whole file, read into one buffer sized from its metadata. The buffer
/// comes from `alloc` when given (a reply buffer in the byte channel's
/// shared area, so the bytes reach the page without another copy).
fw::Result<fw::Bytes> read_whole_file(const std::string& path, const fw::ByteAllocator& alloc = {});

/// Replaces `path` with `data` so that a failure at any point leaves the old
/// file as it was: the bytes go to a temporary file in the same folder, are
/// flushed to disk, and the temporary file is renamed over the target.
fw::Status write_file_atomically(const std::string& path, const std::uint8_t* data, std::size_t size);

/// Test seam: called after the temporary file is written and before it
/// replaces the target; a failure here aborts the write.
using BeforeCommitHook = fw::Status (*)(const std::string& temp_path);
void set_before_commit_hook(BeforeCommitHook hook);

}  // namespace velmora::host
