/*
 * Reads the process's own Linux status file for a tracer; an unreadable file or a missing
 * TracerPid line means none.
 */
#include "errors/DebuggerPresence.h"

#include <QFile>

namespace auditra {

bool runningUnderDebugger()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    while (!status.atEnd()) {
        const QByteArray line = status.readLine();
        // After the ten-character prefix comes the tracer's pid; any value but 0 means a debugger
        // is attached.
        if (line.startsWith("TracerPid:"))
            return line.mid(10).trimmed() != "0";
    }
    return false;
}

} // namespace auditra
