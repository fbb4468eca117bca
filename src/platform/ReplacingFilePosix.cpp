#include "platform/ReplacingFile.h"

#include "platform/SystemErrorText.h"

#include <QFile>
#include <QRandomGenerator>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace auditra {

namespace {

// Whether a name exists and, following links, is something else than a regular file. A dangling
// link counts as something else: what it would create is not ours to choose.
bool isOtherThanRegular(const QByteArray& path)
{
    struct stat info {};
    if (::stat(path.constData(), &info) == 0)
        return !S_ISREG(info.st_mode);
    return ::lstat(path.constData(), &info) == 0;
}

} // namespace

ReplacingFile::ReplacingFile(const QString& path) : m_path(path) {}

ReplacingFile::~ReplacingFile()
{
    discard();
}

bool ReplacingFile::fail(int errnum)
{
    setErrorString(systemErrorText(errnum));
    m_failed = true;
    return false;
}

bool ReplacingFile::failNotRegular()
{
    setErrorString(QStringLiteral("não é um arquivo comum"));
    m_failed = true;
    return false;
}

void ReplacingFile::discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
    m_temporary.clear();
}

bool ReplacingFile::open(OpenMode mode)
{
    if (isOpen() || !(mode & WriteOnly) || (mode & ReadOnly))
        return false;
    const QByteArray named = QFile::encodeName(m_path);
    if (isOtherThanRegular(named))
        return failNotRegular();
    std::array<char, PATH_MAX> resolved{};
    m_target = ::realpath(named.constData(), resolved.data()) ? QByteArray(resolved.data()) : named;

    const qsizetype slash = m_target.lastIndexOf('/');
    const QByteArray folder = m_target.left(slash + 1);
    const QByteArray name = m_target.mid(slash + 1);
    // The kernel applies the umask to 0666, as for any new file; an existing file's mode is kept
    // unless the file is to be its owner's alone.
    const mode_t permissions = m_ownerOnly ? 0600 : 0666;
    struct stat existing {};
    const bool exists = ::stat(m_target.constData(), &existing) == 0;
    for (int attempt = 0; attempt < 16 && m_fd < 0; ++attempt) {
        m_temporary = folder + '.' + name + '.' + QByteArray::number(QRandomGenerator::system()->generate(), 36);
        m_fd = ::open(m_temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, permissions);
        if (m_fd < 0 && errno != EEXIST) {
            const int errnum = errno;
            m_temporary.clear();
            return fail(errnum);
        }
    }
    if (m_fd < 0) {
        m_temporary.clear();
        return fail(EEXIST);
    }
    if (exists && !m_ownerOnly)
        ::fchmod(m_fd, existing.st_mode & 07777);
    m_failed = false;
    return QIODevice::open(WriteOnly | Unbuffered);
}

qint64 ReplacingFile::readData(char*, qint64)
{
    return -1;
}

qint64 ReplacingFile::writeData(const char* data, qint64 size)
{
    if (m_fd < 0 || m_failed)
        return -1;
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::write(m_fd, data + done, static_cast<size_t>(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            fail(n < 0 ? errno : ENOSPC);
            return -1;
        }
        done += n;
    }
    return done;
}

bool ReplacingFile::commit()
{
    if (!isOpen() || m_fd < 0)
        return false;
    QIODevice::close();
    if (m_failed) {
        discard();
        return false;
    }
    // A full disk or a lost device can show only when the data reach it.
    if (::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS) {
        const int errnum = errno;
        discard();
        return fail(errnum);
    }
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0) {
        const int errnum = errno;
        discard();
        return fail(errnum);
    }
    // Checked again: the name may have been replaced by something else while the file was written.
    if (isOtherThanRegular(m_target)) {
        discard();
        return failNotRegular();
    }
    if (::rename(m_temporary.constData(), m_target.constData()) != 0) {
        const int errnum = errno;
        discard();
        return fail(errnum);
    }
    m_temporary.clear();
    return true;
}

} // namespace auditra
