#pragma once
// A dataset over one statement on a connection: its rows are fetched on demand, a block at a time,
// and kept compactly; blob columns are read from the server only when a value is asked for.
#include "data/DataSet.h"
#include "data/fb/Fields.h"
#include "data/fb/Handle.h"
#include "data/fb/Params.h"

#include <functional>
#include <memory>

namespace Firebird {
class IResultSet;
}

namespace auditra {
class TDataSetProvider;
}

namespace auditra::fb {

class Connection;
class Statement;
class Transaction;

// Made only as the intercepting query (TFDQuery) outside this layer, so that every query of the
// program follows the suite's column rules.
class Query : public DataSet {
    Q_OBJECT
public:
    ~Query() override;

    void setConnection(Connection* connection);
    Connection* connection() const { return m_connection; }
    void setSql(const QString& sql);
    const QString& sql() const { return m_sql; }
    Params& params() { return m_params; }
    // Every row is fetched on open (for short lists); otherwise one block of rowsetSize rows.
    void setFetchAll(bool on) { m_fetchAll = on; }
    void setRowsetSize(int rows) { m_rowsetSize = qMax(1, rows); }
    int rowsetSize() const { return m_rowsetSize; }

    std::function<void(Query&)> beforeOpen;
    // Run by execSql and execSqlReturning before the parameters are bound.
    std::function<void(Query&)> beforeExecute;

    void open();
    virtual void close();
    bool active() const override { return m_active; }
    // Runs the statement without keeping a result, committed when it ends.
    void execSql();
    // Runs a statement that hands one row back (INSERT ... RETURNING) and gives that row's values.
    QVariantList execSqlReturning();
    // The same inside the caller's transaction, which commits or rolls back the statement with
    // the rest of the caller's writes.
    void execSql(Transaction& transaction);
    QVariantList execSqlReturning(Transaction& transaction);

    // Opens this dataset on rows fetched elsewhere (by a query of another thread), with their
    // fields; there is no cursor. Blob values are read through this query's own connection. A
    // dataset that keeps its rows elsewhere passes the fields only and counts its rows itself.
    void openWithRows(RowStore&& rows);

    int recordCount() const override;
    bool fetchedAll() const override { return m_cursor == nullptr; }
    int fetchMore(int rows = 0) override;
    // Fetches up to `rows` rows and keeps of each only the integer in `column` (appended to `keys`),
    // for a reader that learns a large result by its keys; gives the number of rows fetched.
    int fetchKeys(int column, int rows, std::vector<qint64>& keys);
    // Hands the rows fetched so far over to `other`, keeping the cursor, for readers that stream a
    // large result block by block; the next block's rows are numbered from 0 again and are packed
    // into the memory `other` held, so blocks passed back and forth reuse the same pages.
    void exchangeRows(RowStore& other);

    const QList<FieldDef>& fields() const { return m_rows.fields(); }
    int fieldCount() const override { return int(m_rows.fields().size()); }
    const FieldDef& fieldDef(int column) const override { return m_rows.fields()[column]; }
    QVariant value(int row, int column) const override; // blobs: QString for text, QByteArray otherwise
    bool isNull(int row, int column) const;

protected:
    explicit Query(QObject* parent = nullptr);
    // The value of a blob column of a row kept elsewhere, read through this query's connection.
    QVariant blobValue(const RowStore& rows, int row, int column) const;
    // Run when the query has built its field definitions from the statement's result columns,
    // before any row is fetched.
    virtual void InternalInitFieldDefs(QList<FieldDef>& defs) { Q_UNUSED(defs); }

private:
    // Runs the statement in a transaction of its own, committed at its end; a returned row lands
    // in out when it is given.
    void execute(std::vector<unsigned char>* out);
    void execute(Transaction& transaction, std::vector<unsigned char>* out); // committed by the caller
    QVariantList returnedValues(const std::vector<unsigned char>& out) const;
    friend class Connection;
    friend class auditra::TDataSetProvider; // writes a client dataset's changes back
    void dropPrepared();
    void finishCursor(); // all rows fetched: the cursor's transaction ends

    Connection* m_connection = nullptr;
    QString m_sql;
    Params m_params;
    bool m_fetchAll = false;
    int m_rowsetSize = 50;

    std::unique_ptr<Statement> m_statement;
    std::unique_ptr<Transaction> m_transaction;
    Ref<Firebird::IResultSet> m_cursor;
    std::vector<unsigned char> m_buffer;
    RowStore m_rows;
    bool m_active = false;
};

} // namespace auditra::fb
