// Each command-line program of ours started with descriptors 0, 1 and 2 closed. The Firebird
// client opens its lock and trace files at its start; on a closed descriptor they would take its
// number, and the program's messages would be written into them, corrupting the locks every
// client of the machine shares. Here the client's lock folder is one of the test's own
// (FIREBIRD_LOCK): whatever a run leaves there is read back, and none of the program's own output
// may be in it. The program still reports its result by its exit status.
#include "SuiteInstallation.h"
#include "support/TestEnvironment.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace auditra;

namespace {

struct Run {
    bool finished = false;
    int status = -1;
    QByteArray output; // standard output and standard error, when they were open
};

Run run(const QString& program, const QStringList& arguments, const QString& lockFolder, bool closedDescriptors)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("AUDITRA_DEPLOY", test::sourceDir() + "/tests/deploy.ini");
    environment.insert("FIREBIRD_LOCK", lockFolder);
    environment.insert("LC_ALL", "C.UTF-8");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (closedDescriptors)
        process.setChildProcessModifier([] {
            ::close(0);
            ::close(1);
            ::close(2);
        });
    process.start(program, arguments);
    Run result;
    result.finished = process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit;
    result.status = process.exitCode();
    result.output = process.readAll();
    return result;
}

// Every file the run left in the folder, whole.
QList<QPair<QString, QByteArray>> filesIn(const QString& folder)
{
    QList<QPair<QString, QByteArray>> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            files.append({file.fileName(), file.readAll()});
    }
    return files;
}

} // namespace

class TestClosedDescriptors : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SuiteInstallation> m_suite;

private slots:
    void initTestCase() { m_suite = std::make_unique<test::SuiteInstallation>(); }
    void cleanupTestCase() { m_suite.reset(); }

    // "{suite}" stands for the suite installation's program folder.
    void nothingOfOursInTheLockFolder_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::newRow("search: invalid date")
            << QString(AUDITRA_SEARCH) << QStringList{"--config-dir", "{suite}", "--data-inicial", "99/99/2024"} << 2;
        QTest::newRow("search: rows") << QString(AUDITRA_SEARCH)
                                      << QStringList{"--config-dir", "{suite}", "--acao", "SQL", "--tsv"} << 0;
        QTest::newRow("search: no such database")
            << QString(AUDITRA_SEARCH) << QStringList{"--config-dir", "{suite}/nada", "--acao", "SQL", "--count"} << 1;
        QTest::newRow("dbtool: usage") << QString(AUDITRA_DBTOOL) << QStringList{"vacuum"} << 2;
        QTest::newRow("dbtool: no such database")
            << QString(AUDITRA_DBTOOL) << QStringList{"--database", "127.0.0.1/3050:/nada/AUDITRA.FDB", "processes"}
            << 1;
        QTest::newRow("screenshot: usage") << QString(AUDITRA_SCREENSHOT) << QStringList{"Auditra_Quintara"} << 2;
        QTest::newRow("suite simulator: usage") << QString(AUDITRA_SUITE_SIM) << QStringList{} << 2;
    }
    void nothingOfOursInTheLockFolder()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        arguments.replaceInStrings("{suite}", m_suite->programFolder());

        // As a terminal starts it: what it says, and that it says it with this status.
        QTemporaryDir openLocks;
        const Run open = run(program, arguments, openLocks.path(), false);
        QVERIFY(open.finished);
        QCOMPARE(open.status, status);
        QVERIFY(!open.output.trimmed().isEmpty());

        QTemporaryDir locks;
        const Run closed = run(program, arguments, locks.path(), true);
        QVERIFY(closed.finished);
        QCOMPARE(closed.status, status);
        QVERIFY(closed.output.isEmpty());
        for (const auto& [name, bytes] : filesIn(locks.path())) {
            for (const QByteArray& line : open.output.split('\n')) {
                if (!line.trimmed().isEmpty())
                    QVERIFY2(!bytes.contains(line.trimmed()), qPrintable(name + ": " + QString::fromUtf8(line)));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestClosedDescriptors)
#include "tst_closed_descriptors.moc"
