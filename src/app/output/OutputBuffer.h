#pragma once
// What the bulk text outputs (CSV, JSON lines) share: a buffer handed to its writer about 64 KiB
// at a time, and tables that turn each Windows-1252 byte of a text straight into its output form
// (UTF-8, escaped as the format needs), so that a value goes from the packed row into the output
// once, without being decoded into a QString first.
#include <QByteArray>
#include <QString>

#include <array>
#include <cstring>
#include <functional>

namespace auditra {

// The output form of each of the 256 Windows-1252 bytes: at most 8 bytes each.
class ByteForms {
public:
    // `form` gives the output bytes of one character, decoded from its byte by the program's own
    // table, so a text comes out exactly as the grid decodes it.
    explicit ByteForms(const std::function<QByteArray(const QString& character)>& form);

    const char* bytes(unsigned char b) const { return m_bytes[b].data(); }
    int size(unsigned char b) const { return m_size[b]; }

private:
    std::array<std::array<char, 8>, 256> m_bytes{};
    std::array<unsigned char, 256> m_size{};
};

class OutputBuffer {
public:
    // `write` takes the buffer's bytes when a record ends past 64 KiB and at the end; it raises on
    // failure.
    explicit OutputBuffer(std::function<void(QByteArrayView)> write);

    // Room for `bytes` more bytes at the returned position; advance() says how many were used.
    char* reserve(qsizetype bytes);
    void advance(char* end) { m_used = end - m_buffer.data(); }

    void append(QByteArrayView bytes);
    void append(char c)
    {
        *reserve(1) = c;
        ++m_used;
    }
    // A text from its Windows-1252 bytes, each written in its form.
    void appendForms(const ByteForms& forms, const unsigned char* bytes, qsizetype size)
    {
        char* out = reserve(8 * size);
        for (qsizetype i = 0; i < size; ++i) {
            const unsigned char b = bytes[i];
            // Eight bytes always copied, the output advanced by the form's length: no branch per byte.
            std::memcpy(out, forms.bytes(b), 8);
            out += forms.size(b);
        }
        advance(out);
    }

    // A record is complete: its bytes may go now.
    void endRecord();
    void flush();

private:
    std::function<void(QByteArrayView)> m_write;
    QByteArray m_buffer;
    qsizetype m_used = 0;
};

// Decimal digits of `value` at `out`, zero-padded to `width`; gives the end.
char* writeDigits(char* out, quint64 value, int width = 1);
char* writeInteger(char* out, qint64 value);
// hh:mm:ss of a time of day given in seconds.
char* writeClockTime(char* out, quint32 seconds);

} // namespace auditra
