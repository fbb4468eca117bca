// The toolbox against the loopback server: scripts with their transaction rules, the attached
// programs, the versions, and the service manager's sweep, statistics, backup, restore and users.
#include "dbtools/TFDScripts.h"
#include "data/fb/Intercept.h"
#include "support/TestDatabase.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QUuid>

#include <firebird/Interface.h>
#include <ibase.h>

#include <memory>

using namespace auditra;
using namespace auditra::dbtools;

namespace {

// Attachments that present themselves as another program, as a second workstation's would.
class OtherProgram {
public:
    OtherProgram(const QString& database, const QString& user, const QString& password, const QString& process)
    {
        Firebird::IMaster* master = Firebird::fb_get_master_interface();
        Firebird::ThrowStatusWrapper st(master->getStatus());
        Firebird::IXpbBuilder* dpb = master->getUtilInterface()->getXpbBuilder(&st, Firebird::IXpbBuilder::DPB, nullptr,
                                                                               0);
        dpb->insertString(&st, isc_dpb_user_name, user.toUtf8().constData());
        dpb->insertString(&st, isc_dpb_password, password.toUtf8().constData());
        dpb->insertString(&st, isc_dpb_process_name, process.toUtf8().constData());
        Firebird::IProvider* provider = master->getDispatcher();
        m_attachment = provider->attachDatabase(&st, database.toUtf8().constData(), dpb->getBufferLength(&st),
                                                dpb->getBuffer(&st));
        provider->release();
        dpb->dispose();
        st.dispose();
    }
    ~OtherProgram()
    {
        Firebird::ThrowStatusWrapper st(Firebird::fb_get_master_interface()->getStatus());
        m_attachment->detach(&st);
        st.dispose();
    }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

private:
    Firebird::IAttachment* m_attachment;
};

class RecordingWriter : public ScriptAuditWriter {
public:
    explicit RecordingWriter(QStringList& calls) : m_calls(calls) {}
    void iniciaLog() override { m_calls.append(QStringLiteral("iniciaLog")); }
    void logNomeUsuarioVEXO(const QString& name) override
    {
        m_calls.append(QStringLiteral("logNomeUsuarioVEXO ") + name);
    }
    void logDesligado() override { m_calls.append(QStringLiteral("logDesligado")); }

private:
    QStringList& m_calls;
};

// A folder the server (running as its own user) may write backups and databases into.
QString scratchFolder()
{
    const QString folder = QStringLiteral("/tmp/auditra-tests");
    QDir().mkpath(folder);
    return folder + u'/';
}

} // namespace

class TestDbtoolsServer : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    std::unique_ptr<TFDScripts> m_scripts;
    QStringList m_removeAfter;

    void configure(TFDScripts& scripts, const QString& database)
    {
        scripts._paramsConfig.Server_Port_Database = QStringLiteral("127.0.0.1/3050:") + database;
        scripts._paramsConfig.User_Name = m_db->user();
        scripts._paramsConfig.Password = m_db->password();
        scripts._paramsConfig.Default_Password = test::deployValue(QStringLiteral("admin_password"));
        scripts.setParamsConfig();
    }
    QString value(const QString& select) { return m_db->queryValue(select + u';'); }

