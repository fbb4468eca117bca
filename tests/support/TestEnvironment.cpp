/*
 * Finds the repository root from the environment or a build-time default, and reads deployment
 * values by running the repository's deploy-value script on tests/deploy.ini.
 */
#include "support/TestEnvironment.h"

#include <QProcess>

#include <stdexcept>

namespace auditra::test {

QString sourceDir()
{
    const QString fromEnvironment = qEnvironmentVariable("AUDITRA_SOURCE_DIR");
    return fromEnvironment.isEmpty() ? QStringLiteral(AUDITRA_DEFAULT_SOURCE_DIR) : fromEnvironment;
}

QString deployValue(const QString& key)
{
    const QString root = sourceDir();
    QProcess process;
    process.start(root + QStringLiteral("/scripts/deploy-value"), {root + QStringLiteral("/tests/deploy.ini"), key});
    // Uses Qt's default 30-second wait. Blank trimmed output counts as failure, so a key that is
    // present but empty also throws.
    process.waitForFinished();
    QString value = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || value.isEmpty())
        throw std::runtime_error("tests/deploy.ini has no [deploy] value for " + key.toStdString());
    return value;
}

} // namespace auditra::test
