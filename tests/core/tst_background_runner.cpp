// Jobs run one after another on the runner's thread; their results, errors, progress and what they
// hand over on the way reach the owning thread, in order, and nothing of a job started before
// cancel() does; the running job learns of the cancel, and the runner waits for it when it goes.
#include "core/BackgroundRunner.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <semaphore>
#include <stdexcept>

using namespace auditra;

using Job = BackgroundRunner::Job;

class TestBackgroundRunner : public QObject {
    Q_OBJECT
private slots:
    void resultsReachTheOwningThreadInOrder()
    {
        BackgroundRunner runner;
        QList<int> results;
        QList<bool> onOwningThread;
        std::atomic<bool> workedElsewhere{true};
        QThread* owner = QThread::currentThread();
        for (int i = 0; i < 5; ++i)
            runner.start<int>(
                [i, owner, &workedElsewhere](const Job&) {
                    if (QThread::currentThread() == owner)
                        workedElsewhere = false;
                    return i * i;
                },
                [&, owner](int result) {
                    results.append(result);
                    onOwningThread.append(QThread::currentThread() == owner);
                });
        QVERIFY(runner.busy());
        QTRY_VERIFY(!runner.busy());
        QCOMPARE(results, QList<int>({0, 1, 4, 9, 16}));
        QCOMPARE(onOwningThread, QList<bool>(5, true));
        QVERIFY(workedElsewhere);
    }

    void errorsReachTheirHandler()
    {
        BackgroundRunner runner;
        QString failure;
        bool done = false;
        runner.start<int>([](const Job&) -> int { throw std::runtime_error("no server"); }, [&](int) { done = true; },
                          [&](const std::exception_ptr& error) {
                              try {
                                  std::rethrow_exception(error);
                              } catch (const std::runtime_error& e) {
                                  failure = QString::fromLatin1(e.what());
                              }
                          });
        runner.start<int>([](const Job&) { return 1; }, [&](int) { done = true; }); // the next one still runs
        QTRY_VERIFY(done);
        QCOMPARE(failure, "no server");
    }

    // cancel() drops what the jobs started before it give back: the running one is told (and the
    // hook stops what it waits on), the waiting ones never run; jobs started after it run as usual.
    void cancelDropsEverythingStartedBefore()
    {
        BackgroundRunner runner;
        std::binary_semaphore started{0};
        std::atomic<bool> release{false};
        std::atomic<bool> sawCancel{false};
        std::atomic<int> ran{0};
        int hookCalls = 0;
        QList<int> delivered;
        runner.setCancelHook([&] {
            ++hookCalls;
            release = true;
        });
        runner.start<int>(
            [&](const Job& job) {
                started.release();
                while (!release)
                    QThread::msleep(1);
                sawCancel = job.cancelled();
                job.deliver([&] { delivered.append(-1); }); // too late: dropped
                ++ran;
                return 1;
            },
            [&](int r) { delivered.append(r); });
        runner.start<int>(
            [&](const Job&) {
                ++ran;
                return 2;
            },
            [&](int r) { delivered.append(r); });
        started.acquire();
        runner.cancel();
        runner.start<int>(
            [&](const Job& job) {
                ++ran;
                return job.cancelled() ? -3 : 3;
            },
            [&](int r) { delivered.append(r); });
        QTRY_VERIFY(!runner.busy());
        QCOMPARE(delivered, QList<int>({3}));
        QVERIFY(sawCancel);
        QCOMPARE(ran.load(), 2); // the second job never ran
        QCOMPARE(hookCalls, 1);
        runner.cancel(); // nothing runs: the hook is left alone
        QCOMPARE(hookCalls, 1);
    }

    // What a job hands over on the way arrives on the owning thread in order, each in a call of
    // its own, before the job's end.
    void handOversArriveInOrderBeforeTheEnd()
    {
        BackgroundRunner runner;
        QThread* owner = QThread::currentThread();
        QList<int> arrived;
        bool onOwningThread = true;
        bool ended = false;
        runner.start(
            [&](const Job& job) {
                for (int i = 1; i <= 5; ++i)
                    job.deliver([&, i] {
                        onOwningThread = onOwningThread && QThread::currentThread() == owner;
                        arrived.append(i);
                    });
            },
            [&] {
                arrived.append(0);
                ended = true;
            });
        QTRY_VERIFY(ended);
        QCOMPARE(arrived, QList<int>({1, 2, 3, 4, 5, 0}));
        QVERIFY(onOwningThread);
    }

    // wait() returns once the jobs have run, without the owning thread handling their ends; a
    // deadline that comes first makes it give up.
    void waitReturnsOnceTheJobsHaveRun()
    {
        BackgroundRunner runner;
        std::binary_semaphore release{0};
        std::atomic<int> ran{0};
        runner.start([&](const Job&) {
            release.acquire();
            ++ran;
        });
        runner.start([&](const Job&) { ++ran; });
        QVERIFY(!runner.wait(QDeadlineTimer(0)));
        release.release();
        QVERIFY(runner.wait());
        QCOMPARE(ran.load(), 2);
        QVERIFY(runner.busy()); // their ends have not been handled yet
        QTRY_VERIFY(!runner.busy());
    }

    // A job reports how far it has come; the owning thread sees the reports (the last one at
    // least), never after the job's result.
    void progressReachesTheOwningThread()
    {
        BackgroundRunner runner;
        QList<qint64> seen;
        bool done = false;
        runner.start<int>(
            [](const Job& job) {
                for (int i = 1; i <= 1000; ++i)
                    job.progress(i);
                return 0;
            },
            [&](int) { done = true; }, {},
            [&](qint64 n) {
                QVERIFY(!done);
                seen.append(n);
            });
        QTRY_VERIFY(done);
        QVERIFY(!seen.isEmpty());
        QCOMPARE(seen.last(), 1000);
        QVERIFY(std::is_sorted(seen.begin(), seen.end()));
    }

    // Destroying the runner cancels the running job and waits for it; nothing is delivered later.
    void destructionWaitsForTheRunningJob()
    {
        std::atomic<bool> ended{false};
        bool delivered = false;
        {
            BackgroundRunner runner;
            std::binary_semaphore started{0};
            runner.start<int>(
                [&](const Job& job) {
                    started.release();
                    while (!job.cancelled())
                        QThread::msleep(1);
                    ended = true;
                    return 0;
                },
                [&](int) { delivered = true; });
            started.acquire();
        }
        QVERIFY(ended);
        QCoreApplication::processEvents();
        QVERIFY(!delivered);
    }
};

QTEST_GUILESS_MAIN(TestBackgroundRunner)
#include "tst_background_runner.moc"
