/*
 * Reads one text column for many keys through a single prepared query that binds kBatch keys. The
 * query returns each key with its text cast to VARCHAR when the text fits kInlineChars, and the
 * full text only when it is longer. Because of this, each non-null text arrives in exactly one of
 * the two columns. read binds the keys batch by batch, gathers the texts by key, and returns them
 * in the caller's order.
 */
#include "data/fb/BulkTextReader.h"

#include "data/fb/Query.h"

#include <QHash>

namespace auditra::fb {

BulkTextReader::BulkTextReader(Connection& connection, const QString& table, const QString& keyColumn,
                               const QString& textColumn)
    : m_query(std::make_unique<Query>())
{
    // The markers are :K0 through :K255, and each is bound by name in read.
    QStringList markers;
    for (int i = 0; i < kBatch; ++i)
        markers.append(QStringLiteral(":K%1").arg(i));
    const QString n = QString::number(kInlineChars);
    m_query->setObjectName(QStringLiteral("BulkTextReader"));
    m_query->setConnection(&connection);
    m_query->setFetchAll(true);
    m_query->setSql(QStringLiteral("SELECT %1, IIF(CHAR_LENGTH(%2) <= %3, CAST(%2 AS VARCHAR(%3)), NULL), "
                                   "IIF(CHAR_LENGTH(%2) > %3, %2, NULL) FROM %4 WHERE %1 IN (%5)")
                        .arg(keyColumn, textColumn, n, table, markers.join(QStringLiteral(", "))));
}

BulkTextReader::~BulkTextReader() = default;

QList<QString> BulkTextReader::read(const QList<qint64>& keys)
{
    QHash<qint64, QString> texts;
    texts.reserve(keys.size());
    for (qsizetype start = 0; start < keys.size(); start += kBatch) {
        // For example, with 300 keys the second batch binds keys 256 to 299 and then repeats key
        // 299 212 times; IN ignores the repeats.
        for (int i = 0; i < kBatch; ++i) { // a short last batch repeats its last key
            const qsizetype k = qMin(start + i, keys.size() - 1);
            m_query->params().setValue(QStringLiteral("K%1").arg(i), keys[k]);
        }
        m_query->open();
        for (int row = 0; row < m_query->recordCount(); ++row) {
            const qint64 key = m_query->value(row, 0).toLongLong();
            QString text = m_query->value(row, 1).toString();
            // A null inline column with a non-null long column marks a text longer than
            // kInlineChars.
            if (m_query->isNull(row, 1) && !m_query->isNull(row, 2))
                text = m_query->value(row, 2).toString();
            texts.insert(key, text);
        }
        m_query->close();
    }
    QList<QString> out;
    out.reserve(keys.size());
    for (const qint64 key : keys)
        out.append(texts.value(key));
    return out;
}

} // namespace auditra::fb
