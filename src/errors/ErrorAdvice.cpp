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

} // namespace auditra
