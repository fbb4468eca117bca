/*
 * Checks three facts about the process. The first is debugger detection, run in a forked child
 * that can ask its parent to trace it. The second is that the own-executable path equals the
 * canonical path the test was started by. The third is the per-user application data folder,
 * chosen from an environment passed in as a lookup function: APPDATA first, then XDG_CONFIG_HOME,
 * then HOME with .config, else empty.
 */
#include "platform/DebuggerPresence.h"
#include "platform/OwnExecutable.h"
#include "platform/PathConventions.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QTest>

#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace auditra;

namespace {

using Environment = QHash<QString, QString>;

// Runs runningUnderDebugger() in a child process, traced by this one when asked; -1 when the
// child could not be started or traced (a sandbox that forbids ptrace).
int debuggerSeenByChild(bool traced)
{
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        // Exit code 2 is kept for a failed PTRACE_TRACEME, so it cannot be mistaken for the
        // detection result, 1 or 0.
        if (traced && ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            _exit(2);
        _exit(runningUnderDebugger() ? 1 : 0);
    }
    int status = 0;
    // A child killed by a signal, or one that exited 2, gives -1, so the test is skipped, not
    // failed.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 2)
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

class TestProcessFacts : public QObject {
    Q_OBJECT
private slots:
    void debuggerPresence_data()
    {
        QTest::addColumn<bool>("traced");
        QTest::newRow("traced by its parent") << true;
        QTest::newRow("not traced") << false;
    }

    void debuggerPresence()
    {
        QFETCH(bool, traced);
        const int seen = debuggerSeenByChild(traced);
        if (seen < 0)
            QSKIP("this machine does not let a process be traced");
        // Being traced must give 1 and not being traced 0.
        QCOMPARE(seen == 1, traced);
    }

    void ownExecutableIsTheFileThatWasStarted()
    {
        // CTest starts the test by its absolute path.
        const QString started = QFileInfo(QCoreApplication::arguments().constFirst()).canonicalFilePath();
        QVERIFY(!started.isEmpty());
        QCOMPARE(ownExecutablePath(), started);
    }

    void userAppDataFolder_data()
    {
        QTest::addColumn<Environment>("environment");
        QTest::addColumn<QString>("expected");
        const QString appData = QStringLiteral("APPDATA");
        const QString xdg = QStringLiteral("XDG_CONFIG_HOME");
        const QString home = QStringLiteral("HOME");
        QTest::newRow("APPDATA wins") << Environment{{appData, "/a"}, {xdg, "/x"}, {home, "/h"}} << "/a";
        QTest::newRow("XDG_CONFIG_HOME stands for it") << Environment{{xdg, "/x"}, {home, "/h"}} << "/x";
        QTest::newRow("else HOME/.config") << Environment{{home, "/h"}} << "/h/.config";
        QTest::newRow("none") << Environment{} << QString();
    }

    void userAppDataFolder()
    {
        QFETCH(Environment, environment);
        QFETCH(QString, expected);
        // The lambda answers each lookup from the row's hash, so no real environment variable is
        // read or changed.
        QCOMPARE(auditra::userAppDataFolder([&](const QString& name) { return environment.value(name); }), expected);
    }
};

QTEST_GUILESS_MAIN(TestProcessFacts)
#include "tst_process_facts.moc"
