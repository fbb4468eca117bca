#include "platform/DebuggerPresence.h"

#include <QFile>

namespace auditra {

// A tracer (a debugger, strace) shows as a non-zero TracerPid in /proc/self/status. The kernel
// reports that file's size as 0, so QFile::atEnd() holds before anything is read: read it whole.
bool runningUnderDebugger()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith("TracerPid:"))
            return line.mid(10).trimmed() != "0";
    }
    return false;
}

} // namespace auditra
