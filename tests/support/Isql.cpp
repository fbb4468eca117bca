/*
 * Runs an SQL script through Firebird's isql in a child process. The credentials go in ISC_USER
 * and ISC_PASSWORD in the child's environment, and the script goes on standard input. Any failure
 * becomes an exception carrying isql's error output.
 */
#include "support/Isql.h"

#include <QProcess>
#include <QStandardPaths>

#include <stdexcept>
#include <utility>

namespace auditra::test {

namespace {

QString isqlProgram()
{
    // Debian names Firebird's isql "isql-fb" to keep clear of unixODBC's isql.
    const QString debian = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    // Without isql-fb, plain "isql" is started and resolved through PATH.
    return debian.isEmpty() ? QStringLiteral("isql") : debian;
}

} // namespace

Isql::Isql(QString user, QString password) : m_user(std::move(user)), m_password(std::move(password)) {}

QString Isql::run(const QString& database, const QString& script) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ISC_USER"), m_user);
    environment.insert(QStringLiteral("ISC_PASSWORD"), m_password);

    // -b makes isql stop with an error status on a failing statement, which the exit check below
    // relies on; -ch UTF8 matches the UTF-8 used for the script written and the output read.
    QStringList arguments{QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-ch"), QStringLiteral("UTF8")};
    if (!database.isEmpty())
        arguments << database;

    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(isqlProgram(), arguments);
    if (!process.waitForStarted())
        throw std::runtime_error("cannot start isql-fb: " + process.errorString().toStdString());
    // isql commits the work of a script that reaches its end.
    process.write(QStringLiteral("SET BAIL ON;\n%1\n").arg(script).toUtf8());
    process.closeWriteChannel();
    process.waitForFinished(-1);

    QString output = QString::fromUtf8(process.readAllStandardOutput());
    // On failure only standard error enters the message, and the script is cut to its first 2000
    // characters to keep the exception readable.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString errors = QString::fromUtf8(process.readAllStandardError()).trimmed();
        throw std::runtime_error(
            QStringLiteral("isql-fb failed on %1:\n%2\n--- script ---\n%3")
                .arg(database.isEmpty() ? QStringLiteral("(new database)") : database, errors, script.left(2000))
                .toStdString());
    }
    return output;
}

} // namespace auditra::test
