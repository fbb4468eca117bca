#pragma once
// Runs parsed script commands on a connection's attachment, with the transaction rules of the
// suite's scripts: with auto-commit on and no transaction of the script's own, each statement
// commits by itself; with it off the first statement starts a transaction that lasts until the
// script's COMMIT or ROLLBACK. With AUTODDL on (the default), a definition (CREATE, ALTER, ...)
// inside such a transaction is committed at once in a transaction of its own, so that the
// statements after it can use what it defined.
#include "core/StopRequest.h"
#include "dbtools/ScriptParser.h"

#include <QString>

#include <functional>
#include <vector>

namespace Firebird {
class ITransaction;
}
namespace auditra::fb {
class Connection;
}

namespace auditra::dbtools {

class ScriptRunner {
public:
    explicit ScriptRunner(fb::Connection& connection);
    ~ScriptRunner(); // a transaction still open is rolled back
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    void setAutoCommit(bool on) { m_autoCommit = on; }
    // AUTODDL as the script starts; the script's SET AUTODDL changes it.
    void setAutoDdl(bool on) { m_autoDdl = on; }
    // Looked at before each command: a request ends the run with EStopRequested.
    void setStopRequest(const StopRequest* stop) { m_stop = stop; }
    bool autoCommit() const { return m_autoCommit; }

    bool inTransaction() const { return m_transaction != nullptr; }
    void startTransaction(); // opens the connection when it is closed
    void commit();
    void rollback();

    // Runs the commands in order. A failing statement goes to onError with the server's message
    // and the run goes on (unless the script said SET BAIL ON); gives the number of failures.
    // Statements are sent in the connection's character set.
    int run(const std::vector<ScriptCommand>& commands, const std::function<void(const QString&)>& onError);

private:
    void execute(const QString& sql);
    void endTransaction(bool commit, bool retaining);

    fb::Connection& m_connection;
    Firebird::ITransaction* m_transaction = nullptr;
    bool m_autoCommit = true;
    bool m_autoDdl = true;
    const StopRequest* m_stop = nullptr;
};

} // namespace auditra::dbtools
