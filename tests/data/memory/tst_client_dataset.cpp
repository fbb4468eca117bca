/*
 * Tests TClientDataSet on a small in-memory packet. The cases cover ordering by named indexes or
 * by IndexFieldNames, keeping the current record when the order changes, and the Browse/Edit cycle
 * of edit, post and cancel. They also cover cancelUpdates, calculated derived fields, a
 * DataSetModel that follows reorders, and exact matching in findKey. Errors are compared with the
 * dataerrors message builders through errorOf.
 */
#include "core/DataErrors.h"
#include "core/Exceptions.h"
#include "data/DataSetModel.h"
#include "data/memory/ClientDataSet.h"
#include "support/CaseCheck.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace auditra;

namespace {

// Only the name, type and required flag are set; every other FieldDef member keeps its default.
FieldDef field(const QString& name, FieldType type, bool required = false)
{
    FieldDef def;
    def.name = name;
    def.type = type;
    def.required = required;
    return def;
}

// Five audit rows in arrival order: ID, ACAO, MARCA (the check column), DATA.
void openSample(TClientDataSet& cds)
{
    // Row 3 has a null DATA, and rows 2 and 5 share a date while rows 2 and 4 share ACAO. This
    // exercises empty values and ties in ordering.
    std::vector<QVariantList> rows;
    rows.push_back({1, "INCLUIU", "N", QDate(2024, 3, 5)});
    rows.push_back({2, "ALTEROU", "S", QDate(2023, 1, 9)});
    rows.push_back({3, "EXCLUIU", "N", QVariant()});
    rows.push_back({4, "ALTEROU", "N", QDate(2025, 7, 1)});
    rows.push_back({5, "LOGIN", "N", QDate(2023, 1, 9)});
    cds.setDataPacket({field("ID", FieldType::Integer, true), field("ACAO", FieldType::String),
                       field("MARCA", FieldType::String), field("DATA", FieldType::Date)},
                      std::move(rows));
}

QList<int> idsInOrder(const TClientDataSet& cds)
{
    QList<int> ids;
    // Reads column 0 row by row in the current order, so the list shows the order the index gives.
    for (int row = 0; row < cds.recordCount(); ++row)
        ids.append(cds.value(row, 0).toInt());
    return ids;
}

// Returns the message of an EDatabaseError thrown by the action, or an empty string when nothing
// is thrown. Other exception types propagate and fail the test.
QString errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EDatabaseError& e) {
        return e.message();
    }
    return {};
}

} // namespace

class TestClientDataSet : public QObject {
    Q_OBJECT

private slots:
    void ordersRowsByIndex_data();
    void ordersRowsByIndex();
    void refusesUnknownIndexAndKeepsOrder();
    void indexNameAndFieldNamesExcludeEachOther();
    void keepsCurrentRecordWhenOrderChanges();
    void editsOnlyInEditMode();
    void cancelDropsTheEdits();
    void postedRecordMovesWithinIndex();
    void postRefusesEmptyRequiredField();
    void movingAwayPostsTheEdit();
    void cancelUpdatesRestoresStoredValues();
    void derivedFieldsAreComputedAndReadOnly();
    void modelFollowsRecordsWhenReordered();
    void findKeyMatchesExactly_data();
    void findKeyMatchesExactly();
};

void TestClientDataSet::ordersRowsByIndex_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QList<int>>("ids");

    // Ties keep their arrival order in both directions; the empty date comes first ascending.
    QTest::newRow("text ascending") << "ACAO" << false << QList<int>{2, 4, 3, 1, 5};
    // Traced descending: LOGIN 5, INCLUIU 1, EXCLUIU 3, then the ALTEROU tie keeps 2 before 4 as
    // they arrived.
    QTest::newRow("text descending") << "ACAO" << true << QList<int>{5, 1, 3, 2, 4};
    QTest::newRow("date ascending") << "DATA" << false << QList<int>{3, 2, 5, 1, 4};
    // The null date of ID 3 sorts last when descending, and the tie on 2023-01-09 keeps 2 before
    // 5.
    QTest::newRow("date descending") << "DATA" << true << QList<int>{4, 1, 2, 5, 3};
    // Both fields descend: LOGIN, INCLUIU and EXCLUIU come first, then within ALTEROU the 2025
    // date of ID 4 precedes the 2023 date of ID 2.
    QTest::newRow("two fields") << "ACAO;DATA" << true << QList<int>{5, 1, 3, 4, 2};
    QTest::newRow("number descending") << "ID" << true << QList<int>{5, 4, 3, 2, 1};
}

