// The suite database of db/ behaves as the viewer and the audit writer rely on: server-filled
// audit columns, the three procedures, both schema variants and the audit trigger.
#include "support/TestDatabase.h"

#include <QTest>

using namespace auditra::test;

namespace {

// Prepended to scripts so that ADDLOG and the audit trigger find a session user, CPF, process
// path, name and version and web flag to copy into LOG_DB. The doubled quote escapes an apostrophe
// in SQL, and the backslashes are doubled only for C++, so the server gets single ones.
const QString kSessionContext = QStringLiteral(
    "EXECUTE PROCEDURE SET_CONTEXTO('SESSION_USER', 'José D''Ávila');\n"
    "EXECUTE PROCEDURE SET_CONTEXTO('SESSION_CPF', '123.456.789-09');\n"
    "EXECUTE PROCEDURE SET_CONTEXTO('SESSION_PROCESSO_CAM', 'C:\\VEXO_8\\Contabil.exe');\n"
    "EXECUTE PROCEDURE SET_CONTEXTO('SESSION_PROCESSO_NOME', 'Contabil.exe');\n"
    "EXECUTE PROCEDURE SET_CONTEXTO('SESSION_PROCESSO_VRS', '8.1.2.3');\n"
    "EXECUTE PROCEDURE SET_CONTEXTO('SESSION_WEB', 'S');\n");

// The CPF condition the search builds for a typed CPF.
QString cpfCondition(const QString& typed)
{
    // Both sides are reduced to digits through PEGA_NUMERO and compared as BIGINT, so punctuation
    // and leading zeros do not matter: '123.456.789-09' and '12345678909' both become 12345678909.
    // The '0' prefix turns an empty digit string into 0 rather than a failed cast, and COALESCE
    // turns a null CPF into '0'. The second clause then drops every row whose stored CPF comes to
    // zero, whether empty, null or all zeros.
    return QStringLiteral("((CAST((TRIM('0' || TRIM((SELECT X.NUMERO FROM PEGA_NUMERO(COALESCE(CPF, '0')) X)))) "
                          "AS BIGINT) = CAST((TRIM((SELECT X.NUMERO FROM PEGA_NUMERO(COALESCE(TRIM('0' || '%1'), "
                          "'0')) X))) AS BIGINT))  AND (CAST((TRIM('0' || TRIM((SELECT X.NUMERO FROM "
                          "PEGA_NUMERO(COALESCE(CPF, '0')) X)))) AS BIGINT) <> 0)) ")
        .arg(typed);
}

} // namespace

// Each test builds its own TestDatabase, so rows written by one test never reach another and
// generated keys start afresh.
class TestDbSchema : public QObject {
    Q_OBJECT

private slots:
    // Both -1 and NULL expect the key to come from the generator, while an explicit key is
    // expected to be kept as given.
    void auditRowsGetServerColumns_data()
    {
        QTest::addColumn<QString>("pkGiven");
        QTest::addColumn<bool>("fromGenerator");
        QTest::newRow("minus one") << QStringLiteral("-1") << true;
        QTest::newRow("null") << QStringLiteral("NULL") << true;
        QTest::newRow("explicit key") << QStringLiteral("7000") << false;
    }
    // The second insert always passes -1, so its ID shows whether ID is counted apart from the key
    // given to the first row.
    void auditRowsGetServerColumns()
    {
        QFETCH(QString, pkGiven);
        QFETCH(bool, fromGenerator);
        TestDatabase db;
        db.runIsql(QStringLiteral("INSERT INTO LOG_DB (PK_LOG_DB, DB, USUARIO, ACAO, LOG) "
                                  "VALUES (%1, 1, 'A', 'MSG', 'primeiro');\n"
                                  "INSERT INTO LOG_DB (PK_LOG_DB, DB, USUARIO, ACAO, LOG) "
                                  "VALUES (-1, 1, 'B', 'MSG', 'segundo');")
                       .arg(pkGiven));

        // The columns are joined into one string so that a single comparison checks them all. IIF
        // turns the date and time into fixed words because their values change with each run.
        const QString first = db.queryValue(
            QStringLiteral("SELECT PK_LOG_DB || '|' || ID || '|' || IIF(DATA = CURRENT_DATE, 'hoje', DATA) || '|' "
                           "|| IIF(HORA IS NOT NULL, 'hora', '-') || '|' || WEB FROM LOG_DB WHERE USUARIO = 'A';"));
        // In a fresh database the generator gives 1 to the first row, so the -1 and NULL rows read
        // 1|1. An explicit key stays 7000 while ID is still 1, and WEB takes 'N' when no session
        // says otherwise.
        QCOMPARE(first, fromGenerator ? QStringLiteral("1|1|hoje|hora|N") : QStringLiteral("7000|1|hoje|hora|N"));
        // ID is 2 in every data row, including the one where the first key was 7000, so ID does
        // not follow PK_LOG_DB.
        QCOMPARE(db.queryValue(QStringLiteral("SELECT ID FROM LOG_DB WHERE USUARIO = 'B';")), QStringLiteral("2"));
    }

