/*
 * Two ways to fill the same identity fields. The session path copies the session's values and
 * stores the code as the cipher's CriptoBin of it. The user-table path looks the login up with the
 * system module's cdsAtualiza.
 */
#include "app/viewer/StartupIdentity.h"

#include "app/viewer/StartupQueries.h"
#include "data/DataModules.h"
#include "data/UserIdentity.h"
#include "host/TEvCriptografa.h"
#include "host/UserSession.h"

namespace auditra {

void identifyFromSession(const UserSession& session, TEvCriptografa& cipher, UserIdentity& identity)
{
    // The cipher keeps this text as state; CriptoBin is read right after it is set.
    cipher.setText(session.SessaoCodigo);
    identity.UsuarioCodigo = cipher.CriptoBin();
    identity.UsuarioLogin = session.SessaoLogin;
    identity.UsuarioCampo2 = session.SessaoCampo2;
    identity.UsuarioNome = session.SessaoNome;
    identity.UsuarioCampo6 = session.SessaoCampo6;
}

void identifyFromUserTable(Tdm& dm, const QString& login, UserIdentity& identity)
{
    TClientDataSet& cdsAtualiza = dm.cdsAtualiza;
    cdsAtualiza.close();
    cdsAtualiza.setCommandText(developmentUserSql(login, dm.cadcli->FiltraDB({}, QStringLiteral("AND"))));
    cdsAtualiza.open();
    // One flag decides both fields: a login with no row leaves code and name as empty strings, not
    // stale values.
    const bool found = !cdsAtualiza.isEmpty();
    identity.UsuarioCodigo = found ? cdsAtualiza.fieldValue(QStringLiteral("CODIGO")).toString() : QString();
    identity.UsuarioNome = found ? cdsAtualiza.fieldValue(QStringLiteral("NOME")).toString() : QString();
    // Closed again so cdsAtualiza is left as it was found for its other users.
    cdsAtualiza.close();
}

} // namespace auditra
