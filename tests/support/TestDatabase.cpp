#include "support/TestDatabase.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QUuid>
#include <QtDebug>

#include <stdexcept>

#include <sys/stat.h>

namespace auditra::test {

namespace {

const QString kUser = QStringLiteral("QMTVEXO8");
const QString kFolder = QStringLiteral("/tmp/auditra-tests");

// The server runs as its own system user: the folder must be writable by everyone, and sticky so
// that nobody removes another's files.
void ensureFolder()
{
    QDir().mkpath(kFolder);
    struct stat info {};
    if (::stat(kFolder.toLocal8Bit().constData(), &info) == 0 && (info.st_mode & 07777) != 01777)
        ::chmod(kFolder.toLocal8Bit().constData(), 01777);
}

QString applicationPassword()
{
    static const QString password = deployValue(QStringLiteral("db_password"));
    return password;
}

} // namespace

TestDatabase::TestDatabase(EntityStructure structure, LogTriggers triggers)
    : m_filePath(kFolder + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".fdb")),
      m_password(applicationPassword()),
      m_isql(kUser, m_password)
{
    ensureFolder();
    const QString source = databaseTemplate(structure, triggers, kUser, m_password);
    // The copy is ours; the server, running as another user, must be able to write it.
    if (!QFile::copy(source, m_filePath)
        || !QFile::setPermissions(m_filePath,
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup
                                      | QFile::ReadOther | QFile::WriteOther)) {
        throw std::runtime_error("cannot copy the template database to " + m_filePath.toStdString());
    }
}

TestDatabase::~TestDatabase()
{
    try {
        m_isql.run(connectionString(), QStringLiteral("DROP DATABASE;"));
    } catch (const std::exception& error) {
        // Usually a connection the test left open; the file stays behind in the scratch folder.
        qWarning("Could not drop the test database: %s", error.what());
        return;
    }
    // The server may not unlink a file it does not own in the sticky folder; we may.
    QFile::remove(m_filePath);
}

QString TestDatabase::connectionString() const
{
    return QStringLiteral("127.0.0.1:") + m_filePath;
}

QString TestDatabase::filePath() const
{
    return m_filePath;
}

QString TestDatabase::user() const
{
    return kUser;
}

QString TestDatabase::password() const
{
    return m_password;
}

QString TestDatabase::runIsql(const QString& sql) const
{
    return m_isql.run(connectionString(), sql);
}

QString TestDatabase::queryValue(const QString& select) const
{
    return runIsql(QStringLiteral("SET HEADING OFF;\n") + select).trimmed();
}

} // namespace auditra::test