private slots:
    void init()
    {
        m_db = std::make_unique<test::TestDatabase>();
        m_db->runIsql(QStringLiteral("CREATE TABLE ITENS (ID INTEGER NOT NULL PRIMARY KEY, TEXTO VARCHAR(40));"));
        m_scripts = std::make_unique<TFDScripts>();
        configure(*m_scripts, m_db->filePath());
    }
    void cleanup()
    {
        m_scripts.reset();
        m_db.reset();
        for (const QString& file : std::as_const(m_removeAfter))
            QFile::remove(file);
        m_removeAfter.clear();
    }

    void testCnx()
    {
        QVERIFY(m_scripts->testCnx(true));
        QVERIFY(m_scripts->_FDConnection.connected());
        m_scripts->closeCnx();
        QVERIFY(!m_scripts->_FDConnection.connected());
        m_scripts->_paramsConfig.Password = QStringLiteral("wrong");
        m_scripts->setParamsConfig();
        QVERIFY(!m_scripts->testCnx(false));
        QVERIFY_THROWS_EXCEPTION(EFDException, m_scripts->testCnx(true));
        QVERIFY(!m_scripts->_FDConnection.connected());
    }

    // A procedure between SET TERM, literals holding the terminator and "&", a failure in the middle,
    // and the script's own COMMIT (in lower case) that turns auto-commit off.
    void scriptGoesOnAfterAFailureAndCommits()
    {
        const QString script = QStringLiteral(
            "SET TERM ^ ;\n"
            "CREATE PROCEDURE ADD_ITEM (P_ID INTEGER, P_TEXTO VARCHAR(40)) AS\n"
            "BEGIN\n"
            "  /* a ; and a ^ in a comment */\n"
            "  INSERT INTO ITENS (ID, TEXTO) VALUES (:P_ID, :P_TEXTO); -- ends with ;\n"
            "END^\n"
            "SET TERM ; ^\n"
            "INSERT INTO ITENS VALUES (1, 'A & B');\n"
            "EXECUTE PROCEDURE ADD_ITEM(2, 'x;y');\n"
            "INSERT INTO ITENS VALUES (1, 'repetida');\n"
            "INSERT INTO ITENS VALUES (3, 'it''s! ^done');\n"
            "commit;\n");
        QVERIFY(m_scripts->execScripts(script, 7, false, true, QString()));
        QCOMPARE(m_scripts->pErrorScriptExec().count(u'\r'), 0);
        QVERIFY2(m_scripts->pErrorScriptExec().contains(QStringLiteral("PRIMARY")),
                 qPrintable(m_scripts->pErrorScriptExec()));
        QCOMPARE(value(QStringLiteral(
                     "SELECT CAST(LIST(TEXTO, '|') AS VARCHAR(200)) FROM (SELECT TEXTO FROM ITENS ORDER BY ID)")),
                 QStringLiteral("A & B|x;y|it's! ^done"));
        QVERIFY(!m_scripts->_FDConnection.connected());
    }

    void failureInsideTheScriptsTransactionRollsItBack()
    {
        const QString script = QStringLiteral(
            "INSERT INTO ITENS VALUES (10, 'a');\nINSERT INTO ITENS VALUES (10, 'b');\n"
            "INSERT INTO ITENS VALUES (11, 'c');\nINSERT INTO ITENS VALUES (11, 'd');\n");
        QVERIFY(!m_scripts->execScripts(script, 42, true, true, QString()));
        const QStringList errors = m_scripts->pErrorScriptExec().split(u'\r');
        QCOMPARE(errors.size(), 3);
        QCOMPARE(errors.last(), QStringLiteral("Erro script 42"));
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM ITENS")), QStringLiteral("0"));

        QVERIFY(
            m_scripts->execScripts(QStringLiteral("INSERT INTO ITENS VALUES (12, 'e');"), 43, true, true, QString()));
        QVERIFY(m_scripts->pErrorScriptExec().isEmpty());
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM ITENS")), QStringLiteral("1"));
    }

    void withoutTransactionEachStatementCommits()
    {
        const QString script = QStringLiteral(
            "INSERT INTO ITENS VALUES (20, 'a');\nINSERT INTO ITENS VALUES (20, 'b');\n"
            "INSERT INTO ITENS VALUES (21, 'c');");
        QVERIFY(m_scripts->execScripts(script, 1, false, true, QString()));
        QVERIFY(!m_scripts->pErrorScriptExec().isEmpty());
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM ITENS")), QStringLiteral("2"));
    }

    void refusedCommandRunsNothing()
    {
        const QString script = QStringLiteral("INSERT INTO ITENS VALUES (30, 'a');\n\nSHOW TABLES;\n");
        QVERIFY(!m_scripts->execScripts(script, 1, false, true, QString()));
        QVERIFY(m_scripts->pErrorScriptExec().startsWith(QStringLiteral("Script, linha 3: ")));
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM ITENS")), QStringLiteral("0"));
    }

    void auditWriterIsAskedBeforeTheScript()
    {
        QStringList calls;
        m_scripts->setAuditWriters([&](fb::Connection&) { return std::make_unique<RecordingWriter>(calls); });
        QVERIFY(m_scripts->execScripts(QStringLiteral("INSERT INTO ITENS VALUES (40, 'a');"), 1, true, false,
                                       QStringLiteral("ADMIN")));
        QCOMPARE(calls, QStringList({"iniciaLog", "logNomeUsuarioVEXO ADMIN", "logDesligado"}));
        calls.clear();
        QVERIFY(
            m_scripts->execScripts(QStringLiteral("INSERT INTO ITENS VALUES (41, 'a');"), 1, true, true, QString()));
        QVERIFY(calls.isEmpty());
    }

    void attachedPrograms_data()
    {
        QTest::addColumn<int>("others");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("more");
        QTest::newRow("none") << 0 << 0 << false;
        QTest::newRow("two") << 2 << 2 << false;
        QTest::newRow("exactly 20") << 20 << 20 << true;
        QTest::newRow("21") << 21 << 20 << true;
    }
    void attachedPrograms()
    {
        QFETCH(int, others);
        QFETCH(int, lines);
        QFETCH(bool, more);
        const QString database = QStringLiteral("127.0.0.1/3050:") + m_db->filePath();
        std::vector<std::unique_ptr<OtherProgram>> attached;
        for (int i = 0; i < others; ++i)
            attached.push_back(std::make_unique<OtherProgram>(
                database, m_db->user(), m_db->password(),
                QStringLiteral("C:\\OUTRO\\PROG%1.EXE").arg(i, 2, 10, QLatin1Char('0'))));
        // The address is shown up to its port's "/". Another attachment of this very program, from this machine, is not
        // listed.
        TFDConnection own;
        own.params() = m_scripts->_FDConnection.params();
        own.open();
        const QString list = m_scripts->getListaProcessosConectados();
        QStringList rows = list.split(u'\r');
        QCOMPARE(rows.takeLast(), more ? QStringLiteral("...") : QString());
        QCOMPARE(rows.size(), lines);
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(rows[i], QStringLiteral("127.0.0.1/ C:\\OUTRO\\PROG%1.EXE").arg(i, 2, 10, QLatin1Char('0')));
    }

    void versions()
    {
        QCOMPARE(m_scripts->getVrsDB(), QStringLiteral("FireBird 3.0"));
        const TGetParams& g = m_scripts->_getParams;
        QCOMPARE(g.GetODS, QStringLiteral("12.0"));
        QCOMPARE(g.GetSiglaODS, QStringLiteral("FB30"));
        QCOMPARE(g.GetDescPageSize, QStringLiteral("Pag. ") + g.GetPageSize);
        QCOMPARE(g.GetPageSize, value(QStringLiteral("SELECT MON$PAGE_SIZE FROM MON$DATABASE")));

        const QString server = m_scripts->getVrsFD();
        QVERIFY2(server.contains(QStringLiteral("Firebird 3.0")), qPrintable(server));
        QCOMPARE(g.GetFD, server);
        QCOMPARE(g.GetDescFD, QStringLiteral("FireBird 3.0"));
        QCOMPARE(g.GetSiglaFD, QStringLiteral("FB30"));

        const QString folder = m_scripts->getCaminhoFD();
        QVERIFY2(QDir(folder).exists(QStringLiteral("firebird.msg")) || QDir(folder).exists(), qPrintable(folder));
    }

    void sweepWithoutTargetRunsSilently()
    {
        QVERIFY(m_scripts->execSweep(false));
        QVERIFY(m_scripts->pErrorValidateExec().isEmpty());
    }

    void statisticsReportEachIndex()
    {
        m_db->runIsql(QStringLiteral("CREATE INDEX IX_ITENS_TEXTO ON ITENS (TEXTO);"));
        QStringList lines;
        QVERIFY(m_scripts->execAnalyze(true, appendingTo(lines)));
        const int indices =
            value(QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$RELATION_NAME NOT STARTING WITH 'RDB$'"))
                .toInt();
        QCOMPARE(lines.size(), indices);
        QVERIFY(lines.contains(QStringLiteral("SET STATISTICS INDEX \"IX_ITENS_TEXTO\"")));
    }

    void backupAndRestoreStreamProgressWithNamesMasked()
    {
        m_db->runIsql(QStringLiteral("INSERT INTO ITENS VALUES (1, 'um'); GRANT SELECT ON ITENS TO USER OUTRO;"));
        const QString backup = scratchFolder() + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".fbk");
        const QString restored = scratchFolder() + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".fdb");
        m_removeAfter << backup << restored;

        QStringList masked;
        QVERIFY(m_scripts->execBackup(backup, false, appendingTo(masked)));
        QVERIFY(masked.size() > 5);
        QVERIFY(!masked.join(u'\n').contains(QStringLiteral("QMTVEXO8")));
        QVERIFY2(masked.join(u'\n').contains(QStringLiteral("*****")), qPrintable(masked.join(u'\n')));
        QStringList shown;
        QVERIFY(m_scripts->execBackup(backup + QStringLiteral("2"), true, appendingTo(shown)));
        m_removeAfter << backup + QStringLiteral("2");
        QVERIFY(shown.join(u'\n').contains(QStringLiteral("QMTVEXO8")));

        TFDScripts restore;
        restore._paramsConfig.PageSize = QStringLiteral("16384");
        configure(restore, restored);
        QStringList lines;
        QVERIFY(restore.execRestore(backup, false, appendingTo(lines)));
        QVERIFY(lines.size() > 5);
        QCOMPARE(restore.getVrsDB(), QStringLiteral("FireBird 3.0"));
        QCOMPARE(restore._getParams.GetPageSize, QStringLiteral("16384"));
        restore.closeCnx();

        // Again over the same file (replaced), with the backup's own page size.
        restore._paramsConfig.PageSize = QString();
        restore.setParamsConfig();
        QVERIFY(restore.execRestore(backup, false));
        restore.getVrsDB();
        QCOMPARE(restore._getParams.GetPageSize, value(QStringLiteral("SELECT MON$PAGE_SIZE FROM MON$DATABASE")));
        restore.closeCnx();
    }

    void failedRestoreFillsItsErrorText()
    {
        const QString restored = scratchFolder() + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".fdb");
        m_removeAfter << restored;
        TFDScripts restore;
        configure(restore, restored);
        restore.setPErrorRestoreExec(QStringLiteral("old"));
        QStringList lines;
        QVERIFY_THROWS_EXCEPTION(
            EIBInterBaseError,
            restore.execRestore(scratchFolder() + QStringLiteral("absent.fbk"), false, appendingTo(lines)));
        QVERIFY(!restore.pErrorRestoreExec().isEmpty());
        QVERIFY(!restore.pErrorRestoreExec().contains(QStringLiteral("old")));
    }

    void applicationUserIsMadeSure()
    {
        QVERIFY(m_scripts->verifFD_addUsrDB()); // QMTVEXO8 exists: nothing to add

        const QString user = QStringLiteral("AUDITRA_T") + QString::number(QCoreApplication::applicationPid());
        TFDScripts other;
        configure(other, m_db->filePath());
        other._paramsConfig.User_Name = user;
        other._paramsConfig.Password = QStringLiteral("tmp;pw1");
        other.setParamsConfig();
        QVERIFY(other.verifFD_addUsrDB());
        QVERIFY(other.testCnx(false)); // the new user can attach
        other.closeCnx();
        test::Isql admin(QStringLiteral("SYSDBA"), test::deployValue(QStringLiteral("admin_password")));
        admin.run(QStringLiteral("127.0.0.1:") + m_db->filePath(), QStringLiteral("DROP USER ") + user + u';');
    }
};

QTEST_GUILESS_MAIN(TestDbtoolsServer)
#include "tst_dbtools_server.moc"
