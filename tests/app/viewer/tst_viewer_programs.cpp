// The viewer's programs as the suite starts them: a settings file that must not be read, a signal
// while start-up waits on a server that never answers, and no core file meanwhile.
#include "SuiteInstallation.h"
#include "ViewerFixture.h"
#include "support/SilentServer.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/stat.h>

using namespace auditra;
using namespace auditra::test;

namespace {

// The program copied into the installation's folder, where it reads its configuration.
QString installed(const SuiteInstallation& suite, const QString& binary)
{
    QString program = suite.programFolder() + QFileInfo(binary).fileName();
    QFile::copy(binary, program);
    return program;
}

QStringList argumentsOf(const QString& program, const QString& picture)
{
    if (program.endsWith(QStringLiteral("auditra-screenshot")))
        return {QStringLiteral("Auditra_Quintara"), QStringLiteral("--auto-screenshot"), picture};
    return {QStringLiteral("Auditra_Quintara")};
}

} // namespace

class TestViewerPrograms : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { usePrivateRuntimeFolder(); }

    // auditra-screenshot shares the viewer's start-up and writes its messages to standard error.
    void aBadSettingsFileIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("link to /dev/zero") << "zero";
        QTest::newRow("2 MiB") << "large";
    }
    void aBadSettingsFileIsRefused()
    {
        QFETCH(QString, kind);
        SuiteInstallation suite;
        const QString program = installed(suite, QStringLiteral(AUDITRA_SCREENSHOT));
        QTemporaryDir dir;
        const QString deploy = dir.filePath(QStringLiteral("deploy.ini"));
        if (kind == QStringLiteral("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(deploy).constData(), 0600), 0);
        else if (kind == QStringLiteral("zero"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), deploy));
        else {
            QFile file(deploy);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(qsizetype{2} * 1024 * 1024, ';'));
        }
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("AUDITRA_DEPLOY"), deploy);
        process.setProcessEnvironment(environment);
        process.start(program, argumentsOf(program, dir.filePath(QStringLiteral("p.png"))));
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(err.contains(QStringLiteral("O arquivo de configuração ") + deploy), qPrintable(err));
    }

    // Start-up waits on a server that never answers: a signal ends the program there, with no
    // message waiting for a click, and no core file could have been left meanwhile.
    void aSignalDuringStartUpEndsTheProgram_data()
    {
        QTest::addColumn<QString>("binary");
        QTest::addColumn<int>("signal");
        QTest::newRow("AuditraDB, SIGTERM") << QStringLiteral(AUDITRA_VIEWER) << SIGTERM;
        QTest::newRow("AuditraDB, SIGINT") << QStringLiteral(AUDITRA_VIEWER) << SIGINT;
        QTest::newRow("auditra-screenshot") << QStringLiteral(AUDITRA_SCREENSHOT) << SIGTERM;
    }
    void aSignalDuringStartUpEndsTheProgram()
    {
        QFETCH(QString, binary);
        QFETCH(int, signal);
        SilentServer silent;
        SuiteInstallation suite;
        suite.writeVexoIni({{QStringLiteral("Servidor"), QStringLiteral("127.0.0.1/%1").arg(silent.port())}});
        const QString program = installed(suite, binary);
        QTemporaryDir lock; // the Firebird client's lock files of this run
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("AUDITRA_DEPLOY"), sourceDir() + QStringLiteral("/tests/deploy.ini"));
        environment.insert(QStringLiteral("FIREBIRD_LOCK"), lock.path());
        process.setProcessEnvironment(environment);
        process.start(program, argumentsOf(program, lock.filePath(QStringLiteral("p.png"))));
        QVERIFY(silent.waitForConnection());
        QFile limits(QStringLiteral("/proc/%1/limits").arg(process.processId()));
        QVERIFY(limits.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromLatin1(limits.readAll()).contains(QRegularExpression("Max core file size +0 +0 ")));
        ::kill(static_cast<pid_t>(process.processId()), signal);
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 128 + signal);
    }
};

QTEST_GUILESS_MAIN(TestViewerPrograms)
#include "tst_viewer_programs.moc"
