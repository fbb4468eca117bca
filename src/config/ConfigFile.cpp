/*
 * Reads a configuration file through readRegularFile, capped at kMaxConfigFileSize, and maps the
 * outcome. Bytes come back when the file was read, nothing when it is missing or unreadable, and
 * an EConfigFile is raised when the path leads to something other than a regular file or to one
 * over the cap. configFileExists stats the path and applies the same two refusals.
 */
#include "config/ConfigFile.h"

#include "platform/RegularFile.h"

#include <QFile>

#include <sys/stat.h>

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
    // The size test is strict, so a file of exactly kMaxConfigFileSize bytes passes.
    if (status.st_size > kMaxConfigFileSize)
        refuseTooLarge(path);
}

} // namespace

std::optional<QByteArray> readConfigFile(const QString& path)
{
    RegularFileRead read = readRegularFile(path, kMaxConfigFileSize);
    switch (read.outcome) {
    case RegularFileRead::Outcome::Read:
        return std::move(read.bytes);
    case RegularFileRead::Outcome::Unreadable: // missing or unreadable: the callers' defaults apply, as on Windows
        return std::nullopt;
    case RegularFileRead::Outcome::NotRegular:
        refuseNotRegular(path);
    case RegularFileRead::Outcome::TooLarge:
        refuseTooLarge(path);
    }
    return std::nullopt;
}

bool configFileExists(const QString& path)
{
    struct stat status {};
    // stat follows symbolic links, so a link to a regular file counts as existing; a failed stat
    // (no such file, no permission) reports absence instead of raising.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    checkKind(path, status);
    return true;
}

} // namespace auditra
