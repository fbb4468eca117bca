#include "components/GridDataLink.h"

#include "core/DataErrors.h"
#include "core/Exceptions.h"

namespace auditra {

QueryGridLink::QueryGridLink(fb::Query* query) : m_query(query), m_model(query)
{
    connect(query, &fb::Query::currentChanged, this, &GridDataLink::currentChanged);
    connect(query, &fb::Query::aboutToChange, this, &GridDataLink::fieldsGone);
    connect(query, &QObject::destroyed, this, &GridDataLink::fieldsGone);
}

bool QueryGridLink::active() const
{
    return m_query && m_query->active();
}

int QueryGridLink::currentRow() const
{
    return active() ? m_query->currentRow() : -1;
}

void QueryGridLink::moveTo(int row)
{
    if (active())
        m_query->moveTo(row);
}

int QueryGridLink::fieldIndex(const QString& name) const
{
    return active() ? m_query->fieldIndex(name) : -1;
}

int QueryGridLink::checkedFieldIndex(const QString& name) const
{
    return m_query->checkedFieldIndex(name);
}

TClientField QueryGridLink::field(int column) const
{
    return {m_query->fields()[column], FieldKind::Data, {}};
}

QVariant QueryGridLink::currentValue(const QString& field) const
{
    return m_query->fieldValue(field);
}

void QueryGridLink::setCurrentText(const QString&, const QString&)
{
    throw EDatabaseError(dataerrors::readOnlyDataset());
}

ClientDataSetGridLink::ClientDataSetGridLink(TClientDataSet* cds) : m_cds(cds), m_model(cds)
{
    connect(cds, &TClientDataSet::currentChanged, this, &GridDataLink::currentChanged);
    connect(cds, &TClientDataSet::aboutToChange, this, &GridDataLink::fieldsGone);
    connect(cds, &QObject::destroyed, this, &GridDataLink::fieldsGone);
}

bool ClientDataSetGridLink::active() const
{
    return m_cds && m_cds->active();
}

int ClientDataSetGridLink::currentRow() const
{
    return active() ? m_cds->currentRow() : -1;
}

void ClientDataSetGridLink::moveTo(int row)
{
    if (active())
        m_cds->moveTo(row);
}

int ClientDataSetGridLink::fieldIndex(const QString& name) const
{
    return active() ? m_cds->fieldIndex(name) : -1;
}

int ClientDataSetGridLink::checkedFieldIndex(const QString& name) const
{
    return m_cds->checkedFieldIndex(name);
}

TClientField ClientDataSetGridLink::field(int column) const
{
    return m_cds->fields()[column];
}

QVariant ClientDataSetGridLink::currentValue(const QString& field) const
{
    return m_cds->fieldValue(field);
}

void ClientDataSetGridLink::setCurrentText(const QString& field, const QString& text)
{
    m_cds->edit();
    m_cds->setFieldValue(field, text);
    m_cds->post();
}

} // namespace auditra
