// The toolbox against the loopback server: scripts with their transaction rules, the attached
// programs, the versions, and the service manager's sweep, statistics, backup, restore and users.
#include "config/DeploySettings.h"
#include "data/fb/Intercept.h"
#include "dbtools/RestoreBeside.h"
#include "dbtools/TFDScripts.h"
#include "support/OtherProgram.h"
#include "support/TestDatabase.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QUuid>

#include <array>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace auditra;
using namespace auditra::dbtools;

namespace {

// Records each audit call as one string in a list the test owns, so a test can compare the order
// and the arguments of the calls. The writer keeps only a reference, so the list must outlive it.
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
    // The trailing slash lets callers append a file name directly.
    return folder + u'/';
}

} // namespace

// QTest runs init before each slot and cleanup after it, so every test starts from a new database
// that has an empty ITENS table and a toolbox attached to it.
class TestDbtoolsServer : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    std::unique_ptr<TFDScripts> m_scripts;
    // These are files a test made outside the database, such as backups and restored copies.
    // Cleanup deletes them once the toolbox and the database are gone.
    QStringList m_removeAfter;

    void configure(TFDScripts& scripts, const QString& database)
    {
        scripts._paramsConfig.Server_Port_Database = QStringLiteral("127.0.0.1/3050:") + database;
        scripts._paramsConfig.User_Name = m_db->user();
        scripts._paramsConfig.Password = m_db->password();
        scripts._paramsConfig.Default_Password = test::deployValue(QStringLiteral("admin_password"));
        scripts.setParamsConfig();
    }
    // The trailing ';' is added here, so callers pass the bare SELECT. The single result comes
    // back as text, for example "0" for an empty COUNT.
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
        // The toolbox is released before the database it is attached to. The scratch files are
        // removed only after both are gone.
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
        // With the wrong password set, an attach made with false reports failure as a false
        // result, and one made with true throws EFDException. The connection stays closed in both
        // cases.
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
        // The call still returns true even though the repeated ID 1 fails. Without a transaction,
        // a failing statement only adds its message to pErrorScriptExec, and the script goes on.
        QVERIFY(m_scripts->execScripts(script, 7, false, true, QString()));
        // No '\r' means exactly one message, because '\r' separates messages, as the next test
        // splits them.
        QCOMPARE(m_scripts->pErrorScriptExec().count(u'\r'), 0);
        QVERIFY2(m_scripts->pErrorScriptExec().contains(QStringLiteral("PRIMARY")),
                 qPrintable(m_scripts->pErrorScriptExec()));
        // LIST joins the texts in ID order. The result "A & B|x;y|it's! ^done" shows that rows 1,
        // 2 and 3 arrived whole, with the doubled quote read as one quote.
        QCOMPARE(value(QStringLiteral(
                     "SELECT CAST(LIST(TEXTO, '|') AS VARCHAR(200)) FROM (SELECT TEXTO FROM ITENS ORDER BY ID)")),
                 QStringLiteral("A & B|x;y|it's! ^done"));
        // The connection is closed again after the script.
        QVERIFY(!m_scripts->_FDConnection.connected());
    }

    void failureInsideTheScriptsTransactionRollsItBack()
    {
        const QString script = QStringLiteral(
            "INSERT INTO ITENS VALUES (10, 'a');\nINSERT INTO ITENS VALUES (10, 'b');\n"
            "INSERT INTO ITENS VALUES (11, 'c');\nINSERT INTO ITENS VALUES (11, 'd');\n");
        // With the third argument true, the script runs in one transaction, and a failure makes
        // the whole call return false.
        QVERIFY(!m_scripts->execScripts(script, 42, true, true, QString()));
        const QStringList errors = m_scripts->pErrorScriptExec().split(u'\r');
        // There are three '\r'-separated entries, and the last one names the script number passed
        // in, 42.
        QCOMPARE(errors.size(), 3);
        QCOMPARE(errors.last(), QStringLiteral("Erro script 42"));
        // A count of 0 shows that even the first insert, ID 10, which did not fail, was rolled
        // back.
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM ITENS")), QStringLiteral("0"));

        // Reusing the same object, a clean script succeeds and leaves no error text from the run
        // before.
        QVERIFY(
            m_scripts->execScripts(QStringLiteral("INSERT INTO ITENS VALUES (12, 'e');"), 43, true, true, QString()));
        QVERIFY(m_scripts->pErrorScriptExec().isEmpty());
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM ITENS")), QStringLiteral("1"));
    }

    // Definitions wait for the transaction's end like the rest: a failure takes a new table back.
    void theScriptsTransactionTakesDefinitionsBackToo()
    {
        const QString script = QStringLiteral(
            "CREATE TABLE NOVA (ID INTEGER);\n"
            "INSERT INTO ITENS VALUES (60, 'a');\nINSERT INTO ITENS VALUES (60, 'b');\n");
        // Script 9 fails on the repeated ID 60, so the table created before the failure must be
        // gone as well.
        QVERIFY(!m_scripts->execScripts(script, 9, true, true, QString()));
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'NOVA'")),
                 QStringLiteral("0"));
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM ITENS")), QStringLiteral("0"));
        // Outside a transaction the definition is committed at once, so the next statement can use it.
        QVERIFY(m_scripts->execScripts(QStringLiteral("CREATE TABLE NOVA (ID INTEGER);\nINSERT INTO NOVA VALUES (1);"),
                                       10, false, true, QString()));
        // The second script created NOVA and filled it in the same call.
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM NOVA")), QStringLiteral("1"));
    }

    // The statements go out in the connection's character set; the server turns them into the
    // columns' own (WIN1252 here). A character the set cannot hold fails its statement, named.
    void scriptsSpeakTheConnectionsCharacterSet_data()
    {
        QTest::addColumn<QString>("charset");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("WIN1252") << "WIN1252" << QString::fromUtf8("ação €") << QString();
        QTest::newRow("UTF8") << "UTF8" << QString::fromUtf8("ação €") << QString();
        QTest::newRow("ISO8859_1") << "ISO8859_1" << QString::fromUtf8("ação") << QString();
        // The euro is not in ISO8859_1, so the statement fails with a message that names the
        // character and its code point.
        QTest::newRow("ISO8859_1 without the euro")
            << "ISO8859_1" << QString::fromUtf8("€")
            << QString::fromUtf8("O caractere \"€\" (U+20AC) não existe no conjunto de caracteres ISO8859_1.");
        // A set name the toolbox does not know is refused with its own message.
        QTest::newRow("unknown set") << "MARTIAN"
                                     << "a"
                                     << QString::fromUtf8(
                                            "O conjunto de caracteres MARTIAN não é conhecido por este programa.");
    }
    void scriptsSpeakTheConnectionsCharacterSet()
    {
        QFETCH(QString, charset);
        QFETCH(QString, text);
        QFETCH(QString, error);
        m_scripts->_paramsConfig.DefaultCharacter = charset;
        m_scripts->setParamsConfig();
        // The return value is not checked here; the test relies on the error text and on what
        // reached the table.
        m_scripts->execScripts(QStringLiteral("INSERT INTO ITENS VALUES (70, '%1');").arg(text), 1, false, true,
                               QString());
        QCOMPARE(m_scripts->pErrorScriptExec(), error);
        QCOMPARE(value(QStringLiteral("SELECT COALESCE(MAX(TEXTO), '<none>') FROM ITENS")),
                 error.isEmpty() ? text : QStringLiteral("<none>"));
    }

    void theAdministratorsPasswordComesFromTheSettings()
    {
        DeploySettings::useFile(test::sourceDir() + QStringLiteral("/tests/deploy.ini"));
        // The password is read while the object is built. That is why the settings can be reset
        // right after construction, while the value stays in _paramsConfig.
        const TFDScripts scripts;
        DeploySettings::resetInstance();
        QCOMPARE(scripts._paramsConfig.Default_Password, test::deployValue(QStringLiteral("admin_password")));
        QVERIFY(!scripts._paramsConfig.Default_Password.isEmpty());
    }

    void withoutTransactionEachStatementCommits()
    {
        const QString script = QStringLiteral(
            "INSERT INTO ITENS VALUES (20, 'a');\nINSERT INTO ITENS VALUES (20, 'b');\n"
            "INSERT INTO ITENS VALUES (21, 'c');");
        // Without a transaction, the second insert with ID 20 fails, while ID 20 and ID 21 stay.
        // The count is 2, the call returns true, and the error text is not empty.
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
        // The factory receives the toolbox's connection and returns a new writer that records into
        // calls.
        m_scripts->setAuditWriters([&](fb::Connection&) { return std::make_unique<RecordingWriter>(calls); });
        // With the fourth argument false and the name "ADMIN", the writer is asked three things in
        // this order: to start the log, to record the name, and to end the log.
        QVERIFY(m_scripts->execScripts(QStringLiteral("INSERT INTO ITENS VALUES (40, 'a');"), 1, true, false,
                                       QStringLiteral("ADMIN")));
        QCOMPARE(calls, QStringList({"iniciaLog", "logNomeUsuarioVEXO ADMIN", "logDesligado"}));
        calls.clear();
        // With the fourth argument true and no name, calls stays empty, so no writer was asked
        // anything.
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
        // The list holds at most 20 lines, and "..." already follows when exactly 20 programs are
        // attached.
        QTest::newRow("exactly 20") << 20 << 20 << true;
        QTest::newRow("21") << 21 << 20 << true;
    }
    void attachedPrograms()
    {
        QFETCH(int, others);
        QFETCH(int, lines);
        QFETCH(bool, more);
        const QString database = QStringLiteral("127.0.0.1/3050:") + m_db->filePath();
        std::vector<std::unique_ptr<test::OtherProgram>> attached;
        attached.reserve(std::size_t(others));
        // Each extra attachment is made under a program name padded to two digits, PROG00.EXE,
        // PROG01.EXE and so on.
        for (int i = 0; i < others; ++i)
            attached.push_back(std::make_unique<test::OtherProgram>(
                database, m_db->user(), m_db->password(),
                QStringLiteral("C:\\OUTRO\\PROG%1.EXE").arg(i, 2, 10, QLatin1Char('0'))));
        // The address is shown up to its port's "/". Another attachment of this very program, from this machine, is not
        // listed.
        TFDConnection own;
        // This second attachment copies the toolbox's own parameters and must not appear in the
        // list.
        own.params() = m_scripts->_FDConnection.params();
        own.open();
        const QString list = m_scripts->getListaProcessosConectados();
        // The text ends with a '\r'. The last element after the split is therefore empty, or "..."
        // when the list was cut.
        QStringList rows = list.split(u'\r');
        QCOMPARE(rows.takeLast(), more ? QStringLiteral("...") : QString());
        QCOMPARE(rows.size(), lines);
        // The rows come in the order the programs attached. Each row is the address up to "/", a
        // space, and the program name.
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(rows[i], QStringLiteral("127.0.0.1/ C:\\OUTRO\\PROG%1.EXE").arg(i, 2, 10, QLatin1Char('0')));
    }

    void versions()
    {
        // Asking for the database version also fills _getParams. ODS 12.0 maps to the short form
        // "FB30".
        QCOMPARE(m_scripts->getVrsDB(), QStringLiteral("FireBird 3.0"));
        const TGetParams& g = m_scripts->_getParams;
        QCOMPARE(g.GetODS, QStringLiteral("12.0"));
        QCOMPARE(g.GetSiglaODS, QStringLiteral("FB30"));
        // The description is "Pag. " followed by the page size, for example "Pag. 8192" for
        // 8192-byte pages.
        QCOMPARE(g.GetDescPageSize, QStringLiteral("Pag. ") + g.GetPageSize);
        QCOMPARE(g.GetPageSize, value(QStringLiteral("SELECT MON$PAGE_SIZE FROM MON$DATABASE")));

        // The server version text is returned and also stored in GetFD, and its description and
        // short form are derived from it.
        const QString server = m_scripts->getVrsFD();
        QVERIFY2(server.contains(QStringLiteral("Firebird 3.0")), qPrintable(server));
        QCOMPARE(g.GetFD, server);
        QCOMPARE(g.GetDescFD, QStringLiteral("FireBird 3.0"));
        QCOMPARE(g.GetSiglaFD, QStringLiteral("FB30"));

        const QString folder = m_scripts->getCaminhoFD();
        // The check passes whenever the folder exists.
        QVERIFY2(QDir(folder).exists(QStringLiteral("firebird.msg")) || QDir(folder).exists(), qPrintable(folder));
    }

    void sweepWithoutTargetRunsSilently()
    {
        // A sweep run with false returns true and leaves no error text.
        QVERIFY(m_scripts->execSweep(false));
        QVERIFY(m_scripts->pErrorValidateExec().isEmpty());
    }

    void statisticsReportEachIndex()
    {
        m_db->runIsql(QStringLiteral("CREATE INDEX IX_ITENS_TEXTO ON ITENS (TEXTO);"));
        QStringList lines;
        // The callback receives one line per index.
        QVERIFY(m_scripts->execAnalyze(true, appendingTo(lines)));
        // The filter is on the table name, not the index name, so the primary key index of ITENS
        // counts along with IX_ITENS_TEXTO.
        const int indices =
            value(QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$RELATION_NAME NOT STARTING WITH 'RDB$'"))
                .toInt();
        QCOMPARE(lines.size(), indices);
        QVERIFY(lines.contains(QStringLiteral("SET STATISTICS INDEX \"IX_ITENS_TEXTO\"")));
    }

    void backupAndRestoreStreamProgressWithNamesMasked()
    {
        // The GRANT puts another user into the database, so the backup's output lists users.
        m_db->runIsql(QStringLiteral("INSERT INTO ITENS VALUES (1, 'um'); GRANT SELECT ON ITENS TO USER OUTRO;"));
        const QString backup = scratchFolder() + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".fbk");
        const QString restored = scratchFolder() + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".fdb");
        m_removeAfter << backup << restored;

        QStringList masked;
        // With the second argument false, the output masks names. QMTVEXO8 never appears, and
        // asterisks do.
        QVERIFY(m_scripts->execBackup(backup, false, appendingTo(masked)));
        QVERIFY(masked.size() > 5);
        QVERIFY(!masked.join(u'\n').contains(QStringLiteral("QMTVEXO8")));
        QVERIFY2(masked.join(u'\n').contains(QStringLiteral("*****")), qPrintable(masked.join(u'\n')));
        QStringList shown;
        // With true, the same backup output shows QMTVEXO8 in the clear.
        QVERIFY(m_scripts->execBackup(backup + QStringLiteral("2"), true, appendingTo(shown)));
        m_removeAfter << backup + QStringLiteral("2");
        QVERIFY(shown.join(u'\n').contains(QStringLiteral("QMTVEXO8")));

        TFDScripts restore;
        // The page size is set before configure, whose setParamsConfig applies it. The restored
        // database then reports 16384.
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
        // This call refreshes _getParams for the database that was just restored.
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
        // Old error text must be replaced by the new failure, not appended to.
        restore.setPErrorRestoreExec(QStringLiteral("old"));
        QStringList lines;
        QVERIFY_THROWS_EXCEPTION(
            EIBInterBaseError,
            restore.execRestore(scratchFolder() + QStringLiteral("absent.fbk"), false, appendingTo(lines)));
        QVERIFY(!restore.pErrorRestoreExec().isEmpty());
        QVERIFY(!restore.pErrorRestoreExec().contains(QStringLiteral("old")));
    }

    // The server leaves the restore of a cut backup half done and says nothing; the toolbox finds
    // the database it left out of use and fails.
    void aTruncatedBackupFailsTheRestore()
    {
        // Copying one row per system relation makes the backup larger before it is cut.
        m_db->runIsql(
            QStringLiteral("INSERT INTO ITENS SELECT RDB$RELATION_ID, RDB$RELATION_NAME FROM RDB$RELATIONS;"));
        const QString backup = scratchFolder() + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".fbk");
        const QString cut = backup + QStringLiteral(".cut");
        const QString restored = scratchFolder() + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".fdb");
        m_removeAfter << backup << cut << restored;
        QVERIFY(m_scripts->execBackup(backup, false));
        QFile whole(backup);
        QVERIFY(whole.open(QIODevice::ReadOnly));
        QFile part(cut);
        QVERIFY(part.open(QIODevice::WriteOnly));
        // Only the first two thirds of the bytes are kept. A 300000-byte backup, for example,
        // becomes 200000 bytes.
        part.write(whole.read(whole.size() * 2 / 3));
        part.close();
        // The server runs as its own user, so it needs read permission for others on the cut file.
        QVERIFY(part.setPermissions(part.permissions() | QFile::ReadOther));

        TFDScripts restore;
        configure(restore, restored);
        QVERIFY_THROWS_EXCEPTION(EIBInterBaseError, restore.execRestore(cut, false));
        QVERIFY2(restore.pErrorRestoreExec().startsWith(QStringLiteral("A restauração não terminou")),
                 qPrintable(restore.pErrorRestoreExec()));
    }

    // A stopped backup is stopped on the server too, which otherwise writes it to its end. The
    // backup goes into a FIFO that is read only after the stop, so that it cannot end first.
    void aStoppedBackupEndsOnTheServer()
    {
        // Twenty thousand rows of 40 characters each make the backup long enough to be stopped
        // part way.
        m_db->runIsql(QStringLiteral("SET TERM ^ ; EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN "
                                     "WHILE (I < 20000) DO BEGIN INSERT INTO ITENS VALUES (:I, RPAD('', 40, 'x')); "
                                     "I = I + 1; END END^ SET TERM ; ^"));
        const QString fifo = scratchFolder() + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".fbk");
        m_removeAfter << fifo;
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0666), 0);
        ::chmod(QFile::encodeName(fifo).constData(), 0666);
        // Opening the read end with O_NONBLOCK returns without waiting for a writer. A plain open
        // would block the test until the server opened the FIFO.
        const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        QVERIFY(reader >= 0);

        StopRequest stop;
        TFDScripts backup;
        configure(backup, m_db->filePath());
        backup.setStopRequest(&stop);
        int lines = 0;
        // The third progress line requests the stop. The backup must then throw EStopRequested
        // rather than finish.
        QVERIFY_THROWS_EXCEPTION(EStopRequested, backup.execBackup(fifo, false, [&](const QString&) {
            if (++lines == 3)
                stop.request();
        }));
        // Read what the server still writes: it stops long before the whole backup, 800 KB and more.
        ::fcntl(reader, F_SETFL, 0);
        qint64 total = 0;
        std::array<char, 65536> buffer{};
        // This sums the bytes until read returns 0 at end of file or fails.
        for (ssize_t n; (n = ::read(reader, buffer.data(), buffer.size())) > 0;)
            total += n;
        ::close(reader);
        QVERIFY2(total < 400000, qPrintable(QString::number(total)));
    }

    // A restore stopped at its first line leaves the database it was to replace as it was, and no
    // folder or database beside it.
    void aStoppedRestoreLeavesTheTargetAndNothingBeside()
    {
        m_db->runIsql(QStringLiteral("INSERT INTO ITENS VALUES (1, 'um');"));
        const QString backup = scratchFolder() + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".fbk");
        m_removeAfter << backup;
        // The backup holds only row 1. Row 2 is added afterwards, so a count of 2 proves that the
        // target was not replaced.
        QVERIFY(m_scripts->execBackup(backup, false));
        m_db->runIsql(QStringLiteral("INSERT INTO ITENS VALUES (2, 'dois');"));

        StopRequest stop;
        TFDScripts tools;
        configure(tools, m_db->filePath());
        tools.setStopRequest(&stop);
        RestoreBeside restore(tools);
        QVERIFY_THROWS_EXCEPTION(EStopRequested,
                                 restore.run(backup, true, false, [&stop](const QString&) { stop.request(); }));
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM ITENS")), QStringLiteral("2"));
        const QString name = QFileInfo(m_db->filePath()).fileName();
        QCOMPARE(QDir(scratchFolder(), QStringLiteral(".") + name + QStringLiteral(".restore-*"), QDir::NoSort,
                      QDir::AllEntries | QDir::Hidden | QDir::System)
                     .entryList(),
                 QStringList());
    }

    void applicationUserIsMadeSure()
    {
        QVERIFY(m_scripts->verifFD_addUsrDB()); // QMTVEXO8 exists: nothing to add

        // The process id keeps the user name distinct from one run to the next.
        const QString user = QStringLiteral("AUDITRA_T") + QString::number(QCoreApplication::applicationPid());
        TFDScripts other;
        configure(other, m_db->filePath());
        other._paramsConfig.User_Name = user;
        // The ';' in the password has to survive the way the user is created.
        other._paramsConfig.Password = QStringLiteral("tmp;pw1");
        other.setParamsConfig();
        // The user does not exist yet, so it is added, and the attach that follows proves it
        // works.
        QVERIFY(other.verifFD_addUsrDB());
        QVERIFY(other.testCnx(false)); // the new user can attach
        other.closeCnx();
        // The user is dropped as SYSDBA, so the server keeps no test user behind.
        test::Isql admin(QStringLiteral("SYSDBA"), test::deployValue(QStringLiteral("admin_password")));
        admin.run(QStringLiteral("127.0.0.1:") + m_db->filePath(), QStringLiteral("DROP USER ") + user + u';');
    }
};

QTEST_GUILESS_MAIN(TestDbtoolsServer)
#include "tst_dbtools_server.moc"
