// A client dataset fed by a provider from a query on the loopback server: key and entity fields,
// the DB parameter, the new-record rule, the developer's report and writing changes back.
#include "data/InterceptFlags.h"
#include "data/fb/Intercept.h"
#include "data/memory/ClientDataSet.h"
#include "support/RecordingMessageService.h"
#include "support/TestDatabase.h"

#include <QTest>

#include <memory>

using namespace auditra;

// Each slot builds its own Fed chain on the one shared connection. QTest runs initTestCase once,
// then each slot followed by cleanup, then cleanupTestCase.
class TestProvidedDataset : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> m_db;
    // Only configured in initTestCase and never opened there. The provider chain in Fed is the
    // only thing that uses it.
    std::unique_ptr<TFDConnection> m_connection;

    // Wires a query to a provider and the provider to a client dataset. Members are built in
    // declaration order and destroyed in reverse, so query and provider exist before cds and
    // outlive it. That keeps the pointers cds holds valid for its whole life.
    struct Fed {
        TFDQuery query;
        TDataSetProvider provider;
        // The registry of these tests stands for entity 7.
        TClientDataSet cds{[] { return 7; }};
        // The dataset reaches the SQL only through the provider, so cds.open() is what runs the
        // query. The object name set here is the one printed in the design report
        // ("**cdsItens**").
        Fed(TFDConnection* connection, const QString& sql)
        {
            query.setConnection(connection);
            provider.DataSet = &query;
            cds.setObjectName(QStringLiteral("cdsItens"));
            cds.setProvider(&provider);
            cds.setCommandText(sql);
        }
    };

