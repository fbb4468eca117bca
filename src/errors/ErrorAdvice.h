#pragma once
// What the application's handler knows of an exception that no code caught, and what it does about
// it: at most one message, then, for a lost connection, optionally the system connection's
// parameters and its reopening.
#include "core/MessageService.h"

#include <QList>
#include <QString>

#include <optional>

namespace auditra {

// The kinds of error the handler tells apart, in the order it tries them; a kind includes its
// subclasses.
enum class ExceptionKind {
    ClientStatus,    // EIBInterBaseError: a database-client error with one status code
    DataAccessLayer, // EFDException: an error of our Firebird data-access layer
    DataAccess,      // any other EDatabaseError
    Conversion,      // EConvertError
    AccessViolation, // EAccessViolation
    Other,           // any other exception, known or not
};

struct CaughtError {
    ExceptionKind kind = ExceptionKind::Other;
    QString message;
    QList<qint64> statusCodes; // the database client's status codes, primary error first
};

// Who the user is told to contact about a corrupt database (deployment settings).
struct SupportContact {
    QString name;
    QString email;
};

struct TranslationContext {
    bool underDebugger = false;
    SupportContact support;
};

struct ErrorAdvice {
    std::optional<Message> message;
    bool showConnectionParameters = false; // the system connection's masked parameters, before reopening
    bool reopenSystemConnection = false;
};

// A message box with an OK button, captioned "Atenção" unless said otherwise.
QString attentionCaption();
ErrorAdvice advice(const QString& text, MessageIcon icon = MessageIcon::Information,
                   const QString& caption = attentionCaption());
// "FALHA DE CONEXÃO. TENTE NOVAMENTE!!" with the error's message, then the reopening of the system
// connection, after its parameters when showParameters.
ErrorAdvice connectionLostAdvice(const QString& message, bool showParameters);

} // namespace auditra
