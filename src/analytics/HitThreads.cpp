#include "analytics/HitThreads.h"

#include <QDeadlineTimer>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <atomic>

namespace auditra {

namespace {

// Each hit runs on a QThread rather than a bare thread: when its work returns, QThread delivers
// the objects' deferred deletions (Qt Network's own among them) on that thread before it ends.
struct Threads {
    QMutex mutex;
    QList<QThread*> started;
    std::atomic<bool> stop{false};
};

Threads& threads()
{
    // Never destroyed: a hit thread may still end while the program's statics are torn down.
    static Threads* process = new Threads;
    return *process;
}

thread_local bool thisThreadSendsHits = false;

// Stopped requests end within moments; this bounds the wait should one not.
constexpr int kStopBoundMs = 5000;

// Frees the threads that have ended; the caller holds the mutex.
void reapEnded(Threads& all)
{
    for (qsizetype i = all.started.size() - 1; i >= 0; --i) {
        if (all.started[i]->isFinished()) {
            all.started[i]->wait();
            delete all.started.takeAt(i);
        }
    }
}

// Waits for every started thread until the deadline; true when all have ended. The thread waited
// for is out of the list meanwhile, so a hit started elsewhere cannot reap and free it under us.
bool waitAll(Threads& all, QDeadlineTimer deadline)
{
    for (;;) {
        QThread* next = nullptr;
        {
            const QMutexLocker lock(&all.mutex);
            reapEnded(all);
            if (all.started.isEmpty())
                return true;
            next = all.started.takeFirst();
        }
        const bool ended = next->wait(deadline);
        const QMutexLocker lock(&all.mutex);
        if (!ended) {
            all.started.prepend(next);
            return false;
        }
        delete next;
    }
}

} // namespace

bool startHitThread(std::function<void()> work)
{
    QThread* thread = QThread::create([work = std::move(work)]() mutable {
        thisThreadSendsHits = true;
        try {
            work();
        } catch (...) {
            // A hit that fails is simply not delivered.
        }
        work = nullptr; // the hit goes on its own thread
    });
    if (!thread)
        return false;
    Threads& all = threads();
    const QMutexLocker lock(&all.mutex);
    reapEnded(all);
    thread->start();
    if (!thread->isRunning() && !thread->isFinished()) {
        delete thread;
        return false;
    }
    all.started.append(thread);
    return true;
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
