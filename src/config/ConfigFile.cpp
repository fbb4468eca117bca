#include "config/ConfigFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace auditra {

namespace {

[[noreturn]] void refuseNotRegular(const QString& path)
{
    throw EConfigFile(QStringLiteral("O arquivo de configuração %1 não é um arquivo comum e não será lido.").arg(path));
}

[[noreturn]] void refuseTooLarge(const QString& path)
{
    throw EConfigFile(QStringLiteral("O arquivo de configuração %1 tem mais de 1 MiB e não será lido.").arg(path));
}

void checkKind(const QString& path, const struct stat& status)
{
    if (!S_ISREG(status.st_mode))
        refuseNotRegular(path);
    if (status.st_size > kMaxConfigFileSize)
        refuseTooLarge(path);
}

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

} // namespace

std::optional<QByteArray> readConfigFile(const QString& path)
{
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer forever.
    const FileDescriptor file(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    // Missing or unreadable: the callers' defaults apply, as with the Windows reader.
    if (file.get() < 0)
        return std::nullopt;
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        return std::nullopt;
    checkKind(path, status);

    // The size may change under us; read at most one byte past the limit to notice.
    QByteArray bytes;
    bytes.resize(kMaxConfigFileSize + 1);
    qint64 total = 0;
    while (total < bytes.size()) {
        const ssize_t count = ::read(file.get(), bytes.data() + total, static_cast<size_t>(bytes.size() - total));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        total += count;
    }
    if (total > kMaxConfigFileSize)
        refuseTooLarge(path);
    bytes.truncate(total);
    return bytes;
}

bool configFileExists(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    checkKind(path, status);
    return true;
}

} // namespace auditra
