#pragma once
// A connection to a Firebird database through the client library's OO API.
#include "core/Exceptions.h"
#include "data/fb/Handle.h"
#include "data/fb/Params.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

namespace Firebird {
class IAttachment;
class ITransaction;
} // namespace Firebird

namespace auditra::fb {

class Connection;
class Query;

// How long an attempt to connect waits for the server to answer. The client's own default is the
// server's ConnectionTimeout (180 s), during which a silent server would hold the caller.
inline constexpr std::chrono::seconds kConnectTimeout{15};

struct ConnectionParams {
    QString database; // "host:path", "host/port:path", or a plain path for the embedded engine
    QString user;
    QString password;
    QString role;
    QString charset = QStringLiteral("WIN1252");
    int dialect = 3;
    std::chrono::seconds connectTimeout = kConnectTimeout;
    bool operator==(const ConnectionParams&) const = default;
};

// The server took the connection but did not answer within the connect timeout.
class EServerNoAnswer : public EFDException {
public:
    using EFDException::EFDException;
};

// Runs an attempt to attach (to a database or to a server's service manager) that was given
// `timeout` as its connect timeout. The client fails a server that took the connection and then
// said nothing with the same words as a refusal; only the time spent tells them apart, and such a
// failure raises EServerNoAnswer instead.
void attachWithin(std::chrono::seconds timeout, const std::function<void()>& attach);

// True for the server's "operation was cancelled", raised by a call that cancelOperation stopped.
bool isCancellation(const EFDException& e);

// A transaction of the connection: read committed, reading the last committed version of a row
// (readers never wait behind writers), waiting on lock conflicts. Rolled back unless committed.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    Firebird::ITransaction* handle() const { return m_handle.get(); }
    void commit();

private:
    Connection& m_connection;
    Ref<Firebird::ITransaction> m_handle;
};

// How the connection's transactions behave.
enum class Isolation { ReadCommitted, Snapshot };
enum class DisconnectAction { Commit, Rollback };
struct TxOptions {
    // For a cursor still open when the connection closes; the cursors of this layer only read,
    // and Query::close commits them either way.
    DisconnectAction disconnectAction = DisconnectAction::Rollback;
    Isolation isolation = Isolation::Snapshot;
    // Only transactions that a statement started by itself are ended by it (every transaction of
    // this layer is such one); otherwise they would also wait for the connection's other cursors.
    bool stopOnlyIfAutoStarted = false;
};

// The fetch settings the connection holds itself rather than taking from a wider level.
struct FetchOptions {
    enum Value { Mode = 1, Cache = 2, AutoClose = 4 };
    int assignedValues = 0;
    bool onDemand = true;  // rows fetched a block at a time
    bool autoClose = true; // the cursor closes once the last row is fetched
};

// Made only as the intercepting connection (TFDConnection) outside this layer.
class Connection {
public:
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    TxOptions& txOptions() { return m_txOptions; }
    const TxOptions& txOptions() const { return m_txOptions; }
    FetchOptions& fetchOptions() { return m_fetchOptions; }
    const FetchOptions& fetchOptions() const { return m_fetchOptions; }

    ConnectionParams& params() { return m_params; }
    const ConnectionParams& params() const { return m_params; }

    // Run before the attachment (and may change the parameters) and after it succeeded.
    std::function<void(Connection&)> beforeConnect;
    std::function<void(Connection&)> afterConnect;

    // Raises EServerNoAnswer when the server takes the connection and then says nothing for the
    // connect timeout.
    // beforeConnect may give the connection an attachment (see adopt); then none is made.
    void open();
    void close(); // closes the datasets open on it first
    // Deletes the database of the open connection, which is closed with it; raises when the server
    // refuses (another attachment, no right to).
    void dropDatabase();
    // Takes over the attachment of another connection made with exactly this connection's
    // parameters (a trial login), which is left closed, so that the same login is not made twice.
    // Does nothing when this connection is open, the other is not, or their parameters differ.
    void adopt(Connection& other);
    bool connected() const { return m_attachment != nullptr; }

    // Runs one statement in a transaction of its own, committed when it ends.
    void execute(const QString& sql, const Params& params = {});

    // For the datasets of this layer.
    Firebird::IAttachment* attachment() const; // raises when not connected
    void attach(Query* query);
    void detach(Query* query);
    // Called on an error that says the server is gone: the attachment is dropped without another
    // call to the server, and the connection reads as disconnected.
    void markLost();

    // Asks the server to stop the statement running on the attachment: the call that runs it
    // raises the server's "operation was cancelled" (see isCancellation) and the attachment stays
    // usable. The one call that may come from another thread while the attachment is in use; it
    // does nothing when the connection is closed.
    void cancelOperation();
    // Drops a cancel request that came after the statement it meant had already ended, which the
    // server would otherwise apply to the next call. Only by the thread that uses the attachment.
    void clearCancel();

protected:
    Connection();

private:
    void attachWithTimeout();
    void attachDatabase(const QByteArray& database);

    ConnectionParams m_params;
    TxOptions m_txOptions;
    FetchOptions m_fetchOptions;
    Ref<Firebird::IAttachment> m_attachment;
    // Held while m_attachment changes and while another thread cancels through it, so that a
    // cancel never reaches an attachment being detached.
    std::mutex m_attachmentMutex;
    QList<Query*> m_queries;
};

} // namespace auditra::fb
