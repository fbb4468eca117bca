/*
 * Manages a database attachment and its transactions through the Firebird OO API, and classifies
 * its errors. Connection::open runs the beforeConnect hook, attaches only when still unconnected,
 * and then runs afterConnect. Queries register with attach, so that close, dropDatabase and
 * markLost can drop their prepared statements before the attachment goes. m_attachmentMutex is
 * held while the attachment is replaced, detached or adopted, and while a cancel is sent. A
 * Transaction takes its isolation and lock timeout from the connection's txOptions and rolls back
 * on destruction unless commit succeeded.
 */
#include "data/fb/Connection.h"

#include "core/Win1252.h"
#include "data/fb/FbApi.h"
#include "data/fb/Query.h"
#include "data/fb/Statement.h"

using namespace Firebird;

namespace auditra::fb {
namespace {

// isc_connect_reject: the client's words for a server that took the connection and then said
// nothing until the connect timeout, as well as for a refusal.
constexpr qint64 kConnectRejected = 335544421;
constexpr qint64 kCancelled = isc_cancelled;

} // namespace

// A rejection counts as no answer only once the timeout has passed. With a 10 s timeout, a
// rejection after 2 s is rethrown unchanged, while one after 10 s becomes EServerNoAnswer with the
// same status codes.
void attachWithin(std::chrono::seconds timeout, const std::function<void()>& attach)
{
    const auto started = std::chrono::steady_clock::now();
    try {
        attach();
    } catch (const EFDException& e) {
        if (e.statusCodes().contains(kConnectRejected) && std::chrono::steady_clock::now() - started >= timeout)
            throw EServerNoAnswer(
                QStringLiteral("O servidor de banco de dados não respondeu em %1 segundos.").arg(timeout.count()),
                e.statusCodes());
        throw;
    }
}

bool isCancellation(const EFDException& e)
{
    return e.statusCodes().contains(kCancelled);
}

bool isLockConflict(const EFDException& e)
{
    const QList<qint64>& codes = e.statusCodes();
    // Any of the three codes means another transaction held the record.
    return codes.contains(isc_deadlock) || codes.contains(isc_lock_conflict) || codes.contains(isc_lock_timeout);
}

Transaction::Transaction(Connection& connection) : m_connection(connection)
{
    watching(m_connection, [&] {
        Status st;
        Owned<IXpbBuilder> tpb(master()->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0));
        // ReadCommittedAfterWriters is read-only, and no_rec_version makes its reads wait for
        // uncommitted writers instead of reading the last committed version.
        switch (m_connection.txOptions().isolation) {
        case Isolation::ReadCommitted:
            tpb->insertTag(&st, isc_tpb_write);
            tpb->insertTag(&st, isc_tpb_read_committed);
            tpb->insertTag(&st, isc_tpb_rec_version);
            break;
        case Isolation::Snapshot:
            tpb->insertTag(&st, isc_tpb_write);
            tpb->insertTag(&st, isc_tpb_concurrency);
            break;
        case Isolation::ReadCommittedAfterWriters:
            tpb->insertTag(&st, isc_tpb_read);
            tpb->insertTag(&st, isc_tpb_read_committed);
            tpb->insertTag(&st, isc_tpb_no_rec_version);
            break;
        }
        // A lock timeout of zero or less adds no limit, so a conflicting lock is waited for
        // indefinitely.
        tpb->insertTag(&st, isc_tpb_wait);
        if (const auto timeout = m_connection.txOptions().lockTimeout; timeout.count() > 0)
            tpb->insertInt(&st, isc_tpb_lock_timeout, int(timeout.count()));
        m_handle.reset(
            m_connection.attachment()->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st)));
    });
}

Transaction::~Transaction()
{
    finishQuietly(m_handle, [](ITransaction& t, ThrowStatusWrapper* st) { t.rollback(st); });
}

void Transaction::commit()
{
    // Not `finish`: a transaction that fails to commit is still ours, and rolled back when it goes.
    watching(m_connection, [&] {
        Status st;
        m_handle->commit(&st);
        (void)m_handle.release(); // the commit released it
    });
}

Connection::Connection() = default;

Connection::~Connection()
{
    // close can throw, and a destructor must not let that escape.
    try {
        close();
    } catch (const Exception&) { // a dying server cannot stop the program
    }
}

IAttachment* Connection::attachment() const
{
    if (!m_attachment)
        throw EFDException(QStringLiteral("Connection is not active"));
    return m_attachment.get();
}

void Connection::open()
{
    // beforeConnect may attach on its own, for example through adopt, so the connection is checked
    // again before attaching.
    if (connected())
        return;
    if (beforeConnect)
        beforeConnect(*this);
    if (!connected())
        attachWithTimeout();
    if (afterConnect)
        afterConnect(*this);
}

