/*
 * Answers the entity table's two questions through the connection given at construction, each with
 * its own query that is opened, read and dropped within the call, so nothing stays open between
 * calls.
 */
#include "app/viewer/ConnectionEntityTable.h"

#include "data/fb/Intercept.h"
#include "data/fb/Query.h"

namespace auditra {

bool ConnectionEntityTable::contains(const QString& db)
{
    TFDQuery query;
    query.setConnection(&m_connection);
    query.setSql(QString::fromLatin1(kSqlContains));
    query.params().setValue(QStringLiteral("DB"), db);
    query.open();
    return !query.isEmpty();
}

std::optional<QString> ConnectionEntityTable::first()
{
    TFDQuery query;
    query.setConnection(&m_connection);
    query.setSql(QString::fromLatin1(kSqlFirst));
    query.open();
    if (query.isEmpty())
        return std::nullopt;
    // The first column of the first row; nullopt when the query returns no row at all.
    return query.value(0, 0).toString();
}

} // namespace auditra
