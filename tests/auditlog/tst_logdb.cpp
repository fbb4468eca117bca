// The audit session as the database sees it: context variables read back on the writer's own
// attachment, and the entries ADDLOG writes into LOG_DB.
#include "app/auditsession/AuditSession.h"
#include "auditlog/LogDB.h"
#include "config/Locations.h"
#include "core/Exceptions.h"
#include "data/fb/Intercept.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace auditra;
using namespace auditra::auditlog;

namespace {

// Runs the action and returns the message of the Exception it throws, or a fixed marker when
// nothing is thrown, so a missing exception fails the compare visibly. Other exception types
// propagate and fail the test.
QString raisedMessage(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& e) {
        return e.message();
    }
    return QStringLiteral("<nothing raised>");
}

} // namespace

// Each test gets a fresh test database and one open connection from init, and cleanup drops both
// again. So neither LOG_DB rows nor session context variables carry over between tests.
class TestLogDB : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    // The writer under test and the read-back queries share this connection, because USER_SESSION
    // context variables belong to one attachment and another connection would not see them.
    std::unique_ptr<fb::Connection> m_connection;
    // Holds the ini file written in initTestCase and is handed to Locations. It is removed when
    // the test object is destroyed.
    QTemporaryDir m_programFolder;

    // Called by init after each new TestDatabase, so the connection always points at the current
    // test database.
    void connect()
    {
        m_connection = std::make_unique<TFDConnection>();
        m_connection->params().database = m_db->connectionString();
        m_connection->params().user = m_db->user();
        m_connection->params().password = m_db->password();
        m_connection->open();
    }
    // Returns one USER_SESSION variable. An unset variable comes back as SQL NULL and is mapped to
    // an invalid QVariant, which serverErrorSendsNothing checks with isValid.
    QVariant context(const QString& name)
    {
        TFDQuery query;
        query.setConnection(m_connection.get());
        query.setFetchAll(true);
        query.setSql(QStringLiteral("SELECT RDB$GET_CONTEXT('USER_SESSION', '%1') FROM RDB$DATABASE").arg(name));
        query.open();
        return query.isNull(0, 0) ? QVariant() : query.value(0, 0);
    }
    // Returns every LOG_DB row in key order as trimmed text. COALESCE turns a NULL table or user
    // into "<null>", so an absent value can be compared as a string.
    QList<QStringList> logRows()
    {
        TFDQuery query;
        query.setConnection(m_connection.get());
        query.setFetchAll(true);
        query.setSql(QStringLiteral("SELECT LOG, ACAO, COALESCE(TABELA, '<null>'), DB, COALESCE(USUARIO, '<null>') "
                                    "FROM LOG_DB ORDER BY PK_LOG_DB"));
        query.open();
        QList<QStringList> rows;
        for (int row = 0; row < query.recordCount(); ++row) {
            QStringList values;
            for (int column = 0; column < query.fieldCount(); ++column)
                values << query.value(row, column).toString().trimmed();
            rows << values;
        }
        return rows;
    }

