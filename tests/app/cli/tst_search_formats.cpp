// auditra-search's CSV, JSON lines and counts by group, read back as their readers read them:
// the CSV and the JSON by Python's own modules, the counts against the rows grouped here.
#include "SearchProgram.h"
#include "SuiteInstallation.h"
#include "data/DataSetModel.h"
#include "data/LogQuery.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

using namespace auditra;
using test::runSearch;
using test::SearchRun;

namespace {

// Rows of entity 1 with action SQL that test the writing of every value: every byte of the
// database's character set, a log too long to come inline, the characters CSV and JSON quote or
// escape, an empty and a null log; and rows the search must leave out.
void addTrickyRows(const test::TestDatabase& db)
{
    // SET TERM ^ lets isql take the whole EXECUTE BLOCK, inner semicolons included, as one
    // statement. The block joins ASCII_CHAR(1) to ASCII_CHAR(255) into T, 255 characters that just
    // fill the VARCHAR(255) user. LPAD then repeats T to 9000 characters, and 'fim' makes 9003.
    // Four of the six rows are entity 1 with action SQL. The fourth insert omits LOG, so its log
    // is null beside the third's empty one.
    db.runIsql(
        "SET TERM ^ ; EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE T VARCHAR(255) CHARACTER SET WIN1252 = ''; "
        "BEGIN "
        "WHILE (I < 256) DO BEGIN T = T || ASCII_CHAR(I); I = I + 1; END "
        "INSERT INTO LOG_DB (PK_LOG_DB, DB, DATA, HORA, USUARIO, ACAO, LOG) VALUES "
        "(-1, 1, '2024-03-05', '08:30:00', :T, 'SQL', LPAD(_WIN1252 '', 9000, :T) || _WIN1252 'fim'); END^ SET "
        "TERM ; ^\n"
        "INSERT INTO LOG_DB (PK_LOG_DB, DB, DATA, HORA, USUARIO, CPF, ACAO, TABELA, LOG, CAMINHOARQ, NOMEARQ, "
        "VERSAOARQ) VALUES (-1, 1, '2024-12-31', '23:59:59', 'D''ÁVILA; \"chefe\"', '123.456.789-00', 'SQL', "
        "'CADCLI', 'um' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'dois;três \"quatro\"' || ASCII_CHAR(9) || '\\fim', "
        "'C:\\VEXO_8\\VEXO.EXE', 'VEXO.EXE', '8.1.0.2');"
        "INSERT INTO LOG_DB (PK_LOG_DB, DB, DATA, HORA, USUARIO, ACAO, LOG) VALUES "
        "(-1, 1, '2024-01-02', '00:00:01', '', 'SQL', '');"
        "INSERT INTO LOG_DB (PK_LOG_DB, DB, DATA, HORA, USUARIO, ACAO) VALUES (-1, 1, '2024-01-02', '00:00:02', "
        "'ANA', 'SQL');"
        "INSERT INTO LOG_DB (PK_LOG_DB, DB, DATA, HORA, USUARIO, ACAO, LOG) VALUES "
        "(-1, 2, '2024-03-05', '08:30:00', 'OUTRA ENTIDADE', 'SQL', 'x');"
        "INSERT INTO LOG_DB (PK_LOG_DB, DB, DATA, HORA, USUARIO, ACAO, LOG) VALUES "
        "(-1, 1, '2024-03-05', '08:30:00', 'OUTRA ACAO', 'LOGIN', 'x');");
}

// Gives the JSON value the search is expected to write: a null QVariant becomes JSON null, a
// string stays a string, and anything else is read as an integer. Only pk and db reach the integer
// case; the timestamp is built apart.
QJsonValue json(const QVariant& value)
{
    // Tested before the type, so a null text column gives null and never an empty string, keeping
    // the null-log row apart from the empty-log one.
    if (value.isNull())
        return QJsonValue::Null;
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    return value.toLongLong();
}

} // namespace

