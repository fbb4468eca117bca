#pragma once
// The statement of a log search over LOG_DB, described once: the search's columns and the text of
// its conditions. The result's statement and the statement that streams every record with its
// event text inline are both written from this one description, so their columns cannot differ.
#include <QString>
#include <QStringList>

namespace auditra {

// The column, and its length, that carries each event text inline in sqlWithInlineLogs.
inline const QString kLogTextColumn = QStringLiteral("LOG_TEXTO");
constexpr int kInlineLogText = 8000;

struct LogQuery {
    // The text between "FROM LOG_DB " and the ordering: the joined conditions and the entity
    // clause, blanks included, exactly as the search writes them.
    QString where{};
    bool ordered = true; // ORDER BY PK_LOG_DB
    int first = 0;       // at most this many records (FIRST n); 0 for all of them
    QString plan{};      // a PLAN clause that overrides the server's choice; empty for none

    // The search's columns, in the result's order.
    static const QStringList& columns();

    // The result's statement.
    QString sql() const;
    // The same records with every event text also handed over inline (texts up to
    // kInlineLogText characters; NULL for longer ones, which LOG still reads).
    QString sqlWithInlineLogs() const;

    // The records of the search whose keys lie between the parameters FROM_KEY and TO_KEY, in key
    // order: a block of the result read again when the user reaches it. The server is told to walk
    // the key's index `keyIndex` over that range (when given) rather than any index a condition
    // could use, which may cover the whole table.
    QString sqlForKeyRange(const QString& keyIndex) const;

    // The result opened before any search: the search's columns, no rows.
    static LogQuery withoutRows(const QString& entityClauseAnd);

    friend bool operator==(const LogQuery&, const LogQuery&) = default;
};

} // namespace auditra
