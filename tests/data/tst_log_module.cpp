// The log data module's own operations against the loopback server: the prepared audit insert, the
// active user's name and CPF from SENHA, the switch to auditing by triggers and the catalogue
// queries, with the real audit session and cipher plugged in as the viewer plugs them.
#include "StartedModules.h"
#include "SuiteInstallation.h"
#include "app/auditsession/AuditSession.h"
#include "data/DataModules.h"
#include "data/UserIdentity.h"
#include "host/TEvCriptografa.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTest>

#include <optional>

using namespace auditra;
using test::EntityStructure;
using test::Modules;
using test::sessionValue;
using test::SuiteInstallation;

namespace {

// The program's own columns as the insert fixes them in its text.
QString programLiterals()
{
    // Quotes the test binary's full path, its file name and the version macro as SQL literals,
    // then closes the VALUES list. For a path /t/bin/tst it yields '/t/bin/tst', 'tst', the quoted
    // version, and then ')'.
    const QString path = QCoreApplication::applicationFilePath();
    return "'" + path + "', '" + QFileInfo(path).fileName() + "', '" AUDITRA_TEST_VERSION "')";
}

// Three rows share the first login. Within entity 1, ORDER BY CPF DESC picks the punctuated CPF
// over the empty one, and the row for entity 2 is kept out. The second login's CPF is punctuation
// only, and the quote in the last name is doubled for SQL.
const QString kUserTableRows = QStringLiteral(
    "INSERT INTO SENHA (LOGIN, NOME, CPF, DB) VALUES ('ana', 'Ana Souza', '111.111.111-11', 1);\n"
    "INSERT INTO SENHA (LOGIN, NOME, CPF, DB) VALUES ('ana', 'Ana Souza', '', 1);\n"
    // The greatest CPF of all, but of another entity: the entity condition keeps it out.
    "INSERT INTO SENHA (LOGIN, NOME, CPF, DB) VALUES ('ana', 'Ana Souza', '999.999.999-99', 2);\n"
    "INSERT INTO SENHA (LOGIN, NOME, CPF, DB) VALUES ('bia', 'Beatriz Lima', '..-', 1);\n"
    "INSERT INTO SENHA (LOGIN, NOME, CPF, DB) VALUES ('cid', 'D''Avila Cid', '333.333.333-33', 1);\n");

} // namespace

class TestLogModule : public QObject {
    Q_OBJECT

private slots:
    // The audit session is installed once, before any module is made.
    void initTestCase() { app::installAuditSession(); }

    void insertIsPreparedWithoutTheEntityStructureAtCreation()
    {
        SuiteInstallation suite;
        // Built alone, with the trigger audit session and no cipher, so no entity structure is
        // known yet.
        TdmLog dmLog{app::triggerAuditSession(), nullptr};
        // Without the structure, the insert names neither PK_LOG_DB nor DB. USUARIO and CPF are
        // trimmed, cut to 255 and 18 characters and trimmed again by the server, and the program
        // columns are fixed literals.
        QCOMPARE(dmLog.sqlLog.sql(),
                 "INSERT INTO LOG_DB (USUARIO, CPF, ACAO, TABELA, LOG, SQL, CAMINHOARQ, NOMEARQ, VERSAOARQ) "
                 "VALUES (TRIM(SUBSTRING(TRIM(:USUARIO) FROM 1 FOR 255)), TRIM(SUBSTRING(TRIM(:CPF) FROM 1 FOR 18)), "
                 ":ACAO, :TABELA, :LOG, :SQL,"
                     + programLiterals());
        // Parameter names follow their order in the text.
        QCOMPARE(dmLog.sqlLog.params().names(), QStringList({"USUARIO", "CPF", "ACAO", "TABELA", "LOG", "SQL"}));
        // The insert runs on the module's own log connection.
        QCOMPARE(dmLog.sqlLog.connection(), &dmLog.BDLog);
    }