void TestClientDataSet::ordersRowsByIndex()
{
    QFETCH(QString, fields);
    QFETCH(bool, descending);
    QFETCH(QList<int>, ids);

    TClientDataSet cds;
    openSample(cds);
    cds.indexDefs().add("idxTest", fields, descending);
    cds.setIndexName("idxTest");
    QCOMPARE(idsInOrder(cds), ids);
    cds.last();
    // recNo() counts from 1, so the last of five records is 5.
    QCOMPARE(cds.recNo(), 5);
    QCOMPARE(cds.fieldValue("ID").toInt(), ids.last());

    // An empty index name returns the rows to arrival order.
    cds.setIndexName(QString());
    QCOMPARE(idsInOrder(cds), (QList<int>{1, 2, 3, 4, 5}));
}

void TestClientDataSet::refusesUnknownIndexAndKeepsOrder()
{
    TClientDataSet cds;
    openSample(cds);
    cds.indexDefs().add("idxACAOAsc", "ACAO");
    cds.setIndexName("idxACAOAsc");

    // A failed switch leaves both the previous index name and its order in force.
    QCOMPARE(errorOf([&] { cds.setIndexName("idxDATADec"); }), dataerrors::indexNotFound("idxDATADec"));
    QCOMPARE(cds.indexName(), QString("idxACAOAsc"));
    QCOMPARE(idsInOrder(cds), (QList<int>{2, 4, 3, 1, 5}));
}

void TestClientDataSet::indexNameAndFieldNamesExcludeEachOther()
{
    TClientDataSet cds;
    openSample(cds);
    cds.indexDefs().add("idxIDDec", "ID", true);
    cds.setIndexFieldNames("DATA");
    QCOMPARE(idsInOrder(cds), (QList<int>{3, 2, 5, 1, 4}));

    // Setting an index name clears IndexFieldNames, and setting IndexFieldNames clears the index
    // name.
    cds.setIndexName("idxIDDec");
    QCOMPARE(cds.indexFieldNames(), QString());
    QCOMPARE(idsInOrder(cds), (QList<int>{5, 4, 3, 2, 1}));

    cds.setIndexFieldNames("ACAO");
    QCOMPARE(cds.indexName(), QString());
    QCOMPARE(idsInOrder(cds), (QList<int>{2, 4, 3, 1, 5}));
}

void TestClientDataSet::keepsCurrentRecordWhenOrderChanges()
{
    TClientDataSet cds;
    openSample(cds);
    // Row 3 in arrival order is ID 4. Ordering by ID ascending leaves it on row 3, so no signal is
    // sent. The descending index moves it to row 1, giving one signal carrying 1 and recNo 2.
    cds.moveTo(3); // ID 4
    QSignalSpy moved(&cds, &TClientDataSet::currentChanged);
    cds.setIndexFieldNames("ID");
    cds.indexDefs().add("idxIDDec", "ID", true);
    cds.setIndexName("idxIDDec");

    QCOMPARE(cds.fieldValue("ID").toInt(), 4);
    QCOMPARE(cds.recNo(), 2);
    QCOMPARE(moved.size(), 1);
    QCOMPARE(moved.first().first().toInt(), 1);
}

void TestClientDataSet::editsOnlyInEditMode()
{
    TClientDataSet cds;
    openSample(cds);
    QCOMPARE(errorOf([&] { cds.setFieldValue("MARCA", "S"); }), dataerrors::notInEditMode());
    QCOMPARE(errorOf([&] { cds.post(); }), dataerrors::notInEditMode());
    QCOMPARE(errorOf([&] {
                 cds.edit();
                 // An unknown field is reported with an empty dataset name.
                 cds.setFieldValue("NADA", "S");
             }),
             dataerrors::fieldNotFound(QString(), "NADA"));

    TClientDataSet empty;
    empty.setDataPacket({field("MARCA", FieldType::String)}, {});
    // A dataset that is open but empty refuses edit with emptyDataset, while a
    // default-constructed, unopened one gives closedDataset.
    QCOMPARE(errorOf([&] { empty.edit(); }), dataerrors::emptyDataset());
    QCOMPARE(errorOf([&] { TClientDataSet().edit(); }), dataerrors::closedDataset());
}

void TestClientDataSet::cancelDropsTheEdits()
{
    TClientDataSet cds;
    openSample(cds);
    cds.edit();
    cds.setFieldValue("MARCA", "S");
    QCOMPARE(cds.state(), TClientDataSet::State::Edit);
    // The edited value is already visible through value() before the post.
    QCOMPARE(cds.value(0, 2).toString(), QString("S")); // the row shows its edit
    cds.cancel();
    QCOMPARE(cds.state(), TClientDataSet::State::Browse);
    QCOMPARE(cds.fieldValue("MARCA").toString(), QString("N"));
}

