#include "thread_pool.h"

#include <cstdio>
#include <exception>

namespace velmora::fw {

ThreadPool::ThreadPool(std::size_t workers) : size_(workers == 0 ? 1 : workers) {}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard lock(mu_);
        stopping_ = true;
    }
    cv_.notify_all();
    for (auto& t : workers_) t.join();
}

void ThreadPool::submit(std::function<void()> task) {
    {
        std::lock_guard lock(mu_);
        queue_.push_back(std::move(task));
        if (workers_.size() < size_) workers_.emplace_back([this] { work(); });
    }
    cv_.notify_one();
}

void ThreadPool::work() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mu_);
            cv_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        try {
            task();
        } catch (const std::exception& e) {
            // A task must never take the process down; its resolver (if any)
            // is settled by the dispatcher's own guard.
            std::fprintf(stderr, "task failed: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "task failed\n");
        }
    }
}

}  // namespace velmora::fw
