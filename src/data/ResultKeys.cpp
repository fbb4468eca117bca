#include "data/ResultKeys.h"

#include <stdexcept>

namespace auditra {
namespace {

// A distance less one, seven bits a byte, the high bit set on every byte but the last.
void putDistance(std::vector<quint8>& out, quint64 value)
{
    while (value >= 0x80) {
        out.push_back(quint8(value | 0x80));
        value >>= 7;
    }
    out.push_back(quint8(value));
}

quint64 takeDistance(const quint8*& at)
{
    quint64 value = 0;
    for (int shift = 0;; shift += 7) {
        const quint8 byte = *at++;
        value |= quint64(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            return value;
    }
}

} // namespace

void ResultKeys::clear()
{
    m_distances = {};
    m_marks = {};
    m_last = 0;
    m_size = 0;
}

void ResultKeys::append(qint64 key)
{
    if (m_size > 0 && key <= m_last)
        throw std::invalid_argument("the keys of a result must rise from row to row");
    if (m_size % kStride == 0)
        m_marks.push_back({key, m_distances.size()});
    else
        putDistance(m_distances, quint64(key - m_last) - 1);
    m_last = key;
    ++m_size;
}

qint64 ResultKeys::at(int position) const
{
    Q_ASSERT(position >= 0 && position < m_size);
    const quint8* next = nullptr;
    return seek(position, next);
}

// The key of a position, `next` left on the distance of the position after it (a stride's
// distances follow the previous stride's, so the walk goes on across marks).
qint64 ResultKeys::seek(int position, const quint8*& next) const
{
    const Mark& mark = m_marks[std::size_t(position / kStride)];
    qint64 key = mark.key;
    next = m_distances.data() + mark.offset;
    for (int i = position % kStride; i > 0; --i)
        key += qint64(takeDistance(next)) + 1;
    return key;
}

void ResultKeys::copy(int first, int count, std::vector<qint64>& out) const
{
    Q_ASSERT(first >= 0 && count >= 0 && first + count <= m_size);
    out.clear();
    if (count == 0)
        return;
    out.reserve(std::size_t(count));
    const quint8* next = nullptr;
    qint64 key = seek(first, next);
    out.push_back(key);
    for (int position = first + 1; position < first + count; ++position) {
        if (position % kStride == 0)
            key = m_marks[std::size_t(position / kStride)].key;
        else
            key += qint64(takeDistance(next)) + 1;
        out.push_back(key);
    }
}

std::size_t ResultKeys::bytes() const
{
    return m_distances.capacity() * sizeof(quint8) + m_marks.capacity() * sizeof(Mark);
}

} // namespace auditra
