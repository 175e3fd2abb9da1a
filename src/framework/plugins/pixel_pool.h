#pragma once
// Full-size pixel buffers for decoded photos, kept for the next photo once
// the page has read one. A fresh 96 MB buffer per 24 MP photo cost a zero
// fill and a page fault per 4 KiB every time (a sixth of the host's time in
// a batch); a reused one is written over as it is. Buffers are never zeroed:
// every byte is written by the decoder before anyone reads it.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>

namespace velmora::fw::plugins {

/// What a pool did since it was made, for a probe that checks memory stays flat.
struct PixelPoolStats {
    std::size_t cap_bytes = 0;
    std::size_t held_bytes = 0;  ///< idle buffers kept now
    std::size_t peak_bytes = 0;  ///< the most ever kept at once
    std::uint64_t takes = 0;     ///< buffers asked for
    std::uint64_t misses = 0;    ///< of those, made new for want of a kept one
};

struct PixelBuffer {
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t capacity = 0;
    explicit operator bool() const { return data != nullptr; }
};

class PixelPool {
public:
    using Clock = std::chrono::steady_clock;

    /// Keeps at most `max_idle_bytes` of buffers nobody uses, each for at
    /// most `idle_for` after it came back.
    PixelPool(std::size_t max_idle_bytes, Clock::duration idle_for) : max_idle_(max_idle_bytes), idle_for_(idle_for) {}

    /// A buffer of at least `size` bytes: the smallest idle one that fits and
    /// is not more than twice as large (a small photo must not pin a huge
    /// buffer), else a new one, uninitialised. Throws std::bad_alloc.
    PixelBuffer take(std::size_t size) {
        {
            std::lock_guard lock(mutex_);
            ++takes_;
            auto best = idle_.end();
            for (auto it = idle_.begin(); it != idle_.end(); ++it)
                if (it->buffer.capacity >= size && it->buffer.capacity / 2 <= size &&
                    (best == idle_.end() || it->buffer.capacity < best->buffer.capacity))
                    best = it;
            if (best != idle_.end()) {
                PixelBuffer b = std::move(best->buffer);
                idle_bytes_ -= b.capacity;
                idle_.erase(best);
                return b;
            }
            ++misses_;
        }
        // Default-initialised: no zero fill.
        return PixelBuffer{std::unique_ptr<std::uint8_t[]>(new std::uint8_t[size]), size};
    }

    /// Takes a buffer back; the oldest idle ones make way past the bound.
    void give(PixelBuffer b, Clock::time_point now = Clock::now()) {
        if (!b || b.capacity > max_idle_) return;
        std::lock_guard lock(mutex_);
        while (!idle_.empty() && idle_bytes_ + b.capacity > max_idle_) {
            idle_bytes_ -= idle_.front().buffer.capacity;
            idle_.pop_front();
        }
        idle_bytes_ += b.capacity;
        peak_bytes_ = std::max(peak_bytes_, idle_bytes_);
        idle_.push_back({std::move(b), now});
    }

    /// Lets go of buffers idle for longer than the pool keeps them; true
    /// while some are still kept.
    bool trim(Clock::time_point now = Clock::now()) {
        std::lock_guard lock(mutex_);
        while (!idle_.empty() && now - idle_.front().since >= idle_for_) {
            idle_bytes_ -= idle_.front().buffer.capacity;
            idle_.pop_front();
        }
        return !idle_.empty();
    }

    std::size_t idle_bytes() const {
        std::lock_guard lock(mutex_);
        return idle_bytes_;
    }

    PixelPoolStats stats() const {
        std::lock_guard lock(mutex_);
        return {max_idle_, idle_bytes_, peak_bytes_, takes_, misses_};
    }

private:
    struct Idle {
        PixelBuffer buffer;
        Clock::time_point since;
    };
    const std::size_t max_idle_;
    const Clock::duration idle_for_;
    mutable std::mutex mutex_;
    std::list<Idle> idle_;
    std::size_t idle_bytes_ = 0;
    std::size_t peak_bytes_ = 0;
    std::uint64_t takes_ = 0;
    std::uint64_t misses_ = 0;
};

}  // namespace velmora::fw::plugins
