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
        QTest::newRow("host and path") << "127.0.0.1:/srv/VEXO2025.FDB"
                                       << "127.0.0.1/3050:/srv/VEXO2025.FDB";
        QTest::newRow("host and Windows path") << "srv:C:\\dados\\V.FDB"
                                               << "srv/3050:C:\\dados\\V.FDB";
        QTest::newRow("port given") << "srv/3051:/x.fdb"
                                    << "srv/3051:/x.fdb";
        QTest::newRow("Windows path") << "C:\\dados\\V.FDB"
                                      << "C:\\dados\\V.FDB";
        QTest::newRow("local path") << "/srv/V.FDB"
                                    << "/srv/V.FDB";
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

        const QString backup = QStringLiteral("/tmp/auditra-tests/") + QFileInfo(db.filePath()).baseName()
            + QStringLiteral(".fbk");
        run = dbtool({"--database", location, "backup", backup});
        QFile::remove(backup);
        QCOMPARE(run.status, 0);
        QVERIFY(run.out.count(u'\n') > 5);
        QVERIFY(!run.out.contains(QStringLiteral("QMTVEXO8")));

        run = dbtool({"--database", location, "restore", QStringLiteral("/tmp/auditra-tests/absent.fbk")});
        QCOMPARE(run.status, 1);
        QVERIFY(!run.err.isEmpty());
    }

    // The script's own attachment carries its audit session: the suite user it names, the
    // machine and program data, and logging switched off on request.
    void scriptAuditSession_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("log");
        QTest::newRow("named user") << QStringList{"--log-user", " O'Neil "} << "O'Neil"
                                    << "<null>";
        QTest::newRow("without logging") << QStringList{"--no-log"} << "<null>"
                                         << "N";
        QTest::newRow("both") << QStringList{"--no-log", "--log-user", "ANA"} << "ANA"
                              << "N";
    }
    void scriptAuditSession()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, user);
        QFETCH(QString, log);
        test::TestDatabase db;
        db.runIsql(QStringLiteral("CREATE TABLE SESSAO (NOME VARCHAR(40), VALOR VARCHAR(255));"));
        const QStringList names = {"SESSION_WEB",          "SESSION_PROCESSO_CAM", "SESSION_PROCESSO_NOME",
                                   "SESSION_PROCESSO_VRS", "SESSION_COMPUTADOR",   "SESSION_TIPOCNX",
                                   "SESSION_USER_SO",      "SESSION_CONECTADO_FB", "SESSION_USER",
                                   "SESSION_LOG"};
        QByteArray text;
        for (const QString& name : names)
            text += QStringLiteral(
                        "INSERT INTO SESSAO SELECT '%1', RDB$GET_CONTEXT('USER_SESSION', '%1') FROM RDB$DATABASE;\n")
                        .arg(name)
                        .toUtf8();
        QTemporaryDir dir;
        QFile script(dir.filePath(QStringLiteral("s.sql")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(text);
        script.close();

        const Run run = dbtool(
            QStringList{"--database", QStringLiteral("127.0.0.1/3050:") + db.filePath(), "script", script.fileName()}
            + options);
        QVERIFY2(run.status == 0, qPrintable(run.err));
        const auto value = [&db](const QString& name) {
            return db.queryValue(
                QStringLiteral("SELECT COALESCE(VALOR, '<null>') FROM SESSAO WHERE NOME = '%1';").arg(name));
        };
        QCOMPARE(value(QStringLiteral("SESSION_USER")), user);
        QCOMPARE(value(QStringLiteral("SESSION_LOG")), log);
        QCOMPARE(value(QStringLiteral("SESSION_WEB")), QStringLiteral("N"));
        QCOMPARE(value(QStringLiteral("SESSION_PROCESSO_NOME")), QStringLiteral("auditra-dbtool"));
        QVERIFY(value(QStringLiteral("SESSION_PROCESSO_CAM")).endsWith(QStringLiteral("/auditra-dbtool")));
        QVERIFY(value(QStringLiteral("SESSION_CONECTADO_FB")).contains(QStringLiteral("3.")));
        for (const QString& name : names.mid(3, 5))
            QVERIFY2(value(name) != QStringLiteral("<null>"), qPrintable(name));
    }
};

QTEST_GUILESS_MAIN(TestDbtoolCommand)
#include "tst_dbtool_command.moc"
