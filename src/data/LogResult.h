#pragma once
// The result of a log search, which knows the search it shows, and reading its records with their
// event texts in bulk.
#include "data/LogQuery.h"
#include "data/ResultKeys.h"
#include "data/RowBlockCache.h"
#include "data/fb/Fields.h"
#include "data/fb/Intercept.h"

#include <QHash>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace auditra {

// A query whose statement is always written from a log search's description: the bulk reader
// below writes its own statement from the same description.
//
// Browsing: the result as the window shows it while a search's worker counts it (LogSearchFeed).
// It opens on the first rows of the search and learns the key of every further row as the count
// goes on, so that the count, the scroll bar and the last record are known without keeping every
// row; it holds the rows of at most cacheBlocks() blocks of RowBlockCache::kBlockRows positions:
// those the count fetched first, and those read again by their keys, on a thread and a connection
// of its own, when the view, the detail pane or the keyboard reach them. A row not held reads as
// null values until its block arrives, which rowsChanged() then tells; a row whose record was
// deleted since it was counted stays null: no position ever shows another record, and records
// added since do not appear. recordCount() is the number of rows counted, and fetchedAll() is
// false while the count goes on.
class LogResult : public TFDQuery {
    Q_OBJECT
public:
    explicit LogResult(QObject* parent = nullptr);
    ~LogResult() override;

    void setSearch(const LogQuery& search);
    const LogQuery& search() const { return m_search; }

    // Opens the result on the search's first rows (which carry its fields); `more`: the count goes
    // on, and addCounted() brings the rest.
    void openCounted(fb::RowStore&& firstRows, bool more);
    // The keys of the next rows counted, and whole rows for the first of them, in pieces that each
    // stay within one block; `more` false ends the count.
    void addCounted(const std::vector<qint64>& keys, std::vector<fb::RowStore>&& rows, bool more);
    bool browsing() const { return m_browsing; }
    // Logs the connection that reads blocks again in, on its own thread, with the settings of the
    // result's connection (when that is open), so that the first block read after a search does not
    // wait for a login; a failure here is met again, and reported, by that read.
    void connectAhead();

    // The blocks held: 32,768 rows, about 7 MB of audit records. A view spans two blocks at most,
    // and the blocks on either side of what it shows are read ahead: with fewer than
    // kFewestCacheBlocks those would push out the rows on screen.
    static constexpr int kCacheBlocks = 128;
    static constexpr int kFewestCacheBlocks = 4;
    int cacheBlocks() const { return m_cache.capacity(); }
    void setCacheBlocks(int blocks);
    // The rows at the start of the count that it hands over whole: as many as the cache holds.
    int rowsKeptFromCount() const { return cacheBlocks() * RowBlockCache::kBlockRows; }
    int heldBlocks() const { return m_cache.blockCount(); }
    std::size_t heldBytes() const { return m_cache.bytes(); }

    // Whether a row's values are there (or its record is known to be gone): false while its block
    // is still to be read.
    bool rowKnown(int row) const;

    int recordCount() const override;
    bool fetchedAll() const override;
    QVariant value(int row, int column) const override;
    void close() override;

signals:
    // A block could not be read (the server went away, say): the rows not held stay empty, and no
    // further block is read for this result.
    void readFailed(const std::exception_ptr& error);

private:
    class BlockReader;
    using fb::Query::setSql; // the statement comes from the search only

    void stopBrowsing();
    void scheduleRead() const;
    void readNext();

    LogQuery m_search;
    bool m_browsing = false;
    bool m_counting = false;
    int m_keyColumn = -1;
    ResultKeys m_keys;
    // Looking a row up marks its block as used or wanted, also from the const reads of the views.
    mutable RowBlockCache m_cache{kCacheBlocks};
    mutable bool m_readScheduled = false;
    bool m_reading = false;
    bool m_readFailed = false;
    std::unique_ptr<BlockReader> m_reader; // made when first needed
};

// A block of a search's records with their event texts, as forEachLogBlock streams them.
class LogRowBlock {
public:
    // The block's rows; their first columns are those of the search's query, `row` counts from 0.
    const fb::RowStore& rows() const { return m_rows; }
    int size() const { return m_rows.size(); }
    QString log(int row) const; // null for a null log
    // The log into `out`, reusing its memory; false, `out` untouched, for a null log.
    bool logInto(int row, QString& out) const;
    // The column of rows() that carries the log as packed (RowStore::packed) when it came inline;
    // null there for a null log and for one too long to come inline, which logInto gives.
    int inlineLogColumn() const { return m_inlineColumn; }

private:
    friend class LogBlockReader;

    fb::RowStore m_rows;
    int m_inlineColumn = -1;
    QHash<int, QString> m_longLogs; // texts too long to come inline, read as blobs
    bool m_last = false;            // the result's last block
};

// Streams every record of a search, in order, with its event text. The search runs again with
// the texts handed over inline as VARCHAR (longer ones read as blobs), block by block, so memory
// does not grow with the result and no text costs a blob round trip: the consumers that need every
// log (export, report, tab-separated output) read the result this way. The audit trail only grows,
// so the records are those shown plus any appended since the search.
//
// A reader thread opens the statement and fetches the next blocks while `consume` works on the
// current one, so neither the server nor the caller waits for the other; a fixed number of blocks
// is in flight, each packed into the memory of one before. `consume` runs on the calling thread,
// at least once (an empty result gives one empty block, which still carries the columns); when it
// throws, the reader stops and the exception propagates, as do the statement's errors. While the
// calling thread waits for the server (the opening, a block not fetched yet), `wanted`, when
// given, is asked every few tens of milliseconds, so a window can paint meanwhile; when it says
// no, the statement is cancelled on the server and EOperationCancelled is raised. The connection
// must not be used elsewhere until the call returns.
void forEachLogBlock(const LogResult& result, const std::function<void(const LogRowBlock&)>& consume,
                     const std::function<bool()>& wanted = {});
void forEachLogBlock(fb::Connection& connection, const LogQuery& search,
                     const std::function<void(const LogRowBlock&)>& consume, const std::function<bool()>& wanted = {});

// The same one record at a time.
using LogRowVisitor = std::function<void(const fb::RowStore& rows, int row, const QString& log)>;
void forEachLogRow(const LogResult& result, const LogRowVisitor& visit, const std::function<bool()>& wanted = {});

} // namespace auditra
