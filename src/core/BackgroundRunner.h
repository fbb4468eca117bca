#pragma once
// Work done away from the owning thread (the window's), one job after another on a thread of the
// runner's own. What a job gives back, or the error it raises, reaches the owning thread through a
// queued call, and so do the progress it reports and what it hands over on the way: the widgets
// and models that the results feed are touched on their own thread only. Every job is stamped with
// the runner's generation when it is started; cancel() moves the generation on, so that whatever
// the jobs started before it deliver is dropped, even a delivery already queued; jobs waiting for
// their turn then do not run, and the one running learns it through Job::cancelled() and the
// cancel hook (which stops a statement on the server, say). The destructor cancels and waits for
// the running job. The thread is started with the first job; it is a QThread, so that the
// deferred deletions of the objects a job made on it (Qt Network's, say) run before it ends.
//
//     runner.start<int>([](const BackgroundRunner::Job& job) { return countRows(job); },
//                       [this](int rows) { showCount(rows); },                    // owning thread
//                       [this](const std::exception_ptr& error) { report(error); });
#include <QDeadlineTimer>
#include <QObject>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QThread;

namespace auditra {

class BackgroundRunner : public QObject {
    Q_OBJECT
public:
    using Failed = std::function<void(const std::exception_ptr& error)>;
    using Progress = std::function<void(qint64 done)>;

    // What a job sees of the runner, on the runner's thread.
    class Job {
    public:
        // True once what the job gives back is no longer wanted: it may stop early.
        bool cancelled() const;
        // How far the job has come; the owning thread is given the last value reported.
        void progress(qint64 done) const;
        // Runs `handOver` on the owning thread, after what the job handed over before and before
        // its result; dropped once cancel() has come. Each hand-over is a call of its own, so that
        // the owning thread paints between them.
        void deliver(std::function<void()> handOver) const;

    private:
        friend class BackgroundRunner;
        struct ProgressState;
        Job(BackgroundRunner* runner, quint64 generation, std::shared_ptr<ProgressState> progress);

        BackgroundRunner* m_runner;
        quint64 m_generation;
        std::shared_ptr<ProgressState> m_progress;
    };

    explicit BackgroundRunner(QObject* parent = nullptr);
    ~BackgroundRunner() override;

    // Queues `work` after the jobs started before it. `done` gets its result and `failed` the
    // exception it raised (an error nobody takes is dropped), `progress` what it reports; all three
    // run on the owning thread, and none of them once cancel() has come after this start.
    template <typename Result>
    void start(std::function<Result(const Job&)> work, std::function<void(Result)> done, const Failed& failed = {},
               const Progress& progress = {})
    {
        auto result = std::make_shared<std::optional<Result>>();
        post([work = std::move(work), result](const Job& job) { result->emplace(work(job)); },
             [done = std::move(done), result] { done(std::move(**result)); }, failed, progress);
    }
    // The same for a job that gives nothing back (or hands its results over on the way).
    void start(std::function<void(const Job&)> work, std::function<void()> done = {}, Failed failed = {},
               Progress progress = {})
    {
        post(std::move(work), std::move(done), std::move(failed), std::move(progress));
    }

    // Drops the deliveries of every job started so far; those not begun never run. The cancel
    // hook is called when a job is running, to stop what it waits on.
    void cancel();
    // Called on the owning thread while a job may be running, by cancel() and the destructor. A
    // request it makes may arrive after the job ended: a job that uses one clears it as it starts.
    void setCancelHook(std::function<void()> hook) { m_cancelHook = std::move(hook); }

    // Waits, without handling events, until no job runs or waits for its turn (what they
    // delivered may still be on its way to the owning thread); false when the deadline came first.
    // After cancel(), this waits for the job that was running only.
    bool wait(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));

    // Jobs started whose end (delivered or dropped) has not yet reached the owning thread.
    bool busy() const { return m_unfinished > 0; }

private:
    struct Task {
        quint64 generation = 0;
        std::function<void(const Job&)> work;
        std::function<void()> done;
        Failed failed;
        Progress progress;
    };

    void post(std::function<void(const Job&)> work, std::function<void()> done, Failed failed, Progress progress);
    void run();
    std::shared_ptr<Task> nextTask();
    void deliver(const Task& task, const std::exception_ptr& error);
    void stopRunningJob();

    std::unique_ptr<QThread> m_worker;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Task> m_tasks;
    bool m_stopping = false;
    // Written under m_mutex, so that a job is either begun or dropped by a cancel, never both.
    std::atomic<quint64> m_generation{0};
    std::atomic<bool> m_running{false};
    std::function<void()> m_cancelHook;
    int m_unfinished = 0;
};

} // namespace auditra
