#pragma once
#include <glib.h>

#include <deque>
#include <mutex>
#include <thread>

#include "../app.h"
#include "../thread_pool.h"

namespace velmora::fw::gtk {

/// Workers for task commands, a pool for blocking work, and a FIFO queue
/// drained on the GLib main context.
class GtkRuntime final : public Runtime {
public:
    GtkRuntime();
    void spawn(std::function<void()> task) override { workers_.submit(std::move(task)); }
    void spawn_blocking(std::function<void()> task) override { blocking_.submit(std::move(task)); }
    void run_on_main(std::function<void()> fn) override;
    bool on_main_thread() const override { return std::this_thread::get_id() == main_id_; }

private:
    static gboolean drain(gpointer self);
    std::thread::id main_id_;
    ThreadPool workers_;
    ThreadPool blocking_;
    std::mutex mu_;
    std::deque<std::function<void()>> queue_;
    bool scheduled_ = false;
};

}  // namespace velmora::fw::gtk
