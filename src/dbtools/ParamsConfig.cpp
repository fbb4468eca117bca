/*
 * Holds the pure helpers for a database connection: split the location text into server, port and
 * database, choose the client library file, name the service manager, judge whether the server is
 * local, and map version and on-disk structure texts to descriptions and codes. Each works only
 * from its arguments; the file-existence test is passed in, so the caller decides how a file is
 * looked for.
 */
#include "dbtools/ParamsConfig.h"

#include <QFileInfo>

#include <array>

namespace auditra::dbtools {

// Blank text leaves the location as it was.
void splitLocation(const QString& text, DatabaseLocation& location)
{
    if (text.trimmed().isEmpty())
        return;
    const qsizetype colons = text.count(u':');
    // A backslash marks a Windows path, whose drive letter has a colon of its own, so a second
    // colon is needed to split: "C:\db.fdb" stays whole, while "srv/3050:D:\db.fdb" is split.
    const bool split = text.contains(u'\\') ? colons >= 2 : colons == 1;
    // Only the database is set when there is no split; the server and port keep what they held.
    if (!split) {
        location.database = text;
        return;
    }
    QString rest = text.trimmed();
    QString server;
    // For "srv/3050:D:\db.fdb", the text before the slash is the server "srv", and
    // "3050:D:\db.fdb" remains.
    if (const qsizetype slash = rest.indexOf(u'/'); slash >= 0) {
        server = rest.left(slash).trimmed();
        rest = rest.mid(slash + 1).trimmed();
    }
    // The first colon ends the port, so port "3050" and database "D:\db.fdb"; with no colon the
    // port is empty and the whole rest is the database.
    const qsizetype colon = rest.indexOf(u':');
    location.server = server;
    location.port = colon < 0 ? QString() : rest.left(colon).trimmed();
    location.database = rest.mid(colon + 1).trimmed();
}

QString normalizedClientLib(const QString& clientLib, const QString& programFolder,
                            const std::function<bool(const QString&)>& fileExists)
{
    // The standard library is the one in the program's own folder; programFolder is joined as
    // given, so it must end in a separator.
    const QString standard = programFolder + QStringLiteral("fbclient.dll");
    QString path = clientLib.trimmed();
    if (path.isEmpty())
        path = standard;
    else if (!path.contains(u'/') && !path.contains(u'\\'))
        path = programFolder + path;
    const QString name = path.mid(qMax(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1);
    // A missing file, or any file named fbclient.dll in any folder and in any case, falls back to
    // the standard path, so "lib/FBCLIENT.DLL" gives the program folder's copy.
    if (!fileExists(path) || name.toLower() == QStringLiteral("fbclient.dll"))
        path = standard;
    return path;
}

QString serviceManagerName(const DatabaseLocation& location)
{
    // An empty server means a local connection, which names the service manager alone; "srv" with
    // port "3050" gives "srv/3050:service_mgr".
    if (location.server.trimmed().isEmpty())
        return QStringLiteral("service_mgr");
    return location.server.trimmed() + u'/' + location.port.trimmed() + QStringLiteral(":service_mgr");
}

bool isLocalServer(const QString& server)
{
    const QString lower = server.trimmed().toLower();
    return lower.isEmpty() || lower.contains(QStringLiteral("localhost"))
        || lower.contains(QStringLiteral("127.0.0.1"));
}

void describeOds(const QString& ods, QString& description, QString& code)
{
    struct KnownOds {
        const char* ods;
        const char* description;
        const char* code;
    };
    static const auto known = std::to_array<KnownOds>({
        {"10.0", "FireBird 1.0", "FB10"},
        {"10.1", "FireBird 1.5", "FB15"},
        {"11.0", "FireBird 2.0", "FB20"},
        {"11.1", "FireBird 2.1", "FB21"},
        {"11.2", "FireBird 2.5", "FB25"},
        {"12.0", "FireBird 3.0", "FB30"},
        {"13.0", "FireBird 4.0", "FB40"},
        {"13.1", "FireBird 5.0", "FB50"},
    });
    // Only exact matches count; "12.0" gives "FireBird 3.0" and "FB30".
    for (const auto& k : known) {
        if (ods == QLatin1StringView(k.ods)) {
            description = QString::fromLatin1(k.description);
            code = QString::fromLatin1(k.code);
            return;
        }
    }
    // An unknown structure text such as "14.0" becomes both the code and the end of its
    // description.
    description = QStringLiteral("FireBird OSD ") + ods;
    code = ods;
}

void describeServer(const QString& serverVersion, const QString& ods, TGetParams& out)
{
    struct KnownServer {
        const char* product;
        const char* code;
        const char* requiredClient;
    };
    static const auto known = std::to_array<KnownServer>({
        {"FireBird 1.0", "FB10", ""},
        {"FireBird 1.5", "FB15", ""},
        {"FireBird 2.0", "FB20", ""},
        {"FireBird 2.1", "FB21", ""},
        {"FireBird 2.5", "FB25", "2.5.9.27139"},
        {"FireBird 3.0", "FB30", ""},
        {"FireBird 4.0", "FB40", ""},
        {"FireBird 5.0", "FB50", nullptr},
    });
    const QString upper = serverVersion.toUpper();
    // Products are compared as upper-case substrings of the version text, and the table's first
    // match wins.
    for (const auto& k : known) {
        const QString product = QString::fromLatin1(k.product);
        if (!upper.contains(product.toUpper()))
            continue;
        out.GetDescFD = product;
        out.GetSiglaFD = QString::fromLatin1(k.code);
        // An empty text in the table gives an empty required client version; only the null entry
        // derives one from the version text.
        if (k.requiredClient) {
            out.GetVrsFBClientRequired = QString::fromLatin1(k.requiredClient);
        } else { // the build the server runs: from its first "5." up to the next blank
            const qsizetype start = serverVersion.indexOf(QStringLiteral("5."));
            if (start < 0) {
                out.GetVrsFBClientRequired = QStringLiteral("5.0.0.0");
            } else {
                const qsizetype blank = serverVersion.indexOf(u' ', start);
                out.GetVrsFBClientRequired = serverVersion.mid(start, blank < 0 ? -1 : blank - start);
            }
        }
        return;
    }
    // A version that names no known product is described by the structure text alone, and no
    // client version is required.
    out.GetDescFD = ods;
    out.GetSiglaFD = ods;
    out.GetVrsFBClientRequired.clear();
}

} // namespace auditra::dbtools
