#pragma once
// One hit as it goes on the wire: the collection URL with every parameter in its query, and the
// request headers in the order the analytics service's browser clients send them. Widget-free and
// network-free; CollectSender.h sends it.
#include "analytics/ParameterList.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace auditra {

// The collection path, the measurement protocol's version and the language every hit carries.
inline constexpr const char16_t* kCollectPath = u"/g/collect";
inline constexpr const char16_t* kProtocolVersion = u"2";
inline constexpr const char16_t* kLanguage = u"pt-br";

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

struct CollectRequest {
    QByteArray url; // already percent-encoded
    HeaderList headers;
};

// The collection URL and, when params has lines, "?" and the lines joined with "&", then
// percent-encoded once by encodeCollectUrl. Values are not escaped one by one: a "&" in a value
// splits it for the receiver.
QByteArray BuildCollectURL(const QString& collectUrl, const ParameterList& params);

// Percent-encodes a URL the way the collection service's clients do: in the query every
// character up to the blank, from DEL (127) on, and * < > # % " { } | \ ^ [ ] ` become their UTF-8
// bytes as "%XX" (upper-case hexadecimal); a "%" that already starts an escape stays. The part
// before the first "?" is encoded the same way, "+" included. Everything else passes, so the
// result holds only the printable ASCII characters a URL may hold.
QByteArray encodeCollectUrl(const QString& url);

// The nine headers, in order: authority (the endpoint's host), accept, accept-language,
// content-length, sec-ch-ua (the application's name and version), sec-ch-ua-mobile,
// sec-ch-ua-platform, sec-fetch-mode, sec-fetch-site.
HeaderList collectHeaders(const QString& host, const QString& appName, const QString& appVersion);

} // namespace auditra
