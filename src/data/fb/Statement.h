#pragma once
// Internal: a statement prepared on an attachment, its named parameters bound by our own input
// message (the value's type chooses the wire type; the server converts), and blob transfer.
#include "data/fb/FbApi.h"
#include "data/fb/Params.h"

#include <vector>

namespace auditra::fb {

class Statement {
public:
    Statement(Connection& connection, Firebird::ITransaction* transaction, const QString& sql);

    const QString& sql() const { return m_sql; }
    Firebird::IMessageMetadata* outputMetadata() const { return m_output.get(); }
    bool returnsRows() const; // a SELECT, or a procedure that hands rows back

    // The output row, when the statement gives one (a RETURNING clause), lands in `out`.
    void execute(Firebird::ITransaction* transaction, const Params& params, std::vector<unsigned char>* out = nullptr);
    Ref<Firebird::IResultSet> openCursor(Firebird::ITransaction* transaction, const Params& params);

private:
    struct InputMessage {
        Ref<Firebird::IMessageMetadata> metadata;
        std::vector<unsigned char> buffer;
    };
    InputMessage bind(Firebird::ITransaction* transaction, const Params& params);

    Connection& m_connection;
    QString m_sql;
    QStringList m_paramNames;
    Ref<Firebird::IStatement> m_statement;
    Ref<Firebird::IMessageMetadata> m_input;
    Ref<Firebird::IMessageMetadata> m_output;
    unsigned m_type = 0;
};

QByteArray readBlob(Connection& connection, Firebird::ITransaction* transaction, const ISC_QUAD& id);
ISC_QUAD writeBlob(Connection& connection, Firebird::ITransaction* transaction, QByteArrayView bytes);

// Day numbers of the wire format (days since 17 November 1858) and times in 1/10000 s.
QDate toQDate(ISC_DATE date);
QTime toQTime(ISC_TIME time);
ISC_DATE toIscDate(const QDate& date);
ISC_TIME toIscTime(const QTime& time);

} // namespace auditra::fb
