#pragma once
// Reading a file whose name comes from a user or a setting without trusting what the name leads
// to: only a regular file is read, opened so that a FIFO cannot block the program, and never more
// than a limit, so that a link to /dev/zero or a huge file cannot eat the memory.
#include <QByteArray>
#include <QString>

namespace auditra {

struct RegularFileRead {
    enum class Outcome { Read, Unreadable, NotRegular, TooLarge };
    Outcome outcome = Outcome::Unreadable;
    int errnum = 0; // why it is unreadable (ENOENT: it does not exist)
    QByteArray bytes;
};

RegularFileRead readRegularFile(const QString& path, qint64 maxSize);

} // namespace auditra
