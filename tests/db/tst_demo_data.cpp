// tools/demo-data/generate fills both schema variants with rows that exercise the viewer: every
// CPF spelling, both line-break styles, long texts, uneven entities, lists and one unseeded entity.
#include "support/TestDatabase.h"
#include "support/TestEnvironment.h"

#include <QProcess>
#include <QTest>

using namespace auditra::test;

namespace {

// The tool gets "-" in the password's place and the password arrives on standard input. Closing
// the write channel ends that input so the tool is not left waiting. Merged channels put the
// tool's error output into the failure message.
void generate(const TestDatabase& db, int rows, int seed)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(
        sourceDir() + QStringLiteral("/tools/demo-data/generate"),
        {db.connectionString(), db.user(), QStringLiteral("-"), QString::number(rows), QString::number(seed)});
    process.write(db.password().toUtf8() + '\n');
    process.closeWriteChannel();
    // A failed QVERIFY returns only from this helper, which is why fillsTheDatabase checks
    // currentTestFailed afterwards.
    QVERIFY(process.waitForFinished(120000));
    QVERIFY2(process.exitCode() == 0, process.readAll().constData());
}

} // namespace

class TestDemoData : public QObject {
    Q_OBJECT

private slots:
    // With entity structure the trail spans entities 1–5, but ACAO holds only 1–4, leaving entity
    // 5 unseeded, and TABDB has 5 rows. Without it every row has entity -1, ACAO is empty and
    // TABDB has one row.
    void fillsTheDatabase_data()
    {
        QTest::addColumn<EntityStructure>("structure");
        QTest::addColumn<QString>("entities");
        QTest::addColumn<QString>("seededEntities");
        QTest::addColumn<QString>("tabdbRows");
        QTest::newRow("with entity structure")
            << EntityStructure::With << QStringLiteral("1,2,3,4,5") << QStringLiteral("1,2,3,4") << QStringLiteral("5");
        QTest::newRow("without entity structure")
            << EntityStructure::Without << QStringLiteral("-1") << QStringLiteral("<null>") << QStringLiteral("1");
    }
    void fillsTheDatabase()
    {
        QFETCH(EntityStructure, structure);
        QFETCH(QString, entities);
        QFETCH(QString, seededEntities);
        QFETCH(QString, tabdbRows);
        TestDatabase db(structure);
        generate(db, 5000, 11);
        // Stops here when generate failed, since its QVERIFY could not end this function.
        if (QTest::currentTestFailed())
            return;

        const auto value = [&db](const char* select) { return db.queryValue(QString::fromUtf8(select)); };
        QCOMPARE(value("SELECT COUNT(*) FROM LOG_DB;"), QStringLiteral("5000"));
        QCOMPARE(value("SELECT CAST(LIST(DB, ',') AS VARCHAR(50)) FROM (SELECT DISTINCT DB FROM LOG_DB ORDER BY DB);"),
                 entities);
        QCOMPARE(value("SELECT CAST(LIST(DB, ',') AS VARCHAR(50)) FROM (SELECT DISTINCT DB FROM ACAO ORDER BY DB);"),
                 seededEntities);
        // Every list holds what the trail holds, and nothing else.
        QCOMPARE(value("SELECT COUNT(*) FROM LOG_DB L WHERE L.TABELA IS NOT NULL AND NOT EXISTS "
                       "(SELECT 1 FROM TABLES T WHERE T.TABELA = L.TABELA);"),
                 QStringLiteral("0"));
        // The users and file names are checked by comparing counts of distinct values between the
        // trail and each list.
        QCOMPARE(value("SELECT COUNT(DISTINCT USUARIO) - (SELECT COUNT(DISTINCT USUARIO) FROM USERS) FROM LOG_DB;"),
                 QStringLiteral("0"));
        QCOMPARE(value("SELECT COUNT(DISTINCT NOMEARQ) - (SELECT COUNT(DISTINCT NOMEARQ) FROM NOMEARQS) FROM LOG_DB;"),
                 QStringLiteral("0"));
        // Each CPF spelling the search must cope with.
        QCOMPARE(value("SELECT COUNT(DISTINCT CASE WHEN CPF IS NULL THEN 'nulo' WHEN CPF = '' THEN 'vazio' "
                       "WHEN CPF STARTING WITH '000' THEN 'zeros' WHEN CPF CONTAINING '.' THEN 'pontuado' "
                       "ELSE 'digitos' END) FROM LOG_DB;"),
                 QStringLiteral("5"));
        // Length 0 is the empty CPF, 11 plain digits and 14 the punctuated form. Null CPFs have a
        // null length, which NOT IN does not count.
        QCOMPARE(value("SELECT COUNT(*) FROM LOG_DB WHERE CHAR_LENGTH(CPF) NOT IN (0, 11, 14);"), QStringLiteral("0"));
        // Line breaks of both kinds, texts mostly short, a few beyond 8000 characters.
        QVERIFY(value("SELECT COUNT(*) FROM LOG_DB WHERE LOG CONTAINING ASCII_CHAR(13) || ASCII_CHAR(10);").toInt()
                > 0);
        QVERIFY(value("SELECT COUNT(*) FROM LOG_DB WHERE LOG CONTAINING ASCII_CHAR(13) AND "
                      "NOT LOG CONTAINING ASCII_CHAR(10);")
                    .toInt()
                > 0);
        // More than 4000 of the 5000 rows must fall between 50 and 400 characters.
        QVERIFY(value("SELECT COUNT(*) FROM LOG_DB WHERE CHAR_LENGTH(LOG) BETWEEN 50 AND 400;").toInt() > 4000);
        QVERIFY(value("SELECT COUNT(*) FROM LOG_DB WHERE CHAR_LENGTH(LOG) > 8000;").toInt() > 0);
        // The load leaves no helper behind and forced writes on.
        QCOMPARE(value("SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'DEMO_GERA_LOG';"),
                 QStringLiteral("0"));
        QCOMPARE(value("SELECT MON$FORCED_WRITES FROM MON$DATABASE;"), QStringLiteral("1"));
        QCOMPARE(value("SELECT COUNT(*) FROM TABDB;"), tabdbRows);
    }

    void sameSeedGivesTheSameRows()
    {
        // COALESCE keeps a null CPF or table from nulling the whole row's concatenation, and LOG
        // enters through its own hash.
        const char* fingerprint =
            "SELECT SUM(HASH(PK_LOG_DB || DB || DATA || HORA || USUARIO || COALESCE(CPF, '-') || ACAO "
            "|| COALESCE(TABELA, '-') || HASH(LOG) || CAMINHOARQ || VERSAOARQ) / 1048576) FROM LOG_DB;";
        // Two separate databases filled with the same seed must give the same sum.
        TestDatabase first;
        TestDatabase second;
        generate(first, 300, 5);
        generate(second, 300, 5);
        QCOMPARE(first.queryValue(QString::fromUtf8(fingerprint)), second.queryValue(QString::fromUtf8(fingerprint)));
    }
};

QTEST_GUILESS_MAIN(TestDemoData)
#include "tst_demo_data.moc"
