/*
 * Backs the bulk outputs' shared buffer, digit writers and byte forms. Bytes gather in a buffer
 * twice the flush size, and endRecord hands them to the writer once 64 KiB have built up.
 * ByteForms fills its 256 forms once at construction.
 */
#include "app/output/OutputBuffer.h"

#include "core/Win1252.h"

#include <array>

namespace auditra {
namespace {

// A pipe takes 64 KiB at a time: larger writes save no call worth having, and every page of a
// larger buffer is one more the system must hand the process.
constexpr qsizetype kFlushBytes = qsizetype{64} * 1024;

} // namespace

ByteForms::ByteForms(const std::function<QByteArray(const QString& character)>& form)
{
    // Each byte is decoded alone and passed to form, whose result must fit the 8-byte slot.
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        const QByteArray bytes = form(win1252::decode(QByteArrayView(&byte, 1)));
        Q_ASSERT(bytes.size() <= 8);
        std::memcpy(m_bytes[b].data(), bytes.constData(), std::size_t(bytes.size()));
        m_size[b] = static_cast<unsigned char>(bytes.size());
    }
}

OutputBuffer::OutputBuffer(std::function<void(QByteArrayView)> write) : m_write(std::move(write))
{
    // Twice the flush size, so records ending just under 64 KiB still leave room before endRecord
    // flushes.
    m_buffer.resize(2 * kFlushBytes);
}

char* OutputBuffer::reserve(qsizetype bytes)
{
    // Buffered bytes go first; only a request larger than the whole buffer grows it, to exactly
    // that size.
    if (m_used + bytes > m_buffer.size()) {
        flush();
        if (bytes > m_buffer.size())
            m_buffer.resize(bytes);
    }
    return m_buffer.data() + m_used;
}

void OutputBuffer::append(QByteArrayView bytes)
{
    char* out = reserve(bytes.size());
    std::memcpy(out, bytes.data(), std::size_t(bytes.size()));
    m_used += bytes.size();
}

void OutputBuffer::endRecord()
{
    if (m_used >= kFlushBytes)
        flush();
}

void OutputBuffer::flush()
{
    if (m_used == 0)
        return;
    // m_used is cleared before write runs, so if write raises, the buffered bytes are dropped
    // rather than sent again.
    const qsizetype used = m_used;
    m_used = 0;
    m_write(QByteArrayView(m_buffer.constData(), used));
}

char* writeDigits(char* out, quint64 value, int width)
{
    std::array<char, 20> reversed;
    int count = 0;
    // Zero still yields one digit. Digits are stored least significant first: 42 at width 4 pads
    // "00", then gives "0042".
    do {
        reversed[count++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (; width > count; --width)
        *out++ = '0';
    while (count > 0)
        *out++ = reversed[--count];
    return out;
}

char* writeInteger(char* out, qint64 value)
{
    if (value < 0)
        *out++ = '-';
    // Negating in unsigned arithmetic also handles the lowest qint64, whose magnitude 2^63 fits in
    // quint64.
    return writeDigits(out, value < 0 ? 0 - quint64(value) : quint64(value));
}

char* writeClockTime(char* out, quint32 seconds)
{
    // Hours are not wrapped: 3725 seconds gives 01:02:05.
    out = writeDigits(out, seconds / 3600, 2);
    *out++ = ':';
    out = writeDigits(out, seconds / 60 % 60, 2);
    *out++ = ':';
    return writeDigits(out, seconds % 60, 2);
}

} // namespace auditra
