/*
 * Runs a build function on a temporary pthread and hands the result back through a Job on the
 * caller's stack. A thread that cannot start or a build that throws ends the process, so a caller
 * that gets control back holds a finished context.
 */
#include "context_thread.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

namespace velmora::host {

namespace {
struct Job {
    const std::function<fw::AppContext()>* build;
    std::optional<fw::AppContext> result;
    std::string failure;
};

// An exception leaving a thread's start routine would terminate the process without this text, so
// it is caught here and kept for the caller to report.
void* run_job(void* p) {
    auto* job = static_cast<Job*>(p);
    try {
        job->result = (*job->build)();
    } catch (const std::exception& e) {
        job->failure = e.what();
    } catch (...) {
        job->failure = "unknown error";
    }
    return nullptr;
}

[[noreturn]] void fatal(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
    // The process ends here without unwinding the caller.
    std::_Exit(101);
}
}  // namespace

fw::AppContext build_context_on_thread(const std::function<fw::AppContext()>& build) {
    constexpr std::size_t kStack = 8u * 1024u * 1024u;
    // The thread works on this local directly; that holds because the join below comes before the
    // return, and the join also makes the thread's writes visible without a lock.
    Job job{&build, std::nullopt, {}};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, kStack);
    pthread_t thread;
    const int rc = pthread_create(&thread, &attr, &run_job, &job);
    pthread_attr_destroy(&attr);
    // pthread_create returns its error number instead of setting errno.
    if (rc != 0) fatal(std::string("unable to create thread with 8MiB stack: ") + std::strerror(rc));
    pthread_setname_np(thread, "gen-context");
    pthread_join(thread, nullptr);
    if (!job.result) fatal("the generated context panicked during creation: " + job.failure);
    return std::move(*job.result);
}

}  // namespace velmora::host
