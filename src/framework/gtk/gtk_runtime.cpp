#include "gtk_runtime.h"

#include <algorithm>

namespace velmora::fw::gtk {

namespace {
std::size_t cores() { return std::max(1u, std::thread::hardware_concurrency()); }
}  // namespace

// Blocking work (clipboard waits, pickers) must not starve task commands, so
// it gets a larger pool of its own.
GtkRuntime::GtkRuntime() : main_id_(std::this_thread::get_id()), workers_(cores()), blocking_(std::max<std::size_t>(16, cores() * 2)) {}

void GtkRuntime::run_on_main(std::function<void()> fn) {
    bool schedule = false;
    {
        std::lock_guard lock(mu_);
        queue_.push_back(std::move(fn));
        schedule = !scheduled_;
        scheduled_ = true;
    }
    // Always through an idle source, even from the main thread: running the
    // function inline would reorder it before earlier queued replies.
    if (schedule) g_idle_add_full(G_PRIORITY_DEFAULT, &GtkRuntime::drain, this, nullptr);
}

gboolean GtkRuntime::drain(gpointer p) {
    auto* self = static_cast<GtkRuntime*>(p);
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(self->mu_);
        batch.swap(self->queue_);
        self->scheduled_ = false;
    }
    for (auto& fn : batch) fn();
    return G_SOURCE_REMOVE;
}

}  // namespace velmora::fw::gtk