void Connection::attachWithTimeout()
{
    // The database path is passed to the client library in Windows-1252 bytes.
    const QByteArray database = win1252::encode(m_params.database);
    attachWithin(m_params.connectTimeout, [&] { attachDatabase(database); });
}

void Connection::adopt(Connection& other)
{
    // The other connection's attachment is taken only when its parameters match and this
    // connection is unattached.
    if (&other == this || connected() || !other.connected() || other.params() != m_params)
        return;
    // scoped_lock takes both mutexes together, which avoids deadlock when two connections adopt
    // from each other.
    const std::scoped_lock lock(m_attachmentMutex, other.m_attachmentMutex);
    m_attachment = std::move(other.m_attachment);
}

void Connection::attachDatabase(const QByteArray& database)
{
    guarded([&] {
        Status st;
        Owned<IXpbBuilder> dpb(master()->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0));
        dpb->insertString(&st, isc_dpb_user_name, m_params.user.toUtf8().constData());
        dpb->insertString(&st, isc_dpb_password, m_params.password.toUtf8().constData());
        if (!m_params.role.trimmed().isEmpty())
            dpb->insertString(&st, isc_dpb_sql_role_name, m_params.role.toUtf8().constData());
        dpb->insertString(&st, isc_dpb_lc_ctype, m_params.charset.toUtf8().constData());
        dpb->insertInt(&st, isc_dpb_sql_dialect, m_params.dialect);
        // The same timeout also goes to the server in the DPB, so the client's rejection and
        // attachWithin's clock measure the same limit.
        dpb->insertInt(&st, isc_dpb_connect_timeout, static_cast<int>(m_params.connectTimeout.count()));
        Ref<IProvider> provider(master()->getDispatcher());
        Ref<IAttachment> attachment(
            provider->attachDatabase(&st, database.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st)));
        // The lock covers only the assignment, not the network attach.
        const std::lock_guard lock(m_attachmentMutex);
        m_attachment = std::move(attachment);
    });
}

void Connection::close() // statements prepared on the attachment go with it
{
    // The loop runs over a copy of m_queries, so changes to the list during dropPrepared cannot
    // disturb it.
    for (Query* query : QList<Query*>(m_queries))
        query->dropPrepared();
    const std::lock_guard lock(m_attachmentMutex);
    finishQuietly(m_attachment, [](IAttachment& a, ThrowStatusWrapper* st) { a.detach(st); });
}

void Connection::dropDatabase()
{
    for (Query* query : QList<Query*>(m_queries))
        query->dropPrepared();
    const std::lock_guard lock(m_attachmentMutex);
    if (!m_attachment)
        throw EFDException(QStringLiteral("Connection is not active"));
    // Unlike close, a failure here is raised to the caller.
    guarded([&] { finish(m_attachment, [](IAttachment& a, ThrowStatusWrapper* st) { a.dropDatabase(st); }); });
}

void Connection::markLost()
{
    // Open cursors and transactions hold their own references; closing them now avoids any
    // further call to the server through this attachment.
    Ref<IAttachment> attachment;
    {
        const std::lock_guard lock(m_attachmentMutex);
        // The attachment is moved out under the lock, and its last reference here goes only when
        // the function returns, after the queries have dropped their statements.
        attachment = std::move(m_attachment);
    }
    for (Query* query : QList<Query*>(m_queries))
        query->dropPrepared();
}

void Connection::cancelOperation()
{
    const std::lock_guard lock(m_attachmentMutex);
    if (!m_attachment)
        return;
    try {
        Status st;
        // fb_cancel_raise stops the request running on the attachment; a cancelled request fails
        // with the code isCancellation looks for.
        m_attachment->cancelOperation(&st, fb_cancel_raise);
    } catch (const Firebird::FbException&) { // nothing running, or the server already gone
    }
}

void Connection::clearCancel()
{
    if (!m_attachment)
        return;
    // Disabling cancels forgets a pending request; enabling them again readies the next one.
    try {
        Status st;
        m_attachment->cancelOperation(&st, fb_cancel_disable);
        // Disabling and then enabling cancels clears a pending request, so the next statement does
        // not fail from an old cancel.
        m_attachment->cancelOperation(&st, fb_cancel_enable);
    } catch (const Firebird::FbException&) { // a lost attachment has no request left to forget
    }
}

void Connection::execute(const QString& sql, const Params& params)
{
    // If a step throws, the transaction is never committed and its destructor rolls it back.
    Transaction transaction(*this);
    Statement statement(*this, transaction.handle(), sql);
    statement.execute(transaction.handle(), params);
    transaction.commit();
}

void Connection::attach(Query* query)
{
    // A query registered twice is listed once, so a single detach removes it.
    if (!m_queries.contains(query))
        m_queries.append(query);
}

void Connection::detach(Query* query)
{
    m_queries.removeAll(query);
}

} // namespace auditra::fb
