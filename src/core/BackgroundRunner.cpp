/*
 * Runs posted jobs one at a time on a QThread made by the first post(), and sends each job's end,
 * progress and hand-overs to the owning thread as queued calls. m_generation decides whether a job
 * still counts. post() stamps each task with it, and cancel() and the destructor raise it under
 * m_mutex. nextTask() compares it before a job begins, and every queued call compares it again
 * before running a callback. wait() and the destructor learn that the worker is idle through
 * m_running and m_idle.
 */
#include "core/BackgroundRunner.h"

#include <QThread>

namespace auditra {

// The last progress a job reported, and whether a queued call will hand it over: a job that
// reports often fills the owning thread's queue with one call, not one per report.
struct BackgroundRunner::Job::ProgressState {
    Progress report;
    // Atomic because the worker writes it and the owning thread reads it; reports of 10, 20 and 30
    // made before the queued call runs reach the callback as 30 only.
    std::atomic<qint64> done{0};
    std::atomic<bool> queued{false};
};

BackgroundRunner::Job::Job(BackgroundRunner* runner, quint64 generation, std::shared_ptr<ProgressState> progress)
    : m_runner(runner), m_generation(generation), m_progress(std::move(progress))
{
}

bool BackgroundRunner::Job::cancelled() const
{
    return m_generation != m_runner->m_generation;
}

void BackgroundRunner::Job::progress(qint64 done) const
{
    if (!m_progress->report)
        return;
    m_progress->done = done;
    // The previous flag: true means a call is already queued, and that call will read the value
    // just stored.
    if (m_progress->queued.exchange(true))
        return;
    BackgroundRunner* runner = m_runner;
    QMetaObject::invokeMethod(
        runner,
        [runner, state = m_progress, generation = m_generation] {
            // Cleared before the value is read, so a report stored after this line queues a new
            // call instead of being lost.
            state->queued = false;
            if (generation == runner->m_generation)
                state->report(state->done);
        },
        Qt::QueuedConnection);
}

void BackgroundRunner::Job::deliver(std::function<void()> handOver) const
{
    BackgroundRunner* runner = m_runner;
    QMetaObject::invokeMethod(
        runner,
        [runner, handOver = std::move(handOver), generation = m_generation] {
            // Checked when the call runs, so a cancel made after queuing still drops it.
            if (generation == runner->m_generation)
                handOver();
        },
        Qt::QueuedConnection);
}

BackgroundRunner::BackgroundRunner(QObject* parent) : QObject(parent) {}

BackgroundRunner::~BackgroundRunner()
{
    {
        const std::lock_guard lock(m_mutex);
        // m_stopping makes nextTask() return null, which ends run(); the generation step drops
        // what is queued and turns Job::cancelled() true.
        m_stopping = true;
        ++m_generation;
    }
    stopRunningJob();
    m_wake.notify_all();
    if (m_worker)
        m_worker->wait();
}

void BackgroundRunner::post(std::function<void(const Job&)> work, std::function<void()> done, Failed failed,
                            Progress progress)
{
    {
        const std::lock_guard lock(m_mutex);
        // Stamped now, so a cancel() between this post and the job's turn keeps the job from
        // running.
        m_tasks.push_back({m_generation, std::move(work), std::move(done), std::move(failed), std::move(progress)});
    }
    // Only deliver() lowers it, and deliver() runs for dropped tasks too, so busy() holds until
    // every end has reached the owning thread.
    ++m_unfinished;
    if (!m_worker) {
        m_worker.reset(QThread::create(&BackgroundRunner::run, this));
        m_worker->start();
    }
    m_wake.notify_all();
}

void BackgroundRunner::cancel()
{
    {
        const std::lock_guard lock(m_mutex);
        // Under the mutex, so nextTask() sees either the old generation and marks the job running,
        // which stopRunningJob() then reaches, or the new one and skips the job.
        ++m_generation;
    }
    stopRunningJob();
}

void BackgroundRunner::stopRunningJob()
{
    if (m_running && m_cancelHook)
        m_cancelHook();
}

bool BackgroundRunner::wait(QDeadlineTimer deadline)
{
    std::unique_lock lock(m_mutex);
    const auto idle = [this] { return m_tasks.empty() && !m_running; };
    if (deadline.isForever()) {
        m_idle.wait(lock, idle);
        return true;
    }
    return m_idle.wait_for(lock, deadline.remainingTimeAsDuration(), idle);
}

// The next task, marked running when it is still wanted; null when the runner goes.
std::shared_ptr<BackgroundRunner::Task> BackgroundRunner::nextTask()
{
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
    if (m_stopping)
        return nullptr;
    auto task = std::make_shared<Task>(std::move(m_tasks.front()));
    m_tasks.pop_front();
    // A stale task is still popped and its end still queued, with its work skipped, so
    // m_unfinished falls for it.
    m_running = task->generation == m_generation;
    return task;
}

// On the runner's thread: nothing here touches an object of the owning thread; each job's end goes
// there through a queued call, which the runner's destruction drops with any other still queued.
void BackgroundRunner::run()
{
    while (const std::shared_ptr<Task> task = nextTask()) {
        std::exception_ptr error;
        if (m_running) {
            auto progress = std::make_shared<Job::ProgressState>();
            progress->report = task->progress;
            try {
                task->work(Job(this, task->generation, std::move(progress)));
            } catch (...) {
                error = std::current_exception();
            }
        }
        {
            const std::lock_guard lock(m_mutex);
            m_running = false;
        }
        m_idle.notify_all();
        // The task is shared with the call so that it outlives this pass of the loop.
        QMetaObject::invokeMethod(
            this, [this, task, error] { deliver(*task, error); }, Qt::QueuedConnection);
    }
}

void BackgroundRunner::deliver(const Task& task, const std::exception_ptr& error)
{
    // Lowered before the generation test, so a dropped job counts as ended.
    --m_unfinished;
    if (task.generation != m_generation)
        return;
    if (!error) {
        if (task.done)
            task.done();
    } else if (task.failed) {
        task.failed(error);
    }
}

} // namespace auditra
