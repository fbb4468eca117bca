#include "app/search/LogSearch.h"

#include "app/search/FilterText.h"
#include "core/SqlText.h"
#include "core/Win1252.h"

#include <QStringList>

#include <array>
#include <optional>

namespace auditra {

const QStringList& contentModes()
{
    static const QStringList modes{QStringLiteral("Exato"),
                                   QStringLiteral("Inicia com"),
                                   QStringLiteral("Termina com"),
                                   QStringLiteral("Contém"),
                                   QStringLiteral("Contém com quebra de linha a direita"),
                                   QStringLiteral("Contém com quebra de linha a esquerda"),
                                   QStringLiteral("Contém com quebra de linha")};
    return modes;
}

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
        && isTimeEmpty(f.finalTime) && isBlank(f.action) && isBlank(f.table) && isBlank(f.program) && isBlank(f.cpf)
        && isBlank(f.user) && isBlank(f.content);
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
    bool given;                     // the field is filled in
    std::optional<QString> literal; // its value as the database reads it; none when unreadable
    QString head;
    SearchFailure failure;
};

// Both the stored and the typed CPF are reduced to their digits behind a leading "0" and compared
// as integers, so punctuation and leading zeros do not matter; a stored CPF of zeros never matches.
QString cpfCondition(const QString& cpf)
{
    return QStringLiteral("((CAST((TRIM('0' || TRIM((SELECT X.NUMERO FROM PEGA_NUMERO(COALESCE(CPF, '0')) X)))) "
                          "AS BIGINT) = CAST((TRIM((SELECT X.NUMERO FROM PEGA_NUMERO(COALESCE(TRIM('0' || ")
        + quotedSql(cpf)
        + QStringLiteral("), '0')) X))) AS BIGINT))  AND (CAST((TRIM('0' || TRIM((SELECT X.NUMERO FROM "
                         "PEGA_NUMERO(COALESCE(CPF, '0')) X)))) AS BIGINT) <> 0)) ");
}

// Where a content mode looks for the text: the LIKE pattern of the text where no line break is
// asked for, and whether a line break must stand directly before or after it. Any other mode
// means "Contém".
struct ContentPlace {
    QString pattern;
    bool breakBefore = false;
    bool breakAfter = false;
};

ContentPlace contentPlace(const QString& mode, const QString& text)
{
    const QString any = QStringLiteral("%");
    if (mode == QStringLiteral("Exato"))
        return {text};
    if (mode == QStringLiteral("Inicia com"))
        return {text + any};
    if (mode == QStringLiteral("Termina com"))
        return {any + text};
    if (mode == QStringLiteral("Contém com quebra de linha a direita"))
        return {text, false, true};
    if (mode == QStringLiteral("Contém com quebra de linha a esquerda"))
        return {text, true, false};
    if (mode == QStringLiteral("Contém com quebra de linha"))
        return {text, true, true};
    return {any + text + any};
}

// The longest value a text column of LOG_DB holds, in characters (one byte each in Windows-1252).
constexpr qsizetype kActionLength = 30;
constexpr qsizetype kUserLength = 255;
constexpr qsizetype kTableLength = 63;
constexpr qsizetype kProgramLength = 100;
// The typed CPF goes through PEGA_NUMERO, whose argument holds 255 characters, behind a "0".
constexpr qsizetype kCpfLength = 254;
// The server refuses a string literal, and the concatenation of a line-break mode, over 65535
// bytes; the content modes add up to two "%" and two line breaks.
constexpr qsizetype kLiteralLength = 65535;

// The longest content text the mode can search for: what its pattern adds must fit, and in a
// line-break mode the "%" and the line break on each side of the concatenation.
qsizetype contentLength(const QString& mode)
{
    const ContentPlace place = contentPlace(mode, QString());
    if (!place.breakBefore && !place.breakAfter)
        return kLiteralLength - place.pattern.size();
    return kLiteralLength - (place.breakBefore ? 2 : 1) - (place.breakAfter ? 2 : 1);
}

// More digits than a 64-bit integer holds once leading zeros are dropped (the comparison ignores
// them) would only come back from the server as an overflow.
bool cpfTooLong(const QString& cpf)
{
    QString digits = soNumeros(cpf);
    while (digits.startsWith(u'0'))
        digits.remove(0, 1);
    return digits.size() > 18;
}

// The characters of a LIKE pattern that a match needs at least: all but the "%".
qsizetype leastMatchLength(const QString& pattern)
{
    return pattern.size() - pattern.count(QLatin1Char('%'));
}

// Why a typed text cannot reach the server as it is, if it cannot.
std::optional<SearchFailure> unusableText(const QString& text, const QString& label, SearchField field)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return SearchFailure{QStringLiteral("O campo %1 contém um caractere de controle!").arg(label), field};
    }
    if (const std::optional<char32_t> c = win1252::firstUnencodable(text)) {
        const char32_t code = *c;
        return SearchFailure{
            QStringLiteral("O campo %1 contém o caractere \"%2\" (U+%3), que a base de dados não guarda!")
                .arg(label, QString::fromUcs4(&code, 1),
                     QString::number(uint(code), 16).toUpper().rightJustified(4, QLatin1Char('0'))),
            field};
    }
    return std::nullopt;
}

std::optional<SearchFailure> tooLong(qsizetype length, qsizetype limit, const QString& label, SearchField field)
{
    if (length <= limit)
        return std::nullopt;
    return SearchFailure{QStringLiteral("O campo %1 aceita no máximo %2 caracteres!").arg(label).arg(limit), field};
}

