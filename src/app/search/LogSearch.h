#pragma once
// Turns the filter panel's values into the query over the audit table LOG_DB.
#include "data/LogQuery.h"

#include <QString>
#include <QStringList>

#include <variant>

namespace auditra {

// The filter values exactly as the controls deliver them; nothing is trimmed or converted yet.
// Every field defaults to empty, so a caller names only the fields it sets.
struct LogFilter {
    QString initialDate{}; // edData1, day/month/year
    QString finalDate{};   // edData2
    QString initialTime{}; // edHora1, masked "99:99"
    QString finalTime{};   // edHora2
    QString action{};      // cbAcao
    QString cpf{};         // edCPF
    QString user{};        // cbUsers
    QString table{};       // cbTabelas
    QString program{};     // cbNomeArqs
    QString contentMode{}; // cbConteudoFiltro
    QString content{};     // edConteudo
    QString recordTable{}; // _TABELA, record mode
    QString recordKey{};   // _CHAVEPK, record mode
};

// The seven content modes of the filter panel, in the order it lists them. A mode that is none of
// them searches as "Contém".
const QStringList& contentModes();
inline constexpr int kDefaultContentMode = 3; // "Contém"

// The field that receives the focus after a refused search.
enum class SearchField {
    None,
    InitialDate,
    FinalDate,
    InitialTime,
    FinalTime,
    Action,
    Cpf,
    User,
    Table,
    Program,
    Content
};

struct SearchFailure {
    QString message{};
    SearchField focus = SearchField::None;

    friend bool operator==(const SearchFailure&, const SearchFailure&) = default;
};

// Either the query text or why the search was refused.
using SearchText = std::variant<QString, SearchFailure>;
// Either the search's description or why the search was refused.
using SearchQuery = std::variant<LogQuery, SearchFailure>;

// Validates the filter and describes the search: its conditions in a fixed order, the records
// ordered by PK_LOG_DB. A search needs at least one filter value; the record key alone is none.
// Every typed value enters the text as a quoted SQL string, the record key as its digits only.
// Besides an unreadable date or time, a text that could only fail on the server is refused: one
// with a control character (a NUL would cut the statement), one with a character Windows-1252
// cannot hold, and one longer than its column can ever match (a CPF of more than 18 digits, a LIKE
// pattern over the server's limit of 65535 bytes for a literal or a concatenation, which the
// content's mode reaches sooner or later).
// entityClauseAnd and entityClauseWhere are the entity filter clause (FiltraDB, no alias) for the
// connectives "AND" and "WHERE", placed as given between the conditions and the ordering.
SearchQuery buildQuery(const LogFilter& filter, const QString& entityClauseAnd, const QString& entityClauseWhere);

// The search's query text (buildQuery's statement).
SearchText montaPesquisa(const LogFilter& filter, const QString& entityClauseAnd, const QString& entityClauseWhere);

} // namespace auditra