// Each private slot runs as one test; a slot with a _data twin runs once per row the twin adds,
// reading it through QFETCH.
class TestSearchFormats : public QObject {
    Q_OBJECT
private slots:
    // The CSV from the search binary goes to a file that Python's csv module reads back. The
    // expected rows are the header from LogQuery::columns(), then each database row turned into
    // the grid's display text, cell by cell.
    void csvReadsBackAsTheGridShowsTheRows()
    {
        test::SuiteInstallation suite;
        addTrickyRows(suite.database());
        const SearchRun run = runSearch(
            {"--config-dir", suite.programFolder(), "--acao", "SQL", "--entidade", "1", "--csv"});
        // Checked first, so a refused run fails here rather than in a long comparison of rows.
        QCOMPARE(run.err, QString());
        QCOMPARE(run.status, 0);
        QTemporaryDir dir;
        QFile file(dir.filePath("Log.csv"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(run.out);
        file.close();

        const QJsonObject read = test::readWithPython("csv", file.fileName()).object();
        QVERIFY(read["bom"].toBool());
        QVERIFY(read["same_text_again"].toBool()); // quoted as RFC 4180 says, CR LF after each record
        QJsonArray expected{QJsonArray::fromStringList(LogQuery::columns())};
        // Rows read straight from the database under the filter the command line asked for; they
        // are compared in order, so the search must return them in this order too.
        for (const QVariantList& row : test::logRows(suite.database(), "ACAO = 'SQL' AND DB = 1")) {
            QStringList texts;
            for (const QVariant& value : row)
                texts << DataSetModel::displayText(value);
            expected << QJsonArray::fromStringList(texts);
        }
        // The header plus the four entity 1, action SQL rows; the entity 2 row and the LOGIN row
        // must be absent.
        QCOMPARE(expected.size(), 1 + 4);
        QCOMPARE(read["rows"].toArray(), expected);
    }

    void jsonLinesReadBackAsTheRows()
    {
        test::SuiteInstallation suite;
        addTrickyRows(suite.database());
        const SearchRun run = runSearch(
            {"--config-dir", suite.programFolder(), "--acao", "SQL", "--entidade", "1", "--jsonl"});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.status, 0);
        QTemporaryDir dir;
        QFile file(dir.filePath("Log.jsonl"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(run.out);
        file.close();

        const QJsonObject read = test::readWithPython("jsonl", file.fileName()).object();
        // The reader must find the last object's line closed by a line break like all the others.
        QVERIFY(read["last_line_ended"].toBool());
        const QStringList keys{"pk",      "db",           "timestamp",       "user", "cpf", "action", "table",
                               "program", "program_path", "program_version", "log"};
        // Looks a column up by name, so the expected objects do not depend on where each column
        // sits.
        const auto column = [](const char* name) { return LogQuery::columns().indexOf(QLatin1String(name)); };
        QJsonArray expected;
        for (const QVariantList& row : test::logRows(suite.database(), "ACAO = 'SQL' AND DB = 1")) {
            // Maps database columns to the JSON names; the timestamp joins DATA and HORA as ISO
            // text, so 2024-12-31 and 23:59:59 give 2024-12-31T23:59:59.
            expected << QJsonObject{
                {"pk", json(row[column("PK_LOG_DB")])},
                {"db", json(row[column("DB")])},
                {"timestamp",
                 QString(row[column("DATA")].toDate().toString(u"yyyy-MM-dd") + u'T'
                         + row[column("HORA")].toTime().toString(u"HH:mm:ss"))},
                {"user", json(row[column("USUARIO")])},
                {"cpf", json(row[column("CPF")])},
                {"action", json(row[column("ACAO")])},
                {"table", json(row[column("TABELA")])},
                {"program", json(row[column("NOMEARQ")])},
                {"program_path", json(row[column("CAMINHOARQ")])},
                {"program_version", json(row[column("VERSAOARQ")])},
                {"log", json(row[column("LOG")])},
            };
        }
        QCOMPARE(expected.size(), 4);
        QCOMPARE(read["objects"].toArray(), expected);
        // Each element of keys is the key list of one line, which must match the order of keys
        // above exactly.
        for (const auto& order : read["keys"].toArray())
            QCOMPARE(order.toVariant().toStringList(), keys);
    }

    // The counts are grouped on the server; here the same rows are grouped one by one.
    void statsCountTheRowsOfEachGroup_data()
    {
        // Each row pairs a --stats group with the LOG_DB column it groups on; day and month both
        // read DATA.
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("column");
        QTest::newRow("day") << "day"
                             << "DATA";
        QTest::newRow("month") << "month"
                               << "DATA";
        QTest::newRow("user") << "user"
                              << "USUARIO";
        QTest::newRow("action") << "action"
                                << "ACAO";
        QTest::newRow("table") << "table"
                               << "TABELA";
        QTest::newRow("program") << "program"
                                 << "NOMEARQ";
    }
    void statsCountTheRowsOfEachGroup()
    {
        QFETCH(QString, group);
        QFETCH(QString, column);
        test::SuiteInstallation suite;
        // 60 rows of entity 1 over three months and a few users, actions, tables and programs (some
        // null), and rows of entity 2 that the entity filter leaves out.
        suite.database().runIsql(
            "SET TERM ^ ; EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 80) DO BEGIN "
            "INSERT INTO LOG_DB (PK_LOG_DB, DB, DATA, HORA, USUARIO, ACAO, TABELA, NOMEARQ, LOG) VALUES (-1, "
            "IIF(:I < 60, 1, 2), DATEADD(MOD(:I * 7, 90) DAY TO DATE '2024-01-15'), '10:00:00', "
            "IIF(MOD(:I, 4) = 0, NULL, 'USUARIO ' || MOD(:I, 3)), IIF(MOD(:I, 5) = 0, 'EXCLUIU', 'ALTEROU'), "
            "IIF(MOD(:I, 6) = 0, NULL, 'TAB' || MOD(:I, 4)), 'PROG' || MOD(:I, 2) || '.EXE', 'x'); "
            "I = I + 1; END END^ SET TERM ; ^");
        // The expected total of 60 needs every entity 1 row past the date filter; the earliest
        // date is 2024-01-15. Worked row: I = 5 is entity 1, 35 days later, 2024-02-19, with user
        // USUARIO 2, action EXCLUIU (5 mod 5 is 0), table TAB1 and PROG1.EXE.
        const SearchRun run = runSearch({"--config-dir", suite.programFolder(), "--data-inicial", "01/01/2024",
                                         "--entidade", "1", "--stats", group});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.status, 0);

        QMap<QString, int> byKey; // a key that sorts as the server orders the groups
        QMap<QString, QString> shown;
        const qsizetype index = LogQuery::columns().indexOf(column);
        const QList<QVariantList> rows = test::logRows(suite.database(), "DB = 1");
        // Entity 1 holds I = 0 to 59; the 20 rows of entity 2 fall outside DB = 1.
        QCOMPARE(rows.size(), 60);
        for (const QVariantList& row : rows) {
            const QVariant& value = row[index];
            QString key = value.isNull() ? QString() : u'~' + value.toString(); // null first
            QString text = value.isNull() ? QString() : value.toString();
            // Dates are keyed as yyyyMMdd or yyyyMM, which sort in date order as text, and shown
            // as dd/MM/yyyy or MM/yyyy: 2024-02-19 is key 20240219 and 19/02/2024 by day, and
            // 202402 and 02/2024 by month.
            if (group == "day" || group == "month") {
                const QDate date = value.toDate();
                key = date.toString(group == "day" ? u"yyyyMMdd" : u"yyyyMM");
                text = date.toString(group == "day" ? u"dd/MM/yyyy" : u"MM/yyyy");
            }
            ++byKey[key];
            shown[key] = text;
        }
        QString expected;
        // One line per group in key order, label and count split by a tab, then the Total line.
        for (auto it = byKey.cbegin(); it != byKey.cend(); ++it)
            expected += shown[it.key()] + u'\t' + QString::number(it.value()) + u'\n';
        expected += "Total\t60\n";
        // Rules out a grouping that folds everything into one group and still passes the
        // comparison.
        QVERIFY(byKey.size() > 1);
        QCOMPARE(QString::fromUtf8(run.out), expected);
    }

    // What --stats runs, as --sql prints it (no database).
    void statsStatementGroupsOnTheServer()
    {
        // With --sql the statement is printed, so no SuiteInstallation or --config-dir is needed.
        const SearchRun run = runSearch({"--sql", "--stats", "month", "--acao", "SQL", "--entidade", "1"});
        QCOMPARE(run.err, QString());
        // Compared byte for byte, double spaces included. DATA - EXTRACT(DAY FROM DATA) + 1 is the
        // first of DATA's month: 2024-03-05 minus 5 plus 1 is 2024-03-01, so the server groups by
        // month and ORDER BY 1 sorts by it.
        QCOMPARE(run.out,
                 QByteArray("SELECT DATA - EXTRACT(DAY FROM DATA) + 1, COUNT(*) FROM LOG_DB  WHERE (ACAO LIKE "
                            "'SQL')   AND DB = 1   GROUP BY DATA - EXTRACT(DAY FROM DATA) + 1 ORDER BY 1\n"));
        QCOMPARE(run.status, 0);
    }

    void optionsThatDoNotFitAreRefused_data()
    {
        // Each row holds the extra arguments and the exact text expected on the error stream for
        // that refused combination.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("err");
        QTest::newRow("follow without JSON lines")
            << QStringList{"--follow", "--checkpoint", "c", "--tsv"} << "--follow só vale com --jsonl.\n";
        QTest::newRow("follow without a checkpoint")
            << QStringList{"--jsonl", "--follow"} << "--follow precisa de --checkpoint ARQUIVO.\n";
        QTest::newRow("a checkpoint without follow")
            << QStringList{"--jsonl", "--checkpoint", "c"} << "--checkpoint só vale com --follow.\n";
        QTest::newRow("no interval") << QStringList{"--jsonl", "--follow", "--checkpoint", "c", "--interval", "0"}
                                     << "Intervalo inválido: \"0\" (segundos, de 0.01 a 86400).\n";
        QTest::newRow("a key that is no number")
            << QStringList{"--jsonl", "--follow", "--checkpoint", "c", "--after-key", "12a"}
            << "Chave inválida: \"12a\".\n";
        QTest::newRow("two outputs") << QStringList{"--csv", "--jsonl"} << "Escolha uma só saída: --csv, --jsonl.\n";
        QTest::newRow("follow beside another output")
            << QStringList{"--jsonl", "--follow", "--checkpoint", "c", "--stats", "user"}
            << "Escolha uma só saída: --jsonl, --stats.\n";
        QTest::newRow("an unknown group")
            << QStringList{"--stats", "weekday"}
            << "Agrupamento inválido: \"weekday\" (um de: day, month, user, action, table, program).\n";
    }
    void optionsThatDoNotFitAreRefused()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, err);
        // Every case starts from --acao SQL, a valid search, so only the listed arguments can
        // cause the refusal.
        const SearchRun run = runSearch(QStringList{"--acao", "SQL"} + args);
        QCOMPARE(run.err, err);
        QCOMPARE(run.out, QByteArray());
        // Status 2 marks a refused command line, apart from the 1 a failed write gives and the 0
        // of success.
        QCOMPARE(run.status, 2);
    }
};

QTEST_GUILESS_MAIN(TestSearchFormats)
#include "tst_search_formats.moc"
