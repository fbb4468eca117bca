// The log grid's widget-free rules: where its pictures go, and sorting a client dataset by
// clicks on column titles.
#include "components/GridGeometry.h"
#include "components/GridSort.h"
#include "core/DataErrors.h"
#include "core/Exceptions.h"
#include "data/memory/ClientDataSet.h"
#include "support/FieldDefs.h"

#include <QTest>

using namespace auditra;
using test::field;

namespace {

// ID, DATA, USUARIO, LOG (a memo); arrival order is not the order of any column.
void openLog(TClientDataSet& cds)
{
    // Sorted by DATA ascending the IDs read 2, 3, 1; by USUARIO ascending they read 3, 2, 1.
    std::vector<QVariantList> rows;
    rows.push_back({1, QDate(2024, 5, 2), "maria", "Campo VALOR alterado"});
    rows.push_back({2, QDate(2021, 1, 7), "joao", "Registro excluído"});
    rows.push_back({3, QDate(2023, 9, 30), "ana", "Login"});
    cds.setDataPacket({field("ID", FieldType::Integer), field("DATA", FieldType::Date),
                       field("USUARIO", FieldType::String), field("LOG", FieldType::Memo)},
                      std::move(rows));
}

TClientField column(const TClientDataSet& cds, const QString& name)
{
    // Looks the field up by name through checkedFieldIndex and returns a copy of its description.
    return cds.fields()[cds.checkedFieldIndex(name)];
}

QList<int> ids(const TClientDataSet& cds)
{
    // IDs in the dataset's current row order, which follows the active index.
    QList<int> result;
    for (int row = 0; row < cds.recordCount(); ++row)
        result.append(cds.value(row, 0).toInt());
    return result;
}

QStringList indexNames(const TClientDataSet& cds)
{
    // Descending indexes carry a " desc" suffix so that a comparison checks direction as well as
    // name.
    QStringList names;
    for (int i = 0; i < cds.indexDefs().count(); ++i)
        names.append(cds.indexDefs().at(i).name + (cds.indexDefs().at(i).descending ? " desc" : ""));
    return names;
}

} // namespace

class TestGridRules : public QObject {
    Q_OBJECT

private slots:
    void placesCheckPicture_data();
    void placesCheckPicture();
    void placesSortMarker_data();
    void placesSortMarker();
    void titleClicksAlternateOrder();
    void clickOnOtherColumnReplacesIndexes();
    void columnOrderedByFieldNamesGoesStraightToDescending();
    void columnsThatDoNotSort_data();
    void columnsThatDoNotSort();
    void currentIndexMissingFailsAndChangesNothing();
    void readsSortStateForTitles();
};

void TestGridRules::placesCheckPicture_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("left");
    // The picture's left offset is (width - 16) / 2 rounded half to even: 35 gives 9.5 -> 10, 37
    // gives 10.5 -> 10, 33 gives 8.5 -> 8; a 10-wide cell gives -3, overhanging the left edge.
    QTest::newRow("35: 9.5 rounds up to even") << 35 << 10;
    QTest::newRow("37: 10.5 rounds down to even") << 37 << 10;
    QTest::newRow("33: 8.5 rounds down to even") << 33 << 8;
    QTest::newRow("36") << 36 << 10;
    QTest::newRow("narrower than the picture") << 10 << -3;
}

void TestGridRules::placesCheckPicture()
{
    QFETCH(int, width);
    QFETCH(int, left);
    QCOMPARE(gridgeometry::checkPictureLeft(100, width), 100 + left);
}

void TestGridRules::placesSortMarker_data()
{
    QTest::addColumn<int>("alignment");
    QTest::addColumn<int>("left"); // -1: no marker
    // A title at 50, 100 wide, with a 30-pixel caption: left-aligned the marker goes 5 past the
    // caption, right-aligned it starts 16 before the caption, centred there is none.
    QTest::newRow("left") << int(Qt::AlignLeft) << 50 + 30 + 5;
    QTest::newRow("right") << int(Qt::AlignRight) << 50 + 100 - 30 - 16;
    QTest::newRow("centred") << int(Qt::AlignHCenter) << -1;
}

