#include "analytics/HitThreads.h"

#include "core/BackgroundRunner.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QMutexLocker>

#include <atomic>
#include <memory>
#include <vector>

namespace auditra {

namespace {

// Each hit has a background runner of its own, and so a thread of its own: hits do not wait for
// one another, and when the runner goes, its thread delivers the deferred deletions of the
// objects the hit made there (Qt Network's own among them) before it ends.
struct Threads {
    QMutex mutex;
    std::vector<std::unique_ptr<BackgroundRunner>> started;
    std::atomic<bool> stop{false};
};

Threads& threads()
{
    // Never destroyed: a hit thread may still end while the program's statics are torn down.
    static auto* process = new Threads;
    return *process;
}

thread_local bool thisThreadSendsHits = false;

// Stopped requests end within moments; this bounds the wait should one not.
constexpr int kStopBoundMs = 5000;

// Frees the runners whose hit has run; the caller holds the mutex.
void reapEnded(Threads& all)
{
    std::erase_if(all.started,
                  [](const std::unique_ptr<BackgroundRunner>& runner) { return runner->wait(QDeadlineTimer(0)); });
}

// Waits for every hit until the deadline; true when all have run. The runner waited for is out of
// the list meanwhile, so a hit started elsewhere cannot reap and free it under us.
bool waitAll(Threads& all, QDeadlineTimer deadline)
{
    for (;;) {
        std::unique_ptr<BackgroundRunner> next;
        {
            const QMutexLocker lock(&all.mutex);
            reapEnded(all);
            if (all.started.empty())
                return true;
            next = std::move(all.started.front());
            all.started.erase(all.started.begin());
        }
        if (next->wait(deadline))
            continue; // its hit has run: the runner and its thread go
        const QMutexLocker lock(&all.mutex);
        all.started.insert(all.started.begin(), std::move(next));
        return false;
    }
}

} // namespace

void startHitThread(std::function<void()> work)
{
    auto runner = std::make_unique<BackgroundRunner>();
    runner->start([work = std::move(work)](const BackgroundRunner::Job&) mutable {
        thisThreadSendsHits = true;
        try {
            work();
        } catch (...) {
            // A hit that fails is simply not delivered.
        }
        work = nullptr; // the hit goes on its own thread
    });
    Threads& all = threads();
    const QMutexLocker lock(&all.mutex);
    reapEnded(all);
    all.started.push_back(std::move(runner));
}

bool onHitThread()
{
    return thisThreadSendsHits;
}

void finishHitThreads(std::chrono::milliseconds grace)
{
    if (thisThreadSendsHits)
        return;
    Threads& all = threads();
    if (waitAll(all, QDeadlineTimer(grace)))
        return;
    all.stop = true;
    waitAll(all, QDeadlineTimer(kStopBoundMs));
    all.stop = false;
}

bool hitsMustStop()
{
    return threads().stop;
}

int hitThreadsRunning()
{
    Threads& all = threads();
    const QMutexLocker lock(&all.mutex);
    reapEnded(all);
    return static_cast<int>(all.started.size());
}

} // namespace auditra
