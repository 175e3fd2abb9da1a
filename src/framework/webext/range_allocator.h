#pragma once
// First-fit allocation of page-aligned ranges inside one zone of the shared
// area. Only offsets are handed out: the memory itself is mapped elsewhere,
// so the same allocator serves the host (reply zone) and the web process
// (upload zone). Not thread-safe: callers hold their own lock.
//
// The area is a sparse memfd: a page costs memory only from its first
// write until `release_free_pages` punches it out again, so an idle area
// holds nothing and a busy one holds what its transfers touched.
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>

namespace velmora::fw::webext {

inline constexpr std::uint64_t kRangeAlign = 4096;

class RangeAllocator {
public:
    /// Manages [begin, begin + size).
    RangeAllocator(std::uint64_t begin, std::uint64_t size) : begin_(begin), size_(size) {
        if (size_ >= kRangeAlign) free_[begin_] = size_ - size_ % kRangeAlign;
    }

    std::uint64_t begin() const { return begin_; }
    std::uint64_t size() const { return size_; }

    /// Rounds up to whole pages; 0 bytes still take one page so every
    /// allocation has a distinct offset.
    static std::optional<std::uint64_t> rounded(std::uint64_t length) {
        if (length == 0) return kRangeAlign;
        if (length > UINT64_MAX - (kRangeAlign - 1)) return std::nullopt;
        return (length + kRangeAlign - 1) / kRangeAlign * kRangeAlign;
    }

    /// The offset of a free range of at least `length` bytes, or nullopt
    /// when no hole is big enough.
    std::optional<std::uint64_t> allocate(std::uint64_t length) {
        const auto need = rounded(length);
        if (!need) return std::nullopt;
        for (auto it = free_.begin(); it != free_.end(); ++it) {
            if (it->second < *need) continue;
            const auto offset = it->first;
            const auto rest = it->second - *need;
            free_.erase(it);
            if (rest > 0) free_[offset + *need] = rest;
            used_[offset] = *need;
            return offset;
        }
        return std::nullopt;
    }

    /// Frees the range that starts at `offset`. False (and nothing changes)
    /// when no allocation starts there, so a stale or forged offset is harmless.
    bool release(std::uint64_t offset) {
        auto it = used_.find(offset);
        if (it == used_.end()) return false;
        auto length = it->second;
        used_.erase(it);
        auto start = offset;
        // Merge with the neighbouring holes.
        auto next = free_.lower_bound(start);
        if (next != free_.end() && next->first == start + length) {
            length += next->second;
            next = free_.erase(next);
        }
        if (next != free_.begin()) {
            auto prev = std::prev(next);
            if (prev->first + prev->second == start) {
                start = prev->first;
                length += prev->second;
                free_.erase(prev);
            }
        }
        free_[start] = length;
        return true;
    }

    /// Length reserved for the allocation at `offset` (0 if none).
    std::uint64_t reserved(std::uint64_t offset) const {
        auto it = used_.find(offset);
        return it == used_.end() ? 0 : it->second;
    }

    std::uint64_t bytes_free() const {
        std::uint64_t n = 0;
        for (const auto& [offset, length] : free_) n += length;
        return n;
    }
    std::size_t allocations() const { return used_.size(); }

    /// Calls f(offset, length) for every hole, in order.
    template <class F>
    void for_each_free(F&& f) const {
        for (const auto& [offset, length] : free_) f(offset, length);
    }

private:
    std::uint64_t begin_;
    std::uint64_t size_;
    std::map<std::uint64_t, std::uint64_t> free_;  // offset -> length
    std::map<std::uint64_t, std::uint64_t> used_;
};

/// Gives the memory behind every hole of `zone` back to the system; `base`
/// is where the area (whose offsets the allocator hands out) is mapped.
/// Allocated ranges keep their pages and contents. The pages leave every
/// mapping of the area at once, so only the side that allocates a zone may
/// do this, between two of its own allocations. Returns the bytes dropped.
inline std::uint64_t release_free_pages(const RangeAllocator& zone, std::uint8_t* base) {
    std::uint64_t dropped = 0;
    if (!base) return 0;
    zone.for_each_free([&](std::uint64_t offset, std::uint64_t length) {
        if (::madvise(base + offset, length, MADV_REMOVE) == 0) dropped += length;
    });
    return dropped;
}

}  // namespace velmora::fw::webext
