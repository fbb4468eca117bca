/*
 * Turns an uncaught exception into the advice the user sees, in two steps. classifyException
 * rethrows the stored exception to learn its kind, message and status codes. translateError then
 * picks one advice builder by kind. A builder returns an empty advice where nothing should be
 * shown: an unknown status code, or an access violation outside a debugger. Messages separate
 * their lines with CR, which the message box turns into line breaks.
 */
#include "errors/ErrorTranslation.h"

#include "core/ConnectionLoss.h"
#include "core/Exceptions.h"
#include "errors/DataAccessMessages.h"
#include "errors/StatusCodeMessages.h"
#include "errors/StructureMessages.h"

namespace auditra {
namespace {

const QString kCr = QStringLiteral("\r");

ErrorAdvice clientStatusAdvice(const CaughtError& error, const SupportContact& support)
{
    // QList::value gives 0 for an empty list, and the status table has no text for 0, so such an
    // error shows nothing.
    const qint64 code = error.statusCodes.value(0);
    if (const std::optional<QString> text = statusCodeMessage(code, error.message, support))
        return advice(*text);
    return {};
}

ErrorAdvice conversionAdvice(const QString& m)
{
    return advice(QStringLiteral("Data ou Número Inválido.") + kCr
                  + QStringLiteral(" Verifique se os dados digitados estão dentro da faixa permitida! O seguinte Erro "
                                   "Ocorreu:")
                  + m);
}

ErrorAdvice accessViolationAdvice(const QString& m, bool underDebugger)
{
    // Outside a debugger an access violation produces no message and no connection action.
    if (!underDebugger)
        return {};
    return advice(QStringLiteral("Erro de violação de compartilhamento de Memória.") + kCr
                  + QStringLiteral("Erro interno da aplicação.Anote o módulo que você está operando") + kCr
                  + QStringLiteral(" e contate seu representante...") + kCr + kCr + m);
}

ErrorAdvice otherAdvice(const QString& m)
{
    // The tests run in order and ignore case, so a message naming both an unknown table and an
    // unknown column gets the table text, and either wins over a lost connection.
    if (m.contains(QStringLiteral("TABLE UNKNOWN"), Qt::CaseInsensitive))
        return advice(structure::tableUnknown(m), MessageIcon::Information, structure::caption());
    if (m.contains(QStringLiteral("COLUMN UNKNOWN"), Qt::CaseInsensitive))
        return advice(structure::columnUnknown(m), MessageIcon::Information, structure::caption());
    // A lost connection found in a general error also shows the masked connection parameters
    // before the reopening.
    if (messageSaysConnectionLost(m))
        return connectionLostAdvice(m, true);
    return advice(QStringLiteral("O seguinte erro ocorreu...") + kCr + QStringLiteral("Erro:") + m);
}

} // namespace

CaughtError classifyException(const std::exception_ptr& error)
{
    // Catch clauses are tried top to bottom and each also takes subclasses, so their order decides
    // the kind of an exception that fits several of them.
    try {
        std::rethrow_exception(error);
    } catch (const EIBInterBaseError& e) {
        // A client error carries one status code, so the list holds exactly one entry.
        return {ExceptionKind::ClientStatus, e.message(), {e.errorCode()}};
    } catch (const EFDException& e) {
        return {ExceptionKind::DataAccessLayer, e.message(), e.statusCodes()};
    } catch (const EDatabaseError& e) {
        return {ExceptionKind::DataAccess, e.message(), {}};
    } catch (const EConvertError& e) {
        return {ExceptionKind::Conversion, e.message(), {}};
    } catch (const EAccessViolation& e) {
        return {ExceptionKind::AccessViolation, e.message(), {}};
    } catch (const Exception& e) {
        return {ExceptionKind::Other, e.message(), {}};
    } catch (const std::exception& e) {
        return {ExceptionKind::Other, QString::fromUtf8(e.what()), {}};
    } catch (...) {
        // An exception of unknown type becomes Other with an empty message, which translateError
        // still shows as the generic text with nothing after "Erro:".
        return {};
    }
}

ErrorAdvice translateError(const CaughtError& error, const TranslationContext& context)
{
    switch (error.kind) {
    case ExceptionKind::ClientStatus:
        return clientStatusAdvice(error, context.support);
    case ExceptionKind::DataAccessLayer:
    case ExceptionKind::DataAccess:
        return dataAccessAdvice(error);
    case ExceptionKind::Conversion:
        return conversionAdvice(error.message);
    case ExceptionKind::AccessViolation:
        return accessViolationAdvice(error.message, context.underDebugger);
    case ExceptionKind::Other:
        // Other, and any value no case names, falls through to the general text after the switch.
        break;
    }
    return otherAdvice(error.message);
}

} // namespace auditra
