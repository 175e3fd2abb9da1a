#include "thread_pool.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <system_error>

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace velmora::fw {

ThreadPool::ThreadPool(std::size_t workers, int nice) : size_(workers == 0 ? 1 : workers), nice_(nice) {}

ThreadPool::~ThreadPool() { shutdown(); }

void ThreadPool::close() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mu_);
        stopping_ = true;
        dropped.swap(queue_);
    }
    cv_.notify_all();
    // Dropped tasks are destroyed outside the lock: what they hold (a
    // request's resolver) may answer and so submit work of its own.
}

void ThreadPool::shutdown() {
    close();
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(mu_);
        workers.swap(workers_);
    }
    for (auto& t : workers)
        if (t.joinable()) t.join();
}

void ThreadPool::submit(std::function<void()> task) {
    {
        std::unique_lock lock(mu_);
        if (stopping_) {
            lock.unlock();
            return;  // `task` is destroyed here, outside the lock
        }
        queue_.push_back(std::move(task));
        if (workers_.size() < size_) {
            try {
                workers_.emplace_back([this] { work(); });
            } catch (const std::system_error&) {
                // The running workers take the task; with none it would wait
                // forever, so it is dropped (outside the lock) and the caller sees the error.
                if (workers_.empty()) {
                    std::function<void()> unrun = std::move(queue_.back());
                    queue_.pop_back();
                    lock.unlock();
                    throw;
                }
            }
        }
    }
    cv_.notify_one();
}

void ThreadPool::work() {
#ifdef __linux__
    // Per thread: on Linux a thread's nice value is its own, so the process's
    // other threads keep theirs. Relative, so that an app started with `nice`
    // still puts this work below its interface. A refusal leaves it as it was.
    if (nice_ != 0) {
        const auto tid = static_cast<id_t>(gettid());
        errno = 0;
        const int own = getpriority(PRIO_PROCESS, tid);
        if (errno == 0) (void)setpriority(PRIO_PROCESS, tid, std::min(own + nice_, 19));
    }
#endif
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mu_);
            cv_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        try {
            task();
        } catch (const std::exception& e) {
            // A task must never take the process down; a command's task is
            // guarded by the code that spawned it, so this is a last resort.
            std::fprintf(stderr, "task failed: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "task failed\n");
        }
    }
}

}  // namespace velmora::fw