private slots:
    // Runs once before all tests. The ini gives the connection type with blanks around it, which
    // iniciaLog later reports trimmed. installAuditSession runs before any writer is created, and
    // serverErrorSendsNothing calls it again after replacing the server version query.
    void initTestCase()
    {
        // The connection type comes from the vexo.ini beside the program.
        QFile ini(m_programFolder.filePath(QStringLiteral("vexo.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The CR LF ending and the blanks around SERVIDOR belong to the check: SESSION_TIPOCNX is
        // expected as plain "SERVIDOR".
        ini.write("[VEXO]\r\nTipo=  SERVIDOR \r\n");
        ini.close();
        Locations::setInstance(
            {m_programFolder.filePath(QStringLiteral("auditra")), [](const QString&) { return QString(); }, {}, {}});
        app::installAuditSession();
    }
    // Clears the global Locations so it no longer refers to the temporary folder once that folder
    // goes away.
    void cleanupTestCase() { Locations::resetInstance(); }
    void init()
    {
        m_db = std::make_unique<test::TestDatabase>();
        connect();
    }
    void cleanup()
    {
        // The connection is released before the database it is attached to.
        m_connection.reset();
        m_db.reset();
    }

    void refusals()
    {
        // Three refusals are checked. A directly constructed TLogDB throws from its constructor,
        // GetInstance throws on a null connection, and bindParams throws when names and values
        // differ in count (two names and one value here).
        QCOMPARE(raisedMessage([] { TLogDB writer; }),
                 QStringLiteral(
                     "Não use o constructor da classe diretamente, recupere a instância ativa com TLogDB.GetInstance"));
        QCOMPARE(raisedMessage([] { TLogDB::GetInstance(nullptr); }), QStringLiteral("Obrigado informar a conexão!!!"));
        QCOMPARE(raisedMessage([] {
                     bindParams({QStringLiteral("A"), QStringLiteral("B")}, {1});
                 }),
                 QStringLiteral("Quantidade de parametros e valores diferente."));
    }

    // toString yields the enumerator's own name, and TABDEF is pinned at 19, so inserting or
    // reordering enumerators before it fails here.
    void actionIdentifiers()
    {
        QCOMPARE(TEnumConverter::toString(TAcaoLogDB::INCLUIU), QStringLiteral("INCLUIU"));
        QCOMPARE(TEnumConverter::toString(TAcaoLogDB::MSG), QStringLiteral("MSG"));
        QCOMPARE(TEnumConverter::toString(TAcaoLogDB::BACKUP), QStringLiteral("BACKUP"));
        QCOMPARE(TEnumConverter::toString(TAcaoLogDB::TABDEF), QStringLiteral("TABDEF"));
        QCOMPARE(static_cast<int>(TAcaoLogDB::TABDEF), 19);
    }

    // computerText gives "name (address)" when both parts are present, either part alone when the
    // other is blank, and an empty text when both are blank. A lone space counts as blank.
    void computer_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("text");
        QTest::newRow("both") << "PC01"
                              << "10.0.0.5"
                              << "PC01 (10.0.0.5)";
        QTest::newRow("name only") << "PC01"
                                   << " "
                                   << "PC01";
        QTest::newRow("address only") << ""
                                      << "10.0.0.5"
                                      << "10.0.0.5";
        QTest::newRow("neither") << ""
                                 << ""
                                 << "";
    }
    void computer()
    {
        QFETCH(QString, name);
        QFETCH(QString, address);
        QFETCH(QString, text);
        QCOMPARE(computerText(name, address), text);
    }

    // webFlag gets the full path and the part after the last '/'. Only the local program row gives
    // "N", and a library file gives "S". For the backslash share path the second argument is the
    // whole path, which also gives "S".
    void web_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("flag");
        QTest::newRow("program") << "/opt/vexo/AuditraDB"
                                 << "N";
        QTest::newRow("library") << "/opt/vexo/modulo.dll"
                                 << "S";
        QTest::newRow("share") << R"(\\srv\vexo\AuditraDB.exe)"
                               << "S";
    }
    void web()
    {
        QFETCH(QString, path);
        QFETCH(QString, flag);
        QCOMPARE(webFlag(path, path.section(u'/', -1)), flag);
    }

    void bindingFollowsTheValue()
    {
        // Every integer width (int, short, and a qint64 beyond 32 bits) is bound as LongLong,
        // while strings, doubles and bools keep their own type.
        const fb::Params params = bindParams(
            {"T", "I", "S", "L", "D", "B"},
            {QStringLiteral("x"), 7, QVariant::fromValue<short>(3), QVariant::fromValue<qint64>(1LL << 40), 1.5, true});
        QCOMPARE(params.value("T").typeId(), QMetaType::QString);
        for (const char* name : {"I", "S", "L"})
            QCOMPARE(params.value(name).typeId(), QMetaType::LongLong);
        QCOMPARE(params.value("D").typeId(), QMetaType::Double);
        QCOMPARE(params.value("B").typeId(), QMetaType::Bool);
    }

    // iniciaLog writes the session facts as USER_SESSION variables, checked here against
    // gatherSessionFacts for the running test binary. The connection type comes trimmed from the
    // ini, and the server text must equal serverVersionFor on the same parameters.
    void iniciaLogSendsTheSession()
    {
        TLogDB::GetInstance(m_connection.get())->iniciaLog();
        const SessionFacts facts = gatherSessionFacts();
        QCOMPARE(context("SESSION_WEB").toString(), QStringLiteral("N"));
        QCOMPARE(context("SESSION_PROCESSO_CAM").toString(), facts.programPath);
        QVERIFY(facts.programPath.endsWith(QStringLiteral("/test_logdb")));
        QCOMPARE(context("SESSION_PROCESSO_NOME").toString(), QStringLiteral("test_logdb"));
        QCOMPARE(context("SESSION_PROCESSO_VRS").toString(), facts.programVersion);
        QCOMPARE(context("SESSION_COMPUTADOR").toString(), facts.computer);
        QCOMPARE(context("SESSION_TIPOCNX").toString(), QStringLiteral("SERVIDOR"));
        QCOMPARE(context("SESSION_USER_SO").toString(), facts.osUser);
        QVERIFY(!facts.osUser.isEmpty());
        const QString server = context("SESSION_CONECTADO_FB").toString();
        QCOMPARE(server, app::serverVersionFor(m_connection->params()));
        QVERIFY2(server.contains(QStringLiteral("3.")), qPrintable(server));
    }

    void serverErrorSendsNothing()
    {
        // With a server version query that throws, iniciaLog lets the EDatabaseError message out
        // and SESSION_WEB stays unset. So no variable is written before the version is known.
        auditlog::setServerVersionQuery(
            [](const fb::ConnectionParams&) -> QString { throw EDatabaseError(QStringLiteral("no service manager")); });
        const QString message = raisedMessage([this] { TLogDB::GetInstance(m_connection.get())->iniciaLog(); });
        // Restores the query before any check, because a failing QCOMPARE returns at once and
        // would otherwise leave the throwing query in place for the following tests.
        app::installAuditSession();
        QCOMPARE(message, QStringLiteral("no service manager"));
        QVERIFY(!context("SESSION_WEB").isValid());
    }

    void userLogAndCpf()
    {
        // Each call returns the writer, so the calls chain. The user name is trimmed with its
        // apostrophe kept, the CPF is trimmed, and logDesligado and logLigado set SESSION_LOG to
        // "N" and "S".
        TLogDB::GetInstance(m_connection.get())
            ->logNomeUsuarioVEXO(QStringLiteral("  O'Neil "))
            ->logCpfUsuarioVEXO(" 123.456.789-09 ")
            ->logDesligado();
        QCOMPARE(context("SESSION_USER").toString(), QStringLiteral("O'Neil"));
        QCOMPARE(context("SESSION_CPF").toString(), QStringLiteral("123.456.789-09"));
        QCOMPARE(context("SESSION_LOG").toString(), QStringLiteral("N"));
        TLogDB::GetInstance(m_connection.get())->logLigado();
        QCOMPARE(context("SESSION_LOG").toString(), QStringLiteral("S"));
    }

    // addTabelaIgnoraLog edits the ';' list in SESSION_EXCEPT_TABLES. It trims the argument,
    // matches without case, appends a new name as written and removes a name given with a leading
    // '-'. Blanks and empty items in the stored list are dropped as separators, and an empty
    // argument clears the list.
    void exceptTables_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QVariant>("after");
        QTest::newRow("already there") << "A;B"
                                       << "b" << QVariant("A;B");
        QTest::newRow("added") << "A;B"
                               << "C" << QVariant("A;B;C");
        QTest::newRow("first") << ""
                               << " cadcli " << QVariant("cadcli");
        QTest::newRow("removed") << "A;B"
                                 << "-a" << QVariant("B");
        QTest::newRow("blanks separate") << "A B;;C"
                                         << "-b" << QVariant("A;C");
        QTest::newRow("emptied") << "A;B"
                                 << "" << QVariant("");
        QTest::newRow("removed from empty") << ""
                                            << "-X" << QVariant("");
    }
    void exceptTables()
    {
        QFETCH(QString, before);
        QFETCH(QString, argument);
        QFETCH(QVariant, after);
        // An empty "before" leaves the variable unset instead of setting it to an empty string.
        if (!before.isEmpty())
            m_connection->execute(
                QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('SESSION_EXCEPT_TABLES', '%1');").arg(before));
        TLogDB::GetInstance(m_connection.get())->addTabelaIgnoraLog(argument);
        QCOMPARE(context("SESSION_EXCEPT_TABLES").toString(), after.toString());
    }

    void entriesThroughAddlog()
    {
        ILogDBRef writer = TLogDB::GetInstance(m_connection.get());
        writer->logNomeUsuarioVEXO(QStringLiteral("ANA"));
        // Text that is blank after trimming writes no row, so the first expected row is "abc".
        writer->addTextoLog(QStringLiteral("   "), 1);
        writer->addTextoLog(QStringLiteral("  abc "), 1)
            ->addTextoLog(QStringLiteral("it's saved"), TAcaoLogDB::BACKUP, 2)
            ->addTextoLog(QStringLiteral("new row"), TAcaoLogDB::INCLUIU, QString(), -1)
            ->addTextoLog(QStringLiteral("x"), TAcaoLogDB::ALTEROU, QStringLiteral(" cadcli "), 3);
        // The two-argument form stores action MSG and no table. Apostrophes are stored intact, an
        // empty table becomes NULL, a table name is trimmed and upper-cased, DB -1 is kept, and
        // every row carries the user set before.
        const QList<QStringList> expected = {
            {"abc", "MSG", "<null>", "1", "ANA"},
            {"it's saved", "BACKUP", "<null>", "2", "ANA"},
            {"new row", "INCLUIU", "<null>", "-1", "ANA"},
            {"x", "ALTEROU", "CADCLI", "3", "ANA"},
        };
        QCOMPARE(logRows(), expected);
    }

    void closedConnectionWithoutDatabase()
    {
        // This connection has no database set, and GetInstance and the setters neither open it nor
        // throw.
        TFDConnection closed;
        ILogDBRef writer = TLogDB::GetInstance(&closed);
        writer->logLigado()->logNomeUsuarioVEXO(QStringLiteral("ANA"))->addTabelaIgnoraLog(QStringLiteral("A"));
        QVERIFY(!closed.connected());
    }

    void closedConnectionWithDatabaseOpensAndDescribes()
    {
        // A closed but configured connection is opened by GetInstance, which describes the
        // session, so SESSION_TIPOCNX is already set.
        m_connection->close();
        ILogDBRef writer = TLogDB::GetInstance(m_connection.get());
        QVERIFY(m_connection->connected());
        QCOMPARE(context("SESSION_TIPOCNX").toString(), QStringLiteral("SERVIDOR"));
        // An open connection is left alone: nothing is sent at construction.
        m_connection->execute(QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('SESSION_TIPOCNX', 'X');"));
        TLogDB::GetInstance(m_connection.get());
        QCOMPARE(context("SESSION_TIPOCNX").toString(), QStringLiteral("X"));
    }
};

QTEST_GUILESS_MAIN(TestLogDB)
#include "tst_logdb.moc"
