#pragma once
// What a result set says of its columns, and the compact form in which its rows are kept.
#include "data/FieldDef.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace auditra::fb {

using auditra::FieldDef;
using auditra::FieldType;

// A blob column's value as it is kept in a row: the identifier that reads it from the server.
struct BlobId {
    quint32 high = 0;
    quint32 low = 0;
};

// The value of type T whose bytes start at p, aligned or not: a field of a message buffer, or a
// value packed in a row (RowStore::packedRow).
template <typename T>
T readUnaligned(const unsigned char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Rows fetched so far, each packed as the bytes of its non-null values (texts without padding),
// so that a result of many rows costs little more than its data. Values are decoded on request.
class RowStore {
public:
    explicit RowStore(QList<FieldDef> fields = {});
    void clear();
    // Drops the rows but keeps their memory for the next ones: a result streamed block by block
    // then packs every block into the same pages instead of asking the system for new ones.
    void recycle();
    int size() const { return int(m_rows.size()); }
    const QList<FieldDef>& fields() const { return m_fields; }

    void appendFromMessage(const unsigned char* message);
    // A copy of the rows packed into memory of exactly their size, for a block of rows that is
    // kept long (a store fills pages of a quarter of a megabyte).
    RowStore compacted() const;
    // The memory the rows take, pages and row index.
    std::size_t bytes() const;
    // Takes the rows of another store of the same fields after ours. Its full pages become ours
    // as they are, without a copy; only the rows of its last, partly filled page are copied into
    // our own, so a result that grows block by block wastes no more than one page's tail.
    void append(RowStore&& other);
    // The value of a column; a blob column yields its BlobId (see blobId) and is never read here.
    QVariant value(int row, int column) const;
    // The same from the column's packed value (as packedRow gives it; null for a null).
    QVariant valueOf(int column, const unsigned char* packed) const;
    // A text column's value decoded into `out`, reusing its memory; false, `out` untouched, for a null.
    bool textInto(int row, int column, QString& out) const;
    bool isNull(int row, int column) const;
    BlobId blobId(int row, int column) const;
    // Every column's value of a row as packed, in one walk over the row, for writers that format
    // values without decoding: null for a null; a text is its 32-bit length then its Windows-1252
    // bytes, any other type the bytes the server sent. `values` has room for fields().size()
    // pointers.
    void packedRow(int row, const unsigned char** values) const;

private:
    const unsigned char* locate(int row, int column) const; // null when the value is null
    std::size_t rowBytes(int row) const;
    unsigned char* reserve(std::size_t bytes);

    struct Chunk {
        // NOLINTNEXTLINE(modernize-avoid-c-arrays): a block of run-time size, left unset until filled.
        std::unique_ptr<unsigned char[]> bytes;
        std::size_t size = 0;
    };

    QList<FieldDef> m_fields;
    std::vector<Chunk> m_chunks; // the last one is being filled
    std::vector<Chunk> m_spare;  // kept by recycle(), all of the standard size
    std::size_t m_chunkUsed = 0;
    std::vector<const unsigned char*> m_rows;
};

} // namespace auditra::fb
