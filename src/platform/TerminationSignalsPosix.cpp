/*
 * Delivers SIGTERM and SIGINT to a handler on the Qt event loop through a self-pipe. The signal
 * handler only writes the signal number as one byte to a non-blocking pipe. A socket notifier on
 * the read end then calls dispatch(), which passes every pending number to the handler. takeBack()
 * reinstalls the signal handler after endOnTerminationSignals() has restored the default action,
 * and the destructor restores the default before closing the pipe.
 */
#include "platform/TerminationSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace auditra {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT};

int g_writeEnd = -1; // of the pipe the signal handler writes to

extern "C" void onSignal(int signal)
{
    // write() may change errno under the code the signal interrupted, so it is restored
    // afterwards.
    const int savedErrno = errno;
    const char number = static_cast<char>(signal);
    // A full pipe means signals already wait to be handled; this one may go.
    [[maybe_unused]] const ssize_t written = ::write(g_writeEnd, &number, 1);
    errno = savedErrno;
}

void setAction(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by the signal resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
}

} // namespace

class TerminationSignals::Impl {
public:
    explicit Impl(std::function<void(int)> handler) : m_handler(std::move(handler))
    {
        int ends[2];
        // Non-blocking, so the handler never waits on a full pipe and dispatch()'s read loop ends
        // once the pipe is empty.
        if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
            return; // the signals keep their default action
        m_readEnd = ends[0];
        // A global, because the signal handler cannot reach this object.
        g_writeEnd = ends[1];
        m_notifier = std::make_unique<QSocketNotifier>(m_readEnd, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { dispatch(); });
        setAction(onSignal);
    }
    ~Impl()
    {
        // The handler is removed before the pipe closes, so no signal writes to a closed
        // descriptor.
        setAction(SIG_DFL);
        m_notifier.reset();
        if (m_readEnd >= 0) {
            ::close(m_readEnd);
            ::close(std::exchange(g_writeEnd, -1));
        }
    }
    void takeBack()
    {
        if (m_readEnd >= 0)
            setAction(onSignal);
    }

private:
    void dispatch()
    {
        char number = 0;
        // Drains every pending byte, so several signals raised before one notification are all
        // handled.
        while (::read(m_readEnd, &number, 1) == 1)
            m_handler(number);
    }

    std::function<void(int)> m_handler;
    int m_readEnd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

TerminationSignals::TerminationSignals(std::function<void(int signal)> handler)
    : d(std::make_unique<Impl>(std::move(handler)))
{
}

TerminationSignals::~TerminationSignals() = default;

void TerminationSignals::takeBack()
{
    d->takeBack();
}

void endOnTerminationSignals()
{
    setAction(SIG_DFL);
}

} // namespace auditra
