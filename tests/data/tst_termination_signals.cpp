// SIGTERM and SIGINT reach the program even though the Firebird client takes them at the first
// attachment, and no longer shut the program's attachments down under it.
#include "data/fb/Connection.h"
#include "data/fb/Intercept.h"
#include "platform/TerminationSignals.h"
#include "support/TestDatabase.h"

#include <QTest>

#include <csignal>

using namespace auditra;

class TestTerminationSignals : public QObject {
    Q_OBJECT
private slots:
    void theProgramGetsTheSignalsAndKeepsItsAttachment()
    {
        QList<int> received;
        TerminationSignals termination([&](int signal) { received.append(signal); });
        const test::TestDatabase db;
        TFDConnection connection;
        connection.params().database = db.connectionString();
        connection.params().user = db.user();
        connection.params().password = db.password();
        connection.open(); // the client installs its handlers here
        termination.takeBack();
        std::raise(SIGTERM);
        std::raise(SIGINT);
        QTRY_COMPARE(received, (QList<int>{SIGTERM, SIGINT}));
        // The client's handler would have shut the attachment down ("connection shutdown").
        connection.execute(QStringLiteral("UPDATE RDB$DATABASE SET RDB$DESCRIPTION = RDB$DESCRIPTION WHERE 1 = 0"));
        QVERIFY(connection.connected());
    }
};

QTEST_GUILESS_MAIN(TestTerminationSignals)
#include "tst_termination_signals.moc"
