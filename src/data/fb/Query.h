#pragma once
// A dataset over one statement on a connection: its rows are fetched on demand, a block at a time,
// and kept compactly; blob columns are read from the server only when a value is asked for.
#include "data/fb/Fields.h"
#include "data/fb/Params.h"

#include <QObject>

#include <functional>
#include <memory>

namespace Firebird {
class IResultSet;
}

namespace auditra::fb {

class Connection;
class Statement;
class Transaction;

class Query : public QObject {
    Q_OBJECT
public:
    explicit Query(QObject* parent = nullptr);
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

    void open();
    void close();
    bool active() const { return m_active; }
    // Runs the statement without keeping a result, committed when it ends.
    void execSql();

    // Rows fetched so far; the whole result only once fetchedAll() is true.
    int recordCount() const;
    bool fetchedAll() const { return m_cursor == nullptr; }
    int fetchMore(int rows = 0); // 0 fetches one block; gives the number of rows added
    void fetchAllRows();
    // Hands the rows fetched so far over to `other`, keeping the cursor, for readers that stream a
    // large result block by block; the next block's rows are numbered from 0 again and are packed
    // into the memory `other` held, so blocks passed back and forth reuse the same pages.
    void exchangeRows(RowStore& other);

    // Navigation over the rows; moving past the rows fetched fetches more.
    int currentRow() const { return m_current; } // -1 when there is no row
    int recNo() const { return m_current + 1; }
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty() const { return recordCount() == 0; }
    void first();
    void next();
    void prior();
    void last();
    void moveTo(int row);

    const QList<FieldDef>& fields() const { return m_rows.fields(); }
    int fieldIndex(const QString& name) const; // -1 when there is no such field
    int checkedFieldIndex(const QString& name) const; // raises "<dataset>: Field '<name>' not found"
    QVariant value(int row, int column) const; // blobs: QString for text, QByteArray otherwise
    bool isNull(int row, int column) const;
    QVariant fieldValue(const QString& name) const; // of the current row

signals:
    void aboutToChange(); // before the dataset opens or closes
    void changed();       // after it opened or closed
    void rowsFetched(int first, int last);
    void currentChanged(int row);

private:
    friend class Connection;
    void dropPrepared();
    void ensureActive() const;
    void finishCursor(); // all rows fetched: the cursor's transaction ends
    void setCurrent(int row);
    QVariant readBlobValue(int row, int column) const;

    Connection* m_connection = nullptr;
    QString m_sql;
    Params m_params;
    bool m_fetchAll = false;
    int m_rowsetSize = 50;

    std::unique_ptr<Statement> m_statement;
    std::unique_ptr<Transaction> m_transaction;
    Firebird::IResultSet* m_cursor = nullptr;
    std::vector<unsigned char> m_buffer;
    RowStore m_rows;
    bool m_active = false;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
};

} // namespace auditra::fb
