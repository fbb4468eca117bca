/*
 * Sorts a client dataset by one field through a pair of index definitions, ascending and
 * descending, and reads the current index back for the title. sortByTitle writes definitions and
 * the index name; titleSort only reads them.
 */
#include "components/GridSort.h"

#include "data/memory/ClientDataSet.h"

namespace auditra::gridsort {
namespace {

// Both definitions are on the same field, and only the second carries the descending flag.
// Ascending starts out current.
void createPair(TClientDataSet& cds, const QString& field)
{
    cds.indexDefs().add(ascendingIndexName(field), field);
    cds.indexDefs().add(descendingIndexName(field), field, true);
    cds.setIndexName(ascendingIndexName(field));
}

} // namespace

QString ascendingIndexName(const QString& field)
{
    return QStringLiteral("idx") + field + QStringLiteral("Asc");
}

QString descendingIndexName(const QString& field)
{
    return QStringLiteral("idx") + field + QStringLiteral("Dec");
}

bool sortByTitle(TClientDataSet& cds, const TClientField& field)
{
    if (!cds.active() || field.def.isBlob() || field.kind != FieldKind::Data)
        return false;
    const QString& name = field.def.name;
    if (cds.indexDefs().count() == 0) {
        // If the dataset is already ordered by this field through its index field names, the first
        // click selects the descending index, so the shown order reverses.
        const bool alreadyOrdered = !cds.indexFieldNames().isEmpty() && cds.indexFieldNames() == name;
        createPair(cds, name);
        if (alreadyOrdered)
            cds.setIndexName(descendingIndexName(name));
        return true;
    }
    const TIndexDef current = cds.indexDefs().find(cds.indexName());
    if (current.fields != name) {
        cds.indexDefs().clear();
        createPair(cds, name);
    } else {
        // Only the descending definition has options, so a current index with options flips to
        // ascending and one without flips to descending.
        cds.setIndexName(current.hasOptions() ? ascendingIndexName(name) : descendingIndexName(name));
    }
    return true;
}

TitleSort titleSort(const TClientDataSet& cds, const QString& field)
{
    if (cds.indexDefs().count() > 0 && !cds.indexName().isEmpty()) {
        const TIndexDef* current = cds.indexDefs().lookup(cds.indexName());
        const bool sortColumn = current && current->fields == field;
        // The direction is read from the name alone, by the "Dec" that descendingIndexName
        // appends.
        return {sortColumn, cds.indexName().contains(QStringLiteral("Dec")),
                sortColumn ? TitleLook::Highlighted : TitleLook::Plain};
    }
    const bool sortColumn = cds.indexFieldNames() == field;
    return {sortColumn, false, sortColumn ? TitleLook::Unchanged : TitleLook::Plain};
}

} // namespace auditra::gridsort
