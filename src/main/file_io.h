#pragma once
// File-system primitives of the file commands, with failures as the page's
// error texts.
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "../framework/bytes.h"
#include "../framework/result.h"

namespace velmora::host {

/// The system takes a path up to its first NUL: a path holding one would
/// name another file than the page asked for, so it names none at all.
inline bool has_nul(std::string_view path) { return path.find('\0') != std::string_view::npos; }

/// Reads the metadata following links into `st`; false when it can't be read
/// (missing, no access, a NUL in the path).
bool path_exists(const std::string& path, struct stat* st = nullptr);
/// A folder that is not itself a link.
bool path_is_folder(const std::string& path);

/// No file larger than this is read into memory (a page's typed arrays stop
/// near 4 GiB, and a JSON reply takes about four bytes per byte).
inline constexpr std::uint64_t kMaxReadBytes = 2ull << 30;

/// The whole regular file, read into one buffer sized from its metadata.
/// Devices, pipes and sockets are refused before a byte is read, and so is a
/// file larger than kMaxReadBytes (also one that grows past it while read).
/// The buffer comes from `alloc` when given (a reply buffer in the byte
/// channel's shared area, so the bytes reach the page without another copy).
fw::Result<fw::Bytes> read_whole_file(const std::string& path, const fw::ByteAllocator& alloc = {});

/// Replaces `path` with `data` so that a failure at any point leaves the old
/// file as it was: the bytes go to an unnamed file in the same folder, are
/// flushed to disk, get a name and replace the target in one rename. A kill
/// before that leaves nothing behind. A new file gets the mode the system
/// gives new files (umask, default ACL); a replaced one keeps its mode.
///
/// When no file can be made in the folder (a read-only folder holding a
/// writable file) the target is written in place, but only after the space
/// for the new bytes has been reserved: a disk that is too full refuses the
/// write with the original untouched. When a journal folder is set, a copy
/// of the original and a record of its path are made durable there first and
/// dropped once the new bytes are; a copy that cannot be made fails the write.
fw::Status write_file_atomically(const std::string& path, const std::uint8_t* data, std::size_t size);

/// `write_file_atomically` after making the missing folders of `path`; the
/// folders it made are removed again when the write fails. Every file the
/// page has written goes through here.
fw::Status write_file_making_folders(const std::string& path, const std::uint8_t* data, std::size_t size);

/// Test seam: called after the new bytes are on disk and before they replace
/// the target (with the path the unnamed file can be opened by); a failure
/// here aborts the write.
using BeforeCommitHook = fw::Status (*)(const std::string& temp_path);
void set_before_commit_hook(BeforeCommitHook hook);

/// Where in-place writes keep the original until they finish; empty turns
/// the journal off.
void set_write_journal_folder(const std::string& folder);

/// Puts back every original whose in-place write never finished (a record
/// left in `folder`), logging each on stderr; a record whose copy is gone is
/// dropped with a log. Run before anything is written. Returns how many
/// files were restored.
int recover_in_place_writes(const std::string& folder);

}  // namespace velmora::host
