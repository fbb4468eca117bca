/*
 * Resolves file names without regard to letter case, as Windows does. filePathIgnoringCase tries
 * the exact path first, then scans the folder for an entry whose name differs only in case.
 * fileExistsIgnoringCase checks whatever path that yields. fileExtension scans a path backwards
 * from its end.
 */
#include "config/FileNames.h"

#include <QDir>
#include <QFileInfo>

namespace auditra {

namespace {

QString matchingEntry(const QString& folder, const QString& fileName)
{
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    // Hidden and system files are matched too; folders are not. With several entries differing
    // only in case, the first in name order wins.
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return {};
}

} // namespace

QString filePathIgnoringCase(const QString& folder, const QString& fileName)
{
    QString exact = folder + fileName;
    if (QFileInfo(exact).isFile())
        return exact;
    const QString entry = matchingEntry(folder, fileName);
    return entry.isEmpty() ? exact : folder + entry;
}

bool fileExistsIgnoringCase(const QString& folder, const QString& fileName)
{
    return QFileInfo(filePathIgnoringCase(folder, fileName)).isFile();
}

QString fileExtension(const QString& path)
{
    // A dot before the last path delimiter (folder "a.b\c") is not an extension.
    for (qsizetype index = path.size() - 1; index >= 0; --index) {
        const QChar character = path.at(index);
        if (character == u'.')
            return path.mid(index);
        // Example: "C:\a.b\c" reaches the backslash before any dot and gives "", while
        // "D:\DADOS.FDB" returns ".FDB"; a drive colon also ends the scan.
        if (character == u'\\' || character == u'/' || character == u':')
            break;
    }
    return {};
}

} // namespace auditra
