#pragma once
// The data modules as the viewer's start-up leaves them, for the tests of what runs on them.
#include "app/auditsession/AuditSession.h"
#include "data/DataModules.h"
#include "data/fb/Intercept.h"

#include <QString>

namespace auditra::test {

// Both modules connected as the start-up does it, with the given entity selected.
struct Modules {
    TdmLog dmLog{app::triggerAuditSession(), nullptr};
    Tdm dm{dmLog};
    explicit Modules(int entity = -1)
    {
        dmLog.BDLog.open();
        dm.Conexao.open();
        dm.cadcli->refreshConnection(-1);
        if (entity >= 0)
            dm.cadcli->refreshConnection(entity);
    }
};

// A context variable of the connection's session, as the server holds it.
inline QString sessionValue(fb::Connection& connection, const QString& name)
{
    TFDQuery q;
    q.setConnection(&connection);
    q.setSql(QStringLiteral("SELECT RDB$GET_CONTEXT('USER_SESSION', '%1') FROM RDB$DATABASE").arg(name));
    q.open();
    return q.value(0, 0).toString();
}

} // namespace auditra::test