// The first typed text of the filter, in the order of the conditions, that could only fail on the
// server or never match.
std::optional<SearchFailure> refusedText(const LogFilter& f)
{
    struct LikeField {
        const QString& value;
        const char* label;
        SearchField field;
        qsizetype limit;
    };
    const auto before = std::to_array<LikeField>({{f.action, "Ação", SearchField::Action, kActionLength}});
    const auto after = std::to_array<LikeField>({{f.user, "Usuário", SearchField::User, kUserLength},
                                                 {f.table, "Tabela", SearchField::Table, kTableLength},
                                                 {f.program, "Programa", SearchField::Program, kProgramLength}});
    const auto check = [](const LikeField& like) -> std::optional<SearchFailure> {
        if (isBlank(like.value))
            return std::nullopt;
        const QString label = QString::fromUtf8(like.label);
        const QString value = like.value.trimmed();
        if (auto failure = unusableText(value, label, like.field))
            return failure;
        return tooLong(leastMatchLength(value), like.limit, label, like.field);
    };
    for (const LikeField& like : before) {
        if (auto failure = check(like))
            return failure;
    }
    if (!isBlank(f.cpf)) {
        const QString cpf = f.cpf.trimmed();
        if (auto failure = unusableText(cpf, QStringLiteral("CPF"), SearchField::Cpf))
            return failure;
        if (cpfTooLong(cpf) || cpf.size() > kCpfLength)
            return SearchFailure{QStringLiteral("CPF inválido!"), SearchField::Cpf};
    }
    for (const LikeField& like : after) {
        if (auto failure = check(like))
            return failure;
    }
    if (!isBlank(f.content)) {
        const QString label = QStringLiteral("Conteúdo");
        const QString content = f.content.trimmed();
        if (auto failure = unusableText(content, label, SearchField::Content))
            return failure;
        if (auto failure = tooLong(content.size(), contentLength(f.contentMode.trimmed()), label, SearchField::Content))
            return failure;
    }
    return std::nullopt;
}

QString logLike(const QString& pattern)
{
    return condicao(QStringLiteral("LOG LIKE"), pattern);
}

constexpr int kCarriageReturn = 13;
constexpr int kLineFeed = 10;

// The pieces that put a line break on one side of the text, the likelier first; a single empty
// piece when that side asks for none.
QStringList lineBreaks(bool asked, int likelier, int other)
{
    if (!asked)
        return {QString()};
    const auto piece = [](int code) { return QStringLiteral(" || ASCII_CHAR(%1) || ").arg(code); };
    return {piece(likelier), piece(other)};
}

// The suite ends its lines with CR, LF or CR LF. A break before the text is its line's last
// character (LF, or CR alone), a break after it the next line's first (CR, or LF alone), so that
// every combination of the two characters is one alternative, the likelier one first. The server
// reads the log anew for every LIKE it evaluates: the alternatives are tried only on the logs that
// hold the text at all, which one "Contém" test finds in a single read. Most logs do not hold it,
// and cost a line-break mode no more than "Contém".
QString contentCondition(const QString& mode, const QString& text)
{
    const ContentPlace place = contentPlace(mode, text);
    if (!place.breakBefore && !place.breakAfter)
        return logLike(quotedSql(place.pattern));
    const QString any = QStringLiteral("%");
    const QString textPattern = quotedSql((place.breakBefore ? QString() : any) + text
                                          + (place.breakAfter ? QString() : any));
    QStringList alternatives;
    for (const QString& before : lineBreaks(place.breakBefore, kLineFeed, kCarriageReturn)) {
        for (const QString& after : lineBreaks(place.breakAfter, kCarriageReturn, kLineFeed)) {
            alternatives << logLike((place.breakBefore ? quotedSql(any) + before : QString()) + textPattern
                                    + (place.breakAfter ? after + quotedSql(any) : QString()));
        }
    }
    return QLatin1Char('(') + logLike(quotedSql(any + text + any)) + QStringLiteral(" AND (")
        + alternatives.join(QStringLiteral(" OR ")) + QStringLiteral("))");
}

} // namespace

SearchQuery buildQuery(const LogFilter& filter, const QString& entityClauseAnd, const QString& entityClauseWhere)
{
    if (hasNoParameter(filter))
        return SearchFailure{QString::fromUtf8("Informe algum parâmetro para a pesquisa!")};

    QStringList conditions;
    const std::array<PeriodBound, 4> period{{
        {!isDateEmpty(filter.initialDate),
         sqlDate(filter.initialDate),
         QStringLiteral("DATA >="),
         {QString::fromUtf8("Data inicial inválida!"), SearchField::InitialDate}},
        {!isDateEmpty(filter.finalDate),
         sqlDate(filter.finalDate),
         QStringLiteral("DATA <="),
         {QString::fromUtf8("Data final inválida!"), SearchField::FinalDate}},
        {!isTimeEmpty(filter.initialTime),
         sqlTime(filter.initialTime, QStringLiteral(":00")),
         QStringLiteral("HORA >="),
         {QString::fromUtf8("Hora inicial inválida!"), SearchField::InitialTime}},
        {!isTimeEmpty(filter.finalTime),
         sqlTime(filter.finalTime, QStringLiteral(":59")),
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
    if (const std::optional<SearchFailure> failure = refusedText(filter))
        return *failure;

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
    where += QLatin1Char(' ') + (where.isEmpty() ? entityClauseWhere : entityClauseAnd) + QLatin1Char(' ');
    return LogQuery{where};
}

SearchText montaPesquisa(const LogFilter& filter, const QString& entityClauseAnd, const QString& entityClauseWhere)
{
    const SearchQuery query = buildQuery(filter, entityClauseAnd, entityClauseWhere);
    if (const auto* failure = std::get_if<SearchFailure>(&query))
        return *failure;
    return std::get<LogQuery>(query).sql();
}

} // namespace auditra
