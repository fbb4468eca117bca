/*
 * Implements the navigation, field lookup and read-only editing that all datasets share, over the
 * rows and fields a subclass supplies. Every move goes through setPosition, which runs beforeMove,
 * sets the begin/end flags and signals currentChanged only when the row actually differs. Moves
 * past the rows known so far call fetchMore first. The base itself fetches nothing and refuses
 * every edit.
 */
#include "data/DataSet.h"

#include "core/DataErrors.h"
#include "core/Exceptions.h"

namespace auditra {

// The base treats what it holds as the whole result and adds no rows; a dataset that fetches from
// a server overrides this.
int DataSet::fetchMore(int)
{
    return 0;
}

void DataSet::fetchAllRows()
{
    // A dataset whose rows are fetched elsewhere adds none here: what it has is all there is now.
    while (active() && !fetchedAll())
        if (fetchMore(4096) == 0)
            break;
}

FieldKind DataSet::fieldKind(int) const
{
    return FieldKind::Data;
}

int DataSet::fieldIndex(const QString& name) const
{
    const int count = fieldCount();
    // Linear and case-insensitive, so "id" finds "ID"; of two names differing only in case the
    // first wins.
    for (int i = 0; i < count; ++i)
        if (fieldDef(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int DataSet::checkedFieldIndex(const QString& name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw EDatabaseError(dataerrors::fieldNotFound(objectName(), name));
    return index;
}

QVariant DataSet::fieldValue(const QString& name) const
{
    ensureActive();
    const int column = checkedFieldIndex(name);
    // With no current row (-1) the answer is a null value, not an error.
    return m_current < 0 ? QVariant() : value(m_current, column);
}

void DataSet::ensureActive() const
{
    if (!active())
        throw EDatabaseError(dataerrors::closedDataset());
}

void DataSet::setCurrent(int row)
{
    if (row == m_current)
        return;
    m_current = row;
    emit currentChanged(row);
}

void DataSet::setPosition(int row, bool bof, bool eof)
{
    beforeMove();
    m_bof = bof;
    m_eof = eof;
    setCurrent(row);
}

void DataSet::placeAt(int row, bool bof, bool eof)
{
    m_current = row;
    m_bof = bof;
    m_eof = eof;
}

void DataSet::first()
{
    ensureActive();
    // On an empty dataset the row is -1 and both bof and eof are true.
    setPosition(isEmpty() ? -1 : 0, true, isEmpty());
}

void DataSet::next()
{
    ensureActive();
    // When the next row is not known yet, one block is fetched first; if nothing comes, the
    // current row stays and only eof is set, with no signal.
    if (m_current + 1 >= recordCount())
        fetchMore();
    if (m_current + 1 < recordCount())
        setPosition(m_current + 1, false, false);
    else
        m_eof = true;
}

void DataSet::prior()
{
    ensureActive();
    if (m_current > 0)
        setPosition(m_current - 1, false, false);
    else
        m_bof = true;
}

void DataSet::last()
{
    ensureActive();
    fetchAllRows();
    setPosition(recordCount() - 1, isEmpty(), true);
}

void DataSet::moveTo(int row)
{
    ensureActive();
    while (row >= recordCount() && !fetchedAll())
        if (fetchMore() == 0)
            break;
    if (isEmpty())
        return;
    row = qBound(0, row, recordCount() - 1);
    // Out-of-range rows are clamped: with 5 rows, all fetched, moveTo(10) lands on row 4 with eof
    // true, and moveTo(-3) on row 0 with bof true.
    setPosition(row, row == 0, row == recordCount() - 1 && fetchedAll());
}

void DataSet::edit()
{
    throw EDatabaseError(dataerrors::readOnlyDataset());
}

void DataSet::setFieldValue(const QString&, const QVariant&)
{
    throw EDatabaseError(dataerrors::readOnlyDataset());
}

void DataSet::post()
{
    throw EDatabaseError(dataerrors::readOnlyDataset());
}

} // namespace auditra
