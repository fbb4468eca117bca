// The log grid over result sets of the loopback server: a plain query of 100,000 rows is shown a
// block at a time and never sorted; a client dataset filled from a query sorts by its titles.
#include "components/VEXODBGridConsulta.h"
#include "core/DataErrors.h"
#include "core/Exceptions.h"
#include "data/fb/Connection.h"
#include "data/fb/Intercept.h"
#include "data/fb/Query.h"
#include "support/TestDatabase.h"

#include <QHeaderView>
#include <QTest>

using namespace auditra;
using Grid = TVEXODBGridConsulta;

namespace {

// 100,000 numbered rows without a table: five digits of ten rows each, crossed.
const char* const kHundredThousand =
    "WITH D (N) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT 1 FROM RDB$DATABASE UNION ALL "
    "SELECT 2 FROM RDB$DATABASE UNION ALL SELECT 3 FROM RDB$DATABASE UNION ALL SELECT 4 FROM RDB$DATABASE "
    "UNION ALL SELECT 5 FROM RDB$DATABASE UNION ALL SELECT 6 FROM RDB$DATABASE UNION ALL "
    "SELECT 7 FROM RDB$DATABASE UNION ALL SELECT 8 FROM RDB$DATABASE UNION ALL SELECT 9 FROM RDB$DATABASE) "
    "SELECT 1 + A.N + 10 * B.N + 100 * C.N + 1000 * E.N + 10000 * F.N AS ID, "
    "CAST('usuario ' || (100000 - A.N - 10 * B.N - 100 * C.N - 1000 * E.N - 10000 * F.N) AS VARCHAR(40)) AS USUARIO, "
    "CAST('N' AS CHAR(1)) AS MARCA FROM D A CROSS JOIN D B CROSS JOIN D C CROSS JOIN D E CROSS JOIN D F "
    "ORDER BY 1";

} // namespace

