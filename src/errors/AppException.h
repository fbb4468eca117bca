#pragma once
// The application-wide handler of the exceptions that no code catches: it shows the user a
// Portuguese message instead, reopens the system connection when the connection to the server was
// lost, and lets the program go on. It never re-raises and never ends the program.
//
// Which code raises which kind: our Firebird data layer raises every server error as EFDException,
// carrying the status vector's codes and the server's message, and its own misuse errors as
// EFDException or EDatabaseError; the server-service tools (backup, restore, sweep, statistics,
// user management) raise EIBInterBaseError with the status code of the failing service call. The
// status-code table applies to EIBInterBaseError, whichever code raises it.
//
// EAccessViolation stands for what the program raises itself on an access it detects it must not
// make: on Linux a real segmentation fault is a signal, not an exception, and never reaches here.
#include "errors/SystemConnection.h"

#include <QObject>

#include <exception>

namespace auditra {

class TfrmAppException : public QObject {
    Q_OBJECT

public:
    // systemConnection gives the connection reopened after the connection to the server was lost.
    TfrmAppException(QObject* owner, SystemConnectionSource systemConnection);

    void AppException(const std::exception_ptr& E);

private:
    void report(const std::exception_ptr& error, bool mayReopenConnection);

    SystemConnectionSource m_systemConnection;
};

// Creates the handler on the first call, owned by the application, and makes it the handler of
// every exception that no code catches from then on; later calls leave it as it is. A program
// without a system connection gives no source.
void installAppExceptionHandler(const SystemConnectionSource& systemConnection = {});
// Has this program's camIniSistema install the handler, with the program's system connection, each
// time it runs (the suite's server program excepted). The program calls it once at start, after
// pointing its locators.
void registerAppExceptionHandler(SystemConnectionSource systemConnection);
// Hands an exception that no code caught (from an event, or from the start-up sequence) to the
// installed handler; before the first installation it is rethrown to the platform's default.
void reportException(const std::exception_ptr& error);

} // namespace auditra