    // One record through each form of the prepared insert, read back as the database stored it.
    void auditRecordIsWrittenThroughThePreparedInsert_data()
    {
        QTest::addColumn<bool>("withStructure");
        QTest::addColumn<QString>("entity"); // the DB the row gets
        // With the structure, the row's DB is the 3 given to Modules. Without it, the insert
        // leaves DB out, and -1 is what the database stores.
        QTest::newRow("entity structure, entity 3") << true << "3";
        QTest::newRow("no entity structure") << false << "-1";
    }
    void auditRecordIsWrittenThroughThePreparedInsert()
    {
        QFETCH(bool, withStructure);
        QFETCH(QString, entity);
        SuiteInstallation suite(withStructure ? EntityStructure::With : EntityStructure::Without);
        auto& db = suite.database();
        // Modules built for entity 3, which the prepared DB parameter takes.
        Modules m(3);
        m.dmLog.logEstruturaDB(); // the structure is known now
        fb::Params& params = m.dmLog.sqlLog.params();
        if (withStructure) {
            QVERIFY(m.dmLog.sqlLog.sql().startsWith(
                "INSERT INTO LOG_DB (PK_LOG_DB, DB, USUARIO, CPF, ACAO, TABELA, LOG, SQL, CAMINHOARQ, NOMEARQ, "
                "VERSAOARQ) VALUES (:PK_LOG_DB, :DB, TRIM(SUBSTRING(TRIM(:USUARIO) FROM 1 FOR 255)), "
                "TRIM(SUBSTRING(TRIM(:CPF) FROM 1 FOR 18)), :ACAO, :TABELA, :LOG, :SQL,"));
            QVERIFY(m.dmLog.sqlLog.sql().endsWith(programLiterals()));
            QCOMPARE(params.names(),
                     QStringList({"PK_LOG_DB", "DB", "USUARIO", "CPF", "ACAO", "TABELA", "LOG", "SQL"}));
            // Key and entity are preset: -1 for the key and the module's entity for DB.
            QCOMPARE(params.value("PK_LOG_DB"), QVariant(-1));
            QCOMPARE(params.value("DB"), QVariant(3));
        } else {
            QCOMPARE(params.names(), QStringList({"USUARIO", "CPF", "ACAO", "TABELA", "LOG", "SQL"}));
        }
        // 6000 times seven characters makes 42000, with the CR LF pairs kept.
        const QString log = QString("linha\r\n").repeated(6000); // beyond any VARCHAR: a blob
        // The blanks around the name are trimmed by the statement, and the quote inside travels as
        // part of a bound value.
        params.setValue("USUARIO", "  O'Neil da Silva  ");
        // The server takes at most 18 characters here (it describes the parameter so): blanks included.
        params.setValue("CPF", "  123.456.789-09  ");
        params.setValue("ACAO", "ALTEROU");
        params.setValue("TABELA", "CADCLI");
        params.setValue("LOG", log);
        params.setValue("SQL", "UPDATE CADCLI SET NOME = 'X'");
        m.dmLog.sqlLog.execSql();
        // The count of 2 below shows that both runs stored a row.
        m.dmLog.sqlLog.execSql(); // prepared once, run twice

        QCOMPARE(db.queryValue("SELECT COUNT(*) FROM LOG_DB;"), QStringLiteral("2"));
        const QString last = " FROM LOG_DB ORDER BY PK_LOG_DB DESC ROWS 1;";
        // The key the database gave for -1 (or for no key at all) is its generator's latest.
        QCOMPARE(db.queryValue("SELECT PK_LOG_DB" + last),
                 db.queryValue("SELECT GEN_ID(SEQ_LOG_DB, 0) FROM RDB$DATABASE;"));
        QCOMPARE(db.queryValue("SELECT DB" + last), entity);
        QCOMPARE(db.queryValue("SELECT USUARIO" + last), QStringLiteral("O'Neil da Silva"));
        // The bound CPF's 18 characters are two blanks, 14 characters and two more blanks;
        // trimmed, 14 remain.
        QCOMPARE(db.queryValue("SELECT CPF" + last), QStringLiteral("123.456.789-09"));
        QCOMPARE(db.queryValue("SELECT ACAO || '|' || TABELA || '|' || CAST(SQL AS VARCHAR(100))" + last),
                 QStringLiteral("ALTEROU|CADCLI|UPDATE CADCLI SET NOME = 'X'"));
        // The stored length must equal 42000, so no character of the long text is lost.
        QCOMPARE(db.queryValue("SELECT CHAR_LENGTH(LOG)" + last), QString::number(log.size()));
        const QString path = QCoreApplication::applicationFilePath();
        QCOMPARE(db.queryValue("SELECT CAMINHOARQ" + last), path);
        QCOMPARE(db.queryValue("SELECT NOMEARQ" + last), QFileInfo(path).fileName());
        QCOMPARE(db.queryValue("SELECT VERSAOARQ" + last), QStringLiteral(AUDITRA_TEST_VERSION));
    }

