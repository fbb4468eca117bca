// The Firebird layer against the loopback server: values both ways, fetching on demand, blobs,
// character-set refusals, errors with their status codes, and a connection killed under us.
#include "core/Exceptions.h"
#include "data/DataSetModel.h"
#include "data/fb/Connection.h"
#include "data/fb/Query.h"
#include "support/TestDatabase.h"

#include <QAbstractItemModelTester>
#include <QDate>
#include <QSignalSpy>
#include <QTest>

using namespace auditra;
using namespace auditra::fb;

namespace {
// The plain classes of the layer, which the program itself only makes in their intercepting kind.
class PlainConnection : public fb::Connection {
public:
    PlainConnection() = default;
};
class PlainQuery : public fb::Query {
public:
    PlainQuery() : fb::Query(nullptr) {}
};
} // namespace

namespace {

// Codes looked for in EFDException::statusCodes(): a syntax error, a refused login, and the two
// codes either of which a killed attachment may raise.
constexpr qint64 kDsqlError = 335544569;          // isc_dsql_error
constexpr qint64 kLoginFailed = 335544472;        // isc_login
constexpr qint64 kConnectionShutdown = 335544856; // isc_att_shutdown
constexpr qint64 kNetworkError = 335544721;       // isc_network_error

// One column per kind of value the layer maps, from the integer key to the boolean. ID being NOT
// NULL is what makes the first field come out required, and VARCHAR(40) gives NOME its size of 40.
const char* const kCreateTable =
    "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40), FIXO CHAR(3), "
    "VALOR NUMERIC(15,2), DT DATE, HR TIME, TS TIMESTAMP, TEXTO BLOB SUB_TYPE TEXT, BIN BLOB, "
    "BIG BIGINT, OK BOOLEAN);";

} // namespace

// Each test gets a new database with table T from init, and the one connection member is pointed
// at it and opened. cleanup closes that connection before the database object goes, so it is no
// longer attached when the database is dropped.
class TestFbLayer : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    PlainConnection m_connection;

    // Inserts count rows in one EXECUTE BLOCK sent through isql, with ID from 1 to count, NOME
    // 'linha N' and TEXTO 'texto N'. With count 3, the rows run from 1/'linha 1'/'texto 1' to
    // 3/'linha 3'/'texto 3'. SET TERM is needed because the block's body holds semicolons.
    void insertRows(int count)
    {
        m_db->runIsql(
            QStringLiteral(
                "SET TERM ^ ; EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                "INSERT INTO T (ID, NOME, TEXTO) VALUES (:I, 'linha ' || :I, 'texto ' || :I); I = I + 1; END END^ "
                "SET TERM ; ^")
                .arg(count));
    }

