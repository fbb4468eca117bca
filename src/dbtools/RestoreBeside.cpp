#include "dbtools/RestoreBeside.h"

#include "dbtools/ServiceManager.h"
#include "platform/SystemErrorText.h"

#include <QFile>
#include <QFileInfo>

#include <ibase.h>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace auditra::dbtools {

RestoreBeside::RestoreBeside(TFDScripts& tools) : m_tools(tools), m_target(tools.pDatabase().trimmed()) {}

// The server, running as its own user, must be able to create the database in the folder: it gets
// the mode and group of the target's folder, where the server writes already.
QString RestoreBeside::makeFolderBeside() const
{
    const QFileInfo target(m_target);
    QByteArray folder = QFile::encodeName(target.absolutePath() + QStringLiteral("/.") + target.fileName()
                                          + QStringLiteral(".restore-XXXXXX"));
    if (!::mkdtemp(folder.data()))
        throw Exception(QStringLiteral("Não foi possível criar uma pasta ao lado de %1: %2.")
                            .arg(m_target, systemErrorText(errno)));
    struct stat parent {};
    if (::stat(QFile::encodeName(target.absolutePath()).constData(), &parent) == 0) {
        [[maybe_unused]] const int grouped = ::chown(folder.constData(), uid_t(-1), parent.st_gid);
        ::chmod(folder.constData(), parent.st_mode & 07777);
    }
    return QFile::decodeName(folder);
}

void RestoreBeside::run(const QString& backupFile, bool replace, bool showNames, const ProgressLines& lines)
{
    const bool targetExists = QFileInfo::exists(m_target);
    if (targetExists && !replace)
        throw Exception(
            QStringLiteral("A base de dados %1 já existe. Para substituí-la, use --replace.").arg(m_target));
    const QString folder = makeFolderBeside();
    const QString restored = folder + u'/' + QFileInfo(m_target).fileName();
    try {
        m_tools.restoreInto(backupFile, restored, TFDScripts::ExistingDatabase::Refuse, showNames, lines);
    } catch (const EStopRequested&) {
        removeFolder(folder, restored);
        throw;
    } catch (const Exception& e) {
        discard(restored);
        removeFolder(folder, restored);
        throw Exception(m_tools.pErrorRestoreExec().isEmpty() ? e.message() : m_tools.pErrorRestoreExec());
    }
    try {
        swapIn(restored, targetExists);
    } catch (const Exception&) {
        removeFolder(folder, restored);
        throw;
    }
    ::rmdir(QFile::encodeName(folder).constData());
}

void RestoreBeside::discard(const QString& restored)
{
    if (!QFileInfo::exists(restored))
        return;
    try {
        TFDConnection connection;
        connection.params() = m_tools.connectionTo(restored);
        connection.open();
        connection.dropDatabase();
    } catch (const Exception&) { // the server cannot open what it left: the file goes with the folder
    }
}

// A restore stopped early goes on in the server, which may not have created the database yet: once
// the folder is gone it cannot, and a database it created has lost its name, its space freed when
// the server closes it.
void RestoreBeside::removeFolder(const QString& folder, const QString& restored)
{
    const QByteArray file = QFile::encodeName(restored);
    const QByteArray dir = QFile::encodeName(folder);
    for (int attempt = 0; attempt < 100; ++attempt) {
        ::unlink(file.constData());
        if (::rmdir(dir.constData()) == 0 || errno != ENOTEMPTY)
            return;
    }
}

void RestoreBeside::setOnline(const QString& database, bool online)
{
    const TParamsConfig& p = m_tools._paramsConfig;
    ServiceManager manager(m_tools.serviceManagerName(), p.User_Name.trimmed(), p.Password.trimmed());
    ServiceRequest request(isc_action_svc_properties);
    request.text(isc_spb_dbname, database);
    if (online) {
        request.byte(isc_spb_prp_online_mode, isc_spb_prp_sm_normal);
    } else {
        // Waiting no second for attachments to end: a database in use is refused at once.
        request.byte(isc_spb_prp_shutdown_mode, isc_spb_prp_sm_full).number(isc_spb_prp_attachments_shutdown, 0);
    }
    manager.run(request);
}

void RestoreBeside::swapIn(const QString& restored, bool targetExists)
{
    if (targetExists) {
        try {
            setOnline(m_target, false);
        } catch (const Exception& e) {
            discard(restored);
            throw Exception(QStringLiteral("A base de dados %1 não foi substituída: o servidor não a fechou (está "
                                           "em uso?).\r%2")
                                .arg(m_target, e.message()));
        }
    }
    const QByteArray from = QFile::encodeName(restored);
    const QByteArray to = QFile::encodeName(m_target);
    // A target that appeared meanwhile is not ours to overwrite.
    const int moved = targetExists
        ? ::rename(from.constData(), to.constData())
        : ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    if (moved == 0)
        return;
    const int errnum = errno;
    QString reopened;
    if (targetExists) {
        try {
            setOnline(m_target, true);
        } catch (const Exception& e) {
            reopened = QStringLiteral("\rEla ficou fechada pelo servidor; reabra-a com gfix -online. ") + e.message();
        }
    }
    discard(restored);
    throw Exception(QStringLiteral("A base de dados %1 não foi substituída: %2.").arg(m_target, systemErrorText(errnum))
                    + reopened);
}

} // namespace auditra::dbtools
