/*
 * Sets up the intercepting connection and query. The connection's constructor fixes its own fetch
 * and transaction settings. When keyColumnsRelaxed holds, the query first clears the required
 * flags of key columns on the field definitions read from the result, then clears key flags on the
 * attributes it copies to its fields.
 */
#include "data/fb/Intercept.h"

#include "data/InterceptFlags.h"

namespace auditra {

TFDConnection::TFDConnection()
{
    // The connection keeps its own fetch mode, cache and auto-close instead of inheriting them.
    fetchOptions().assignedValues = fb::FetchOptions::Mode | fb::FetchOptions::Cache | fb::FetchOptions::AutoClose;
    fb::TxOptions& tx = txOptions();
    tx.disconnectAction = fb::DisconnectAction::Commit;
    tx.isolation = fb::Isolation::ReadCommitted;
    tx.stopOnlyIfAutoStarted = true;
}

void TFDQuery::InternalInitFieldDefs(QList<FieldDef>& defs)
{
    if (!keyColumnsRelaxed())
        return;
    for (FieldDef& def : defs) {
        // A key or entity column, as isKeyOrEntityColumn judges by name, is marked as required
        // neither by constraint nor by attribute.
        if (isKeyOrEntityColumn(def.name)) {
            def.required = false;
            def.requiredAttribute = false;
        }
    }
}

void TFDQuery::SetFieldAttributes(const QList<FieldKind>& lifeCycles, QList<FieldRef>& fields) const
{
    for (FieldRef& field : fields) {
        // Only data fields whose kind is listed in lifeCycles are updated.
        if (!lifeCycles.contains(field.kind) || field.kind != FieldKind::Data)
            continue;
        const int index = fieldIndex(field.def->name);
        if (index < 0)
            continue; // no column was fetched for this field
        FieldDef column = fieldDef(index);
        // A column named PK_ loses its unique flag, so it does not mark the field as part of the
        // key.
        if (keyColumnsRelaxed() && column.name.toUpper().startsWith(QLatin1String("PK_")))
            column.unique = false;
        field.def->required = column.required;
        field.def->requiredAttribute = column.requiredAttribute;
        if (column.unique)
            field.def->providerFlags |= FieldDef::InKey;
        // A field that is itself named PK_ loses InKey too, because its name can differ from the
        // column's.
        if (keyColumnsRelaxed() && field.def->name.toUpper().startsWith(QLatin1String("PK_")))
            field.def->providerFlags &= ~FieldDef::InKey;
    }
}

} // namespace auditra
