// The suite's column rules on the query and the connection's settings, against the loopback server:
// PK_ and DB columns come out not required unless "design" comes without "ignorapk".
#include "data/InterceptFlags.h"
#include "data/fb/Intercept.h"
#include "support/TestDatabase.h"

#include <QTest>

#include <memory>

using namespace auditra;

class TestIntercept : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> m_db;
    // Created after the database and reset before it in cleanupTestCase. Its params are filled
    // once, with the role left empty.
    std::unique_ptr<TFDConnection> m_connection;

private slots:
    // One database serves the whole case. REGRAS has three NOT NULL key-like columns, PK_ID, the
    // quoted mixed-case "Db" and PK_X, beside the NOT NULL NOME and the nullable OBS.
    void initTestCase()
    {
        m_db = std::make_unique<test::TestDatabase>();
        m_db->runIsql(QStringLiteral("CREATE TABLE REGRAS (PK_ID INTEGER NOT NULL, \"Db\" INTEGER NOT NULL, "
                                     "PK_X INTEGER NOT NULL, NOME VARCHAR(10) NOT NULL, OBS VARCHAR(10));"));
        m_connection = std::make_unique<TFDConnection>();
        m_connection->params().database = m_db->connectionString();
        m_connection->params().user = m_db->user();
        m_connection->params().password = m_db->password();
        m_connection->params().role.clear();
    }
    // The flags are process-wide, so resetting them after each test keeps one data row's flags out
    // of the next.
    void cleanup() { fixInterceptFlags({}); }
    void cleanupTestCase()
    {
        m_connection.reset();
        m_db.reset();
    }

    void flagsFromTheCommandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("design");
        QTest::addColumn<bool>("ignoraPk");
        const QString p = QStringLiteral("AuditraDB");
        const QString t = QStringLiteral("Auditra_Quintara");
        // By these rows, design counts only as the third argument and ignorapk only as the fourth,
        // each in exact lower case. Either one may be set without the other.
        QTest::newRow("token only") << QStringList{p, t} << false << false;
        QTest::newRow("design") << QStringList{p, t, "design"} << true << false;
        QTest::newRow("design ignorapk") << QStringList{p, t, "design", "ignorapk"} << true << true;
        QTest::newRow("other case") << QStringList{p, t, "Design", "IGNORAPK"} << false << false;
        QTest::newRow("ignorapk alone") << QStringList{p, t, "x", "ignorapk"} << false << true;
        // With the token missing, the words sit one place early and neither is taken.
        QTest::newRow("design first") << QStringList{p, "design", "ignorapk"} << false << false;
    }
    void flagsFromTheCommandLine()
    {
        QFETCH(QStringList, arguments);
        const InterceptFlags flags = interceptFlagsFrom(arguments);
        QFETCH(bool, design);
        QFETCH(bool, ignoraPk);
        QCOMPARE(flags.DesignMode, design);
        QCOMPARE(flags.IgnoraPK, ignoraPk);
    }

    void keyColumnsRequired_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<bool>("keysRequired");
        // Key columns come out required only with design and without a recognised ignorapk. The
        // upper-case IGNORAPK is not recognised, so the keys stay required in the last row.
        QTest::newRow("no words") << QStringList{} << false;
        QTest::newRow("design") << QStringList{"design"} << true;
        QTest::newRow("design ignorapk") << QStringList{"design", "ignorapk"} << false;
        QTest::newRow("Design") << QStringList{"Design"} << false;
        QTest::newRow("design IGNORAPK") << QStringList{"design", "IGNORAPK"} << true;
    }
    void keyColumnsRequired()
    {
        QFETCH(QStringList, words);
        QFETCH(bool, keysRequired);
        // The two leading arguments put the words in the third and fourth places, where
        // interceptFlagsFrom reads them.
        fixInterceptFlags(interceptFlagsFrom(QStringList{"AuditraDB", "Auditra_Quintara"} + words));
        TFDQuery query;
        query.setConnection(m_connection.get());
        query.setSql(QStringLiteral("SELECT PK_ID, \"Db\", PK_X, NOME, OBS FROM REGRAS"));
        query.open();
        for (const char* key : {"PK_ID", "Db", "PK_X"}) {
            // The index is found by name, the mixed-case Db included. Both the required flag and
            // the required attribute must follow the rule.
            const FieldDef& def = query.fieldDef(query.checkedFieldIndex(QString::fromLatin1(key)));
            QVERIFY2(def.required == keysRequired, key);
            QVERIFY2(def.requiredAttribute == keysRequired, key);
        }
        QVERIFY(query.fieldDef(3).required); // NOME: the database's own rule stays
        QVERIFY(query.fieldDef(3).requiredAttribute);
        QVERIFY(!query.fieldDef(4).required); // OBS is nullable
    }

    void fieldAttributePass()
    {
        TFDQuery query;
        query.setConnection(m_connection.get());
        query.setSql(QStringLiteral("SELECT PK_ID, NOME FROM REGRAS"));
        query.open();
        FieldDef pk;
        pk.name = QStringLiteral("PK_ID");
        pk.providerFlags = FieldDef::InUpdate | FieldDef::InWhere | FieldDef::InKey;
        FieldDef nameField;
        nameField.name = QStringLiteral("NOME");
        FieldDef calc = nameField;
        QList<FieldRef> fields{{&pk, FieldKind::Data}, {&nameField, FieldKind::Data}, {&calc, FieldKind::Calculated}};
        // nameField is built with only a name and comes out required, like the NOT NULL column
        // NOME. pk loses its key flag and its required state.
        query.SetFieldAttributes({FieldKind::Data, FieldKind::Calculated}, fields);
        QCOMPARE(pk.providerFlags & FieldDef::InKey, 0);
        QVERIFY(!pk.required);
        QVERIFY(nameField.required);
        QVERIFY(!calc.required); // not a data field: left alone
    }

    void connectionSettings()
    {
        // A default-constructed connection carries these settings: read committed, commit on
        // disconnect, and stop only transactions that started automatically. Exactly these three
        // fetch options are marked as assigned.
        const TFDConnection connection;
        QCOMPARE(connection.txOptions().isolation, fb::Isolation::ReadCommitted);
        QCOMPARE(connection.txOptions().disconnectAction, fb::DisconnectAction::Commit);
        QVERIFY(connection.txOptions().stopOnlyIfAutoStarted);
        QCOMPARE(connection.fetchOptions().assignedValues,
                 fb::FetchOptions::Mode | fb::FetchOptions::Cache | fb::FetchOptions::AutoClose);
    }

    // Read committed: a statement sees a row another connection committed after its connection
    // had read the table, which a snapshot of the plain layer would not within one transaction.
    void readCommittedSeesOtherCommits()
    {
        TFDQuery query;
        query.setConnection(m_connection.get());
        query.setSql(QStringLiteral("SELECT COUNT(*) FROM REGRAS"));
        query.open();
        // The count is read before the other connection's insert, so the test holds whatever rows
        // earlier runs left.
        const int before = query.value(0, 0).toInt();
        query.close();
        // isql commits from its own attachment. REGRAS has no primary key, so this row never
        // collides with an earlier one.
        m_db->runIsql(QStringLiteral("INSERT INTO REGRAS VALUES (1, 1, 1, 'A', NULL);"));
        query.open();
        QCOMPARE(query.value(0, 0).toInt(), before + 1);
    }
};

// The tests need only a core application, not a GUI.
QTEST_GUILESS_MAIN(TestIntercept)
#include "tst_intercept.moc"
