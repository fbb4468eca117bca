#pragma once
// The records the viewer and the suite's main module exchange by WM_COPYDATA. Every field is a
// short string (a length byte, then up to its capacity of characters, one byte each in the
// Windows-1252 code page) holding the CriptoHex form, under the handshake key, of the plain value.
// The layouts are the main module's and cannot change.
#include "host/TEvCriptografa.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace auditra::handshake {

inline constexpr qsizetype kRequestSize = 303;
inline constexpr qsizetype kReplySize = 1003;

// Built by the viewer.
struct Request {
    QString handle;        // the handshake window's handle, in decimal
    QString authenticator; // the authenticator constant followed by the same decimal handle
    QString module;        // the module number of the running executable
};

// Built by the main module; the plain values, cut to their fields' capacities.
struct Reply {
    QString login;
    QString field2;
    QString name;
    QString code;
    QString field5;
    QString field6;
    QString authenticator; // echo of the request's authenticator
    QString loggedIn;      // "T" when a user is logged in, "F" when none is
    QString permission;    // "T" when the user may open the module
    QString db;            // entity number
    QString field12;
};

// An enciphered text longer than its field is cut to the field's capacity, as the main module's
// short-string assignment does.
QByteArray encodeRequest(const Request& request, const TEvCriptografa& cipher);
QByteArray encodeReply(const Reply& reply, const TEvCriptografa& cipher);

// Empty for a record shorter than its layout or with a length byte over its field's capacity:
// such a record is never read past its end.
std::optional<Request> decodeRequest(const QByteArray& record, const TEvCriptografa& cipher);
std::optional<Reply> decodeReply(const QByteArray& record, const TEvCriptografa& cipher);

} // namespace auditra::handshake
