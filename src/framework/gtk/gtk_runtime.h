#pragma once
#include <glib.h>

#include <deque>
#include <mutex>
#include <stop_token>
#include <thread>

#include "../app.h"
#include "../thread_pool.h"

namespace velmora::fw::gtk {

/// Workers for task commands, workers for pixel work, a pool for blocking
/// work, and a FIFO queue drained on the GLib main context.
class GtkRuntime final : public Runtime {
public:
    GtkRuntime();
    ~GtkRuntime() override;
    GtkRuntime(const GtkRuntime&) = delete;
    GtkRuntime& operator=(const GtkRuntime&) = delete;

    void spawn(std::function<void()> task) override { workers_.submit(std::move(task)); }
    void spawn_blocking(std::function<void()> task) override { blocking_.submit(std::move(task)); }
    void spawn_pixels(std::function<void()> task) override { pixels_.submit(std::move(task)); }
    void run_on_main(std::function<void()> fn) override;
    bool on_main_thread() const override { return std::this_thread::get_id() == main_id_; }
    std::stop_token stop_token() const override { return stop_.get_token(); }

    /// Main thread, once the event loop has ended: drops the main-thread work
    /// still queued, wakes the tasks that wait for the main thread, and joins
    /// every pool. Later work of any kind is dropped.
    void shutdown();

private:
    static gboolean drain(gpointer self);
    std::thread::id main_id_;
    std::stop_source stop_;
    std::mutex mu_;
    std::deque<std::function<void()>> queue_;
    guint source_ = 0;
    bool stopping_ = false;
    // Declared last so that they are joined before the queue and its mutex,
    // which their tasks post to, are destroyed.
    ThreadPool workers_;
    ThreadPool pixels_;
    ThreadPool blocking_;
};

}  // namespace velmora::fw::gtk
