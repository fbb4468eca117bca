/*
 * Builds advice values: a single message box, and the lost-connection case that also asks for the
 * system connection to be reopened and, optionally, for its parameters to be shown first.
 */
#include "errors/ErrorAdvice.h"

namespace auditra {

QString attentionCaption()
{
    return QStringLiteral("Atenção");
}

ErrorAdvice advice(const QString& text, MessageIcon icon, const QString& caption)
{
    return ErrorAdvice{Message{caption, text, icon}};
}

ErrorAdvice connectionLostAdvice(const QString& message, bool showParameters)
{
    // The error's message follows the exclamation marks directly, with no separator.
    ErrorAdvice lost = advice(QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!") + message);
    lost.showConnectionParameters = showParameters;
    lost.reopenSystemConnection = true;
    return lost;
}

} // namespace auditra
