// The data modules against the loopback server: finding the database through VEXO.INI, the entity
// context, the search on cdsPesq and reading its logs in bulk.
#include "StartedModules.h"
#include "SuiteInstallation.h"
#include "app/auditsession/AuditSession.h"
#include "app/search/LogSearchRun.h"
#include "config/DeploySettings.h"
#include "core/Exceptions.h"
#include "data/DataModules.h"
#include "data/fb/Intercept.h"
#include "support/CaseCheck.h"
#include "support/RecordingMessageService.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace auditra;
using test::EntityStructure;
using test::Modules;
using test::sessionValue;
using test::SuiteInstallation;

namespace {

// Doubles each apostrophe and wraps the text in apostrophes, giving an SQL string literal; e.g.
// it's becomes 'it''s'. The text is copied first because replace works in place and the argument
// is const.
QString sqlText(const QString& text)
{
    return "'" + QString(text).replace("'", "''") + "'";
}

// The user and the CPF are quoted through sqlText, and a null CPF becomes SQL NULL. The date is
// placed between quotes without escaping, and logExpression is inserted as raw SQL, so callers
// pass an expression such as "'x'" or "NULL". The first arg fills %1 and the second fills %2 to %5
// in order.
void addLog(test::TestDatabase& db, int entity, const QString& date, const QString& cpf, const QString& user,
            const QString& logExpression)
{
    db.runIsql(QStringLiteral("INSERT INTO LOG_DB (PK_LOG_DB, DB, DATA, HORA, USUARIO, CPF, ACAO, TABELA, LOG) "
                              "VALUES (-1, %1, '%2', '10:00:00', %3, %4, 'ALTEROU', 'CADCLI', %5);")
                   .arg(entity)
                   .arg(date, sqlText(user), cpf.isNull() ? QStringLiteral("NULL") : sqlText(cpf), logExpression));
}

// A text with line breaks as an SQL expression: its pieces quoted, CR and LF as ASCII_CHAR.
QString textExpression(const QString& text)
{
    // Each run of ordinary characters becomes one quoted piece and each CR or LF becomes
    // ASCII_CHAR of its code. For example "a\r\nb" gives 'a' || ASCII_CHAR(13) || ASCII_CHAR(10)
    // || 'b'.
    QStringList pieces;
    QString run;
    for (const QChar c : text) {
        if (c != u'\r' && c != u'\n') {
            run += c;
            continue;
        }
        // Two breaks in a row leave no empty '' piece between them.
        if (!run.isEmpty())
            pieces << sqlText(run);
        run.clear();
        pieces << QStringLiteral("ASCII_CHAR(%1)").arg(c.unicode());
    }
    // Adds the text after the last break. An empty text still yields '', so the expression is
    // never empty, while a text ending in a break adds nothing after it.
    if (!run.isEmpty() || pieces.isEmpty())
        pieces << sqlText(run);
    return pieces.join(" || ");
}

// The users of the entity's logs that a condition finds, in the order of their keys.
QList<QString> usersWhere(fb::Connection& connection, const QString& condition)
{
    // Queries the connection directly, without cdsPesq, so expected users can be checked against a
    // plain SQL formulation. Fetch-all is set before opening, and the loop reads the rows by index
    // up to recordCount.
    TFDQuery query;
    query.setConnection(&connection);
    query.setFetchAll(true);
    // The condition is spliced in raw and restricted to entity 1. Rows are ordered by key so the
    // list order is deterministic.
    query.setSql("SELECT USUARIO FROM LOG_DB WHERE DB = 1 AND " + condition + " ORDER BY PK_LOG_DB");
    query.open();
    QList<QString> users;
    for (int row = 0; row < query.recordCount(); ++row)
        users.append(query.value(row, 0).toString());
    return users;
}

} // namespace

