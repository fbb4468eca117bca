// A connection lost under the running program, against the loopback server: an administrator
// ends the program's attachments, the next statement fails, the handler tells the user and the
// system connection works again.
#include "core/Exceptions.h"
#include "data/fb/Connection.h"
#include "data/fb/Intercept.h"
#include "data/fb/Query.h"
#include "errors/AppException.h"
#include "support/RecordingMessageService.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QTest>

using namespace auditra;

namespace {

// Returns the server's id for the attachment this connection currently holds. A connection
// reopened as a new attachment gets a different id, which is how the test tells a reopen from a
// connection that merely stayed open.
qint64 attachmentId(fb::Connection& connection)
{
    TFDQuery query;
    query.setConnection(&connection);
    query.setSql(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
    query.open();
    // The statement yields one row with one column, read at row 0, column 0.
    return query.value(0, 0).toLongLong();
}

} // namespace

class TestConnectionLoss : public QObject {
    Q_OBJECT

    RecordingMessageService m_messages;
    fb::Connection* m_systemConnection = nullptr;

private slots:
    void initTestCase()
    {
        // Installs the handler directly, once for the whole test case, with a provider that reads
        // m_systemConnection at the moment of each report.
        installAppExceptionHandler([this] { return m_systemConnection; });
    }

    void endedAttachmentIsReportedAndSystemConnectionReopened()
    {
        test::TestDatabase db;
        fb::ConnectionParams params;
        params.database = db.connectionString();
        params.user = db.user();
        params.password = db.password();

        TFDConnection conexao; // the system connection
        conexao.params() = params;
        conexao.open();
        const qint64 before = attachmentId(conexao);
        m_systemConnection = &conexao;

        TFDConnection logConnection; // the connection a search runs on
        logConnection.params() = params;
        logConnection.open();
        TFDQuery search;
        search.setConnection(&logConnection);
        search.setSql(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS"));

        TFDConnection admin;
        admin.params() = params;
        admin.open();
        // Removing every other row of MON$ATTACHMENTS ends both conexao's and logConnection's
        // attachments, while admin keeps its own and can finish the statement.
        admin.execute(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION"));

        QString serverMessage;
        try {
            // The search runs on an ended attachment, so the open must throw an EFDException
            // carrying the server's message.
            search.open();
            QFAIL("the ended attachment still answered");
        } catch (const EFDException& e) {
            serverMessage = e.message();
            // Hands the in-flight exception to the handler exactly as an event handler would. The
            // handler then shows the connection-failure advice and reopens conexao through the
            // provider.
            reportException(std::current_exception());
        }
        // Cleared before the local connections are destroyed, so the handler never holds a pointer
        // to a dead object.
        m_systemConnection = nullptr;

        QCOMPARE(m_messages.messages.size(), 1);
        QCOMPARE(m_messages.messages.first().caption, QStringLiteral("Atenção"));
        QCOMPARE(m_messages.messages.first().text,
                 QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!") + serverMessage);
        // Reopened means both: the connection is open again and its attachment id differs from the
        // one read before the admin statement.
        QVERIFY(conexao.connected());
        const qint64 after = attachmentId(conexao);
        QVERIFY2(after != before, "the system connection was not reopened");
        conexao.close();
        logConnection.close();
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv); // the handler belongs to an application
    TestConnectionLoss test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_connection_loss.moc"
