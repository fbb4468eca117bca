/*
 * Builds a gallery page with two grids side by side over generated audit records. auditRecords
 * makes a twelve-row data set whose first column is the mark field, and sampleGrid shows that mark
 * column followed by date, action and user. The first grid uses check boxes and a descending date
 * index. The second grid uses radios, marks one row by a click, and is then re-sorted by user.
 */
#include "GridSamples.h"

#include "components/VEXODBGridConsulta.h"

#include <QDate>
#include <QHBoxLayout>

#include <array>

namespace auditra {
namespace {

// Size stays 0 for types without a length, such as the date field.
FieldDef fieldDef(const QString& name, FieldType type, int size = 0)
{
    FieldDef def;
    def.name = name;
    def.type = type;
    def.size = size;
    return def;
}

// A few audit records with a check field, every fourth one stored marked or none; owned by parent.
TClientDataSet* auditRecords(QObject* parent, bool marked)
{
    static const auto actions = std::to_array<const char*>({"INCLUIU", "ALTEROU", "EXCLUIU", "LOGIN", "LOGOUT"});
    static const auto users = std::to_array<const char*>({"maria", "joao", "ana", "pedro", "lucia"});
    std::vector<QVariantList> rows;
    // Each id puts the date three days earlier than the one before, so the stored order already
    // runs from newest to oldest.
    for (int id = 1; id <= 12; ++id)
        rows.push_back({QString::fromLatin1(marked && id % 4 == 0 ? "S" : "N"),
                        QDate(2025, 5, 20).addDays(-3 * qint64(id)), QString::fromLatin1(actions[id % 5]),
                        QString::fromLatin1(users[id * 3 % 5])});
    auto* cds = new TClientDataSet(parent);
    cds->setDataPacket({fieldDef(QStringLiteral("MARCA"), FieldType::FixedChar, 1),
                        fieldDef(QStringLiteral("DATA"), FieldType::Date),
                        fieldDef(QStringLiteral("ACAO"), FieldType::String, 10),
                        fieldDef(QStringLiteral("USUARIO"), FieldType::String, 10)},
                       std::move(rows));
    return cds;
}

TVEXODBGridConsulta* sampleGrid(TClientDataSet* cds, bool checkBox)
{
    auto* grid = new TVEXODBGridConsulta;
    grid->setDataSet(cds);
    TVEXODBGridConsulta::TColumn mark;
    mark.fieldName = QStringLiteral("MARCA");
    mark.title = QStringLiteral(" ");
    mark.width = 35;
    QList<TVEXODBGridConsulta::TColumn> columns{mark};
    for (const char* name : {"DATA", "ACAO", "USUARIO"}) {
        TVEXODBGridConsulta::TColumn column;
        column.fieldName = QString::fromLatin1(name);
        columns.append(column);
    }
    grid->setColumns(columns);
    // With false the mark column shows radios, as the second sample uses.
    grid->setCheckBox(checkBox);
    grid->setCampoCK(QStringLiteral("MARCA"));
    grid->setCampoCKEditar(true);
    grid->setMinimumSize(330, 200);
    return grid;
}

} // namespace

QWidget* gridSamples()
{
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    TClientDataSet* checks = auditRecords(page, true);
    layout->addWidget(sampleGrid(checks, true));
    // Only the descending index is made current; since stored dates fall as id rises, it keeps the
    // rows in id order.
    checks->indexDefs().add(QStringLiteral("idxDATAAsc"), QStringLiteral("DATA"));
    checks->indexDefs().add(QStringLiteral("idxDATADec"), QStringLiteral("DATA"), true);
    checks->setIndexName(QStringLiteral("idxDATADec"));
    checks->moveTo(2);

    TClientDataSet* radios = auditRecords(page, false);
    TVEXODBGridConsulta* radioGrid = sampleGrid(radios, false);
    layout->addWidget(radioGrid);
    radios->moveTo(4);
    radioGrid->CellClick(0); // marks the current row and no other
    // The re-sort comes after the move and the click, so the marked row was chosen by its place in
    // the stored order.
    radios->setIndexFieldNames(QStringLiteral("USUARIO"));
    return page;
}

} // namespace auditra