// Each slot creates its own SuiteInstallation first and its modules after it, so no slot depends
// on the rows or settings of another.
class TestDataModules : public QObject {
    Q_OBJECT
private slots:
    void connectsToTheDatabaseOfTheYear()
    {
        SuiteInstallation suite;
        Modules m;
        // The log connection opens the year-2025 database under the suite's data folder, addressed
        // through the loopback host.
        QCOMPARE(m.dmLog.BDLog.params().database, "127.0.0.1:" + suite.dataFolder() + "ARQ2025/VEXO2025.FDB");
        QCOMPARE(m.dm.Conexao.params().database, m.dmLog.BDLog.params().database);
        QCOMPARE(m.dmLog.BDLog.params().charset, QStringLiteral("WIN1252"));
        // The log connection learnt the entity once, on connecting.
        QCOMPARE(sessionValue(m.dmLog.BDLog, "_DB"), QStringLiteral("-1"));
    }

    void entityContextFollowsTheSchemaScript_data()
    {
        // With script 15343 the entity filter stays empty, and with 15344 it names the stored
        // entity.
        QTest::addColumn<int>("nroScript");
        QTest::addColumn<QString>("andClause");
        QTest::addColumn<QString>("aliasWhereClause");
        QTest::newRow("15343: no structure") << 15343 << ""
                                             << "";
        QTest::newRow("15344: structure") << 15344 << "  AND DB = 5 "
                                          << "  WHERE A.DB = 5 ";
    }
    void entityContextFollowsTheSchemaScript()
    {
        QFETCH(int, nroScript);
        QFETCH(QString, andClause);
        QFETCH(QString, aliasWhereClause);
        SuiteInstallation suite;
        // The schema script number is written before the modules are built. refreshConnection then
        // reads it back, as the NROSCRIPT check below shows.
        suite.database().runIsql(QStringLiteral("UPDATE VERSAO SET NROSCRIPT = %1;").arg(nroScript));
        Modules m;
        // Before any entity has been chosen, the filter is a null string, not just an empty one.
        QCOMPARE(m.dmLog.FiltraDB({}, "AND"), QString()); // no entity yet
        m.dm.cadcli->refreshConnection(5);
        QCOMPARE(m.dm.cadcli->NROSCRIPT(), nroScript);
        QCOMPARE(m.dmLog.FiltraDB({}, "AND"), andClause);
        // An alias and the WHERE keyword produce a qualified column: " A " gives "  WHERE A.DB = 5
        // ".
        QCOMPARE(m.dmLog.FiltraDB(" A ", "WHERE"), aliasWhereClause);
        // Without structure, GetDB reports -1 even though 5 was stored, while the session variable
        // below still says 5.
        QCOMPARE(m.dm.cadcli->GetDB(), andClause.isEmpty() ? -1 : 5);
        // The system connection is told the entity as stored, structure or not.
        QCOMPARE(sessionValue(m.dm.Conexao, "_DB"), QStringLiteral("5"));
        // Choosing entity -1 clears the filter again.
        m.dm.cadcli->refreshConnection(-1);
        QCOMPARE(m.dmLog.FiltraDB({}, "AND"), QString());
    }

