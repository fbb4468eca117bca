/*
 * Builds or reuses an empty suite database file for one schema variant. The file name carries a
 * hash of the schema scripts and the creation script, so an edited script leads to a new file. An
 * existing file is returned at once; otherwise the creation script runs under a unique temporary
 * name and the result is renamed into place.
 */
#include "support/DatabaseTemplate.h"

#include "support/TestEnvironment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUuid>

#include <stdexcept>

#include <unistd.h>

namespace auditra::test {

namespace {

const QString kCreateDatabase = QStringLiteral("/tools/demo-data/create-database");

// Hashes the three schema scripts and the creation script in this fixed order, keeping 16 of
// SHA-1's 40 hex digits for the file name. An unreadable script throws, so no name is ever derived
// from partial content.
QByteArray schemaFingerprint()
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const QString root = sourceDir();
    for (const QString& part : {QStringLiteral("/db/schema-common.sql"), QStringLiteral("/db/entity-structure.sql"),
                                QStringLiteral("/db/triggers-log.sql"), kCreateDatabase}) {
        QFile file(root + part);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read " + file.fileName().toStdString());
        hash.addData(file.readAll());
    }
    return hash.result().toHex().left(16);
}

void createDatabase(const QString& path, EntityStructure structure, LogTriggers triggers, const QString& user,
                    const QString& password)
{
    // The password is not among the arguments; it reaches the script on standard input, written
    // below after the "-" placeholder.
    QStringList arguments{path, user, QStringLiteral("-")};
    if (structure == EntityStructure::Without)
        arguments << QStringLiteral("--no-entity-structure");
    if (triggers == LogTriggers::With)
        arguments << QStringLiteral("--log-triggers");
    QProcess process;
    // Merged channels let the single readAll in the exception message hold both the script's
    // output and its errors.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(sourceDir() + kCreateDatabase, arguments);
    process.write(password.toUtf8() + '\n');
    process.closeWriteChannel();
    process.waitForFinished(-1);
    // A failing build throws before the rename, so the target name never points at a half-built
    // file.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        throw std::runtime_error("create-database failed for " + path.toStdString() + ":\n"
                                 + process.readAll().toStdString());
    }
}

} // namespace

QString databaseTemplate(EntityStructure structure, LogTriggers triggers, const QString& user, const QString& password)
{
    // Per user: the embedded engine leaves its files readable by their creator only.
    const QString folder = QStringLiteral("/tmp/auditra-tests/templates-%1").arg(::getuid());
    // Example: With and With give <folder>/<16 hex digits>-entity-triggers.fdb; Without and
    // Without give <folder>/<16 hex digits>-plain.fdb.
    QString path = QStringLiteral("%1/%2-%3%4.fdb")
                       .arg(folder, QString::fromLatin1(schemaFingerprint()),
                            structure == EntityStructure::With ? QStringLiteral("entity") : QStringLiteral("plain"),
                            triggers == LogTriggers::With ? QStringLiteral("-triggers") : QString());
    if (QFile::exists(path))
        return path;

    // Built under a private name and renamed into place, so that another test program never
    // copies a half-built template.
    QDir().mkpath(folder);
    const QString building = path + QLatin1Char('.') + QUuid::createUuid().toString(QUuid::Id128);
    createDatabase(building, structure, triggers, user, password);
    // A failed rename means another program's finished copy already holds the name; the path is
    // returned either way.
    if (!QFile::rename(building, path))
        QFile::remove(building); // another program got there first
    return path;
}

} // namespace auditra::test
