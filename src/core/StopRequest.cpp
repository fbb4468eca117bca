/*
 * request() sets the flag and runs every registered canceller while holding m_mutex, which
 * Canceller's constructor and destructor also take, so a canceller being destroyed waits until a
 * running request has finished with it.
 */
#include "core/StopRequest.h"

namespace auditra {

void StopRequest::request()
{
    const std::lock_guard lock(m_mutex);
    m_requested = true;
    for (const std::function<void()>* cancel : std::as_const(m_cancellers))
        (*cancel)();
}

void StopRequest::check() const
{
    if (requested())
        throw EStopRequested();
}

StopRequest::Canceller::Canceller(StopRequest& request, std::function<void()> cancel)
    : m_request(request), m_cancel(std::move(cancel))
{
    // A canceller registered after request() is not run; the work still sees the flag through
    // check().
    const std::lock_guard lock(m_request.m_mutex);
    m_request.m_cancellers.append(&m_cancel);
}

StopRequest::Canceller::~Canceller()
{
    const std::lock_guard lock(m_request.m_mutex);
    m_request.m_cancellers.removeOne(&m_cancel);
}

} // namespace auditra
