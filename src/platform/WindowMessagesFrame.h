#pragma once
// The wire form of one window message, shared with the other programs of the suite. All integers
// are little-endian: the four bytes "VXWM", u32 message number, u64 wParam, u64 dwData, u32 cbData,
// then cbData bytes. The receiver answers with a u64 result and closes the connection.
#include "platform/WindowMessages.h"

#include <QByteArray>

#include <optional>

namespace auditra::windowframe {

inline constexpr qsizetype kHeaderSize = 28;
inline constexpr qsizetype kResultSize = 8;

struct Header {
    quint64 wParam = 0;
    quint64 dwData = 0;
    quint32 cbData = 0;
};

QByteArray encodeCopyData(const CopyData& message);

// The header of a WM_COPYDATA frame; empty for a wrong magic, another message number or a data
// block longer than kMaxCopyDataSize, which the receiver refuses without calling its handler.
std::optional<Header> decodeHeader(const QByteArray& header);

QByteArray encodeResult(quint64 result);
quint64 decodeResult(const QByteArray& answer);

} // namespace auditra::windowframe