    // The user and the CPF are stored trimmed and cut to 255 and 18 characters whatever the caller
    // passes; the statement's text stays as prepared.
    void longUserAndCpfAreTrimmedAndCut_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("cpf");
        QTest::addColumn<QString>("storedUser");
        QTest::addColumn<QString>("storedCpf");
        // Eight characters times 37 is 296, plus three makes 299. One more X makes 300, of which
        // only the first 255 are kept.
        const QString longUser = QString("Usuario ").repeated(37) + "fim"; // 299 characters
        QTest::newRow("300 and 19 characters")
            << longUser + "X"
            << "123.456.789-091234" + QString("5") << longUser.left(255) << "123.456.789-091234";
        // The user loses its three leading blanks and is cut at 255 to 254 A's and a blank, and
        // that blank is then trimmed. The CPF trims to 17 characters, inside the limit, so its
        // inner blanks stay.
        QTest::newRow("blanks around, and one where the cut falls")
            << "   " + QString("A").repeated(254) + " B" + QString("C").repeated(60) + "   "
            << "  123.456.789-09  9  " << QString("A").repeated(254) << "123.456.789-09  9";
    }
    void longUserAndCpfAreTrimmedAndCut()
    {
        QFETCH(QString, user);
        QFETCH(QString, cpf);
        QFETCH(QString, storedUser);
        QFETCH(QString, storedCpf);
        SuiteInstallation suite;
        TdmLog dmLog{app::triggerAuditSession(), nullptr};
        // No system module is made here, so the log connection is opened by hand.
        dmLog.BDLog.open();
        const QString prepared = dmLog.sqlLog.sql();
        fb::Params& params = dmLog.sqlLog.params();
        params.setValue("USUARIO", user);
        params.setValue("CPF", cpf);
        params.setValue("ACAO", "MSG");
        params.setValue("LOG", "texto");
        dmLog.sqlLog.execSql();
        // The SQL text is unchanged: the cutting is done by the statement on the server, not by
        // rewriting the text.
        QCOMPARE(dmLog.sqlLog.sql(), prepared);
        const QString last = " FROM LOG_DB ORDER BY PK_LOG_DB DESC ROWS 1;";
        QCOMPARE(suite.database().queryValue("SELECT USUARIO" + last), storedUser);
        QCOMPARE(suite.database().queryValue("SELECT CPF" + last), storedCpf);
    }

    void textoVersao_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("text");
        // An empty or blank prefix gives the version alone; any other prefix is followed by the
        // version in parentheses.
        QTest::newRow("no prefix") << "" << AUDITRA_TEST_VERSION;
        QTest::newRow("blank prefix") << "   " << AUDITRA_TEST_VERSION;
        QTest::newRow("prefix") << "Auditra"
                                << "Auditra (" AUDITRA_TEST_VERSION ")";
    }
    void textoVersao()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, text);
        QCOMPARE(TdmLog::textoVersao(prefix), text);
    }

    // Each row starts from the user "PREV" with CPF "000" and entity 1 selected.
    // NOLINTNEXTLINE(readability-function-size): a table of cases, one row for each way to a CPF.
    void setUsuarioCPF_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("cpf");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("activeUser");
        QTest::addColumn<QString>("resolvedCpf");
        QTest::addColumn<QString>("lastSql"); // the last lookup sent, empty when none was
        const QString e = "  AND DB = 1  ";   // the entity condition and its blank
        // The rows follow the lookup steps their names number. Step 1 takes a given name and CPF
        // as they are. Step 2 finds the name from the login when only a CPF is given. Step 3 looks
        // for the CPF by login and name. Step 4 takes the name and CPF from the login alone. Step
        // 5 looks for the CPF by name alone. Every lookup keeps to entity 1 and takes the greatest
        // CPF.
        QTest::newRow("1: name and CPF given") << " ana "
                                               << " Zé "
                                               << " 123 " << true << "Zé"
                                               << "123"
                                               << "";
        // Lookups are compared as exact text, including the two blanks after LIKE.
        QTest::newRow("2: CPF given, name from the login")
            << "ana"
            << ""
            << "555" << true << "Ana Souza"
            << "555"
            << "SELECT FIRST 1 NOME FROM SENHA WHERE (TRIM(LOGIN) LIKE  'ana') " + e + "ORDER BY CPF DESC";
        // The active name is kept as given, only trimmed, while the lookup uppercases it.
        QTest::newRow("3: CPF of the login with that name")
            << "ana"
            << " ana souza "
            << "" << true << "ana souza"
            << "111.111.111-11"
            << "SELECT FIRST 1 CPF FROM SENHA WHERE (TRIM(LOGIN) LIKE  'ana') AND (TRIM(UPPER(NOME)) LIKE 'ANA SOUZA') "
                + e + "ORDER BY CPF DESC";
        // Step 3 finds no row with that name, so step 4 runs, and the login's own name replaces
        // the one given.
        QTest::newRow("3 finds no such name: 4, from the login alone")
            << "ana"
            << "Outra"
            << "" << true << "Ana Souza"
            << "111.111.111-11"
            << "SELECT FIRST 1 NOME, CPF FROM SENHA WHERE (TRIM(LOGIN) LIKE  'ana') " + e + "ORDER BY CPF DESC";
        // A CPF of punctuation only counts as none, so the login alone decides.
        QTest::newRow("4: login alone, CPF of punctuation only")
            << "ana"
            << ""
            << " ..-. " << true << "Ana Souza"
            << "111.111.111-11"
            << "SELECT FIRST 1 NOME, CPF FROM SENHA WHERE (TRIM(LOGIN) LIKE  'ana') " + e + "ORDER BY CPF DESC";
        QTest::newRow("unknown login falls through 3 and 4 to 5")
            << "zzz"
            << "ana souza"
            << "" << true << "ana souza"
            << "111.111.111-11"
            << "SELECT FIRST 1 CPF FROM SENHA WHERE (TRIM(UPPER(NOME)) LIKE 'ANA SOUZA') " + e + "ORDER BY CPF DESC";
        QTest::newRow("5: a quote in the name")
            << ""
            << "d'avila cid"
            << "" << true << "d'avila cid"
            << "333.333.333-33"
            << "SELECT FIRST 1 CPF FROM SENHA WHERE (TRIM(UPPER(NOME)) LIKE 'D''AVILA CID') " + e + "ORDER BY CPF DESC";
        // A CPF with no digits counts as not found, so the previous user and CPF stay.
        QTest::newRow("4: the login's CPF has no digits, nothing resolves")
            << "bia"
            << ""
            << "" << true << "PREV"
            << "000"
            << "SELECT FIRST 1 NOME, CPF FROM SENHA WHERE (TRIM(LOGIN) LIKE  'bia') " + e + "ORDER BY CPF DESC";
        QTest::newRow("punctuation only is no CPF for 1: 5 finds nobody")
            << ""
            << "Ninguém"
            << ".-" << true << "PREV"
            << "000"
            << "SELECT FIRST 1 CPF FROM SENHA WHERE (TRIM(UPPER(NOME)) LIKE 'NINGUÉM') " + e + "ORDER BY CPF DESC";
        QTest::newRow("2: unknown login, nothing else to try") << "zzz"
                                                               << ""
                                                               << "555" << true << "PREV"
                                                               << "000"
                                                               << "SELECT FIRST 1 NOME FROM SENHA WHERE (TRIM(LOGIN) "
                                                                  "LIKE  'zzz') "
                + e + "ORDER BY CPF DESC";
        // With the log connection closed, no lookup is sent and nothing changes.
        QTest::newRow("log connection closed: only 1 can resolve") << "ana"
                                                                   << ""
                                                                   << "" << false << "PREV"
                                                                   << "000"
                                                                   << "";
    }
    void setUsuarioCPF()
    {
        QFETCH(QString, login);
        QFETCH(QString, user);
        QFETCH(QString, cpf);
        QFETCH(bool, connected);
        QFETCH(QString, activeUser);
        QFETCH(QString, resolvedCpf);
        QFETCH(QString, lastSql);
        SuiteInstallation suite;
        suite.database().runIsql(kUserTableRows);
        Modules m(1);
        // Sets the starting user PREV with CPF 000 through step 1, which needs no query. The SQL
        // is then cleared, so that lastSql shows only what the call under test sent.
        m.dmLog.setUsuarioCPF("", "PREV", "000");
        m.dmLog.sqlAux.setSql({});
        if (!connected)
            m.dmLog.BDLog.close();
        m.dmLog.setUsuarioCPF(login, user, cpf);
        QCOMPARE(m.dmLog.usuarioAtivo(), activeUser);
        QCOMPARE(m.dmLog.usuarioCPF(), resolvedCpf);
        QCOMPARE(m.dmLog.sqlAux.sql(), lastSql);
        // Every lookup closes sqlAux when it is done.
        QVERIFY(!m.dmLog.sqlAux.active());
    }

    // The last user resolved is remembered; a query runs only for another name.
    void getUsuarioCPFKeepsTheLastUser()
    {
        SuiteInstallation suite;
        suite.database().runIsql(kUserTableRows);
        Modules m(1);
        // A null QVariant from getUsuarioCPF becomes nullopt; any other result becomes its text.
        const auto cpfOf = [&m](const QString& user, const QString& cpf = {}) -> std::optional<QString> {
            const QVariant v = m.dmLog.getUsuarioCPF(user, cpf);
            if (v.isNull())
                return std::nullopt;
            return v.toString();
        };
        // Tells whether a lookup was sent since the last call, and clears the SQL for the next
        // one.
        const auto queried = [&m] {
            const bool sent = !m.dmLog.sqlAux.sql().isEmpty();
            m.dmLog.sqlAux.setSql({});
            return sent;
        };
        // The blanks around the name are trimmed before the lookup, which returns the CPF.
        QCOMPARE(cpfOf(" Ana Souza "), QString("111.111.111-11"));
        QVERIFY(queried());
        QCOMPARE(cpfOf("ANA SOUZA"), QString("111.111.111-11")); // same user in another case
        QVERIFY(!queried());
        QCOMPARE(cpfOf(" Zé ", " 1.2-3 "), QString("1.2-3")); // a CPF given is taken as it is
        QVERIFY(!queried());
        QCOMPARE(m.dmLog.usuarioAtivo(), QString("Zé"));

        // With the log connection closed, another name cannot be looked up, but the remembered
        // user still answers.
        m.dmLog.BDLog.close();
        QCOMPARE(cpfOf("Ana Souza"), std::nullopt); // cannot ask: nothing changes
        QCOMPARE(m.dmLog.usuarioAtivo(), QString("Zé"));
        QCOMPARE(m.dmLog.usuarioCPF(), QString("1.2-3"));
        QCOMPARE(cpfOf("zé"), QString("1.2-3")); // the same user needs no connection
        m.dmLog.BDLog.open();

        // A row with this name exists, so the user changes. Its CPF has no digits, so the result
        // is null and the stored CPF is empty.
        QCOMPARE(cpfOf("Beatriz Lima", ".-"), std::nullopt); // found, but her CPF has no digits
        QVERIFY(queried());
        QCOMPARE(m.dmLog.usuarioAtivo(), QString("Beatriz Lima"));
        QCOMPARE(m.dmLog.usuarioCPF(), QString());
        QCOMPARE(cpfOf("BEATRIZ LIMA"), std::nullopt); // remembered as having none
        QVERIFY(!queried());
        // The quote in the name is doubled in the lookup, and the row is still found.
        QCOMPARE(cpfOf("d'avila cid"), QString("333.333.333-33"));
    }

    // The trigger catalogue is asked once per database path of the system connection; a database
    // audited by triggers gets the audit session on the system connection, and the log connection
    // closes.
    void logPorTriggersAsksOncePerDatabase()
    {
        SuiteInstallation suite;
        // A database audited by triggers, to which the system connection moves below; declared
        // first, so that nothing is attached to it when it is dropped.
        test::TestDatabase audited(EntityStructure::With, test::LogTriggers::With);
        {
            // A log module alone has no system module to ask about, so the answer is false.
            TdmLog alone{app::triggerAuditSession(), nullptr};
            QVERIFY(!alone.logPorTriggers()); // no system module
        }
        Modules m(1);
        // With the system connection closed, nothing is asked and no connection is recorded. After
        // it opens, the answer is false, that connection is recorded, and the log connection stays
        // connected.
        m.dm.Conexao.close();
        QVERIFY(!m.dmLog.logPorTriggers()); // system connection closed
        QCOMPARE(m.dmLog.dmConexaoLogPorTriggers, nullptr);
        m.dm.Conexao.open();
        QVERIFY(!m.dmLog.logPorTriggers());
        QCOMPARE(m.dmLog.dmConexaoLogPorTriggers, &m.dm.Conexao);
        QVERIFY(m.dmLog.BDLog.connected());

        // A trigger of that name appears; the same database is not asked again.
        suite.database().runIsql("CREATE TABLE MARCA (ID INTEGER);\nSET TERM ^ ;\n"
                                 "CREATE TRIGGER TLOG_CADCLI FOR MARCA ACTIVE BEFORE INSERT AS BEGIN END^\n"
                                 "SET TERM ; ^\n");
        // This path was asked already, so the new trigger goes unseen.
        QVERIFY(!m.dmLog.logPorTriggers());

        // Another database path, audited by triggers.
        userIdentity().UsuarioNome = "O'Neil";
        m.dm.Conexao.close();
        m.dmLog.BDLog.params().database = audited.connectionString(); // Conexao copies it on connecting
        m.dm.Conexao.open();
        // The new path has the audit triggers, so the answer is true and the log connection is
        // closed.
        QVERIFY(m.dmLog.logPorTriggers());
        QVERIFY(!m.dmLog.BDLog.connected());
        // The audit session set these context values on the system connection: the user name, the
        // program's file name, and a connected value that is not empty.
        QCOMPARE(sessionValue(m.dm.Conexao, "SESSION_USER"), QString("O'Neil"));
        QCOMPARE(sessionValue(m.dm.Conexao, "SESSION_PROCESSO_NOME"),
                 QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        QVERIFY(!sessionValue(m.dm.Conexao, "SESSION_CONECTADO_FB").isEmpty());
        // The database's trigger now writes the trail with that session.
        m.dm.Conexao.execute("INSERT INTO CADCLI (PK_CADCLI, DB, NOME) VALUES (-1, 1, 'Prefeitura')");
        // The row's user and action come from the session through the database's trigger.
        QCOMPARE(audited.queryValue("SELECT USUARIO || '|' || ACAO FROM LOG_DB WHERE TABELA = 'CADCLI';"),
                 QString("O'Neil|INCLUIU"));
        userIdentity() = {};
    }

    void catalogueQueriesAreSentAsTheyHaveAlwaysBeen()
    {
        SuiteInstallation suite;
        Modules m;
        // Compared line by line, so the layout, the blanks and the spacing around = must stay
        // exactly as they are.
        QCOMPARE(m.dmLog.qrPK.sql().split('\n'),
                 QStringList({
                     "SELECT C.RDB$RELATION_NAME AS TABELA, I.RDB$FIELD_NAME AS CAMPO,",
                     "       I.RDB$FIELD_POSITION AS POSICAO, F.RDB$FIELD_TYPE AS TIPO,",
                     "       T.RDB$TYPE_NAME AS TIPO_NOME, F.RDB$FIELD_LENGTH AS TAMANHO",
                     "FROM RDB$INDEX_SEGMENTS I",
                     "INNER JOIN RDB$RELATION_CONSTRAINTS C ON C.RDB$INDEX_NAME=I.RDB$INDEX_NAME AND",
                     "           C.RDB$RELATION_NAME= :TABELA AND C.RDB$CONSTRAINT_TYPE='PRIMARY KEY'",
                     "LEFT JOIN RDB$RELATION_FIELDS R ON R.RDB$RELATION_NAME=C.RDB$RELATION_NAME AND",
                     "           R.RDB$FIELD_NAME=I.RDB$FIELD_NAME",
                     "LEFT JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME=R.RDB$FIELD_SOURCE",
                     "LEFT JOIN RDB$TYPES T ON T.RDB$TYPE=F.RDB$FIELD_TYPE AND T.RDB$FIELD_NAME='RDB$FIELD_TYPE'",
                 }));
        // Unlike qrPK, this query keeps only UNIQUE constraints whose names start with IXU_, and
        // it orders the columns by index and position.
        QCOMPARE(m.dmLog.qrUnqIXU.sql().split('\n'),
                 QStringList({
                     "SELECT C.RDB$RELATION_NAME AS TABELA, I.RDB$FIELD_NAME AS CAMPO,",
                     "       I.RDB$FIELD_POSITION AS POSICAO, F.RDB$FIELD_TYPE AS TIPO,",
                     "       T.RDB$TYPE_NAME AS TIPO_NOME, F.RDB$FIELD_LENGTH AS TAMANHO",
                     "FROM RDB$INDEX_SEGMENTS I",
                     "INNER JOIN RDB$RELATION_CONSTRAINTS C ON C.RDB$INDEX_NAME=I.RDB$INDEX_NAME AND",
                     // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one line of the query, in two pieces.
                     "           C.RDB$RELATION_NAME = :TABELA AND C.RDB$CONSTRAINT_TYPE = 'UNIQUE' AND "
                     "C.RDB$CONSTRAINT_NAME LIKE 'IXU_%'",
                     "LEFT JOIN RDB$RELATION_FIELDS R ON R.RDB$RELATION_NAME=C.RDB$RELATION_NAME AND",
                     "           R.RDB$FIELD_NAME=I.RDB$FIELD_NAME",
                     "LEFT JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME=R.RDB$FIELD_SOURCE",
                     "LEFT JOIN RDB$TYPES T ON T.RDB$TYPE=F.RDB$FIELD_TYPE AND T.RDB$FIELD_NAME = 'RDB$FIELD_TYPE'",
                     "ORDER BY I.RDB$INDEX_NAME, I.RDB$FIELD_POSITION",
                 }));
    }

    void catalogueQueriesFollowTheProjectConnection()
    {
        SuiteInstallation suite;
        // Declared first, so that the module lets go of it before it goes.
        test::TestDatabase projectDb;
        TFDConnection projectConnection;
        Modules m;
        // On the system connection until a project connection is given.
        QCOMPARE(m.dmLog.qrPK.connection(), &m.dm.Conexao);
        QCOMPARE(m.dmLog.qrUnqIXU.connection(), &m.dm.Conexao);
        m.dmLog.qrPK.params().setValue("TABELA", "LOG_DB");
        m.dmLog.qrPK.open();
        QCOMPARE(m.dmLog.qrPK.recordCount(), 1);
        QCOMPARE(m.dmLog.qrPK.value(0, 1).toString().trimmed(), QString("PK_LOG_DB"));
        m.dmLog.qrPK.close();

        // ITEM has its key on C and a unique constraint IXU_ITEM_BA on (B, A) that the name filter
        // matches. UNQ_ITEM_C is also unique, but the filter leaves it out.
        projectDb.runIsql("CREATE TABLE ITEM (A INTEGER NOT NULL, B VARCHAR(10) NOT NULL, C INTEGER NOT NULL,"
                          " CONSTRAINT PK_ITEM PRIMARY KEY (C),"
                          " CONSTRAINT IXU_ITEM_BA UNIQUE (B, A), CONSTRAINT UNQ_ITEM_C UNIQUE (A, C));");
        // The project connection gets the suite's usual settings first, then the project database.
        configureSuiteConnection(projectConnection.params());
        projectConnection.params().database = projectDb.connectionString();
        // Both catalogue queries move to the given connection.
        m.dmLog.SetConexaoProjeto(&projectConnection);
        QCOMPARE(m.dmLog.ConexaoProjeto(), &projectConnection);
        QCOMPARE(m.dmLog.qrUnqIXU.connection(), &projectConnection);
        projectConnection.open();
        m.dmLog.qrUnqIXU.params().setValue("TABELA", "ITEM");
        m.dmLog.qrUnqIXU.open();
        QStringList columns;
        for (int row = 0; row < m.dmLog.qrUnqIXU.recordCount(); ++row)
            columns << m.dmLog.qrUnqIXU.value(row, 1).toString().trimmed() + " "
                    + m.dmLog.qrUnqIXU.value(row, 4).toString().trimmed();
        // Columns come in position order within the constraint, B before A, with the type names
        // the catalogue gives for VARCHAR and INTEGER.
        QCOMPARE(columns, QStringList({"B VARYING", "A LONG"}));
        m.dmLog.qrUnqIXU.close();
        m.dmLog.qrPK.params().setValue("TABELA", "ITEM");
        m.dmLog.qrPK.open();
        // The key query now reads ITEM in the project database, where the only key column is C.
        QCOMPARE(m.dmLog.qrPK.value(0, 1).toString().trimmed(), QString("C"));
        m.dmLog.qrPK.close();
    }

    void systemModuleGoingReleasesItsConnection()
    {
        SuiteInstallation suite;
        TdmLog dmLog{app::triggerAuditSession(), nullptr};
        dmLog.BDLog.open();
        {
            // A system module built on dmLog moves the catalogue queries to its connection, and
            // the trigger question records that connection.
            Tdm dm(dmLog);
            dm.Conexao.open();
            QCOMPARE(dmLog.qrPK.connection(), &dm.Conexao);
            dmLog.logPorTriggers();
            QCOMPARE(dmLog.dmConexaoLogPorTriggers, &dm.Conexao);
        }
        // Once the system module is destroyed, the log module holds no pointer to its connection.
        QCOMPARE(dmLog.qrPK.connection(), nullptr);
        QCOMPARE(dmLog.qrUnqIXU.connection(), nullptr);
        QCOMPARE(dmLog.dmConexaoLogPorTriggers, nullptr);
    }

    void cipherUnderTheViewerKey()
    {
        SuiteInstallation suite;
        // The viewer's cipher goes in as the second argument and is held in Crip.
        TdmLog dmLog{app::triggerAuditSession(), app::makeLogModuleCipher()};
        const auto* crip = qobject_cast<TEvCriptografa*>(dmLog.Crip.get());
        QVERIFY(crip);
        // The cipher carries the viewer key set up for the tests.
        QCOMPARE(crip->Key(), QString("TestViewerKey#1"));
    }
};

QTEST_GUILESS_MAIN(TestLogModule)
#include "tst_log_module.moc"