    void explicitDateAndTimeAreKeptAndCompareWithTheSearchLiterals()
    {
        TestDatabase db;
        db.runIsql(QStringLiteral(
            "INSERT INTO LOG_DB (DB, DATA, HORA, ACAO, CHAVEPK) VALUES (1, '2024-01-31', '23:59:30', 'MSG', 123);\n"
            "INSERT INTO LOG_DB (DB, DATA, HORA, ACAO, CHAVEPK) VALUES (1, '2024-02-01', '07:05:00', 'MSG', 124);"));
        // The literal '01/31/2024' is read as month/day/year, so only the first row's date
        // matches. Its 23:59:30 passes HORA <= '23:59:59', which shows that the explicit time was
        // stored as given.
        QCOMPARE(db.queryValue(QStringLiteral(
                     "SELECT COUNT(*) FROM LOG_DB WHERE (DATA >= '01/31/2024') AND (DATA <= '01/31/2024') "
                     "AND (HORA <= '23:59:59') AND (CHAVEPK = 123);")),
                 QStringLiteral("1"));
    }

    // The brackets tell an empty result ("[]") apart from a null one. Concatenating a null gives
    // null, which queryValue reports as "<null>".
    void pegaNumeroGivesTheDigits_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("expected");
        QTest::newRow("punctuated CPF") << QStringLiteral("'123.456.789-09'") << QStringLiteral("[12345678909]");
        QTest::newRow("leading zeros kept") << QStringLiteral("'007.000'") << QStringLiteral("[007000]");
        QTest::newRow("no digits") << QStringLiteral("'.-/ abc'") << QStringLiteral("[]");
        QTest::newRow("CNPJ") << QStringLiteral("'83.102.037/0001-13'") << QStringLiteral("[83102037000113]");
        QTest::newRow("other punctuation") << QStringLiteral("'CPF: 123,456'") << QStringLiteral("[123456]");
        QTest::newRow("empty") << QStringLiteral("''") << QStringLiteral("[]");
        QTest::newRow("null") << QStringLiteral("NULL") << QStringLiteral("<null>");
    }
    void pegaNumeroGivesTheDigits()
    {
        QFETCH(QString, argument);
        QFETCH(QString, expected);
        TestDatabase db;
        QCOMPARE(db.queryValue(QStringLiteral("SELECT '[' || NUMERO || ']' FROM PEGA_NUMERO(%1);").arg(argument)),
                 expected);
        // The procedure yields exactly one row in every case, including no digits and null. This
        // is what lets cpfCondition use it as a single-valued sub-select.
        QCOMPARE(db.queryValue(QStringLiteral("SELECT COUNT(*) FROM PEGA_NUMERO(%1);").arg(argument)),
                 QStringLiteral("1"));
    }

    void cpfSearchIgnoresPunctuationAndAllZeroCpfs()
    {
        TestDatabase db;
        db.runIsql(QStringLiteral("INSERT INTO LOG_DB (DB, USUARIO, CPF) VALUES (1, 'pontuado', '123.456.789-09');\n"
                                  "INSERT INTO LOG_DB (DB, USUARIO, CPF) VALUES (1, 'digitos', '12345678909');\n"
                                  "INSERT INTO LOG_DB (DB, USUARIO, CPF) VALUES (1, 'outro', '987.654.321-00');\n"
                                  "INSERT INTO LOG_DB (DB, USUARIO, CPF) VALUES (1, 'zeros', '000.000.000-00');\n"
                                  "INSERT INTO LOG_DB (DB, USUARIO, CPF) VALUES (1, 'vazio', '');\n"
                                  "INSERT INTO LOG_DB (DB, USUARIO, CPF) VALUES (1, 'nulo', NULL);"));
        // LIST over the ordered sub-select gives the names alphabetically. Only the plain-digit
        // and punctuated spellings of the same number match, and the other number, the zeros, the
        // empty and the null CPF do not.
        QCOMPARE(db.queryValue(
                     QStringLiteral("SELECT CAST(LIST(USUARIO, ',') AS VARCHAR(200)) FROM (SELECT USUARIO FROM LOG_DB "
                                    "WHERE %1 ORDER BY USUARIO);")
                         .arg(cpfCondition(QStringLiteral("12345678909")))),
                 QStringLiteral("digitos,pontuado"));
        // A typed all-zero CPF would equal the stored zero, empty and null rows. The <> 0 clause
        // removes those rows, so the count is 0.
        QCOMPARE(db.queryValue(QStringLiteral("SELECT COUNT(*) FROM LOG_DB WHERE %1;")
                                   .arg(cpfCondition(QStringLiteral("000.000.000-00")))),
                 QStringLiteral("0"));
    }

    // The doubled apostrophe and the accented letters check that quoting and non-ASCII text
    // survive the trip through the session context unchanged.
    void setContextoIsReadBackByGetContext()
    {
        TestDatabase db;
        // Context values come back untyped; they hold the database's character set.
        QCOMPARE(
            db.queryValue(QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('SESSION_USER', 'O''Neil Ação');\n"
                                         "SELECT CAST(RDB$GET_CONTEXT('USER_SESSION', 'SESSION_USER') AS VARCHAR(255) "
                                         "CHARACTER SET WIN1252) FROM RDB$DATABASE;")),
            QStringLiteral("O'Neil Ação"));
    }

    // The first call passes the table name in lower case with spaces around it, and the expected
    // row has it trimmed and upper-cased. The second passes NULL for table and entity: the entity
    // comes from the '_DB' context and the table stays null, shown as '-'.
    void addLogWritesOneRowFromTheSession_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("expected");
        QTest::newRow("action and table")
            << QStringLiteral("EXECUTE PROCEDURE ADDLOG('Campo VALOR alterado', 'INCLUIU', ' cadcli ', 5);")
            << QStringLiteral("5|INCLUIU|CADCLI|Campo VALOR alterado");
        QTest::newRow("no table, entity from the session")
            << QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('_DB', '3');\n"
                              "EXECUTE PROCEDURE ADDLOG('Aviso', 'MSG', NULL, NULL);")
            << QStringLiteral("3|MSG|-|Aviso");
    }
    void addLogWritesOneRowFromTheSession()
    {
        QFETCH(QString, call);
        QFETCH(QString, expected);
        TestDatabase db;
        // The session context runs before the call, so the procedure has the user, CPF and process
        // values to copy.
        db.runIsql(kSessionContext + call);
        // COUNT(*) first confirms exactly one row, so each MIN is simply that row's value. WEB is
        // 'S' here because it comes from SESSION_WEB.
        QCOMPARE(db.queryValue(QStringLiteral(
                     "SELECT COUNT(*) || '|' || MIN(USUARIO) || '|' || MIN(CPF) || '|' || MIN(CAMINHOARQ) "
                     "|| '|' || MIN(NOMEARQ) || '|' || MIN(VERSAOARQ) || '|' || MIN(WEB) FROM LOG_DB;")),
                 QStringLiteral("1|José D'Ávila|123.456.789-09|C:\\VEXO_8\\Contabil.exe|Contabil.exe|8.1.2.3|S"));
        QCOMPARE(db.queryValue(QStringLiteral("SELECT DB || '|' || ACAO || '|' || COALESCE(TABELA, '-') || '|' "
                                              "|| CAST(LOG AS VARCHAR(100)) FROM LOG_DB;")),
                 expected);
    }

    // NROSCRIPT identifies each variant's script, and the lists name the user tables that carry a
    // DB column. The variant with entity structure adds NOMEARQS, SENHA, TABLES and USERS to the
    // tables both variants have.
    void bothVariantsAreCreatable_data()
    {
        QTest::addColumn<EntityStructure>("structure");
        QTest::addColumn<QString>("nroScript");
        QTest::addColumn<QString>("tablesWithDb");
        const QString always = QStringLiteral("ACAO,AUTORCAM,CADCLI,CONFIG_VEXO,LOG_DB,TABDB");
        QTest::newRow("with entity structure")
            << EntityStructure::With << QStringLiteral("16000")
            << QStringLiteral("ACAO,AUTORCAM,CADCLI,CONFIG_VEXO,LOG_DB,NOMEARQS,SENHA,TABDB,TABLES,USERS");
        QTest::newRow("without entity structure") << EntityStructure::Without << QStringLiteral("15000") << always;
    }
    void bothVariantsAreCreatable()
    {
        QFETCH(EntityStructure, structure);
        QFETCH(QString, nroScript);
        QFETCH(QString, tablesWithDb);
        TestDatabase db(structure);
        QCOMPARE(db.queryValue(QStringLiteral("SELECT NROSCRIPT FROM VERSAO;")), nroScript);
        // RDB$SYSTEM_FLAG = 0 keeps only user tables, and the ordered sub-select makes LIST come
        // out alphabetical.
        QCOMPARE(
            db.queryValue(QStringLiteral(
                "SELECT CAST(LIST(TRIM(RDB$RELATION_NAME), ',') AS VARCHAR(500)) FROM (SELECT RDB$RELATION_NAME FROM "
                "RDB$RELATION_FIELDS WHERE RDB$FIELD_NAME = 'DB' AND RDB$SYSTEM_FLAG = 0 "
                "ORDER BY RDB$RELATION_NAME);")),
            tablesWithDb);
        QCOMPARE(
            db.queryValue(QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'TLOG_CADCLI';")),
            QStringLiteral("0"));
    }

    // SESSION_LOG 'N', or CADCLI named in lower case after '; ' in SESSION_EXCEPT_TABLES, must
    // stop the trigger. With no audit rows, LIST gives null.
    void logTriggerAuditsCadcliUnlessTheSessionSaysNo_data()
    {
        QTest::addColumn<QString>("session");
        QTest::addColumn<QString>("actions");
        QTest::newRow("logging on") << QString() << QStringLiteral("INCLUIU,ALTEROU");
        QTest::newRow("logging off") << QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('SESSION_LOG', 'N');")
                                     << QStringLiteral("<null>");
        QTest::newRow("table excluded") << QStringLiteral(
            "EXECUTE PROCEDURE SET_CONTEXTO('SESSION_EXCEPT_TABLES', 'A; cadcli');")
                                        << QStringLiteral("<null>");
    }
    void logTriggerAuditsCadcliUnlessTheSessionSaysNo()
    {
        QFETCH(QString, session);
        QFETCH(QString, actions);
        // This is the only test here that builds the log triggers, and it checks first that
        // TLOG_CADCLI exists.
        TestDatabase db(EntityStructure::With, LogTriggers::With);
        QCOMPARE(
            db.queryValue(QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'TLOG_CADCLI';")),
            QStringLiteral("1"));
        // The session settings come first so they are in force for both statements. The insert
        // takes its key from -1 and the update then changes the name, which is expected to give
        // INCLUIU then ALTEROU in key order.
        db.runIsql(session + kSessionContext
                   + QStringLiteral("INSERT INTO CADCLI (PK_CADCLI, DB, NOME) VALUES (-1, 2, 'Prefeitura');\n"
                                    "UPDATE CADCLI SET NOME = 'Câmara';"));
        QCOMPARE(
            db.queryValue(QStringLiteral(
                "SELECT CAST(LIST(ACAO, ',') AS VARCHAR(100)) FROM (SELECT ACAO FROM LOG_DB ORDER BY PK_LOG_DB);")),
            actions);
        // Run only when auditing took place. The update's row must carry the CADCLI entity 2, the
        // generated CADCLI key, the session user and a text ending in CR LF. These are replaced by
        // visible markers so the comparison shows them.
        if (actions.startsWith(QStringLiteral("INCLUIU"))) {
            QCOMPARE(
                db.queryValue(QStringLiteral(
                    "SELECT L.DB || '|' || L.TABELA || '|' || IIF(L.CHAVEPK = C.PK_CADCLI, 'chave', '-') "
                    "|| '|' || L.USUARIO || '|' || REPLACE(REPLACE(CAST(L.LOG AS VARCHAR(1000)), "
                    "ASCII_CHAR(13), '<CR>'), ASCII_CHAR(10), '<LF>') FROM LOG_DB L CROSS JOIN CADCLI C "
                    "WHERE L.ACAO = 'ALTEROU';")),
                QStringLiteral("2|CADCLI|chave|José D'Ávila|Campo NOME alterado de Prefeitura para Câmara<CR><LF>"));
        }
    }
};

QTEST_GUILESS_MAIN(TestDbSchema)
#include "tst_db_schema.moc"
