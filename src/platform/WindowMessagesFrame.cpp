/*
 * Encodes and decodes the frames of the window-message wire form: a 28-byte little-endian header
 * followed by the data block, and an 8-byte result.
 */
#include "platform/WindowMessagesFrame.h"

#include <QByteArrayView>
#include <QtEndian>

#include <array>

namespace auditra::windowframe {

namespace {

constexpr QByteArrayView kMagic("VXWM");

template <typename T>
void append(QByteArray& out, T value)
{
    std::array<char, sizeof(T)> bytes{};
    qToLittleEndian(value, bytes.data());
    out.append(bytes.data(), bytes.size());
}

template <typename T>
T read(const QByteArray& in, qsizetype offset)
{
    // Reads sizeof(T) bytes at offset; the caller makes sure the array is long enough.
    return qFromLittleEndian<T>(in.constData() + offset);
}

} // namespace

QByteArray encodeCopyData(const CopyData& message)
{
    QByteArray frame;
    // A 5-byte block gives a 33-byte frame: magic 4, message number 4, wParam 8, dwData 8, cbData
    // 4, data 5.
    frame.reserve(kHeaderSize + message.data.size());
    frame.append(kMagic);
    append<quint32>(frame, WM_COPYDATA);
    append<quint64>(frame, message.wParam);
    append<quint64>(frame, message.dwData);
    append<quint32>(frame, static_cast<quint32>(message.data.size()));
    frame.append(message.data);
    return frame;
}

std::optional<Header> decodeHeader(const QByteArray& header)
{
    // The size is checked first, so the reads at offsets 4 to 27 stay inside the header.
    if (header.size() != kHeaderSize || !header.startsWith(kMagic) || read<quint32>(header, 4) != WM_COPYDATA)
        return std::nullopt;
    const Header decoded{read<quint64>(header, 8), read<quint64>(header, 16), read<quint32>(header, 24)};
    // The length limit is checked here, before the receiver allocates room for the block.
    if (decoded.cbData > kMaxCopyDataSize)
        return std::nullopt;
    return decoded;
}

QByteArray encodeResult(quint64 result)
{
    QByteArray answer;
    append<quint64>(answer, result);
    return answer;
}

quint64 decodeResult(const QByteArray& answer)
{
    return read<quint64>(answer, 0);
}

} // namespace auditra::windowframe