private slots:
    // ITENS_BI is created before the two ITENS inserts. The row given -5 is therefore stored with
    // a sequence value, while the row given 0 keeps 0, because 0 is not below 0. NOTAS mixes a
    // numeric, a text blob, null columns and a CR inside a blob. LANCES has one row (100,
    // 'Antigo', 5) and rejects any VALOR of 0 or less.
    void initTestCase()
    {
        m_db = std::make_unique<test::TestDatabase>();
        m_db->runIsql(QStringLiteral(
            "CREATE TABLE ITENS (PK_AD_REQ INTEGER, PK_ORIGEM INTEGER, PK_ITEM INTEGER NOT NULL PRIMARY KEY, "
            "DB INTEGER NOT NULL, NOME VARCHAR(20) NOT NULL, OBS VARCHAR(20) NOT NULL);"
            "CREATE SEQUENCE SEQ_ITENS;"
            "SET TERM ^;"
            "CREATE TRIGGER ITENS_BI FOR ITENS BEFORE INSERT AS BEGIN "
            "IF (NEW.PK_ITEM IS NULL OR NEW.PK_ITEM < 0) THEN NEW.PK_ITEM = NEXT VALUE FOR SEQ_ITENS; END^"
            "SET TERM ;^"
            "INSERT INTO ITENS VALUES (NULL, NULL, -5, 7, 'A', 'x');"
            "INSERT INTO ITENS VALUES (NULL, NULL, 0, 8, 'B', 'y');"
            "CREATE TABLE NOTAS (PK_NOTA INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20), VALOR NUMERIC(15,2), "
            "TEXTO BLOB SUB_TYPE TEXT);"
            "INSERT INTO NOTAS VALUES (1, 'Beta', 10.5, 'primeira nota');"
            "INSERT INTO NOTAS VALUES (2, 'Alfa', NULL, NULL);"
            "INSERT INTO NOTAS VALUES (3, 'Gama', 2.25, 'terceira' || ASCII_CHAR(13) || 'nota');"
            "CREATE TABLE LANCES (PK_LANCE INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20) NOT NULL, "
            "VALOR INTEGER NOT NULL CHECK (VALOR > 0));"
            "CREATE SEQUENCE SEQ_LANCES;"
            "SET TERM ^;"
            "CREATE TRIGGER LANCES_BI FOR LANCES BEFORE INSERT AS BEGIN "
            "IF (NEW.PK_LANCE IS NULL OR NEW.PK_LANCE < 0) THEN NEW.PK_LANCE = NEXT VALUE FOR SEQ_LANCES; END^"
            "SET TERM ;^"
            "INSERT INTO LANCES VALUES (100, 'Antigo', 5);"));
        // The parameters are copied from the test database, and the role is cleared so that none
        // is sent.
        m_connection = std::make_unique<TFDConnection>();
        m_connection->params().database = m_db->connectionString();
        m_connection->params().user = m_db->user();
        m_connection->params().password = m_db->password();
        m_connection->params().role.clear();
    }
    // Runs after every slot. Resetting the intercept flags to empty keeps the design mode set in
    // designReportDoesNotBlockThePost from reaching later slots.
    void cleanup() { fixInterceptFlags({}); }
    // The connection goes before the database object it points at.
    void cleanupTestCase()
    {
        m_connection.reset();
        m_db.reset();
    }

    // PK_AD_REQ and PK_ORIGEM come first in the SELECT, yet PK_ITEM is the key chosen, so those
    // two names are passed over. With no other key column the key name stays empty and append
    // leaves the PK_ fields null.
    void keyFieldSkipsRequisitionAndOrigin()
    {
        Fed fed(m_connection.get(), QStringLiteral("SELECT PK_AD_REQ, PK_ORIGEM, PK_ITEM, DB FROM ITENS"));
        fed.cds.open();
        QCOMPARE(fed.cds.GetPKFieldName(), QStringLiteral("PK_ITEM"));
        QCOMPARE(fed.cds.GetDBFieldName(), QStringLiteral("DB"));
        // Index 2 is PK_ITEM's place in the SELECT (the third column), and its provider flags
        // carry InKey.
        QVERIFY(fed.cds.fieldDef(2).providerFlags & FieldDef::InKey);
        Fed none(m_connection.get(), QStringLiteral("SELECT PK_AD_REQ, PK_ORIGEM, NOME, OBS FROM ITENS"));
        none.cds.open();
        QVERIFY(none.cds.GetPKFieldName().isEmpty());
        none.cds.append();
        QVERIFY(none.cds.fieldValue(QStringLiteral("PK_AD_REQ")).isNull()); // no temporary key
        none.cds.cancel();
    }

    // The dataset fills :DB from its entity function (7) before opening. Only the row with DB 7
    // ('A') comes back, and the DB 8 row is left out.
    void entityParameterFilledBeforeOpen()
    {
        Fed fed(m_connection.get(), QStringLiteral("SELECT NOME FROM ITENS WHERE DB = :DB"));
        fed.cds.open();
        QCOMPARE(fed.cds.recordCount(), 1);
        QCOMPARE(fed.cds.fieldValue(QStringLiteral("NOME")).toString(), QStringLiteral("A"));
    }

    void newRecordRule()
    {
        Fed fed(m_connection.get(), QStringLiteral("SELECT PK_ITEM, DB, NOME, OBS FROM ITENS"));
        int preset = 0;
        QVariant db;
        // The lambda captures preset and db by reference, so changing them between appends changes
        // what the next append writes.
        fed.cds.onNewRecord = [&](TClientDataSet& cds) {
            if (preset != 0)
                cds.setFieldValue(QStringLiteral("PK_ITEM"), qint64(preset));
            if (db.isValid())
                cds.setFieldValue(QStringLiteral("DB"), db);
        };
        fed.cds.open();
        fed.cds.append();
        const qint64 key = fed.cds.fieldValue(QStringLiteral("PK_ITEM")).toLongLong();
        // With no handler values the dataset supplies a negative temporary key and fills DB with
        // the entity, 7.
        QVERIFY(key < 0);
        QVERIFY(key != -5);
        QCOMPARE(fed.cds.fieldValue(QStringLiteral("DB")).toLongLong(), 7);
        fed.cds.cancel();
        preset = 3;
        db = 9;
        fed.cds.append();
        // A positive preset and a DB value set by the handler survive the append, so the handler's
        // values win over the defaults.
        QCOMPARE(fed.cds.fieldValue(QStringLiteral("PK_ITEM")).toLongLong(), 3);
        QCOMPARE(fed.cds.fieldValue(QStringLiteral("DB")).toInt(), 9);
        fed.cds.cancel();
        preset = 0;
        db = QVariant();
        fed.cds.append();
        fed.cds.setFieldValue(QStringLiteral("NOME"), QStringLiteral("C"));
        fed.cds.setFieldValue(QStringLiteral("OBS"), QStringLiteral("c"));
        fed.cds.post();
        const qint64 taken = fed.cds.fieldValue(QStringLiteral("PK_ITEM")).toLongLong();
        preset = int(taken); // taken by a row present: replaced by a fresh one
        fed.cds.append();
        const qint64 fresh = fed.cds.fieldValue(QStringLiteral("PK_ITEM")).toLongLong();
        // The handler asks for the key the posted row already holds. The dataset swaps it for
        // another negative one, so fresh differs from taken.
        QVERIFY(fresh < 0 && fresh != taken);
        fed.cds.cancel();
        // Two loaded rows plus the one posted; the cancelled appends add nothing.
        QCOMPARE(fed.cds.recordCount(), 3);
    }

    // With the design flags set, post still throws its own required-field error. Before that, it
    // shows exactly one Information message naming the dataset and the empty required fields.
    // PK_ITEM and DB, though NOT NULL, are absent from the list because append already filled them
    // with the temporary key and 7.
    void designReportDoesNotBlockThePost()
    {
        // Collects the messages shown while the test runs, so their count, icon and text can be
        // compared.
        RecordingMessageService messages;
        fixInterceptFlags(interceptFlagsFrom({"AuditraDB", "Auditra_Quintara", "design"}));
        Fed fed(m_connection.get(), QStringLiteral("SELECT PK_ITEM, DB, NOME, OBS FROM ITENS"));
        fed.cds.open();
        fed.cds.append();
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, fed.cds.post()); // the layer's own required check
        QCOMPARE(messages.messages.size(), 1);
        QCOMPARE(messages.messages.first().icon, MessageIcon::Information);
        QCOMPARE(messages.messages.first().text,
                 QStringLiteral("** ANALISE APENAS EM DESIGN        **\r** CAMPOS REQUERIDOS SEM PREENCHER **\r"
                                "**cdsItens**\rNOME()\rOBS()\r"));
        fed.cds.cancel();
    }

    void applyUpdatesGivesRealKeys()
    {
        Fed fed(m_connection.get(), QStringLiteral("SELECT PK_ITEM, DB, NOME, OBS FROM ITENS"));
        fed.cds.open();
        fed.cds.append();
        fed.cds.setFieldValue(QStringLiteral("NOME"), QStringLiteral("Novo"));
        fed.cds.setFieldValue(QStringLiteral("OBS"), QStringLiteral("z"));
        fed.cds.post();
        fed.cds.first();
        fed.cds.edit();
        fed.cds.setFieldValue(QStringLiteral("NOME"), QStringLiteral("A2"));
        fed.cds.post();
        // One pending insert and one pending edit.
        QCOMPARE(fed.cds.changeCount(), 2);
        fed.cds.applyUpdates();
        QCOMPARE(fed.cds.changeCount(), 0);
        QCOMPARE(m_db->queryValue(QStringLiteral("SELECT NOME FROM ITENS WHERE NOME STARTING 'A';")),
                 QStringLiteral("A2"));
        // The trigger replaced the temporary negative key on insert, so no negative key reaches
        // the table.
        QCOMPARE(m_db->queryValue(QStringLiteral("SELECT COUNT(*) FROM ITENS WHERE PK_ITEM < 0;")),
                 QStringLiteral("0"));
        const QString real = m_db->queryValue(QStringLiteral("SELECT PK_ITEM FROM ITENS WHERE NOME = 'Novo';"));
        QVERIFY(real.toInt() > 0);
        fed.cds.last();
        // The last record is the appended one. After applyUpdates it holds the key the server
        // assigned, not its temporary key.
        QCOMPARE(fed.cds.fieldValue(QStringLiteral("PK_ITEM")).toString(), real);
        // DB was never set by hand; the value 7 comes from the new-record rule.
        QCOMPARE(m_db->queryValue(QStringLiteral("SELECT DB FROM ITENS WHERE NOME = 'Novo';")), QStringLiteral("7"));
    }

    // A change, then two new rows, the second refused by the table's check: nothing reaches the
    // table and all three stay pending with the temporary keys they had, so that the user can
    // correct the refused row and apply again, once.
    void applyUpdatesIsAllOrNothing()
    {
        Fed fed(m_connection.get(), QStringLiteral("SELECT PK_LANCE, NOME, VALOR FROM LANCES"));
        fed.cds.open();
        // Edits the first record, Antigo, from 5 to 6. Because this edit comes before the refused
        // insert, it shows whether earlier changes survive a failure.
        fed.cds.edit();
        fed.cds.setFieldValue(QStringLiteral("VALOR"), 6);
        fed.cds.post();
        // Returns the temporary key the row keeps after post.
        const auto appendRow = [&fed](const QString& name, int value) {
            fed.cds.append();
            fed.cds.setFieldValue(QStringLiteral("NOME"), name);
            fed.cds.setFieldValue(QStringLiteral("VALOR"), value);
            fed.cds.post();
            return fed.cds.fieldValue(QStringLiteral("PK_LANCE")).toLongLong();
        };
        const qint64 firstKey = appendRow(QStringLiteral("Primeiro"), 10);
        // A VALOR of 0 breaks CHECK (VALOR > 0), so this row will be refused on apply.
        const qint64 secondKey = appendRow(QStringLiteral("Segundo"), 0);
        QVERIFY(firstKey < 0 && secondKey < 0);

        try {
            fed.cds.applyUpdates();
            // Reached only if applyUpdates returns normally.
            QFAIL("the check constraint let the row through");
        } catch (const EFDException& e) {
            QCOMPARE(e.errorCode(), 335544558); // isc_check_constraint
        }
        // One row whose max is 5 means neither the edit to 6 nor the insert of 10, both earlier
        // than the refused row, was kept.
        QCOMPARE(m_db->queryValue(QStringLiteral("SELECT COUNT(*) || ' ' || MAX(VALOR) FROM LANCES;")),
                 QStringLiteral("1 5"));
        QCOMPARE(fed.cds.changeCount(), 3);
        // value(row, column) is positional: column 2 is VALOR and column 0 is PK_LANCE. Rows 1 and
        // 2 still hold negative keys, so a retry inserts them again and the trigger gives real
        // keys.
        QCOMPARE(fed.cds.value(0, 2).toInt(), 6);
        QCOMPARE(fed.cds.value(1, 0).toLongLong(), firstKey);
        QCOMPARE(fed.cds.value(2, 0).toLongLong(), secondKey);

        // The last record is Segundo. A VALOR of 20 passes the check.
        fed.cds.last();
        fed.cds.edit();
        fed.cds.setFieldValue(QStringLiteral("VALOR"), 20);
        fed.cds.post();
        fed.cds.applyUpdates();
        QCOMPARE(fed.cds.changeCount(), 0);
        // One entry per name, ordered by VALOR (6, 10, 20), shows that each change was written
        // exactly once on the retry.
        QCOMPARE(m_db->queryValue(QStringLiteral("SELECT CAST(LIST(NOME || '=' || VALOR, ' ') AS VARCHAR(100)) "
                                                 "FROM (SELECT NOME, VALOR FROM LANCES ORDER BY VALOR);")),
                 QStringLiteral("Antigo=6 Primeiro=10 Segundo=20"));
        for (int row = 1; row <= 2; ++row) {
            const QString key = fed.cds.value(row, 0).toString();
            QVERIFY(key.toLongLong() > 0);
            QCOMPARE(m_db->queryValue(QStringLiteral("SELECT NOME FROM LANCES WHERE PK_LANCE = %1;").arg(key)),
                     fed.cds.value(row, 1).toString());
        }
    }

    // The rows stay packed as they arrived until a record changes; blobs are read on arrival,
    // while the query can still reach them.
    void arrivedRowsReadEditAndRestore()
    {
        // ORDER BY PK_NOTA makes row positions 0, 1 and 2 match keys 1, 2 and 3.
        Fed fed(m_connection.get(), QStringLiteral("SELECT PK_NOTA, NOME, VALOR, TEXTO FROM NOTAS ORDER BY PK_NOTA"));
        fed.cds.open();
        // The query is already closed, so every read below comes from the dataset's own copy.
        QVERIFY(!fed.query.active());
        QCOMPARE(fed.cds.recordCount(), 3);
        QCOMPARE(fed.cds.value(0, 3).toString(), QStringLiteral("primeira nota"));
        // Alfa's null TEXTO and VALOR stay null rather than becoming empty or 0.
        QVERIFY(fed.cds.value(1, 3).isNull());
        QVERIFY(fed.cds.value(1, 2).isNull());
        QCOMPARE(fed.cds.value(2, 2).toDouble(), 2.25);
        // The CR stored through ASCII_CHAR(13) arrives as \r.
        QCOMPARE(fed.cds.value(2, 3).toString(), QStringLiteral("terceira\rnota"));

        // Positions now follow the NOME index (Alfa, Beta, Gama), not arrival order.
        fed.cds.setIndexFieldNames(QStringLiteral("NOME"));
        QCOMPARE(fed.cds.value(0, 1).toString(), QStringLiteral("Alfa"));
        QVERIFY(fed.cds.findKey({QStringLiteral("Gama")}));
        fed.cds.edit();
        fed.cds.setFieldValue(QStringLiteral("NOME"), QStringLiteral("Aaa"));
        fed.cds.post();
        QCOMPARE(fed.cds.value(0, 1).toString(), QStringLiteral("Aaa")); // moved within the order
        // The blob travels with its record when the record moves within the order.
        QCOMPARE(fed.cds.value(0, 3).toString(), QStringLiteral("terceira\rnota"));
        // Drops the pending edit: Gama returns to position 2 and no change is left.
        fed.cds.cancelUpdates();
        QCOMPARE(fed.cds.value(2, 1).toString(), QStringLiteral("Gama"));
        QCOMPARE(fed.cds.changeCount(), 0);

        // Beta is PK_NOTA 1, the row the next check reads from the table.
        QVERIFY(fed.cds.findKey({QStringLiteral("Beta")}));
        fed.cds.edit();
        fed.cds.setFieldValue(QStringLiteral("TEXTO"), QStringLiteral("revista"));
        fed.cds.post();
        fed.cds.applyUpdates();
        QCOMPARE(m_db->queryValue(QStringLiteral("SELECT CAST(TEXTO AS VARCHAR(20)) FROM NOTAS WHERE PK_NOTA = 1;")),
                 QStringLiteral("revista"));
        // Once applied, the new value is the one a later cancel returns to.
        fed.cds.edit();
        fed.cds.setFieldValue(QStringLiteral("TEXTO"), QStringLiteral("descartada"));
        fed.cds.post();
        // Beta is found again before reading, and its text shows the value applied, not the
        // arrival value "primeira nota".
        fed.cds.cancelUpdates();
        QVERIFY(fed.cds.findKey({QStringLiteral("Beta")}));
        QCOMPARE(fed.cds.fieldValue(QStringLiteral("TEXTO")).toString(), QStringLiteral("revista"));
    }
};

// Runs the slots with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestProvidedDataset)
#include "tst_provided_dataset.moc"
