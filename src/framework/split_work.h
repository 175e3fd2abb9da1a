#pragma once
// One piece of work cut into parts that the caller and a few threads of a
// shared pool take in turn. The caller never only waits: `finish` runs every
// part nobody took yet on its own thread, so a pool whose threads are all
// busy (even with the caller's own task) slows the work down but never
// stalls it, and the number of threads stays the pool's however many large
// copies overlap.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <utility>

#include "thread_pool.h"

namespace velmora::fw {

class SplitWork {
public:
    using Part = std::function<void(std::size_t)>;

    /// Offers `parts` parts to up to `helpers` pool threads; nothing runs on
    /// the caller's thread until `finish`. A pool that cannot start a thread
    /// leaves its parts to `finish`.
    static std::shared_ptr<SplitWork> start(ThreadPool& pool, std::size_t parts, std::size_t helpers, Part part) {
        auto work = std::shared_ptr<SplitWork>(new SplitWork(parts, std::move(part)));
        for (std::size_t i = 0; i < helpers && i < parts; ++i) {
            try {
                // The task holds the work alive: it may run after `finish` returned.
                pool.submit([work] { work->run_some(); });
            } catch (const std::system_error&) {
                break;
            }
        }
        return work;
    }

    /// Runs the parts nobody took yet here, then waits for those in progress.
    void finish() {
        run_some();
        std::unique_lock lock(mu_);
        cv_.wait(lock, [this] { return done_ == parts_; });
    }

    SplitWork(const SplitWork&) = delete;
    SplitWork& operator=(const SplitWork&) = delete;

private:
    SplitWork(std::size_t parts, Part part) : parts_(parts), part_(std::move(part)) {}

    void run_some() {
        for (std::size_t i = next_.fetch_add(1); i < parts_; i = next_.fetch_add(1)) {
            part_(i);
            std::lock_guard lock(mu_);
            if (++done_ == parts_) cv_.notify_all();
        }
    }

    const std::size_t parts_;
    const Part part_;
    std::atomic<std::size_t> next_{0};
    std::mutex mu_;
    std::condition_variable cv_;
    std::size_t done_ = 0;
};

}  // namespace velmora::fw
