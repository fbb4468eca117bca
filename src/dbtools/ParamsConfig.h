#pragma once
// The settings a caller gives the maintenance toolbox, the answers of its version queries, and the
// pure rules that turn one location text into a server, a port and a database.
#include <QString>
#include <QStringList>

#include <functional>

namespace auditra::dbtools {

struct TParamsConfig {
    QString Server_Port_Database; // a local path, or server "/" port ":" path
    QString User_Name;
    QString Password;
    QString ClientLib; // kept for the record; on Linux the system's libfbclient is used
    QString PageSize = QStringLiteral("8192");
    QString DefaultCharacter = QStringLiteral("WIN1252");
    QString Default_User_Name = QStringLiteral("SYSDBA");
    QString Default_Password; // the deployment setting admin_password
};

struct TGetParams {
    QString GetFD;
    QString GetDescFD;
    QString GetSiglaFD;
    QString GetVrsFBClientRequired;
    QString GetODS;
    QString GetDescODS;
    QString GetSiglaODS;
    QString GetPageSize;
    QString GetDescPageSize;
};

// The parts of a location; a part the location does not name keeps the value it had.
struct DatabaseLocation {
    QString server = QStringLiteral("localhost");
    QString port = QStringLiteral("3050");
    QString database;
};

// Applies a location text: a text with a backslash is split only when it has two or more colons
// ("srv/3050:C:\dados\base.fdb"), one without a backslash only when it has exactly one
// ("srv/3050:/opt/base.fdb"); any other text is the database as a whole (a Windows path, an
// alias, "srv/3050:alias:x"). A blank text changes nothing.
void splitLocation(const QString& text, DatabaseLocation& location);

// The client library's path as the record keeps it: a bare name or a blank setting lives in the
// program's folder (which ends with a separator), and a missing file or one called fbclient.dll
// becomes the program folder's fbclient.dll.
QString normalizedClientLib(const QString& clientLib, const QString& programFolder,
                            const std::function<bool(const QString&)>& fileExists);

// The service manager of the location: "server/port:service_mgr" when a server is known, else the
// local one.
QString serviceManagerName(const DatabaseLocation& location);

// Whether the split-form connection talks to the server on this machine.
bool isLocalServer(const QString& server);

// Description and short code of an on-disk structure version ("12.0" gives "FireBird 3.0"/"FB30").
void describeOds(const QString& ods, QString& description, QString& code);

// Description, short code and required client version of a server version text; a text naming no
// known product takes the structure version for both.
void describeServer(const QString& serverVersion, const QString& ods, TGetParams& out);

} // namespace auditra::dbtools
