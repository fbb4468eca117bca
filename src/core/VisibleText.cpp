/*
 * Escapes each Other_Control character (C0, DEL, C1) as "\x" and at least two lower-case hex
 * digits: ESC becomes "\x1b", U+0085 becomes "\x85".
 */
#include "core/VisibleText.h"

namespace auditra {

QString controlEscape(QChar c)
{
    return QStringLiteral("\\x") + QString::number(c.unicode(), 16).rightJustified(2, u'0');
}

QString visibleText(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            shown += controlEscape(c);
        else
            shown += c;
    }
    return shown;
}

} // namespace auditra
