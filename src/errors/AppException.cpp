/*
 * Turns an exception that no code caught into translated advice, shows its message and, when the
 * advice asks for it, closes and reopens the system connection. A single handler is kept behind a
 * guarded pointer. It is created on the application's thread however the install is reached, and
 * reportException hands errors to it.
 */
#include "errors/AppException.h"

#include "config/DeploySettings.h"
#include "config/Locations.h"
#include "core/MessageService.h"
#include "errors/ErrorTranslation.h"
#include "errors/SystemConnection.h"
#include "platform/DebuggerPresence.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

namespace auditra {
namespace {

QPointer<TfrmAppException>& installedHandler()
{
    // A guarded pointer: it reads null again once the application destroys the handler, so a later
    // install creates a new one.
    static QPointer<TfrmAppException> handler;
    return handler;
}

TranslationContext currentContext()
{
    const DeploySettings settings = DeploySettings::instance();
    return {runningUnderDebugger(), {settings.supportName(), settings.supportEmail()}};
}

} // namespace

TfrmAppException::TfrmAppException(QObject* owner, SystemConnectionSource systemConnection)
    : QObject(owner), m_systemConnection(std::move(systemConnection))
{
    setObjectName(QStringLiteral("frmAppException"));
}

void TfrmAppException::AppException(const std::exception_ptr& E)
{
    report(E, true);
}

void TfrmAppException::report(const std::exception_ptr& error, bool mayReopenConnection)
{
    const ErrorAdvice advice = translateError(classifyException(error), currentContext());
    if (advice.message)
        MessageService::instance().show(*advice.message);
    // Only the first report of an error may reopen; the nested report of a failed reopen passes
    // false.
    if (!mayReopenConnection || !advice.reopenSystemConnection)
        return;
    // An empty source, or one that yields no connection, leaves the message as the only reaction.
    fb::Connection* conexao = m_systemConnection ? m_systemConnection() : nullptr;
    if (!conexao)
        return;
    if (advice.showConnectionParameters)
        showMessage(attentionCaption(), maskedParameterList(conexao->params()), MessageIcon::Information);
    try {
        conexao->close();
        conexao->open();
    } catch (...) {
        // Shown like any other error, without another attempt: a server that stays down would
        // otherwise keep the handler retrying, and letting it escape would end the program.
        report(std::current_exception(), false);
    }
}

void installAppExceptionHandler(const SystemConnectionSource& systemConnection)
{
    QPointer<TfrmAppException>& handler = installedHandler();
    // Once a handler exists, later calls return here, whatever thread they come from.
    if (handler)
        return;
    QCoreApplication* application = QCoreApplication::instance();
    // The handler belongs to the application's thread, whichever thread made the first
    // configuration lookup (start-up connects on a thread of its own).
    if (application && QThread::currentThread() != application->thread()) {
        // The caller waits until the application's thread has run the install, which is why the
        // lambda may hold systemConnection by reference.
        QMetaObject::invokeMethod(
            application, [&systemConnection] { installAppExceptionHandler(systemConnection); },
            Qt::BlockingQueuedConnection);
        return;
    }
    // Without an application object the handler is created with no owner.
    handler = new TfrmAppException(application, systemConnection);
}

void registerAppExceptionHandler(SystemConnectionSource systemConnection)
{
    Locations::instance().setExceptionHandlerInstaller(
        [systemConnection = std::move(systemConnection)] { installAppExceptionHandler(systemConnection); });
}

void reportException(const std::exception_ptr& error)
{
    TfrmAppException* handler = installedHandler();
    if (!handler)
        std::rethrow_exception(error);
    handler->AppException(error);
}

} // namespace auditra
