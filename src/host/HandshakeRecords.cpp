/*
 * Builds and reads the fixed-size handshake records from layout tables. Each Field names a record
 * member by pointer-to-member, with the offset of its length byte and its capacity. The generic
 * encode walks a table, enciphering each plain value to CriptoHex and writing the length byte and
 * then the characters. The generic decode first checks the record's size and each length byte,
 * then deciphers. The four public functions only pair a record type with its table and size.
 */
#include "host/HandshakeRecords.h"

#include "core/Win1252.h"

#include <array>
#include <span>

namespace auditra::handshake {

namespace {

template <typename Record>
struct Field {
    QString Record::*value;
    qsizetype offset;
    qsizetype capacity;
};

// Each field takes its length byte plus capacity bytes, so the next offset is 0 + 1 + 100 = 101;
// the last ends at 202 + 1 + 100 = 303, which is kRequestSize.
constexpr auto kRequestFields = std::to_array<Field<Request>>({
    {&Request::handle, 0, 100},
    {&Request::authenticator, 101, 100},
    {&Request::module, 202, 100},
});

// Bytes 758 to 858 of the reply are the main module's and are not read.
constexpr auto kReplyFields = std::to_array<Field<Reply>>({
    {&Reply::login, 0, 120},
    {&Reply::field2, 121, 100},
    {&Reply::name, 222, 120},
    {&Reply::code, 343, 100},
    {&Reply::field5, 444, 100},
    {&Reply::field6, 545, 100},
    {&Reply::authenticator, 646, 100},
    {&Reply::loggedIn, 747, 10},
    {&Reply::permission, 859, 30},
    {&Reply::db, 890, 11},
    {&Reply::field12, 902, 100},
});

// The cipher works on characters of codes 0 to 255, the bytes of the Windows-1252 text.
QString enciphered(const QString& plain, const TEvCriptografa& cipher)
{
    // fromLatin1 widens each Windows-1252 byte to one character of code 0 to 255, the range the
    // cipher's hex step keeps.
    return cipher.TextToCriptoHex(QString::fromLatin1(win1252::encode(plain)));
}

QString deciphered(const QByteArray& field, const TEvCriptografa& cipher)
{
    // The deciphered characters are narrowed back to bytes by toLatin1 before the Windows-1252
    // decoding, the reverse of enciphered.
    return win1252::decode(cipher.CriptoHexToText(QString::fromLatin1(field)).toLatin1());
}

template <typename Record>
QByteArray encode(const Record& values, std::span<const Field<Record>> fields, qsizetype size,
                  const TEvCriptografa& cipher)
{
    // The record starts zero-filled, so the bytes after a short field and the unread reply gap
    // stay 0.
    QByteArray record(size, '\0');
    for (const Field<Record>& field : fields) {
        // CriptoHex gives two digits per byte, so a 51-character value becomes 102 characters and
        // is cut to a 100-byte field's 100.
        const QByteArray text = enciphered(values.*field.value, cipher).toLatin1().left(field.capacity);
        // The length byte holds at most the capacity, 120 at most, so it fits one char.
        record[field.offset] = static_cast<char>(text.size());
        record.replace(field.offset + 1, text.size(), text);
    }
    return record;
}

template <typename Record>
std::optional<Record> decode(const QByteArray& record, std::span<const Field<Record>> fields, qsizetype size,
                             const TEvCriptografa& cipher)
{
    // This size check comes before any at or mid, so no offset can lie past the record's end.
    if (record.size() < size)
        return std::nullopt;
    Record values;
    for (const Field<Record>& field : fields) {
        // Read as unsigned, so a byte of 200 counts as 200 and is refused by the capacity check.
        const auto length = static_cast<quint8>(record.at(field.offset));
        if (length > field.capacity)
            return std::nullopt;
        values.*field.value = deciphered(record.mid(field.offset + 1, length), cipher).left(field.capacity);
    }
    return values;
}

} // namespace

QByteArray encodeRequest(const Request& request, const TEvCriptografa& cipher)
{
    return encode<Request>(request, kRequestFields, kRequestSize, cipher);
}

QByteArray encodeReply(const Reply& reply, const TEvCriptografa& cipher)
{
    return encode<Reply>(reply, kReplyFields, kReplySize, cipher);
}

std::optional<Request> decodeRequest(const QByteArray& record, const TEvCriptografa& cipher)
{
    return decode<Request>(record, kRequestFields, kRequestSize, cipher);
}

std::optional<Reply> decodeReply(const QByteArray& record, const TEvCriptografa& cipher)
{
    return decode<Reply>(record, kReplyFields, kReplySize, cipher);
}

} // namespace auditra::handshake
