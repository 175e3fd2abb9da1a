// The GTK runtime's pools and main-thread queue at shutdown, and waits for
// the main thread that must end when it does. Threaded: also run under
// ThreadSanitizer.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "framework/cores.h"
#include "framework/gtk/gtk_runtime.h"
#include "framework/main_answer.h"

namespace velmora::test {
namespace {

using fw::gtk::GtkRuntime;

/// Counts down to zero; waits until then.
class Latch {
public:
    explicit Latch(int n) : n_(n) {}
    void arrive() {
        std::lock_guard lock(mu_);
        if (--n_ == 0) cv_.notify_all();
    }
    void wait() {
        std::unique_lock lock(mu_);
        cv_.wait(lock, [this] { return n_ <= 0; });
    }

private:
    std::mutex mu_;
    std::condition_variable cv_;
    int n_;
};

// Tasks still running at exit used to post their replies into a queue whose
// mutex was already destroyed, and queued tasks ran into objects that were
// gone. Now running tasks finish first and queued ones never start.
TEST(RuntimeShutdown, RunningTasksFinishFirstAndQueuedOnesNeverStart) {
    auto rt = std::make_unique<GtkRuntime>();
    // Exactly the pool's workers: it is sized by the cores this process may
    // use, which under a CPU affinity are fewer than the machine has, and a
    // task more than it holds would wait behind the held ones forever.
    const int workers = static_cast<int>(fw::usable_cores());
    Latch busy(workers);
    std::atomic<int> finished{0}, queued_ran{0}, main_ran{0};
    std::atomic<bool> alive{true};
    for (int i = 0; i < workers; ++i) {
        rt->spawn([&, r = rt.get()] {
            busy.arrive();
            // Held until shutdown begins, like a long write at exit.
            fw::MainAnswer<int> never;
            auto keep = never.promise();
            EXPECT_FALSE(never.wait(r->stop_token()));
            r->run_on_main([&] { main_ran++; });  // posted while the runtime stops
            EXPECT_TRUE(alive.load());
            finished++;
        });
    }
    busy.wait();
    for (int i = 0; i < 3 * workers; ++i) rt->spawn([&] { queued_ran++; });
    rt->run_on_main([&] { main_ran++; });
    rt.reset();
    alive = false;
    EXPECT_EQ(finished.load(), workers);
    EXPECT_EQ(queued_ran.load(), 0);
    EXPECT_EQ(main_ran.load(), 0);
}

TEST(RuntimeShutdown, WorkAfterShutdownIsDroppedNotRun) {
    GtkRuntime rt;
    rt.shutdown();
    std::atomic<int> ran{0};
    rt.spawn([&] { ran++; });
    rt.spawn_blocking([&] { ran++; });
    rt.run_on_main([&] { ran++; });
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    EXPECT_EQ(ran.load(), 0);
    EXPECT_TRUE(rt.stop_token().stop_requested());
}

int own_nice() { return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())); }

// A batch's pixel work must leave the cores to the interface: its threads run
// 10 below whoever started them, while the task workers, the blocking pool
// and the thread that started them all keep their own priority.
TEST(RuntimePriority, PixelWorkRunsBelowEveryOtherThread) {
    GtkRuntime rt;
    const int own = own_nice();
    const auto nice_on = [](auto&& spawn) {
        std::promise<int> nice;
        spawn([&] { nice.set_value(own_nice()); });
        return nice.get_future().get();
    };
    EXPECT_EQ(nice_on([&](auto task) { rt.spawn_pixels(task); }), std::min(own + 10, 19));
    EXPECT_EQ(nice_on([&](auto task) { rt.spawn(task); }), own);
    EXPECT_EQ(nice_on([&](auto task) { rt.spawn_blocking(task); }), own);
    EXPECT_EQ(own_nice(), own);
}

TEST(RuntimeQueue, MainThreadWorkRunsInOrderFromEveryThread) {
    GtkRuntime rt;
    std::vector<int> order;
    std::atomic<int> done{0};
    constexpr int kPerThread = 200;
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t)
        posters.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i)
                rt.run_on_main([&, t, i] {
                    order.push_back(t * kPerThread + i);
                    done++;
                });
        });
    for (auto& p : posters) p.join();
    while (done.load() < 4 * kPerThread) g_main_context_iteration(nullptr, TRUE);
    // Each poster's work keeps its own order.
    std::vector<int> last(4, -1);
    for (int v : order) {
        EXPECT_GT(v % kPerThread, last[v / kPerThread]);
        last[v / kPerThread] = v % kPerThread;
    }
}

struct AnswerCase {
    const char* name;
    int how;  // 0: set, 1: every promise dropped, 2: shutdown
};

class MainAnswerEnds : public testing::TestWithParam<AnswerCase> {};

TEST_P(MainAnswerEnds, WithTheAnswerOrWithNothing) {
    std::stop_source stop;
    fw::MainAnswer<int> answer;
    std::optional<int> got = -1;
    std::thread waiter([&] { got = answer.wait(stop.get_token()); });
    {
        auto promise = answer.promise();
        auto copy = promise;
        if (GetParam().how == 0) copy.set(42);
        if (GetParam().how == 2) stop.request_stop();
    }
    waiter.join();
    EXPECT_EQ(got, GetParam().how == 0 ? std::optional<int>(42) : std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Ways, MainAnswerEnds,
                         testing::Values(AnswerCase{"Answered", 0}, AnswerCase{"Abandoned", 1},
                                         AnswerCase{"ShutDown", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora::test
