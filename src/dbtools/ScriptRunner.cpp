/*
 * Runs parsed script commands on one connection. A script transaction is opened lazily, by
 * startTransaction or by the first statement when auto-commit is off. It ends at COMMIT, ROLLBACK
 * or QUIT, and the destructor rolls back one still open. When no script transaction is open, each
 * statement gets its own transaction, committed only after it succeeds. DDL run while autoddl is
 * on and a script transaction is open also gets a separate transaction, committed at once. run
 * counts failed commands and reports each one, stopping on bail or a lost connection.
 */
#include "dbtools/ScriptRunner.h"

#include "data/fb/Connection.h"
#include "data/fb/FbApi.h"
#include "dbtools/ScriptEncoding.h"

#include <ibase.h>

#include <array>
#include <memory>
#include <vector>

using namespace Firebird;

namespace auditra::dbtools {
namespace {

// As the data layer's transactions: read committed, last committed version, wait on conflicts.
constexpr std::array<unsigned char, 5> kTpb{isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                                            isc_tpb_rec_version, isc_tpb_wait};

// A deleter that calls release() instead of delete. Firebird objects are freed this way when their
// scope is left, including on a throw.
struct Release {
    template <typename T>
    void operator()(T* p) const
    {
        p->release();
    }
};

ITransaction* begin(fb::Connection& connection)
{
    // Opens a closed connection first, so callers need not.
    if (!connection.connected())
        connection.open();
    return fb::watching(connection, [&] {
        fb::Status st;
        return connection.attachment()->startTransaction(&st, kTpb.size(), kTpb.data());
    });
}

// A transaction for one statement: committed by the caller, rolled back if it is left.
class StatementTransaction {
public:
    explicit StatementTransaction(fb::Connection& connection) : m_handle(begin(connection)) {}
    // A transaction never committed is rolled back. When the rollback throws, the handle is
    // released instead so it does not leak.
    ~StatementTransaction()
    {
        if (!m_handle)
            return;
        fb::Status st;
        try {
            m_handle->rollback(&st);
        } catch (const FbException&) {
            m_handle->release();
        }
    }
    StatementTransaction(const StatementTransaction&) = delete;
    StatementTransaction& operator=(const StatementTransaction&) = delete;
    ITransaction* handle() const { return m_handle; }
    void commit()
    {
        fb::guarded([&] {
            fb::Status st;
            m_handle->commit(&st);
        });
        // Cleared only after the commit succeeds. If the commit throws, the handle stays and the
        // destructor rolls it back.
        m_handle = nullptr;
    }

private:
    ITransaction* m_handle;
};

} // namespace

ScriptRunner::ScriptRunner(fb::Connection& connection) : m_connection(connection) {}

ScriptRunner::~ScriptRunner()
{
    try {
        if (m_transaction)
            endTransaction(false, false);
    } catch (const Exception&) { // the attachment is gone; so is the transaction
    }
}

void ScriptRunner::startTransaction()
{
    if (!m_transaction)
        m_transaction = begin(m_connection);
}

void ScriptRunner::commit()
{
    endTransaction(true, false);
}

void ScriptRunner::rollback()
{
    endTransaction(false, false);
}

void ScriptRunner::endTransaction(bool commit, bool retaining)
{
    if (!m_transaction)
        return;
    // For a non-retaining end the member is cleared before the call. A failure then never leaves
    // m_transaction holding an ended or released handle. A retaining end keeps the same
    // transaction as the script's.
    ITransaction* transaction = m_transaction;
    if (!retaining)
        m_transaction = nullptr;
    try {
        fb::watching(m_connection, [&] {
            fb::Status st;
            if (commit && retaining)
                transaction->commitRetaining(&st);
            else if (retaining)
                transaction->rollbackRetaining(&st);
            else if (commit)
                transaction->commit(&st); // releases on success
            else
                transaction->rollback(&st);
        });
    } catch (const Exception&) {
        if (!retaining && commit) { // a commit that failed leaves the transaction to roll back
            fb::Status st;
            try {
                transaction->rollback(&st);
            } catch (const FbException&) {
                transaction->release();
            }
        } else if (!retaining) {
            // A failed rollback still releases the handle.
            transaction->release();
        }
        // Rethrown so run counts the command as failed.
        throw;
    }
}

void ScriptRunner::execute(const QString& sql)
{
    // Encoded before anything is opened. A character the set cannot hold fails without connecting
    // or starting a transaction.
    const QByteArray text = encodeForCharset(sql, m_connection.params().charset);
    if (!m_connection.connected())
        m_connection.open();
    // With auto-commit off, the first statement opens the script transaction. It lasts until a
    // COMMIT, ROLLBACK or QUIT command.
    if (!m_transaction && !m_autoCommit)
        m_transaction = begin(m_connection);
    std::unique_ptr<StatementTransaction> own;
    // Otherwise the statement runs in a transaction of its own. If the statement throws, that
    // transaction's destructor rolls it back.
    if (!m_transaction)
        own = std::make_unique<StatementTransaction>(m_connection);
    ITransaction* transaction = m_transaction ? m_transaction : own->handle();

    fb::watching(m_connection, [&] {
        fb::Status st;
        std::unique_ptr<IStatement, Release> statement(m_connection.attachment()->prepare(
            &st, transaction, unsigned(text.size()), text.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA));
        const unsigned type = statement->getType(&st);
        // A CREATE TABLE under SET AUTODDL ON, inside an open script transaction, is committed
        // alone at once. The script's earlier inserts stay uncommitted.
        if (type == isc_info_sql_stmt_ddl && m_autoDdl && m_transaction) {
            own = std::make_unique<StatementTransaction>(m_connection);
            transaction = own->handle();
        }
        std::unique_ptr<IMessageMetadata, Release> output(statement->getOutputMetadata(&st));
        // The buffer is sized to the output message, and is empty for a statement with no output.
        std::vector<unsigned char> buffer(output ? output->getMessageLength(&st) : 0);
        if (type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd) {
            // A query in a script is run to its end; its rows go nowhere.
            std::unique_ptr<IResultSet, Release> cursor(
                statement->openCursor(&st, transaction, nullptr, nullptr, output.get(), 0));
            while (cursor->fetchNext(&st, buffer.data()) == IStatus::RESULT_OK) {
            }
            cursor->close(&st); // releases on success
            // close() released the cursor on success, so the pointer is dropped without a second
            // release. If close() throws, the unique_ptr releases it.
            static_cast<void>(cursor.release());
        } else {
            statement->execute(&st, transaction, nullptr, nullptr, output.get(), buffer.data());
        }
        statement->free(&st); // releases on success
        static_cast<void>(statement.release());
    });
    if (own)
        own->commit();
}

int ScriptRunner::run(const std::vector<ScriptCommand>& commands, const std::function<void(const QString&)>& onError)
{
    using Kind = ScriptCommand::Kind;
    // Bail starts off at each run, while the autoddl setting is a member and carries over between
    // runs.
    int failures = 0;
    bool bail = false;
    for (const ScriptCommand& command : commands) {
        // Checked outside the try, so what it raises leaves run instead of counting as a failure.
        if (m_stop)
            m_stop->check();
        try {
            switch (command.kind) {
            case Kind::Statement:
                execute(command.text);
                break;
            case Kind::Commit:
                endTransaction(true, false);
                break;
            case Kind::CommitRetain:
                endTransaction(true, true);
                break;
            case Kind::Rollback:
                endTransaction(false, false);
                break;
            case Kind::RollbackRetain:
                endTransaction(false, true);
                break;
            case Kind::SetAutoDdl:
                m_autoDdl = command.on;
                break;
            case Kind::SetBail:
                bail = command.on;
                break;
            case Kind::Exit:
                return failures;
            case Kind::Quit:
                endTransaction(false, false);
                return failures;
            case Kind::Ignored:
                break;
            }
        } catch (const Exception& e) {
            ++failures;
            if (onError)
                onError(e.message());
            // Without bail, execution goes on. Three commands with only the second failing return
            // 1.
            if (bail || !m_connection.connected())
                return failures;
        }
    }
    return failures;
}

} // namespace auditra::dbtools