// Shares one test database and one open connection across all slots; each slot builds its own
// query, dataset and grid.
class TestGridDatabase : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    TFDConnection m_connection;

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<test::TestDatabase>();
        // Three log rows for the small tests, the third with a null memo.
        m_db->runIsql(QStringLiteral(
            "CREATE TABLE T (ID INTEGER NOT NULL, USUARIO VARCHAR(40), MARCA CHAR(1), LOG BLOB SUB_TYPE TEXT);"
            "INSERT INTO T VALUES (1, 'maria', 'N', 'Campo VALOR alterado de 10,00 para 12,50');"
            "INSERT INTO T VALUES (2, 'joao', 'S', 'Registro excluído');"
            "INSERT INTO T VALUES (3, 'ana', 'N', NULL);"));
        // Connection parameters come from the test database; the connection is opened once here
        // and closed in cleanupTestCase.
        m_connection.params().database = m_db->connectionString();
        m_connection.params().user = m_db->user();
        m_connection.params().password = m_db->password();
        m_connection.open();
    }
    void cleanupTestCase()
    {
        // The connection is closed before the test database is released.
        m_connection.close();
        m_db.reset();
    }

    void plainQueryIsShownOnDemandAndNeverSorted()
    {
        TFDQuery query;
        query.setConnection(&m_connection);
        query.setSql(QString::fromLatin1(kHundredThousand));
        query.open();
        Grid grid;
        int paintedCells = 0;
        // Counts every data cell the grid paints, to show that only visible rows are drawn.
        grid.OnDrawColumnCell = [&](QPainter&, const QRect&, int, const Grid::TColumn&, Grid::TGridDrawState) {
            ++paintedCells;
        };
        grid.setDataSet(&query);
        grid.resize(500, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // One more than the rows that fit fully, for a partly shown last row.
        const int visibleRows = grid.viewport()->height() / grid.verticalHeader()->defaultSectionSize() + 1;
        // Reset after showing, so only the cells painted by grab() are counted.
        paintedCells = 0;
        grid.grab();
        // At most three columns per visible row, and fewer than 1000 of the 100,000 rows fetched.
        QVERIFY2(paintedCells <= visibleRows * 3, qPrintable(QString::number(paintedCells)));
        QVERIFY(query.recordCount() < 1000);

        // Scrolling to the bottom fetches rows past the first rowset but nowhere near all of them.
        grid.scrollToBottom();
        QCoreApplication::processEvents();
        QVERIFY(query.recordCount() > query.rowsetSize());
        QVERIFY(query.recordCount() < 1000);

        QHeaderView* header = grid.horizontalHeader();
        // A click on the USUARIO title sets CliqueNoTitulo, but with no client dataset nothing
        // sorts: row 0 still holds ID 1, whose user is usuario 100000, and the title gets no
        // colour.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(1) + 10, header->height() / 2));
        QVERIFY(grid.CliqueNoTitulo);
        QVERIFY(!grid.cds());
        QCOMPARE(query.value(0, 1).toString(), QString("usuario 100000"));
        QCOMPARE(grid.Columns()[1].titleColor, std::nullopt);

        // Ctrl+End must not fetch the whole result either.
        QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
        QVERIFY(query.recordCount() < 1000);
    }

    void checkColumnOfPlainQueryCannotChange()
    {
        TFDQuery query;
        query.setConnection(&m_connection);
        query.setSql(QStringLiteral("SELECT ID, MARCA FROM T ORDER BY ID"));
        query.open();
        Grid grid;
        grid.setDataSet(&query);
        grid.setCampoCK(QStringLiteral("MARCA"));
        grid.setCampoCKEditar(true);
        grid.setRadioButton(true);
        // Radio mode fails first, since it needs a client dataset; check mode then fails because a
        // plain query cannot be written.
        try {
            grid.CellClick(1);
            QFAIL("radio mode needs a client dataset");
        } catch (const Exception& e) {
            QCOMPARE(e.message(), QString("Invalid class typecast"));
        }
        grid.setCheckBox(true);
        try {
            grid.CellClick(1);
            QFAIL("a plain query is read-only");
        } catch (const EDatabaseError& e) {
            QCOMPARE(e.message(), dataerrors::readOnlyDataset());
        }
        // Neither failed click changed the stored mark.
        QCOMPARE(query.fieldValue("MARCA").toString(), QString("N"));
        // Closing the dataset clears the check field.
        query.close();
        QVERIFY(grid.CampoCK().isEmpty());
    }

    void clientDataSetTakesTheWholeQuery()
    {
        TFDQuery query;
        query.setConnection(&m_connection);
        // A rowset of one row shows that loadFrom takes every row, not just the first block.
        query.setRowsetSize(1);
        query.setSql(QStringLiteral("SELECT ID, USUARIO, MARCA, LOG FROM T ORDER BY ID"));
        TClientDataSet cds;
        cds.loadFrom(query);
        QVERIFY(!query.active()); // opened for the copy only
        QCOMPARE(cds.recordCount(), 3);
        QCOMPARE(cds.fields()[3].def.type, FieldType::Memo);
        QCOMPARE(cds.value(0, 3).toString(), QString("Campo VALOR alterado de 10,00 para 12,50"));
        QCOMPARE(cds.value(1, 1).toString(), QString("joao"));
        QVERIFY(cds.value(2, 3).isNull());

        Grid grid;
        grid.setDataSet(&cds);
        // Sorting by USUARIO ascending puts ana, ID 3, first.
        grid.TitleClick(1);
        QCOMPARE(cds.indexName(), QString("idxUSUARIOAsc"));
        QCOMPARE(cds.value(0, 0).toInt(), 3);
        grid.TitleClick(3); // the memo does not sort
        QCOMPARE(cds.indexName(), QString("idxUSUARIOAsc"));

        // Reopened and moved past the first row: the copy still takes all three rows and leaves
        // the query open.
        query.open();
        query.next();
        cds.loadFrom(query);
        QVERIFY(query.active()); // it was open: it stays so
        QCOMPARE(cds.recordCount(), 3);
    }
};

QTEST_MAIN(TestGridDatabase)
#include "tst_grid_database.moc"
