/*
 * Wraps a DataSet in a QPointer and forwards its current-record signal, and it reports both a
 * coming change and the dataset's destruction as fieldsGone. The calls that check active() return
 * -1 or do nothing once the dataset is inactive or gone. checkedFieldIndex, fieldDef, currentValue
 * and setCurrentText call the dataset directly.
 */
#include "components/GridDataLink.h"

namespace auditra {

GridDataLink::GridDataLink(DataSet* dataSet) : m_dataSet(dataSet), m_model(dataSet)
{
    connect(dataSet, &DataSet::currentChanged, this, &GridDataLink::currentChanged);
    connect(dataSet, &DataSet::aboutToChange, this, &GridDataLink::fieldsGone);
    connect(dataSet, &QObject::destroyed, this, &GridDataLink::fieldsGone);
}

bool GridDataLink::active() const
{
    return m_dataSet && m_dataSet->active();
}

int GridDataLink::currentRow() const
{
    return active() ? m_dataSet->currentRow() : -1;
}

void GridDataLink::moveTo(int row)
{
    if (active())
        m_dataSet->moveTo(row);
}

int GridDataLink::fieldIndex(const QString& name) const
{
    return active() ? m_dataSet->fieldIndex(name) : -1;
}

int GridDataLink::checkedFieldIndex(const QString& name) const
{
    return m_dataSet->checkedFieldIndex(name);
}

const FieldDef& GridDataLink::fieldDef(int column) const
{
    return m_dataSet->fieldDef(column);
}

QVariant GridDataLink::currentValue(const QString& field) const
{
    return m_dataSet->fieldValue(field);
}

void GridDataLink::setCurrentText(const QString& field, const QString& text)
{
    // Edit, set and post run in that order, so each call saves its change at once as a single
    // record update.
    m_dataSet->edit();
    m_dataSet->setFieldValue(field, text);
    m_dataSet->post();
}

} // namespace auditra
