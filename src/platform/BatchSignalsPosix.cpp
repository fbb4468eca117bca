/*
 * The handler and the program share two lock-free atomics. g_inBatch is set by Batch's constructor
 * and cleared by its destructor. When it is clear, the handler ends the process; otherwise it sets
 * g_stopRequested, which stopRequested reads and nothing clears.
 */
#include "platform/BatchSignals.h"

#include <atomic>
#include <csignal>

#include <unistd.h>

namespace auditra::batchSignals {
namespace {

std::atomic<bool> g_inBatch{false};
std::atomic<bool> g_stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the handler reads and writes them");

extern "C" void onBatchSignal(int)
{
    // _exit skips atexit handlers and stdio flushing, which a signal handler must not run.
    if (!g_inBatch.load())
        ::_exit(0);
    g_stopRequested.store(true);
}

} // namespace

void install()
{
    struct sigaction action {};
    action.sa_handler = onBatchSignal;
    sigemptyset(&action.sa_mask);
    // A system call that the noted signal interrupts is resumed instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT})
        ::sigaction(signal, &action, nullptr);
}

bool stopRequested()
{
    return g_stopRequested.load();
}

Batch::Batch()
{
    g_inBatch.store(true);
}

Batch::~Batch()
{
    g_inBatch.store(false);
}

} // namespace auditra::batchSignals
