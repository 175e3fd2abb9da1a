#include "gtk_runtime.h"

#include <algorithm>

#include "../cores.h"

namespace velmora::fw::gtk {

namespace {
// The process's affinity, not the machine's count: under `taskset -c 0,1`
// eight task workers only fight each other and the web process for two cores.
std::size_t cores() { return usable_cores(); }

// Pixel work keeps every worker busy for seconds through a batch. Below the
// main loop, the task workers and the web process (which keep nice 0) it
// never queues the page's frames, its replies or its file writes behind it,
// and loses nothing on an otherwise idle machine. Its threads are started by
// the main thread and start nothing themselves (a thread or a process they
// started would inherit the lower priority).
constexpr int kPixelNice = 10;
}  // namespace

// Blocking work (clipboard waits, pickers) must not starve task commands, so
// it gets a larger pool of its own.
GtkRuntime::GtkRuntime()
    : main_id_(std::this_thread::get_id()),
      workers_(cores()),
      pixels_(cores(), kPixelNice),
      blocking_(std::max<std::size_t>(16, cores() * 2)) {}

GtkRuntime::~GtkRuntime() { shutdown(); }

void GtkRuntime::shutdown() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mu_);
        if (stopping_) return;
        stopping_ = true;
        dropped.swap(queue_);
        if (source_ != 0) g_source_remove(source_);
        source_ = 0;
    }
    // Destroying the queued functions breaks the promises they hold; the stop
    // request wakes the tasks that wait for an answer the main loop would
    // have given (an open picker, a clipboard read).
    dropped.clear();
    // Queued tasks go before the stop request wakes the waiting ones, which
    // would otherwise pick them up.
    workers_.close();
    pixels_.close();
    blocking_.close();
    stop_.request_stop();
    workers_.shutdown();
    pixels_.shutdown();
    blocking_.shutdown();
    // Replies of the tasks that were still running were dropped on the way.
}

void GtkRuntime::run_on_main(std::function<void()> fn) {
    {
        std::unique_lock lock(mu_);
        if (stopping_) {
            lock.unlock();
            return;
        }
        queue_.push_back(std::move(fn));
        // Always through an idle source, even from the main thread: running
        // the function inline would reorder it before earlier queued replies.
        if (source_ == 0) source_ = g_idle_add_full(G_PRIORITY_DEFAULT, &GtkRuntime::drain, this, nullptr);
    }
}

gboolean GtkRuntime::drain(gpointer p) {
    auto* self = static_cast<GtkRuntime*>(p);
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(self->mu_);
        batch.swap(self->queue_);
        self->source_ = 0;
    }
    for (auto& fn : batch) fn();
    return G_SOURCE_REMOVE;
}

}  // namespace velmora::fw::gtk
