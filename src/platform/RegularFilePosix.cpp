/*
 * Reads a file only after fstat on the very descriptor it opened shows a regular file no larger
 * than maxSize, so the check and the read concern the same file. The buffer then grows toward
 * maxSize + 1 bytes until end of file; filling that one extra byte means the file grew past the
 * limit. FileDescriptor closes the descriptor on every return, and outcome builds a result that
 * carries no bytes.
 */
#include "platform/RegularFile.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace auditra {

namespace {

// Copying is deleted so that only one object closes a given descriptor.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// errnum stays 0 for NotRegular and TooLarge, which have no system error behind them.
RegularFileRead outcome(RegularFileRead::Outcome kind, int errnum = 0)
{
    RegularFileRead read;
    read.outcome = kind;
    read.errnum = errnum;
    return read;
}

} // namespace

RegularFileRead readRegularFile(const QString& path, qint64 maxSize)
{
    using Outcome = RegularFileRead::Outcome;
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer forever.
    const FileDescriptor file(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0)
        return outcome(Outcome::Unreadable, errno);
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        return outcome(Outcome::Unreadable, errno);
    if (!S_ISREG(status.st_mode))
        return outcome(Outcome::NotRegular);
    if (status.st_size > maxSize)
        return outcome(Outcome::TooLarge);

    // The size may change under us; read at most one byte past the limit to notice.
    RegularFileRead read;
    // A file of 100 bytes with maxSize 1000 gets a 101-byte buffer; a read of 100 then a read of 0
    // ends the loop with total 100.
    read.bytes.resize(qsizetype(qMin<qint64>(status.st_size, maxSize) + 1));
    qint64 total = 0;
    for (;;) {
        if (total == read.bytes.size()) {
            if (total > maxSize)
                return outcome(Outcome::TooLarge);
            // A file reported as 0 bytes starts with 1 byte, then doubles to 2, 4 and so on,
            // capped at maxSize + 1; filling the cap leads to TooLarge.
            read.bytes.resize(qsizetype(qMin<qint64>(2 * total, maxSize + 1)));
        }
        const ssize_t count = ::read(file.get(), read.bytes.data() + total,
                                     static_cast<size_t>(read.bytes.size() - total));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return outcome(Outcome::Unreadable, errno);
        // Zero bytes read means end of file.
        if (count == 0)
            break;
        total += count;
    }
    if (total > maxSize)
        return outcome(Outcome::TooLarge);
    read.bytes.truncate(qsizetype(total));
    read.outcome = Outcome::Read;
    return read;
}

} // namespace auditra
