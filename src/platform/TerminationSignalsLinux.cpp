/*
 * Turns SIGTERM and SIGINT into a callback on a watcher thread, then forces an exit if the program
 * does not finish in time. The constructor blocks both signals in the calling thread before the
 * watcher starts, so the watcher inherits the mask and the signals are only read from the
 * signalfd. The watcher passes the first signal to the callback and then waits the grace period. A
 * second signal, or the grace period running out while the object still exists, ends the process.
 * The destructor wakes the watcher through the eventfd and joins it.
 */
#include "platform/TerminationSignals.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <thread>
#include <utility>

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace auditra {

namespace {

constexpr const char* kThreadName = "auditra-signals";

sigset_t terminationSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

} // namespace

class TerminationSignals::Impl {
public:
    Impl(std::function<void(int)> onSignal, std::chrono::milliseconds grace)
        : m_onSignal(std::move(onSignal)), m_grace(grace)
    {
        const sigset_t set = terminationSet();
        ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
        m_signals = ::signalfd(-1, &set, SFD_CLOEXEC);
        m_stop = ::eventfd(0, EFD_CLOEXEC);
        if (m_signals < 0 || m_stop < 0) { // the signals keep their default action
            release();
            return;
        }
        // The thread starts only after both descriptors exist, because next() polls them.
        m_thread = std::thread([this] { watch(); });
        ::pthread_setname_np(m_thread.native_handle(), kThreadName);
    }

    ~Impl()
    {
        if (m_thread.joinable()) {
            const std::uint64_t one = 1;
            // The eventfd is never read, so it stays readable; both next() and stopped() see it
            // from now on.
            [[maybe_unused]] const ssize_t written = ::write(m_stop, &one, sizeof one);
            m_thread.join();
        }
        release();
    }

    int received() const { return m_received.load(); }

private:
    void release()
    {
        // Setting each member to -1 makes a second call close nothing. A failed constructor calls
        // this once and the destructor calls it again.
        for (int fd : {std::exchange(m_signals, -1), std::exchange(m_stop, -1)})
            if (fd >= 0)
                ::close(fd);
        const sigset_t set = terminationSet();
        ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    }

    // The next signal within timeoutMs (-1: no limit); 0 when the object goes or time is up.
    int next(int timeoutMs)
    {
        std::array<pollfd, 2> ready{{{m_signals, POLLIN, 0}, {m_stop, POLLIN, 0}}};
        for (;;) {
            const int count = ::poll(ready.data(), ready.size(), timeoutMs);
            if (count < 0 && errno == EINTR)
                continue;
            // A timeout (0) and a wake from the destructor both give 0. When a signal and the stop
            // wake are ready together, the stop wins.
            if (count <= 0 || (ready[1].revents & POLLIN))
                return 0;
            signalfd_siginfo info{};
            if (::read(m_signals, &info, sizeof info) == ssize_t(sizeof info))
                return int(info.ssi_signo);
            return 0;
        }
    }

    void watch()
    {
        const int first = next(-1);
        if (first == 0)
            return;
        m_received = first;
        m_onSignal(first);
        // The second wait is bounded by the grace period, so a program still running after that is
        // ended.
        const int second = next(int(m_grace.count()));
        // With a second signal, its number decides the status. If the grace period ran out with no
        // destructor wake, the first signal's number is used: SIGTERM (15) gives 143. A wake from
        // the destructor returns quietly.
        if (second != 0 || !stopped())
            endBySignal(second != 0 ? second : first);
    }

    // Whether the object is going (its destructor woke the thread).
    bool stopped() const
    {
        pollfd ready{m_stop, POLLIN, 0};
        // Zero timeout: this only checks whether the destructor has already written to the
        // eventfd.
        return ::poll(&ready, 1, 0) == 1;
    }

    std::function<void(int)> m_onSignal;
    std::chrono::milliseconds m_grace;
    int m_signals = -1;
    int m_stop = -1;
    std::atomic<int> m_received{0};
    std::thread m_thread;
};

TerminationSignals::TerminationSignals(std::function<void(int signal)> onSignal, std::chrono::milliseconds grace)
    : d(std::make_unique<Impl>(std::move(onSignal), grace))
{
}

TerminationSignals::~TerminationSignals() = default;

int TerminationSignals::received() const
{
    return d->received();
}

int statusOfSignal(int signal)
{
    // Follows the shell convention for death by a signal, e.g. SIGINT (2) gives 130.
    return 128 + signal;
}

// _exit skips destructors and atexit handlers, so nothing that hangs can block the exit.
void endBySignal(int signal)
{
    ::_exit(statusOfSignal(signal));
}

} // namespace auditra
