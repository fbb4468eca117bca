#include "app/search/LogSearch.h"

#include "app/search/FilterText.h"
#include "core/SqlText.h"

#include <QStringList>

#include <array>
#include <optional>

namespace auditra {

namespace {

// head is the column and its operator, e.g. "DATA >=".
QString condicao(const QString& head, const QString& expression)
{
    return QLatin1Char('(') + head + QLatin1Char(' ') + expression + QLatin1Char(')');
}

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

bool isDateEmpty(const QString& text)
{
    return isMaskedTextEmpty(text, QLatin1Char('/'));
}

bool isTimeEmpty(const QString& text)
{
    return isMaskedTextEmpty(text, QLatin1Char(':'));
}

bool hasNoParameter(const LogFilter& f)
{
    return isDateEmpty(f.initialDate) && isDateEmpty(f.finalDate) && isTimeEmpty(f.initialTime)
        && isTimeEmpty(f.finalTime) && isBlank(f.action) && isBlank(f.table) && isBlank(f.program)
        && isBlank(f.cpf) && isBlank(f.user) && isBlank(f.content);
}

// The database reads date literals month first.
std::optional<QString> sqlDate(const QString& text)
{
    const std::optional<QDate> date = readDate(text);
    return date ? std::optional(date->toString(u"MM/dd/yyyy")) : std::nullopt;
}

// seconds completes the minute: ":00" opens a period, ":59" closes it.
std::optional<QString> sqlTime(const QString& text, const QString& seconds)
{
    const std::optional<QTime> time = readTime(text);
    return time ? std::optional(time->toString(u"HH:mm") + seconds) : std::nullopt;
}

// One end of the date or time period.
struct PeriodBound {
    bool given;                      // the field is filled in
    std::optional<QString> literal;  // its value as the database reads it; none when unreadable
    QString head;
    SearchFailure failure;
};

// Both the stored and the typed CPF are reduced to their digits behind a leading "0" and compared
// as integers, so punctuation and leading zeros do not matter; a stored CPF of zeros never matches.
QString cpfCondition(const QString& cpf)
{
    return QStringLiteral(
               "((CAST((TRIM('0' || TRIM((SELECT X.NUMERO FROM PEGA_NUMERO(COALESCE(CPF, '0')) X)))) "
               "AS BIGINT) = CAST((TRIM((SELECT X.NUMERO FROM PEGA_NUMERO(COALESCE(TRIM('0' || ")
        + quotedSql(cpf)
        + QStringLiteral(
               "), '0')) X))) AS BIGINT))  AND (CAST((TRIM('0' || TRIM((SELECT X.NUMERO FROM "
               "PEGA_NUMERO(COALESCE(CPF, '0')) X)))) AS BIGINT) <> 0)) ");
}

// The LIKE patterns of a content mode, to be joined by a carriage return. The line-break modes find
// the text directly after, before or between carriage returns; any other mode means "Contém".
QStringList contentPatterns(const QString& mode, const QString& text)
{
    const QString any = QStringLiteral("%");
    if (mode == QStringLiteral("Exato"))
        return {text};
    if (mode == QStringLiteral("Inicia com"))
        return {text + any};
    if (mode == QStringLiteral("Termina com"))
        return {any + text};
    if (mode == QStringLiteral("Contém com quebra de linha a direita"))
        return {any + text, any};
    if (mode == QStringLiteral("Contém com quebra de linha a esquerda"))
        return {any, text + any};
    if (mode == QStringLiteral("Contém com quebra de linha"))
        return {any, text, any};
    return {any + text + any};
}

QString contentCondition(const QString& mode, const QString& text)
{
    QStringList quoted;
    for (const QString& pattern : contentPatterns(mode, text))
        quoted << quotedSql(pattern);
    return condicao(QStringLiteral("LOG LIKE"), quoted.join(QStringLiteral(" || ASCII_CHAR(13) || ")));
}

} // namespace

SearchQuery montaConsulta(const LogFilter& filter, const QString& entityClauseAnd,
                          const QString& entityClauseWhere)
{
    if (hasNoParameter(filter))
        return SearchFailure{QString::fromUtf8("Informe algum parâmetro para a pesquisa!")};

    QStringList conditions;
    const std::array<PeriodBound, 4> period{{
        {!isDateEmpty(filter.initialDate), sqlDate(filter.initialDate), QStringLiteral("DATA >="),
         {QString::fromUtf8("Data inicial inválida!"), SearchField::InitialDate}},
        {!isDateEmpty(filter.finalDate), sqlDate(filter.finalDate), QStringLiteral("DATA <="),
         {QString::fromUtf8("Data final inválida!"), SearchField::FinalDate}},
        {!isTimeEmpty(filter.initialTime), sqlTime(filter.initialTime, QStringLiteral(":00")),
         QStringLiteral("HORA >="),
         {QString::fromUtf8("Hora inicial inválida!"), SearchField::InitialTime}},
        {!isTimeEmpty(filter.finalTime), sqlTime(filter.finalTime, QStringLiteral(":59")),
         QStringLiteral("HORA <="),
         {QString::fromUtf8("Hora final inválida!"), SearchField::FinalTime}},
    }};
    for (const PeriodBound& bound : period) {
        if (!bound.given)
            continue;
        if (!bound.literal)
            return bound.failure;
        conditions << condicao(bound.head, quotedSql(*bound.literal));
    }

    const auto addLike = [&conditions](const QString& column, const QString& value) {
        if (!isBlank(value))
            conditions << condicao(column + QStringLiteral(" LIKE"), quotedSql(value.trimmed()));
    };
    addLike(QStringLiteral("ACAO"), filter.action);
    if (!isBlank(filter.cpf))
        conditions << cpfCondition(filter.cpf.trimmed());
    addLike(QStringLiteral("USUARIO"), filter.user);
    addLike(QStringLiteral("TABELA"), filter.table);
    addLike(QStringLiteral("NOMEARQ"), filter.program);
    if (!isBlank(filter.content))
        conditions << contentCondition(filter.contentMode.trimmed(), filter.content.trimmed());
    // The key enters SQL unquoted, so nothing but its digits may pass.
    if (!filter.recordTable.isEmpty() && !filter.recordKey.isEmpty())
        conditions << condicao(QStringLiteral("CHAVEPK ="), soNumeros(filter.recordKey.trimmed()));

    QString where;
    for (const QString& condition : conditions)
        where += (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + condition;
    where += QLatin1Char(' ') + (where.isEmpty() ? entityClauseWhere : entityClauseAnd)
        + QLatin1Char(' ');
    return LogQuery{where};
}

SearchText montaPesquisa(const LogFilter& filter, const QString& entityClauseAnd,
                         const QString& entityClauseWhere)
{
    const SearchQuery query = montaConsulta(filter, entityClauseAnd, entityClauseWhere);
    if (const auto* failure = std::get_if<SearchFailure>(&query))
        return *failure;
    return std::get<LogQuery>(query).sql();
}

} // namespace auditra
