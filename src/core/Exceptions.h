#pragma once
// The exception kinds the whole program raises. The application-wide handler tells them apart in
// this order: database-client error with a status code, error of our data-access layer, any other
// data-access error, conversion error, access violation, anything else.
#include <QList>
#include <QString>

#include <exception>
#include <utility>

namespace auditra {

class Exception : public std::exception {
public:
    explicit Exception(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A text that does not convert to the number, date or time asked for.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Raised by the program itself where it detects an access it must not make (a null handle, a read
// past a buffer); a real segmentation fault cannot be caught as an exception on this platform.
class EAccessViolation : public Exception {
public:
    using Exception::Exception;
};

// Any data-access error: a dataset misused, a field missing, a value required.
class EDatabaseError : public Exception {
public:
    using Exception::Exception;
};

// An error of our Firebird data-access layer. When it comes from the server it carries the status
// codes of the client's status vector (e.g. 335544721) and the server's interpreted message.
class EFDException : public EDatabaseError {
public:
    explicit EFDException(QString message, QList<qint64> statusCodes = {})
        : EDatabaseError(std::move(message)), m_statusCodes(std::move(statusCodes))
    {
    }
    const QList<qint64>& statusCodes() const noexcept { return m_statusCodes; }
    // The first status code (the primary error), or 0 when there is none.
    qint64 errorCode() const noexcept { return m_statusCodes.isEmpty() ? 0 : m_statusCodes.first(); }

private:
    QList<qint64> m_statusCodes;
};

// A database-client error identified by one status code, raised by the server-service tools.
class EIBInterBaseError : public EDatabaseError {
public:
    EIBInterBaseError(QString message, qint64 errorCode) : EDatabaseError(std::move(message)), m_errorCode(errorCode) {}
    qint64 errorCode() const noexcept { return m_errorCode; }

private:
    qint64 m_errorCode;
};

} // namespace auditra