    void missingDatabaseIsReported_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("ano"); // null: no key
        QTest::addColumn<QString>("message");
        // The expected file name is VEXO followed by the year text exactly as written. A missing
        // key falls back to VEXO2015.FDB, and "vinte" is used verbatim as VEXOvinte.FDB.
        const QString m = QStringLiteral("Base de Dados do sistema não encontrada %1!!! Verifique...");
        QTest::newRow("other year") << "AuditraDB"
                                    << "1999" << m.arg("VEXO1999.FDB");
        QTest::newRow("no year key") << "AuditraDB" << QString() << m.arg("VEXO2015.FDB");
        QTest::newRow("year not a number") << "AuditraDB"
                                           << "vinte" << m.arg("VEXOvinte.FDB");
        // For this program the open still fails, but no dialog is shown.
        QTest::newRow("backup program") << "BACKUP_Vexo8"
                                        << "1999" << QString();
    }
    void missingDatabaseIsReported()
    {
        QFETCH(QString, program);
        QFETCH(QString, ano);
        QFETCH(QString, message);
        SuiteInstallation suite(EntityStructure::With, program);
        suite.writeVexoIni({{"Ano", ano}});
        RecordingMessageService messages;
        // The modules are built by hand here, TdmLog before the Tdm that takes it, so the failing
        // open of BDLog is seen directly.
        TdmLog dmLog{app::triggerAuditSession(), nullptr};
        Tdm dm(dmLog);
        // After the failure the connection stays closed and no database path is left in its
        // parameters.
        QVERIFY_THROWS_EXCEPTION(EFDException, dmLog.BDLog.open());
        QVERIFY(!dmLog.BDLog.connected());
        QCOMPARE(dmLog.BDLog.params().database, QString());
        // A null expected message means no dialog at all; otherwise exactly one error dialog with
        // this caption.
        if (message.isNull()) {
            QVERIFY(messages.messages.isEmpty());
        } else {
            QCOMPARE(messages.messages.size(), 1);
            QCOMPARE(messages.messages[0].caption, QStringLiteral("Erro na Base de Dados"));
            QCOMPARE(messages.messages[0].text, message);
            QCOMPARE(messages.messages[0].icon, MessageIcon::Error);
        }
    }

    void wrongPasswordIsReportedWithoutIt()
    {
        SuiteInstallation suite;
        QTemporaryDir dir;
        QFile deploy(dir.filePath("deploy.ini"));
        QVERIFY(deploy.open(QIODevice::WriteOnly));
        // Writes a deploy file whose only setting is a wrong password. useFile then points the
        // deploy settings at it.
        deploy.write("[deploy]\ndb_password = errada\n");
        deploy.close();
        DeploySettings::useFile(deploy.fileName());
        RecordingMessageService messages;
        TdmLog dmLog{app::triggerAuditSession(), nullptr};
        try {
            dmLog.BDLog.open();
            // Reaching this line means the open succeeded with the wrong password, which fails the
            // test.
            QFAIL("no error");
        } catch (const EFDException& e) {
            // Neither the exception text nor the single dialog may contain the password text.
            QVERIFY(!e.message().contains("errada"));
        }
        QCOMPARE(messages.messages.size(), 1);
        QVERIFY(!messages.messages[0].text.contains("errada"));
    }

    // Refused at validation, naming the character, before anything reaches the server.
    void textTheDatabaseCannotHoldIsRefused()
    {
        SuiteInstallation suite;
        Modules m;
        int shown = 0;
        // The first callback counts its calls. A text outside the database's character set fails
        // validation before that callback is ever invoked.
        const SearchText result = searchLog(m.dmLog, {.user = "Şahin"}, {[&] { ++shown; }, {}});
        const auto* failure = std::get_if<SearchFailure>(&result);
        QVERIFY(failure);
        QVERIFY2(failure->message.contains("\"Ş\""), qPrintable(failure->message));
        // The failure also points the focus at the user field.
        QVERIFY(failure->focus == SearchField::User);
        QCOMPARE(shown, 0);
        QVERIFY(!m.dmLog.cdsPesq.active());
    }

    void resultOpenedWithoutASearchHasTheColumnsAndNoRows()
    {
        SuiteInstallation suite;
        addLog(suite.database(), 1, "2024-03-01", "1", "A", "'x'");
        Modules m(1);
        // Opening cdsPesq without a search uses the condition ID = 0 plus the entity filter. It
        // therefore returns no rows but all 14 columns, with LOG last.
        m.dmLog.cdsPesq.open();
        QVERIFY(m.dmLog.cdsPesq.sql().endsWith("WHERE ID = 0   AND DB = 1 "));
        QCOMPARE(m.dmLog.cdsPesq.recordCount(), 0);
        QCOMPARE(m.dmLog.cdsPesq.fields().size(), 14);
        QCOMPARE(m.dmLog.cdsPesq.fields().last().name, QStringLiteral("LOG"));
    }

    void searchFindsTheRowsOfTheEntity()
    {
        SuiteInstallation suite;
        auto& db = suite.database();
        // Four logs belong to entity 1 and one to entity 2, which no case may return. The CPFs are
        // stored both with and without punctuation, and both filter forms find both rows, so only
        // the digits are compared.
        addLog(db, 1, "2024-03-01", "123.456.789-09", "D'AVILA", "'ERRO' || ASCII_CHAR(13) || 'fim'");
        addLog(db, 1, "2024-03-02", "12345678909", "MARIA",
               "'linha' || ASCII_CHAR(13) || 'ERRO' || ASCII_CHAR(13) || 'x'");
        addLog(db, 2, "2024-03-02", "123.456.789-09", "D'AVILA", "'outra entidade'");
        addLog(db, 1, "2024-04-01", "000.000.000-00", "JOSE",
               "'linha' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'ERRO' || ASCII_CHAR(13) || 'x'");
        // The last log has a null CPF and starts with a literal "100%", for the "Inicia com" case.
        addLog(db, 1, "2024-04-02", QString(), "ANA",
               "'100% certo' || ASCII_CHAR(10) || 'ERRO' || ASCII_CHAR(13) || ASCII_CHAR(10)");
        Modules m(1);

        // Each case pairs a filter with the users it must return, in key order. The date case,
        // 02/03 to 31/03/2024, must keep only the log dated 2024-03-02.
        struct Case {
            LogFilter filter;
            QList<QString> users;
        };
        const QList<Case> cases = {
            {{.cpf = "12345678909"}, {"D'AVILA", "MARIA"}},
            {{.cpf = "123.456.789-09"}, {"D'AVILA", "MARIA"}},
            {{.cpf = "0"}, {}}, // only zeros never match
            {{.user = "D'AVILA"}, {"D'AVILA"}},
            {{.initialDate = "02/03/2024", .finalDate = "31/03/2024"}, {"MARIA"}},
            // Lines end with CR, LF or CR LF.
            {{.contentMode = "Contém com quebra de linha", .content = "ERRO"}, {"MARIA", "JOSE", "ANA"}},
            {{.contentMode = "Contém com quebra de linha a direita", .content = "ERRO"},
             {"D'AVILA", "MARIA", "JOSE", "ANA"}},
            {{.contentMode = "Contém com quebra de linha a esquerda", .content = "ERRO"}, {"MARIA", "JOSE", "ANA"}},
            {{.contentMode = "Inicia com", .content = "100% certo"}, {"ANA"}},
            {{.contentMode = "Contém", .content = "nada disso"}, {}},
        };
        for (qsizetype i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            const QString label = QString("case %1 of the table").arg(i + 1);
            int shown = 0, hidden = 0;
            // A successful search invokes each callback exactly once: the first and then the
            // second.
            const SearchText text = searchLog(m.dmLog, c.filter, {[&] { ++shown; }, [&] { ++hidden; }});
            QVERIFY2(std::holds_alternative<QString>(text), qPrintable(label));
            CASE_COMPARE(label, shown, 1);
            CASE_COMPARE(label, hidden, 1);
            QList<QString> users;
            // The cursor is moved to the last record before the row count is read. The line-break
            // test below reads its rows in the same order.
            m.dmLog.cdsPesq.last();
            for (int row = 0; row < m.dmLog.cdsPesq.recordCount(); ++row)
                users.append(m.dmLog.cdsPesq.value(row, m.dmLog.cdsPesq.fieldIndex("USUARIO")).toString());
            CASE_COMPARE(label, users, c.users);
        }
    }

    // The line-break modes find the text directly after, before or between line breaks of any kind:
    // the same logs as one LIKE per pair of break characters, and exactly those listed.
    void lineBreakModesFindTheTextNextToAnyBreak()
    {
        SuiteInstallation suite;
        auto& db = suite.database();
        // Traced for "ERRO": INICIO has a break only after it and DEPOIS only before it. MEIO and
        // SO have the text with no adjacent break. So the start and the end of a text do not count
        // as breaks.
        const QList<std::pair<QString, QString>> logs = {
            {"CRLF", "linha\r\nERRO\r\nfim"}, {"CR", "linha\rERRO\rfim"}, {"LF", "linha\nERRO\nfim"},
            {"INICIO", "ERRO\r\nfim"},        {"FIM", "linha\r\nERRO"},   {"SO", "ERRO"},
            {"MEIO", "um ERRO aqui\r\n"},     {"CR_LF", "a\rERRO\nb"},    {"LF_CR", "a\nERRO\rb"},
            {"ANTES", "xERRO\r\n"},           {"DEPOIS", "\r\nERROx"},    {"CEM", "100% certo\r\n"},
            {"SUBLINHADO", "A_B\nfim"},       {"OUTRA", "AxB\nfim"},      {"ASPAS", "x\nit's\r\n"},
        };
        for (const auto& [user, text] : logs)
            addLog(db, 1, "2024-03-01", "1", user, textExpression(text));
        // A NULL log must never be found by any mode.
        addLog(db, 1, "2024-03-01", "1", "NULO", "NULL");
        Modules m(1);

        struct Case {
            const char* mode;
            QString text;
            QList<QString> users;
        };
        const char* right = "Contém com quebra de linha a direita";
        const char* left = "Contém com quebra de linha a esquerda";
        const char* around = "Contém com quebra de linha";
        const QList<Case> cases = {
            {right, "ERRO", {"CRLF", "CR", "LF", "INICIO", "CR_LF", "LF_CR", "ANTES"}},
            {left, "ERRO", {"CRLF", "CR", "LF", "FIM", "CR_LF", "LF_CR", "DEPOIS"}},
            {around, "ERRO", {"CRLF", "CR", "LF", "CR_LF", "LF_CR"}},
            {right, "100%", {"CEM"}}, // the user's "%" and "_" stay wildcards
            {right, "A_B", {"SUBLINHADO", "OUTRA"}},
            {around, "it's", {"ASPAS"}},
            {left, "it's", {"ASPAS"}},
            {around, "nada", {}},
        };
        for (const Case& c : cases) {
            const QString label = QString("%1 / %2").arg(QString::fromUtf8(c.mode), c.text);
            // A break is required before the text for the left and surrounding modes, and after it
            // for the right and surrounding modes.
            const bool before = QByteArrayView(c.mode) != QByteArrayView(right);
            const bool after = QByteArrayView(c.mode) != QByteArrayView(left);
            QStringList alternatives;
            // Tries all four pairs of break characters. In a one-sided mode the unused side
            // produces identical strings, which removeDuplicates drops. For example, right with
            // ERRO leaves LOG LIKE '%ERRO' || ASCII_CHAR(13) || '%' and the same with 10.
            for (const char* b : {"13", "10"}) {
                for (const char* a : {"13", "10"}) {
                    const QString head = before ? QString("'%' || ASCII_CHAR(%1) || ").arg(b) : QString();
                    const QString tail = after ? QString(" || ASCII_CHAR(%1) || '%'").arg(a) : QString();
                    // The user's text is not escaped for LIKE, so "A_B" also finds OUTRA's "AxB".
                    // Its apostrophe is still doubled by sqlText.
                    alternatives << "LOG LIKE " + head + sqlText((before ? "" : "%") + c.text + (after ? "" : "%"))
                            + tail;
                }
            }
            alternatives.removeDuplicates();
            // The plain SQL reference must give the listed users first. searchLog must then give
            // the same list.
            CASE_COMPARE(label, usersWhere(m.dmLog.BDLog, "(" + alternatives.join(" OR ") + ")"), c.users);

            const SearchText text = searchLog(m.dmLog, {.contentMode = QString::fromUtf8(c.mode), .content = c.text});
            QVERIFY2(std::holds_alternative<QString>(text), qPrintable(label));
            m.dmLog.cdsPesq.last();
            QList<QString> users;
            for (int row = 0; row < m.dmLog.cdsPesq.recordCount(); ++row)
                users.append(m.dmLog.cdsPesq.value(row, m.dmLog.cdsPesq.fieldIndex("USUARIO")).toString());
            CASE_COMPARE(label, users, c.users);
        }
    }

    void failedSearchesLeaveOrCloseTheResult()
    {
        SuiteInstallation suite;
        // The log is stored under entity -1, the entity the default Modules use, so the user
        // search finds it.
        addLog(suite.database(), -1, "2024-03-01", "1", "A", "'x'");
        Modules m;
        searchLog(m.dmLog, {.user = "A"});
        QCOMPARE(m.dmLog.cdsPesq.recordCount(), 1);

        // A validation failure runs nothing and keeps the previous result.
        const SearchText invalid = searchLog(m.dmLog, {.initialDate = "31/02/2024"});
        // February 31 is rejected at validation, and the earlier one-row result stays open.
        QCOMPARE(std::get<SearchFailure>(invalid).message, QStringLiteral("Data inicial inválida!"));
        QCOMPARE(m.dmLog.cdsPesq.recordCount(), 1);
        // A CPF beyond the comparison's integers would come back as an overflow from the server.
        const SearchText longCpf = searchLog(m.dmLog, {.cpf = "18446744073709551616"});
        QCOMPARE(std::get<SearchFailure>(longCpf).message, QStringLiteral("CPF inválido!"));
        QCOMPARE(m.dmLog.cdsPesq.recordCount(), 1);

        // A key without digits gives a statement the server refuses: the wait ends, the result is closed.
        int hidden = 0;
        QVERIFY_THROWS_EXCEPTION(EFDException,
                                 searchLog(m.dmLog, {.table = "CADCLI", .recordTable = "CADCLI", .recordKey = "abc"},
                                           {{}, [&] { ++hidden; }}));
        // The second callback still runs once even though the search throws.
        QCOMPARE(hidden, 1);
        QVERIFY(!m.dmLog.cdsPesq.active());
    }

    void everyLogIsReadInBulkExactly()
    {
        SuiteInstallation suite;
        auto& db = suite.database();
        // LPAD fills 9000 characters by repeating a three-character pad, then CR, LF and "fim" add
        // 5 more. That makes 9005.
        const QString longText = "LPAD('', 9000, 'ção') || ASCII_CHAR(13) || ASCII_CHAR(10) || 'fim'";
        // SET TERM switches the terminator so the semicolons inside EXECUTE BLOCK do not end the
        // statement. The loop inserts 1300 logs of the form "log N" CR "x".
        db.runIsql("SET TERM ^ ; EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 1300) DO BEGIN "
                   "INSERT INTO LOG_DB (PK_LOG_DB, DB, USUARIO, LOG) VALUES (-1, 1, 'U', 'log ' || :I || "
                   "ASCII_CHAR(13) || 'x'); "
                   "I = I + 1; END END^ SET TERM ; ^");
        // Adds a long log, a NULL log and an empty log after the 1300.
        db.runIsql("INSERT INTO LOG_DB (PK_LOG_DB, DB, USUARIO, LOG) VALUES (-1, 1, 'LONGO', " + longText
                   + ");"
                     "INSERT INTO LOG_DB (PK_LOG_DB, DB, USUARIO, LOG) VALUES (-1, 1, 'NULO', NULL);"
                     "INSERT INTO LOG_DB (PK_LOG_DB, DB, USUARIO, LOG) VALUES (-1, 1, 'VAZIO', '');");
        Modules m(1);
        // The user pattern "%" matches every log of entity 1: 1300 + 3 = 1303.
        searchLog(m.dmLog, {.user = "%"});
        QList<QString> logs;
        QList<QString> users;
        forEachLogRow(m.dmLog.cdsPesq, [&](const fb::RowStore& rows, int row, const QString& log) {
            logs.append(log);
            users.append(rows.value(row, m.dmLog.cdsPesq.fieldIndex("USUARIO")).toString());
        });
        QCOMPARE(logs.size(), 1303); // over two blocks
        QCOMPARE(users.last(), QStringLiteral("VAZIO"));
        QCOMPARE(logs[0], QStringLiteral("log 0\rx"));
        QCOMPARE(logs[1299], QStringLiteral("log 1299\rx"));
        QCOMPARE(logs[1300].size(), 9000 + 5);
        QVERIFY(logs[1300].startsWith(QStringLiteral("çãoção")));
        QVERIFY(logs[1300].endsWith(QStringLiteral("\r\nfim")));
        // A NULL log arrives as a null string, while an empty log arrives as an empty but non-null
        // one.
        QVERIFY(logs[1301].isNull());
        QVERIFY(!logs[1302].isNull());
        QVERIFY(logs[1302].isEmpty());

        // Another result streams the records of its own search, also when they are capped.
        LogResult other;
        other.setConnection(&m.dmLog.BDLog);
        other.setSearch(LogQuery{" WHERE USUARIO IN ('LONGO', 'NULO', 'VAZIO') ", true, 2});
        other.open();
        QList<QString> again;
        forEachLogRow(other, [&](const fb::RowStore&, int, const QString& log) { again.append(log); });
        QCOMPARE(again, (QList<QString>{logs[1300], QString()}));
    }

    // The reader thread runs ahead of the consumer by a fixed number of blocks: a consumer that
    // stops must stop it too, and leave the connection ready for the next read, which again gets
    // every record once and in order however the blocks went round.
    void aConsumerThatStopsStopsTheReader()
    {
        SuiteInstallation suite;
        // 6000 logs are inserted, so the read spans several blocks.
        suite.database().runIsql("SET TERM ^ ; EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 6000) DO "
                                 "BEGIN INSERT INTO LOG_DB (PK_LOG_DB, DB, USUARIO, LOG) VALUES (-1, 1, 'U', "
                                 "'log ' || :I); I = I + 1; END END^ SET TERM ; ^");
        Modules m(1);
        searchLog(m.dmLog, {.user = "U"});
        // A local exception type keeps the test's own stop apart from any error raised by the
        // reader.
        struct Stop {};
        int blocks = 0;
        // The consumer throws on the second block, and the exception must come out of
        // forEachLogBlock.
        QVERIFY_THROWS_EXCEPTION(Stop, forEachLogBlock(m.dmLog.cdsPesq, [&](const LogRowBlock&) {
                                     if (++blocks == 2)
                                         throw Stop{};
                                 }));
        QCOMPARE(blocks, 2);

        // A second full read on the same cdsPesq must see all 6000 logs once each, in order. This
        // shows the stopped reader left nothing pending on the connection.
        int count = 0;
        bool inOrder = true;
        forEachLogRow(m.dmLog.cdsPesq, [&](const fb::RowStore&, int, const QString& log) {
            inOrder = inOrder && log == QStringLiteral("log %1").arg(count);
            ++count;
        });
        QCOMPARE(count, 6000);
        QVERIFY(inOrder);
    }
};

// A main without GUI runs the slots. The moc include is needed because the Q_OBJECT class is
// defined in this .cpp file.
QTEST_GUILESS_MAIN(TestDataModules)
#include "tst_data_modules.moc"
