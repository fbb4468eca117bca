/*
 * Writes standard output through stdio and turns a short write or a failed flush into
 * EOutputFailure with errno's cause; printLineNow writes then flushes at once.
 */
#include "platform/StandardOutput.h"

#include "platform/SystemErrorText.h"

#include <cerrno>
#include <csignal>
#include <cstdio>

namespace auditra {

EOutputFailure::EOutputFailure(int errnum)
    : Exception(QStringLiteral("Não foi possível gravar a saída: %1").arg(systemErrorText(errnum)))
{
}

void ignoreBrokenPipe()
{
    std::signal(SIGPIPE, SIG_IGN);
}

void writeStandardOutput(QByteArrayView bytes)
{
    if (std::fwrite(bytes.data(), 1, std::size_t(bytes.size()), stdout) != std::size_t(bytes.size()))
        throw EOutputFailure(errno);
}

void flushStandardOutput()
{
    // ferror also catches an error left by an earlier buffered write.
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        throw EOutputFailure(errno);
}

void printLineNow(const QString& line)
{
    writeStandardOutput((line + u'\n').toUtf8());
    flushStandardOutput();
}

} // namespace auditra