private slots:
    void init()
    {
        m_db = std::make_unique<test::TestDatabase>();
        m_db->runIsql(QString::fromLatin1(kCreateTable));
        m_connection.params().database = m_db->connectionString();
        m_connection.params().user = m_db->user();
        m_connection.params().password = m_db->password();
        m_connection.params().role = QStringLiteral("RoleName");
        // Every test starts with this connection open on its own new database.
        m_connection.open();
    }
    void cleanup()
    {
        m_connection.close();
        m_db.reset();
    }

    void valuesGoAndComeBackTyped()
    {
        // The text has CR LF, a lone CR, accented letters, a euro sign and single quotes, all of
        // which must come back unchanged. The 9000 extra characters make it far longer than any
        // VARCHAR column of T.
        const QString text = QStringLiteral("Linha 1\r\nAção € 'citação'\rfim") + QString(9000, u'x');
        Params p;
        p.setValue("ID", 1);
        p.setValue("NOME", QStringLiteral("Conceição D'Ávila"));
        p.setValue("FIXO", QStringLiteral("ab"));
        p.setValue("VALOR", 1234.5);
        p.setValue("DT", QDate(2024, 1, 31));
        p.setValue("HR", QTime(23, 59, 58));
        p.setValue("TS", QDateTime(QDate(1999, 12, 31), QTime(7, 5)));
        p.setValue("TEXTO", text);
        p.setValue("BIN", QByteArray("\x00\x01\xFF", 3));
        // This is 2^53 + 1, which a double cannot hold exactly, so the comparison below passes
        // only if BIGINT travels as a 64-bit integer both ways.
        p.setValue("BIG", Q_INT64_C(9007199254740993));
        p.setValue("OK", true);
        m_connection.execute("INSERT INTO T (ID, NOME, FIXO, VALOR, DT, HR, TS, TEXTO, BIN, BIG, OK) VALUES "
                             "(:ID, :NOME, :FIXO, :VALOR, :DT, :HR, :TS, :TEXTO, :BIN, :BIG, :OK)",
                             p);
        // A second row with NOME bound to an invalid QVariant, which must store SQL NULL. TEXTO is
        // not named at all, so it is null too.
        Params nulls;
        nulls.setValue("ID", 2);
        nulls.setValue("NOME", QVariant());
        m_connection.execute("INSERT INTO T (ID, NOME) VALUES (:ID, :NOME)", nulls);

        PlainQuery q;
        // The object name is what an error raised by the query starts with, as
        // serverErrorsCarryTheirStatusCodes shows.
        q.setObjectName("q");
        q.setConnection(&m_connection);
        q.setSql("SELECT ID, NOME, FIXO, VALOR, DT, HR, TS, TEXTO, BIN, BIG, OK FROM T ORDER BY ID");
        q.open();
        // Both rows are counted after open, and the cursor starts on the row with ID 1.
        QCOMPARE(q.recordCount(), 2);
        QCOMPARE(q.fieldValue("ID").toInt(), 1);
        // Looked up in lower case: field names are matched without regard to case.
        QCOMPARE(q.fieldValue("nome").toString(), QStringLiteral("Conceição D'Ávila"));
        QCOMPARE(q.fieldValue("FIXO").toString(), QStringLiteral("ab ")); // CHAR keeps its blanks
        QCOMPARE(q.fieldValue("VALOR").toDouble(), 1234.5);
        QCOMPARE(q.fieldValue("DT").toDate(), QDate(2024, 1, 31));
        QCOMPARE(q.fieldValue("HR").toTime(), QTime(23, 59, 58));
        QCOMPARE(q.fieldValue("TS").toDateTime(), QDateTime(QDate(1999, 12, 31), QTime(7, 5)));
        QCOMPARE(q.fieldValue("TEXTO").toString(), text);
        QCOMPARE(q.fieldValue("BIN").toByteArray(), QByteArray("\x00\x01\xFF", 3));
        QCOMPARE(q.fieldValue("BIG").toLongLong(), Q_INT64_C(9007199254740993));
        QCOMPARE(q.fieldValue("OK").toBool(), true);
        q.next();
        QVERIFY(q.fieldValue("NOME").isNull());
        QVERIFY(q.fieldValue("TEXTO").isNull());

        // Field definitions follow the select list: 0 is ID, 1 is NOME, 7 is TEXTO (a text blob,
        // so Memo) and 8 is BIN (a binary blob).
        const QList<FieldDef>& f = q.fields();
        QCOMPARE(f[0].name, QStringLiteral("ID"));
        QVERIFY(f[0].required);
        QVERIFY(!f[1].required);
        QCOMPARE(f[1].type, FieldType::String);
        QCOMPARE(f[1].size, 40);
        QCOMPARE(f[7].type, FieldType::Memo);
        QCOMPARE(f[8].type, FieldType::Blob);
    }

    void rowsAreFetchedOnDemand()
    {
        // The query starts with one rowset and asks for more as the cursor moves. The exact count
        // of 2 * rowsetSize at row 60 holds only while row 60 falls inside the second rowset.
        insertRows(500);
        PlainQuery q;
        q.setConnection(&m_connection);
        q.setSql("SELECT ID, NOME, TEXTO FROM T ORDER BY ID");
        q.open();
        QCOMPARE(q.recordCount(), q.rowsetSize());
        QVERIFY(!q.fetchedAll());
        // 59 calls of next take the cursor from row 1 to row 60.
        for (int i = 1; i < 60; ++i)
            q.next();
        QCOMPARE(q.recNo(), 60);
        QCOMPARE(q.fieldValue("ID").toInt(), 60);
        QCOMPARE(q.recordCount(), 2 * q.rowsetSize());
        // A blob read while the cursor is still open uses the cursor's transaction.
        QCOMPARE(q.fieldValue("TEXTO").toString(), QStringLiteral("texto 60"));
        // last fetches every remaining row. After it, the cursor is on row 500 and eof already
        // holds.
        q.last();
        QVERIFY(q.fetchedAll());
        QVERIFY(q.eof());
        QCOMPARE(q.recordCount(), 500);
        QCOMPARE(q.fieldValue("ID").toInt(), 500);
        // ...and after it has closed, a short transaction of its own.
        QCOMPARE(q.value(9, 2).toString(), QStringLiteral("texto 10"));
        // Moving past the end keeps the cursor on the last row.
        q.next();
        QVERIFY(q.eof());
        QCOMPARE(q.recNo(), 500);
    }

    void fetchAllOnOpenAndEmptyResult()
    {
        insertRows(120);
        PlainQuery q;
        q.setConnection(&m_connection);
        // Set before open, so all 120 rows are read at once and fetchedAll holds right away.
        q.setFetchAll(true);
        q.setSql("SELECT ID FROM T");
        q.open();
        QCOMPARE(q.recordCount(), 120);
        QVERIFY(q.fetchedAll());
        // The same query object is closed and reused with other SQL.
        q.close();
        q.setSql("SELECT ID FROM T WHERE ID < 0");
        q.open();
        // A result with no rows is empty, at eof from the start, and has record number 0.
        QVERIFY(q.isEmpty());
        QVERIFY(q.eof());
        QCOMPARE(q.recNo(), 0);
    }

    void modelFetchesMoreAsTheViewAsks()
    {
        insertRows(130);
        PlainQuery q;
        q.setConnection(&m_connection);
        q.setSql("SELECT ID, NOME, DT FROM T ORDER BY ID");
        // Made before the query opens, so the model sees the open and takes the rows fetched so
        // far.
        auditra::DataSetModel model(&q);
        q.open();
        // The model shows 50 rows after open and grows by 50 with each fetchMore, up to the 130
        // there are.
        QCOMPARE(model.rowCount(), 50);
        QVERIFY(model.canFetchMore({}));
        model.fetchMore({});
        QCOMPARE(model.rowCount(), 100);
        q.last(); // fetched elsewhere: the model is told
        QCOMPARE(model.rowCount(), 130);
        QVERIFY(!model.canFetchMore({}));
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("NOME"));
        // Row 129 is the 130th row, whose NOME is 'linha 130'.
        QCOMPARE(model.data(model.index(129, 1)).toString(), QStringLiteral("linha 130"));
        q.close();
        // Closing the query empties the model.
        QCOMPARE(model.rowCount(), 0);

        // The tester checks the model's signals as rows arrive through it and as it closes.
        q.open();
        // Attached only after the reopen, so it watches every row insertion through fetchMore and
        // the final close.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        while (model.canFetchMore({}))
            model.fetchMore({});
        QCOMPARE(model.rowCount(), 130);
        q.close();
    }

    void unencodableTextIsRefusedAndNothingWritten()
    {
        Params p;
        p.setValue("ID", 7);
        p.setValue("NOME", QStringLiteral("İstanbul"));
        QVERIFY_THROWS_EXCEPTION(EFDException, m_connection.execute("INSERT INTO T (ID, NOME) VALUES (:ID, :NOME)", p));
        QVERIFY_THROWS_EXCEPTION(EFDException, m_connection.execute("INSERT INTO T (ID, NOME) VALUES (8, 'Ş')"));
        PlainQuery q;
        q.setConnection(&m_connection);
        q.setSql("SELECT COUNT(*) FROM T");
        q.open();
        // The count of 0 shows that neither refused insert left a row behind.
        QCOMPARE(q.value(0, 0).toInt(), 0);
    }

    void serverErrorsCarryTheirStatusCodes()
    {
        try {
            // SELEC is no keyword, so the server rejects the statement with a DSQL error whose
            // message names the unknown token.
            m_connection.execute("SELEC 1 FROM RDB$DATABASE");
            QFAIL("no error");
        } catch (const EFDException& e) {
            QVERIFY(e.statusCodes().contains(kDsqlError));
            QVERIFY(e.message().contains("Token unknown"));
        }
        PlainQuery q;
        q.setObjectName("cdsPesq");
        q.setConnection(&m_connection);
        q.setSql("SELECT ID FROM T");
        q.open();
        try {
            q.fieldValue("NADA");
            QFAIL("no error");
        } catch (const EDatabaseError& e) {
            // The message starts with the query's object name and quotes the field as it was
            // given.
            QCOMPARE(e.message(), QStringLiteral("cdsPesq: Field 'NADA' not found"));
        }

        // Same settings but a wrong password. The login fails with its own code, the message does
        // not repeat the password, and the connection stays closed.
        PlainConnection wrong;
        wrong.params() = m_connection.params();
        wrong.params().password = "errada";
        try {
            wrong.open();
            QFAIL("no error");
        } catch (const EFDException& e) {
            QVERIFY(e.statusCodes().contains(kLoginFailed));
            QVERIFY(!e.message().contains("errada"));
        }
        QVERIFY(!wrong.connected());
    }

    // A connection takes over a trial login only when it was made with its very settings; the
    // attachment is the same one (its id), and its before-connect hook may hand it over.
    void adoptionTakesOnlyAnIdenticalLogin()
    {
        // Returns the server's id for the attachment a connection uses, so two connections can be
        // shown to share one.
        const auto attachmentId = [](fb::Connection& c) {
            PlainQuery q;
            q.setConnection(&c);
            q.setSql("SELECT CURRENT_CONNECTION FROM RDB$DATABASE");
            q.open();
            return q.value(0, 0).toLongLong();
        };
        const qint64 trialId = attachmentId(m_connection);

        PlainConnection other;
        other.params() = m_connection.params();
        // Only the character set differs, and that is enough for adopt to refuse: neither
        // connection changes.
        other.params().charset = QStringLiteral("UTF8");
        other.adopt(m_connection);
        QVERIFY(!other.connected());
        QVERIFY(m_connection.connected());

        PlainConnection same;
        same.params() = m_connection.params();
        // The hook runs during open and adopts the open trial connection. same therefore takes
        // over that very attachment, its id matching below, and m_connection ends up disconnected.
        same.beforeConnect = [&](fb::Connection& c) { c.adopt(m_connection); };
        same.open();
        QVERIFY(!m_connection.connected());
        QCOMPARE(attachmentId(same), trialId);
    }

    void killedAttachmentRaisesAndDisconnects()
    {
        insertRows(200);
        // With 200 rows the cursor is left partway, so later moves still need the server.
        PlainQuery q;
        q.setConnection(&m_connection);
        q.setSql("SELECT ID, TEXTO FROM T ORDER BY ID");
        q.open();

        PlainConnection admin;
        admin.params() = m_connection.params();
        admin.open();
        // A second attachment removes every attachment but its own from the monitoring table,
        // which ends m_connection's attachment on the server.
        admin.execute("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION");

        try {
            // last has to fetch the remaining rows over the killed attachment. The codes hold
            // either the shutdown code or the network code, and the message is printed if they
            // hold neither.
            q.last();
            QFAIL("no error");
        } catch (const EFDException& e) {
            const QList<qint64>& codes = e.statusCodes();
            QVERIFY2(codes.contains(kConnectionShutdown) || codes.contains(kNetworkError), qPrintable(e.message()));
        }
        // The failure leaves the connection disconnected and the query inactive, and both can be
        // opened again.
        QVERIFY(!m_connection.connected());
        QVERIFY(!q.active());
        // The connection opens again.
        m_connection.open();
        q.open();
        QVERIFY(q.recordCount() > 0);
    }
};

QTEST_MAIN(TestFbLayer)
#include "tst_fb_layer.moc"
