#pragma once
// Internal to the Firebird layer: access to the client library's OO API, ownership of its
// reference-counted objects, and the translation of its status vectors into our exceptions.
// Firebird::FbException is not a std::exception; it never leaves this layer.
#include "core/ConnectionLoss.h"
#include "core/Exceptions.h"
#include "data/fb/Connection.h"
#include "data/fb/Handle.h"

#include <firebird/Interface.h>

#include <memory>
#include <utility>

namespace auditra::fb {

Firebird::IMaster* master();

// The status codes (isc_arg_gds entries) of a status vector, primary error first.
QList<qint64> statusCodes(const intptr_t* vector);

[[noreturn]] void throwStatus(Firebird::IStatus* status);

// One status object per call site; its wrapper raises FbException, which `guarded` translates.
class Status {
public:
    Status() : m_status(master()->getStatus()), m_wrapper(m_status) {}
    ~Status() { m_status->dispose(); }
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;
    Firebird::ThrowStatusWrapper* operator&() { return &m_wrapper; }

private:
    Firebird::IStatus* m_status;
    Firebird::ThrowStatusWrapper m_wrapper;
};

// Runs calls of the OO API, raising EFDException with the server's codes and message on failure.
template <typename F>
decltype(auto) guarded(F&& f)
{
    try {
        return std::forward<F>(f)();
    } catch (const Firebird::FbException& e) {
        throwStatus(e.getStatus());
    }
}

// Runs calls on the connection's attachment; an error saying the server is gone marks the
// connection lost before it propagates, so the program never calls a dead attachment again.
template <typename F>
decltype(auto) watching(Connection& connection, F&& f)
{
    try {
        return guarded(std::forward<F>(f));
    } catch (const EFDException& e) {
        if (statusCodesSayConnectionLost(e.statusCodes()))
            connection.markLost();
        throw;
    }
}

// The one place where an object the server knows of ends: `end` closes it (a cursor or blob
// closed, a transaction rolled back, an attachment detached), which releases it on success; when
// the call fails our reference alone is dropped and the failure propagates (translate it with
// `guarded` or `watching`). The handle is empty afterwards either way.
template <typename T, typename End>
void finish(Ref<T>& handle, End&& end)
{
    if (!handle)
        return;
    try {
        Status st;
        end(*handle, &st);
        (void)handle.release(); // the call released it
    } catch (const Firebird::FbException&) {
        handle.reset();
        throw;
    }
}

// The same where nothing may stop the program: closing a dataset, a dying server, shutdown.
template <typename T, typename End>
void finishQuietly(Ref<T>& handle, End&& end) noexcept
{
    try {
        finish(handle, std::forward<End>(end));
    } catch (const Firebird::FbException&) {
    }
}

} // namespace auditra::fb
