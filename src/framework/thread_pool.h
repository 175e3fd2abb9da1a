#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace velmora::fw {

/// A fixed set of workers taking tasks in FIFO order. Started lazily on the
/// first task. `shutdown` (also run by the destructor) drops the tasks that
/// have not started, waits for the running ones and refuses new ones: at exit
/// a queued task would only run into objects that are already gone.
class ThreadPool {
public:
    /// `nice`: how far each worker thread's nice value lies above that of
    /// the thread that started it (Linux; at most 19), for work that must
    /// yield a core to the interface's threads.
    explicit ThreadPool(std::size_t workers, int nice = 0);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    /// Throws std::system_error, and keeps nothing, when no worker runs and
    /// none can be started.
    void submit(std::function<void()> task);
    /// Refuses new tasks and drops the queued ones; running ones go on.
    void close();
    /// close(), then waits for the running tasks.
    void shutdown();

private:
    void work();
    std::size_t size_;
    int nice_;
    std::mutex mu_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> queue_;
    std::vector<std::thread> workers_;
    bool stopping_ = false;
};

}  // namespace velmora::fw