void TestClientDataSet::postedRecordMovesWithinIndex()
{
    TClientDataSet cds;
    openSample(cds);
    cds.setIndexFieldNames("ACAO");
    cds.first(); // ID 2, ALTEROU
    cds.edit();
    cds.setFieldValue("ACAO", "MSG");
    // "MSG" sorts after "LOGIN", so the posted record moves from first to last and recNo follows
    // it to 5.
    cds.post();

    QCOMPARE(idsInOrder(cds), (QList<int>{4, 3, 1, 5, 2}));
    QCOMPARE(cds.recNo(), 5);
    QCOMPARE(cds.fieldValue("ACAO").toString(), QString("MSG"));
}

void TestClientDataSet::postRefusesEmptyRequiredField()
{
    TClientDataSet cds;
    openSample(cds);
    cds.edit();
    // ID was declared required, so a null value blocks the post and the dataset stays in Edit.
    cds.setFieldValue("ID", QVariant());
    QCOMPARE(errorOf([&] { cds.post(); }), dataerrors::fieldMustHaveValue("ID"));
    QCOMPARE(cds.state(), TClientDataSet::State::Edit);
}

void TestClientDataSet::movingAwayPostsTheEdit()
{
    TClientDataSet cds;
    openSample(cds);
    cds.edit();
    cds.setFieldValue("MARCA", "S");
    // Moving to another record posts the pending edit implicitly and returns to Browse.
    cds.next();
    QCOMPARE(cds.state(), TClientDataSet::State::Browse);
    QCOMPARE(cds.value(0, 2).toString(), QString("S"));
}

void TestClientDataSet::cancelUpdatesRestoresStoredValues()
{
    TClientDataSet cds;
    openSample(cds);
    cds.setIndexFieldNames("MARCA");
    for (int id : {1, 3}) {
        // rowOf maps a position in arrival order (id - 1) to the record's current row under the
        // MARCA order, which changes with every post.
        cds.moveTo(cds.rowOf(id - 1));
        cds.edit();
        cds.setFieldValue("MARCA", "S");
        cds.post();
    }
    cds.moveTo(cds.rowOf(1)); // ID 2, stored as "S"
    cds.edit();
    cds.setFieldValue("MARCA", "N");
    cds.post();
    cds.moveTo(cds.rowOf(3));
    cds.edit();
    cds.setFieldValue("MARCA", "S"); // pending edit, not posted

    // The posts set IDs 1 and 3 to S and ID 2 to N, and ID 4 has a pending S. Discarding them
    // restores the packet values, with only ID 2 as S. Ordered by MARCA, the N rows 1, 3, 4 and 5
    // come first, then 2, and the current record stays ID 4.
    cds.cancelUpdates();
    QCOMPARE(cds.state(), TClientDataSet::State::Browse);
    QCOMPARE(idsInOrder(cds), (QList<int>{1, 3, 4, 5, 2}));
    QCOMPARE(cds.fieldValue("ID").toInt(), 4);
    for (int row = 0; row < cds.recordCount(); ++row)
        CASE_COMPARE(QString("row %1").arg(row), cds.value(row, 2).toString(),
                     QString(cds.value(row, 0).toInt() == 2 ? "S" : "N"));

    // A post made after the discard counts as a new pending change and is dropped again by the
    // next cancelUpdates.
    cds.edit(); // what is posted after a discard is pending again
    cds.setFieldValue("MARCA", "S");
    cds.post();
    cds.cancelUpdates();
    QCOMPARE(cds.fieldValue("MARCA").toString(), QString("N"));
}

void TestClientDataSet::derivedFieldsAreComputedAndReadOnly()
{
    TClientDataSet cds;
    // Derived fields must be added before opening. This one reads DATA of the same row and yields
    // null for the null date of ID 3.
    cds.addDerivedField(
        {field("ANO", FieldType::Integer), FieldKind::Calculated, [](const TClientDataSet& ds, int row) {
             const QDate date = ds.value(row, ds.fieldIndex("DATA")).toDate();
             return date.isValid() ? QVariant(date.year()) : QVariant();
         }});
    openSample(cds);
    // Four packet fields plus the one derived field.
    QCOMPARE(cds.fields().size(), 5);
    QCOMPARE(cds.fields()[4].kind, FieldKind::Calculated);
    QCOMPARE(cds.fieldValue("ANO").toInt(), 2024);
    cds.edit();
    QCOMPARE(errorOf([&] { cds.setFieldValue("ANO", 1999); }), dataerrors::fieldReadOnly("ANO"));
    // A calculated field cannot serve as an index field and is reported as not found.
    QCOMPARE(errorOf([&] { cds.setIndexFieldNames("ANO"); }), dataerrors::fieldNotFound(QString(), "ANO"));
    // Adding a derived field once the dataset is open is refused.
    QCOMPARE(errorOf([&] { cds.addDerivedField({}); }), dataerrors::openDataset());
}

