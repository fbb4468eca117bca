// SIGTERM and SIGINT reach the program on a thread of its own even though the Firebird client
// installs its handlers at the first attachment, and never shut the program's attachments down.
#include "data/fb/Connection.h"
#include "data/fb/Intercept.h"
#include "platform/TerminationSignals.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <atomic>
#include <csignal>
#include <thread>

#include <sys/syscall.h>
#include <unistd.h>

using namespace auditra;

namespace {

// The test runner's own threads were started before the object and take signals sent to the
// process; a program makes the object first. The signal goes to the object's thread itself.
void signalTheSignalThread(int signal)
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + QStringLiteral("/comm")));
        if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "auditra-signals")
            ::syscall(SYS_tgkill, ::getpid(), task.toInt(), signal);
    }
}

} // namespace
using namespace std::chrono_literals;

class TestTerminationSignals : public QObject {
    Q_OBJECT
private slots:
    void theProgramGetsTheSignalAndKeepsItsAttachment()
    {
        std::atomic<int> received{0};
        std::atomic<bool> onItsOwnThread{false};
        const std::thread::id main = std::this_thread::get_id();
        const TerminationSignals termination(
            [&](int signal) {
                onItsOwnThread = std::this_thread::get_id() != main;
                received = signal;
            },
            60s);
        const test::TestDatabase db;
        TFDConnection connection;
        connection.params().database = db.connectionString();
        connection.params().user = db.user();
        connection.params().password = db.password();
        connection.open(); // the client installs its handlers here
        signalTheSignalThread(SIGTERM);
        QTRY_COMPARE(received.load(), SIGTERM);
        QVERIFY(onItsOwnThread);
        QCOMPARE(termination.received(), SIGTERM);
        // The client's handler would have shut the attachment down ("connection shutdown").
        connection.execute(QStringLiteral("UPDATE RDB$DATABASE SET RDB$DESCRIPTION = RDB$DESCRIPTION WHERE 1 = 0"));
        QVERIFY(connection.connected());
    }
};

QTEST_GUILESS_MAIN(TestTerminationSignals)
#include "tst_termination_signals.moc"