void TestGridRules::placesSortMarker()
{
    QFETCH(int, alignment);
    QFETCH(int, left);
    QCOMPARE(gridgeometry::sortMarkerLeft(50, 100, 30, Qt::Alignment(alignment)).value_or(-1), left);
    // A title needs widening once the caption reaches the width less 16: 84 >= 100 - 16, but 83 is
    // not.
    QVERIFY(gridgeometry::titleNeedsWidening(84, 100));
    QVERIFY(!gridgeometry::titleNeedsWidening(83, 100));
}

void TestGridRules::titleClicksAlternateOrder()
{
    TClientDataSet cds;
    openLog(cds);
    // The first click creates both indexes for the column and selects the ascending one, ordering
    // the IDs by date.
    QVERIFY(gridsort::sortByTitle(cds, column(cds, "DATA")));
    QCOMPARE(indexNames(cds), (QStringList{"idxDATAAsc", "idxDATADec desc"}));
    QCOMPARE(cds.indexName(), QString("idxDATAAsc"));
    QCOMPARE(ids(cds), (QList<int>{2, 3, 1}));

    // Later clicks flip between the two indexes without adding more, as the count of 2 at the end
    // shows.
    gridsort::sortByTitle(cds, column(cds, "DATA"));
    QCOMPARE(cds.indexName(), QString("idxDATADec"));
    QCOMPARE(ids(cds), (QList<int>{1, 3, 2}));

    gridsort::sortByTitle(cds, column(cds, "DATA"));
    QCOMPARE(cds.indexName(), QString("idxDATAAsc"));
    QCOMPARE(ids(cds), (QList<int>{2, 3, 1}));
    QCOMPARE(cds.indexDefs().count(), 2);
}

void TestGridRules::clickOnOtherColumnReplacesIndexes()
{
    TClientDataSet cds;
    openLog(cds);
    gridsort::sortByTitle(cds, column(cds, "DATA"));
    gridsort::sortByTitle(cds, column(cds, "DATA"));
    // The DATA pair is replaced by a USUARIO pair, and the new column starts ascending even though
    // DATA was descending.
    gridsort::sortByTitle(cds, column(cds, "USUARIO"));
    QCOMPARE(indexNames(cds), (QStringList{"idxUSUARIOAsc", "idxUSUARIODec desc"}));
    QCOMPARE(cds.indexName(), QString("idxUSUARIOAsc"));
    QCOMPARE(ids(cds), (QList<int>{3, 2, 1}));
}

void TestGridRules::columnOrderedByFieldNamesGoesStraightToDescending()
{
    TClientDataSet cds;
    openLog(cds);
    // When IndexFieldNames already orders by the clicked column, that counts as ascending, so the
    // click goes to descending: maria, joao, ana gives IDs 1, 2, 3.
    cds.setIndexFieldNames("USUARIO");
    gridsort::sortByTitle(cds, column(cds, "USUARIO"));
    QCOMPARE(indexNames(cds), (QStringList{"idxUSUARIOAsc", "idxUSUARIODec desc"}));
    QCOMPARE(cds.indexName(), QString("idxUSUARIODec"));
    QCOMPARE(ids(cds), (QList<int>{1, 2, 3}));

    TClientDataSet other; // ordered by another column: the clicked one sorts ascending
    openLog(other);
    other.setIndexFieldNames("ID");
    gridsort::sortByTitle(other, column(other, "USUARIO"));
    QCOMPARE(other.indexName(), QString("idxUSUARIOAsc"));
}

void TestGridRules::columnsThatDoNotSort_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("type");
    // Memo, blob, calculated and lookup fields all refuse a title sort.
    QTest::newRow("memo") << int(FieldKind::Data) << int(FieldType::Memo);
    QTest::newRow("blob") << int(FieldKind::Data) << int(FieldType::Blob);
    QTest::newRow("calculated") << int(FieldKind::Calculated) << int(FieldType::Integer);
    QTest::newRow("lookup") << int(FieldKind::Lookup) << int(FieldType::String);
}

