#pragma once
// A request, made on another thread, that the work under way stop (a termination signal). The
// work looks at it between its steps; for a call that blocks meanwhile (a statement running on the
// server) it registers what makes that call return at once (cancelling the statement).
#include "core/Exceptions.h"

#include <QList>

#include <atomic>
#include <functional>
#include <mutex>

namespace auditra {

// The work stopped because it was asked to; the caller tells why (it made the request).
class EStopRequested : public Exception {
public:
    EStopRequested() : Exception(QStringLiteral("Operação interrompida.")) {}
};

class StopRequest {
public:
    StopRequest() = default;
    StopRequest(const StopRequest&) = delete;
    StopRequest& operator=(const StopRequest&) = delete;

    // Any thread: marks the work stopped and runs the cancellers registered now.
    void request();
    bool requested() const noexcept { return m_requested.load(); }
    // Raises EStopRequested when the request was made.
    void check() const;

    // While it lives, a request also runs `cancel` (on the requesting thread). Once it is gone
    // `cancel` is neither running nor run again.
    class Canceller {
    public:
        Canceller(StopRequest& request, std::function<void()> cancel);
        ~Canceller();
        Canceller(const Canceller&) = delete;
        Canceller& operator=(const Canceller&) = delete;

    private:
        StopRequest& m_request;
        std::function<void()> m_cancel;
    };

private:
    std::atomic<bool> m_requested{false};
    std::mutex m_mutex; // held while cancellers run and while they come and go
    QList<const std::function<void()>*> m_cancellers;
};

} // namespace auditra
