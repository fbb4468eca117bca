/*
 * Packs fetched rows into pages of memory and decodes their values only when asked.
 * appendFromMessage copies each column of a fetched message buffer as a one-byte presence flag
 * followed, for a non-null value, by its bytes, with texts prefixed by a 32-bit length. It writes
 * into space that reserve carves from the last page and records the row's start in m_rows. Rows
 * have no fixed layout, so locate, rowBytes and packedRow walk a row from its start, skipping each
 * present value by packedSize. append and compacted move or copy whole rows between stores, and
 * recycle keeps standard pages for reuse.
 */
#include "data/fb/Fields.h"

#include "core/Win1252.h"
#include "data/fb/FbApi.h"
#include "data/fb/Statement.h"

#include <QDateTime>

#include <cmath>
#include <cstring>

namespace auditra::fb {
namespace {

// The size of a standard page; a row larger than this gets a page of its own size in reserve.
constexpr std::size_t kChunkBytes = std::size_t{256} * 1024;

bool isVariableText(const FieldDef& f)
{
    return f.sqlType == SQL_VARYING || f.sqlType == SQL_TEXT;
}

// Bytes a packed value occupies, after its presence flag.
std::size_t packedSize(const FieldDef& f, const unsigned char* packed)
{
    // A packed text is its 4-byte length plus that many bytes, so a 10-byte text occupies 14; any
    // other type takes its declared length.
    return isVariableText(f) ? sizeof(quint32) + readUnaligned<quint32>(packed) : f.length;
}

BlobId readBlobId(const unsigned char* packed)
{
    const auto quad = readUnaligned<ISC_QUAD>(packed);
    return {quint32(quad.gds_quad_high), quad.gds_quad_low};
}

QVariant scaled(qint64 v, int scale)
{
    if (scale == 0)
        return v;
    // A negative scale divides by a power of ten: 12345 with scale -2 gives 12345 / 100 = 123.45
    // as a double, while scale 0 keeps the integer.
    return double(v) / std::pow(10.0, -scale);
}

} // namespace

RowStore::RowStore(QList<FieldDef> fields) : m_fields(std::move(fields)) {}

void RowStore::clear()
{
    // Unlike recycle, this frees the spare pages too.
    m_chunks.clear();
    m_spare.clear();
    m_rows.clear();
    m_chunkUsed = 0;
}

void RowStore::recycle()
{
    // Only standard pages are kept, so any spare page that reserve takes can hold a request of up
    // to kChunkBytes; oversized pages are freed.
    for (Chunk& chunk : m_chunks)
        if (chunk.size == kChunkBytes)
            m_spare.push_back(std::move(chunk));
    m_chunks.clear();
    m_rows.clear();
    m_chunkUsed = 0;
}

unsigned char* RowStore::reserve(std::size_t bytes)
{
    // A new page starts when there is none yet or the request does not fit the rest of the last
    // one; the old page's tail stays unused.
    if (m_chunks.empty() || m_chunkUsed + bytes > m_chunks.back().size) {
        if (bytes <= kChunkBytes && !m_spare.empty()) {
            m_chunks.push_back(std::move(m_spare.back()));
            m_spare.pop_back();
        } else {
            // A request larger than a standard page gets a page of exactly its size, so a row is
            // never split across pages.
            const std::size_t size = std::max(kChunkBytes, bytes);
            // NOLINTNEXTLINE(modernize-avoid-c-arrays): a block of run-time size, left unset until filled.
            m_chunks.push_back({std::make_unique_for_overwrite<unsigned char[]>(size), size});
        }
        m_chunkUsed = 0;
    }
    unsigned char* at = m_chunks.back().bytes.get() + m_chunkUsed;
    m_chunkUsed += bytes;
    return at;
}

void RowStore::appendFromMessage(const unsigned char* message)
{
    // The first pass sizes the packed row so that it can be reserved in one piece.
    std::size_t bytes = 0;
    for (const FieldDef& f : m_fields) {
        // Every column takes one flag byte, null or not.
        bytes += 1;
        // A nonzero null indicator means SQL NULL, and the column then takes only its flag.
        if (readUnaligned<ISC_SHORT>(message + f.nullOffset) != 0)
            continue;
        // A VARCHAR packs only its actual length, read from the 2-byte prefix in the message, so
        // 'abc' takes 4 + 3 = 7 bytes; a CHAR keeps its full declared length.
        if (f.sqlType == SQL_VARYING)
            bytes += sizeof(quint32) + readUnaligned<ISC_USHORT>(message + f.offset);
        else if (f.sqlType == SQL_TEXT)
            bytes += sizeof(quint32) + f.length;
        else
            bytes += f.length;
    }
    unsigned char* out = reserve(bytes);
    m_rows.push_back(out);
    for (const FieldDef& f : m_fields) {
        const bool null = readUnaligned<ISC_SHORT>(message + f.nullOffset) != 0;
        *out++ = null ? 0 : 1;
        if (null)
            continue;
        const unsigned char* src = message + f.offset;
        if (isVariableText(f)) {
            // For CHAR, n is the declared length; for VARCHAR it is the 2-byte length in the
            // message, and the text begins after that prefix.
            quint32 n = f.length;
            if (f.sqlType == SQL_VARYING) {
                n = readUnaligned<ISC_USHORT>(src);
                src += sizeof(ISC_USHORT);
            }
            // The length is stored as a 32-bit value in native byte order, which packedSize and
            // valueOf read back with readUnaligned.
            std::memcpy(out, &n, sizeof n);
            std::memcpy(out + sizeof n, src, n);
            out += sizeof n + n;
        } else {
            // Fixed-size types are copied as the server's bytes and decoded later by valueOf.
            std::memcpy(out, src, f.length);
            out += f.length;
        }
    }
}

std::size_t RowStore::rowBytes(int row) const
{
    // Rows hold no length of their own, so the size is found by walking every column.
    const unsigned char* start = m_rows[std::size_t(row)];
    const unsigned char* p = start;
    for (const FieldDef& f : m_fields) {
        const bool present = *p++;
        if (present)
            p += packedSize(f, p);
    }
    return std::size_t(p - start);
}

void RowStore::append(RowStore&& other)
{
    // An empty store is left as it is and is not cleared.
    if (other.m_rows.empty())
        return;
    Q_ASSERT(other.m_fields.size() == m_fields.size());
    // The rows on the other store's last, partly filled page are copied rather than adopted, so
    // the loop below stops at the first row on that page.
    const unsigned char* lastPage = other.m_chunks.back().bytes.get();
    const unsigned char* lastPageEnd = lastPage + other.m_chunkUsed;
    std::size_t row = 0;
    // Rows are packed in page order, so the rows of the adopted pages come first.
    while (row < other.m_rows.size() && !(other.m_rows[row] >= lastPage && other.m_rows[row] < lastPageEnd))
        m_rows.push_back(other.m_rows[row++]);
    // Adopted pages go before the one we are filling, which stays last; with none being filled
    // the last adopted page counts as full, so that the next row opens a page of ours.
    const bool filling = !m_chunks.empty();
    // Adopted pages go before our last page, so m_chunkUsed still describes m_chunks.back(); when
    // we have no pages they go at the end.
    m_chunks.insert(filling ? std::prev(m_chunks.end()) : m_chunks.end(),
                    std::make_move_iterator(other.m_chunks.begin()),
                    std::make_move_iterator(std::prev(other.m_chunks.end())));
    // Marking the last adopted page as full makes the next reserve open a new page rather than
    // write over the adopted rows.
    if (!filling && !m_chunks.empty())
        m_chunkUsed = m_chunks.back().size;
    for (; row < other.m_rows.size(); ++row) {
        // The sizes are taken from the other store's rows before it is cleared, since its last
        // page is still alive here.
        const std::size_t bytes = other.rowBytes(int(row));
        unsigned char* out = reserve(bytes);
        std::memcpy(out, other.m_rows[row], bytes);
        m_rows.push_back(out);
    }
    // The other store's remaining rows now live in our pages, so it drops its index and its last
    // page.
    other.clear();
}

RowStore RowStore::compacted() const
{
    RowStore copy(m_fields);
    if (m_rows.empty())
        return copy;
    // A first walk sums the row sizes so that one page of exactly that total holds every row.
    std::size_t total = 0;
    for (int row = 0; row < size(); ++row)
        total += rowBytes(row);
    // A page of at least a byte, so that a row of no fields has an address too.
    // NOLINTNEXTLINE(modernize-avoid-c-arrays): a block of run-time size, left unset until filled.
    copy.m_chunks.push_back({std::make_unique_for_overwrite<unsigned char[]>(std::max<std::size_t>(total, 1)),
                             std::max<std::size_t>(total, 1)});
    copy.m_rows.reserve(m_rows.size());
    unsigned char* out = copy.m_chunks.back().bytes.get();
    for (int row = 0; row < size(); ++row) {
        const std::size_t n = rowBytes(row);
        std::memcpy(out, m_rows[std::size_t(row)], n);
        copy.m_rows.push_back(out);
        out += n;
    }
    // The single page counts as full, so a later append opens a new page.
    copy.m_chunkUsed = total;
    return copy;
}

std::size_t RowStore::bytes() const
{
    // The row index is counted by capacity, since reserved slots are allocated too.
    std::size_t total = m_rows.capacity() * sizeof(const unsigned char*);
    for (const Chunk& chunk : m_chunks)
        total += chunk.size;
    for (const Chunk& chunk : m_spare)
        total += chunk.size;
    return total;
}

const unsigned char* RowStore::locate(int row, int column) const
{
    const unsigned char* p = m_rows[std::size_t(row)];
    // Reaching a column means skipping the present values of every column before it, so the cost
    // grows with the column's position.
    for (int c = 0; c < column; ++c) {
        const bool present = *p++;
        if (present)
            p += packedSize(m_fields[c], p);
    }
    // p is at the column's presence flag; a present value starts on the byte after it.
    return *p ? p + 1 : nullptr;
}

void RowStore::packedRow(int row, const unsigned char** values) const
{
    const unsigned char* p = m_rows[std::size_t(row)];
    for (qsizetype c = 0; c < m_fields.size(); ++c) {
        const bool present = *p++;
        // Each pointer lands just past the flag, which is the form valueOf takes.
        values[c] = present ? p : nullptr;
        if (present)
            p += packedSize(m_fields[c], p);
    }
}

bool RowStore::isNull(int row, int column) const
{
    return locate(row, column) == nullptr;
}

BlobId RowStore::blobId(int row, int column) const
{
    const unsigned char* p = locate(row, column);
    return p ? readBlobId(p) : BlobId{};
}

bool RowStore::textInto(int row, int column, QString& out) const
{
    Q_ASSERT(isVariableText(m_fields[column]));
    const unsigned char* p = locate(row, column);
    if (!p)
        return false;
    // The length-prefixed bytes are decoded as Windows-1252.
    win1252::decodeInto(out, QByteArrayView(p + sizeof(quint32), readUnaligned<quint32>(p)));
    return true;
}

QVariant RowStore::value(int row, int column) const
{
    return valueOf(column, locate(row, column));
}

QVariant RowStore::valueOf(int column, const unsigned char* p) const
{
    const FieldDef& f = m_fields[column];
    // A null pointer stands for a null value and yields an invalid QVariant.
    if (!p)
        return {};
    switch (f.sqlType) {
    case SQL_VARYING:
    case SQL_TEXT:
        return win1252::decode(QByteArrayView(p + sizeof(quint32), readUnaligned<quint32>(p)));
    case SQL_SHORT:
        return scaled(readUnaligned<ISC_SHORT>(p), f.scale);
    case SQL_LONG:
        // With scale 0 an INTEGER comes back as int, while SMALLINT and BIGINT come back as qint64
        // through scaled.
        return f.scale ? scaled(readUnaligned<ISC_LONG>(p), f.scale) : QVariant(int(readUnaligned<ISC_LONG>(p)));
    case SQL_INT64:
        return scaled(readUnaligned<ISC_INT64>(p), f.scale);
    case SQL_FLOAT:
        return double(readUnaligned<float>(p));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return readUnaligned<double>(p);
    case SQL_TYPE_DATE:
        return toQDate(readUnaligned<ISC_DATE>(p));
    case SQL_TYPE_TIME:
        return toQTime(readUnaligned<ISC_TIME>(p));
    case SQL_TIMESTAMP: {
        const auto ts = readUnaligned<ISC_TIMESTAMP>(p);
        // The timestamp's date and time parts are converted separately and combined.
        return QDateTime(toQDate(ts.timestamp_date), toQTime(ts.timestamp_time));
    }
    case SQL_BOOLEAN:
        // Any nonzero byte reads as true.
        return bool(*p);
    case SQL_BLOB:
        // A blob's contents are never read here; the column yields only its identifier.
        return QVariant::fromValue(readBlobId(p));
    default:
        // Types not handled here yield an invalid QVariant, the same as a null.
        return {};
    }
}

} // namespace auditra::fb