void TestGridRules::columnsThatDoNotSort()
{
    QFETCH(int, kind);
    QFETCH(int, type);
    TClientDataSet cds;
    // The derived field is added before the data packet is loaded; it yields 0 for every row.
    cds.addDerivedField(
        {field("EXTRA", FieldType(type)), FieldKind(kind), [](const TClientDataSet&, int) { return QVariant(0); }});
    openLog(cds);
    // Data-kind rows click a LOG field with the row's type instead of EXTRA, so memo and blob are
    // tried as ordinary stored fields.
    const TClientField clicked = FieldKind(kind) == FieldKind::Data
        ? TClientField{field("LOG", FieldType(type)), FieldKind::Data, {}}
        : column(cds, "EXTRA");
    // A refused click returns false, creates no index and keeps the arrival order.
    QVERIFY(!gridsort::sortByTitle(cds, clicked));
    QCOMPARE(cds.indexDefs().count(), 0);
    QCOMPARE(ids(cds), (QList<int>{1, 2, 3}));

    // Taken before closing, so the field description comes from the open dataset.
    const TClientField sortable = column(cds, "ID");
    cds.close(); // a closed dataset does not sort either
    QVERIFY(!gridsort::sortByTitle(cds, sortable));
}

void TestGridRules::currentIndexMissingFailsAndChangesNothing()
{
    TClientDataSet cds;
    openLog(cds);
    // One index named porUsuario exists while the dataset is ordered by IndexFieldNames ID; a DATA
    // click must then fail with indexNotFound for an empty name.
    cds.indexDefs().add("porUsuario", "USUARIO");
    cds.setIndexFieldNames("ID");
    try {
        gridsort::sortByTitle(cds, column(cds, "DATA"));
        QFAIL("the click must fail");
    } catch (const EDatabaseError& e) {
        QCOMPARE(e.message(), dataerrors::indexNotFound(QString()));
    }
    // The failure leaves the index list and the field-name ordering as they were.
    QCOMPARE(indexNames(cds), QStringList{"porUsuario"});
    QCOMPARE(cds.indexFieldNames(), QString("ID"));
    // Drawing reads the same state as having no sort column.
    QVERIFY(!gridsort::titleSort(cds, "DATA").sortColumn);
    QVERIFY(!gridsort::titleSort(cds, "USUARIO").sortColumn);
}

void TestGridRules::readsSortStateForTitles()
{
    TClientDataSet cds;
    openLog(cds);
    // With no index and no field ordering, no title is the sort column and each looks Plain.
    gridsort::TitleSort sort = gridsort::titleSort(cds, "DATA");
    QVERIFY(!sort.sortColumn);
    QCOMPARE(sort.look, gridsort::TitleLook::Plain);

    // Ordering by IndexFieldNames marks DATA as the ascending sort column, yet its look stays
    // Unchanged.
    cds.setIndexFieldNames("DATA");
    sort = gridsort::titleSort(cds, "DATA");
    QVERIFY(sort.sortColumn);
    QVERIFY(!sort.descending);
    QCOMPARE(sort.look, gridsort::TitleLook::Unchanged);

    // A title click, here straight to descending, gives the Highlighted look; other titles stay
    // Plain.
    gridsort::sortByTitle(cds, column(cds, "DATA"));
    sort = gridsort::titleSort(cds, "DATA");
    QVERIFY(sort.sortColumn);
    QVERIFY(sort.descending);
    QCOMPARE(sort.look, gridsort::TitleLook::Highlighted);
    QCOMPARE(gridsort::titleSort(cds, "ID").look, gridsort::TitleLook::Plain);
}

// Only a core application is created; these rules need no widgets.
QTEST_GUILESS_MAIN(TestGridRules)
#include "tst_grid_rules.moc"