void TestClientDataSet::modelFollowsRecordsWhenReordered()
{
    TClientDataSet cds;
    DataSetModel model(&cds);
    // The tester checks the model's consistency on every change that follows.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    openSample(cds);
    QCOMPARE(model.rowCount(), 5);
    QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), QString("DATA"));
    // Row 1 is ID 2, dated 2023-01-09, and the model shows it as day/month/year.
    QCOMPARE(model.index(1, 3).data().toString(), QString("09/01/2023"));

    // This persistent index on ID 4 must follow the record to row 0 when the DATA-descending order
    // puts the 2025 date first.
    const QPersistentModelIndex id4 = model.index(3, 0);
    cds.indexDefs().add("idxDATADec", "DATA", true);
    cds.setIndexName("idxDATADec");
    QCOMPARE(id4.row(), 0);
    QCOMPARE(id4.data().toInt(), 4);

    QSignalSpy changedRows(&model, &QAbstractItemModel::dataChanged);
    // Row 2 under this order is ID 2. Editing its MARCA must send exactly one dataChanged, for
    // that row.
    cds.moveTo(2);
    cds.edit();
    cds.setFieldValue("MARCA", "S");
    QCOMPARE(changedRows.size(), 1);
    QCOMPARE(changedRows.first().first().toModelIndex().row(), 2);

    // Closing the dataset leaves the model with no rows.
    cds.close();
    QCOMPARE(model.rowCount(), 0);
}

// The lookup of a module's parameter: texts must match as they are, whatever the collation says.
void TestClientDataSet::findKeyMatchesExactly_data()
{
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("parameter");
    // The ID of the record findKey must land on, or 0 when it must fail.
    QTest::addColumn<int>("found"); // ID, 0 for none
    QTest::newRow("exact") << "CONTABIL"
                           << "ANO" << 2;
    QTest::newRow("lower case is another row") << "contabil"
                                               << "ANO" << 4;
    QTest::newRow("other letter case") << "Contabil"
                                       << "ANO" << 0;
    QTest::newRow("leading blank") << "CONTABIL"
                                   << " ANO" << 0;
    QTest::newRow("trailing blank is another row") << "CONTABIL"
                                                   << "ANO " << 3;
    QTest::newRow("last in order") << "FOLHA"
                                   << "MES" << 1;
    QTest::newRow("after the last") << "ZZZ"
                                    << "A" << 0;
}
void TestClientDataSet::findKeyMatchesExactly()
{
    QFETCH(QString, module);
    QFETCH(QString, parameter);
    QFETCH(int, found);
    TClientDataSet cds;
    std::vector<QVariantList> rows;
    rows.push_back({1, "FOLHA", "MES"});
    rows.push_back({2, "CONTABIL", "ANO"});
    // This row differs from ID 2 only by a trailing blank, and ID 4 only by letter case; both
    // count as different keys.
    rows.push_back({3, "CONTABIL", "ANO "});
    rows.push_back({4, "contabil", "ANO"});
    rows.push_back({5, "CONTABIL", "ABERTURA"});
    cds.setDataPacket(
        {field("ID", FieldType::Integer), field("MODULO", FieldType::String), field("PARAMETRO", FieldType::String)},
        std::move(rows));
    cds.setIndexFieldNames("MODULO;PARAMETRO");
    // Starting from the last record lets a failed search prove that it leaves the current row
    // where it was.
    cds.last();
    const int before = cds.currentRow();
    // The key must match case and blanks exactly. "ZZZ" sorts after every row and must fail
    // without moving past the end.
    QCOMPARE(cds.findKey({module, parameter}), found != 0);
    if (found != 0)
        QCOMPARE(cds.fieldValue("ID").toInt(), found);
    else
        QCOMPARE(cds.currentRow(), before);
}

QTEST_GUILESS_MAIN(TestClientDataSet)
#include "tst_client_dataset.moc"
