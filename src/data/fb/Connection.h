#pragma once
// A connection to a Firebird database through the client library's OO API.
#include "core/Exceptions.h"
#include "data/fb/Handle.h"
#include "data/fb/Params.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace Firebird {
class IAttachment;
class ITransaction;
} // namespace Firebird

namespace auditra::fb {

class Connection;
class Query;

struct ConnectionParams {
    QString database; // "host:path", "host/port:path", or a plain path for the embedded engine
    QString user;
    QString password;
    QString role;
    QString charset = QStringLiteral("WIN1252");
    int dialect = 3;
    // How long an attempt to connect waits for the server to answer. The client's own default is
    // the server's ConnectionTimeout (180 s), during which a silent server would hold the caller.
    std::chrono::seconds connectTimeout{15};
};

// The server took the connection but did not answer within the connect timeout.
class EServerNoAnswer : public EFDException {
public:
    using EFDException::EFDException;
};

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

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    ConnectionParams& params() { return m_params; }
    const ConnectionParams& params() const { return m_params; }

    // Run before the attachment (and may change the parameters) and after it succeeded.
    std::function<void(Connection&)> beforeConnect;
    std::function<void(Connection&)> afterConnect;

    // Raises EServerNoAnswer when the server takes the connection and then says nothing for the
    // connect timeout.
    void open();
    void close(); // closes the datasets open on it first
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

private:
    void attachDatabase(const QByteArray& database);

    ConnectionParams m_params;
    Ref<Firebird::IAttachment> m_attachment;
    QList<Query*> m_queries;
};

} // namespace auditra::fb
