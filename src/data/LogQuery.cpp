/*
 * Writes the SQL text of a log search from one LogQuery. sql and sqlWithInlineLogs share select
 * and differ only by the columns added after the fixed list. sqlForKeyRange builds its own
 * statement, with the search's conditions placed inside a key range.
 */
#include "data/LogQuery.h"

namespace auditra {
namespace {

QString select(const LogQuery& query, const QString& extraColumns)
{
    QString text = QStringLiteral("SELECT ");
    // FIRST only when first > 0: with first 50 the text starts "SELECT FIRST 50 ID, DATA, ...".
    if (query.first > 0)
        text += QStringLiteral("FIRST %1 ").arg(query.first);
    // where is appended as it stands, so it must carry its own WHERE keyword and blanks.
    text += LogQuery::columns().join(QStringLiteral(", ")) + extraColumns + QStringLiteral(" FROM LOG_DB ")
        + query.where;
    if (!query.plan.isEmpty())
        text += QLatin1Char(' ') + query.plan;
    if (query.ordered)
        text += QStringLiteral(" ORDER BY PK_LOG_DB");
    return text;
}

} // namespace

const QStringList& LogQuery::columns()
{
    static const QStringList names{
        QStringLiteral("ID"),        QStringLiteral("DATA"),   QStringLiteral("HORA"),       QStringLiteral("USUARIO"),
        QStringLiteral("ACAO"),      QStringLiteral("TABELA"), QStringLiteral("CAMINHOARQ"), QStringLiteral("NOMEARQ"),
        QStringLiteral("VERSAOARQ"), QStringLiteral("WEB"),    QStringLiteral("PK_LOG_DB"),  QStringLiteral("DB"),
        QStringLiteral("CPF"),       QStringLiteral("LOG")};
    return names;
}

QString LogQuery::sql() const
{
    return select(*this, {});
}

QString LogQuery::sqlWithInlineLogs() const
{
    // Texts of up to 8000 characters arrive as a VARCHAR in LOG_TEXTO; longer ones give NULL
    // there.
    return select(*this,
                  QStringLiteral(", IIF(CHAR_LENGTH(LOG) <= %1, CAST(LOG AS VARCHAR(%1)), NULL) AS %2")
                      .arg(kInlineLogText)
                      .arg(kLogTextColumn));
}

QString LogQuery::sqlForKeyRange(const QString& keyIndex) const
{
    // The conditions as the search wrote them, after their WHERE, kept whole inside parentheses.
    QString conditions = where.trimmed();
    // A leading WHERE is stripped in any case, so "where ID > 5 " becomes "ID > 5"; the
    // parentheses keep an OR in it inside the key range.
    if (conditions.startsWith(QStringLiteral("WHERE"), Qt::CaseInsensitive))
        conditions = conditions.mid(QStringLiteral("WHERE").size()).trimmed();
    QString text = QStringLiteral("SELECT ") + columns().join(QStringLiteral(", "))
        + QStringLiteral(" FROM LOG_DB WHERE (PK_LOG_DB BETWEEN :FROM_KEY AND :TO_KEY)");
    if (!conditions.isEmpty())
        text += QStringLiteral(" AND (") + conditions + u')';
    if (!keyIndex.isEmpty())
        text += QStringLiteral(" PLAN (LOG_DB ORDER \"") + QString(keyIndex).replace(u'"', QStringLiteral("\"\""))
            + QStringLiteral("\")");
    return text + QStringLiteral(" ORDER BY PK_LOG_DB");
}

LogQuery LogQuery::withoutRows(const QString& entityClauseAnd)
{
    // Unordered, and the entity clause follows the blank after the condition.
    return {QStringLiteral("WHERE ID = 0 ") + entityClauseAnd, false};
}

} // namespace auditra
