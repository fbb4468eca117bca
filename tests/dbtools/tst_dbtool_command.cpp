// auditra-dbtool as an administrator runs it: exit statuses, progress on standard output, error
// texts on standard error.
#include "dbtools/DbToolCommand.h"
#include "support/TestDatabase.h"
#include "support/TestEnvironment.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace auditra;

namespace {

struct Run {
    int status;
    QString out;
    QString err;
};

Run dbtool(const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("AUDITRA_DEPLOY"), test::sourceDir() + QStringLiteral("/tests/deploy.ini"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(AUDITRA_DBTOOL), arguments);
    process.waitForFinished(120000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

class TestDbtoolCommand : public QObject {
    Q_OBJECT

private slots:
    void location_data()
    {
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QString>("location");
        QTest::newRow("host and path") << "127.0.0.1:/srv/VEXO2025.FDB" << "127.0.0.1/3050:/srv/VEXO2025.FDB";
        QTest::newRow("host and Windows path") << "srv:C:\\dados\\V.FDB" << "srv/3050:C:\\dados\\V.FDB";
        QTest::newRow("port given") << "srv/3051:/x.fdb" << "srv/3051:/x.fdb";
        QTest::newRow("Windows path") << "C:\\dados\\V.FDB" << "C:\\dados\\V.FDB";
        QTest::newRow("local path") << "/srv/V.FDB" << "/srv/V.FDB";
    }
    void location()
    {
        QFETCH(QString, connection);
        QFETCH(QString, location);
        QCOMPARE(dbtools::locationFromConnectionString(connection), location);
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no command") << QStringList{};
        QTest::newRow("unknown command") << QStringList{"vacuum"};
        QTest::newRow("missing file") << QStringList{"backup"};
        QTest::newRow("option of another command") << QStringList{"sweep", "--page-size", "4096"};
        QTest::newRow("bad number") << QStringList{"script", "x.sql", "--number", "x"};
        QTest::newRow("unknown option") << QStringList{"versions", "--password", "x"};
    }
    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        const Run run = dbtool(arguments);
        QCOMPARE(run.status, 2);
        QVERIFY(!run.err.isEmpty());
    }

    void scriptVersionsAndBackup()
    {
        test::TestDatabase db;
        const QString location = QStringLiteral("127.0.0.1/3050:") + db.filePath();
        QTemporaryDir dir;
        QFile script(dir.filePath(QStringLiteral("s.sql")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("CREATE TABLE ITENS (ID INTEGER NOT NULL PRIMARY KEY);\nINSERT INTO ITENS VALUES (1);\n"
                     "INSERT INTO ITENS VALUES (1);\nCOMMIT;\n");
        script.close();

        Run run = dbtool({"--database", location, "script", script.fileName(), "--number", "5"});
        QCOMPARE(run.status, 1);
        QVERIFY(run.err.contains(QStringLiteral("PRIMARY")));
        QCOMPARE(db.queryValue(QStringLiteral("SELECT COUNT(*) FROM ITENS;")), QStringLiteral("1"));

        run = dbtool({"--database", location, "versions"});
        QCOMPARE(run.status, 0);
        QVERIFY2(run.out.contains(QStringLiteral("\nods_code: FB30\n")), qPrintable(run.out));
        QCOMPARE(run.out.count(u'\n'), 6);

        const QString backup = QStringLiteral("/tmp/auditra-tests/") + QFileInfo(db.filePath()).baseName() + QStringLiteral(".fbk");
        run = dbtool({"--database", location, "backup", backup});
        QFile::remove(backup);
        QCOMPARE(run.status, 0);
        QVERIFY(run.out.count(u'\n') > 5);
        QVERIFY(!run.out.contains(QStringLiteral("QMTVEXO8")));

        run = dbtool({"--database", location, "restore", QStringLiteral("/tmp/auditra-tests/absent.fbk")});
        QCOMPARE(run.status, 1);
        QVERIFY(!run.err.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDbtoolCommand)
#include "tst_dbtool_command.moc"
