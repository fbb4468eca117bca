#include "app/viewer/StartupIdentity.h"

#include "app/viewer/StartupQueries.h"
#include "data/DataModules.h"
#include "data/UserIdentity.h"
#include "host/UserSession.h"
#include "host/TEvCriptografa.h"

namespace auditra {

void identifyFromSession(const UserSession& sessao, TEvCriptografa& cripto, UserIdentity& identidade)
{
    cripto.setText(sessao.SessaoCodigo);
    identidade.UsuarioCodigo = cripto.CriptoBin();
    identidade.UsuarioLogin = sessao.SessaoLogin;
    identidade.UsuarioCampo2 = sessao.SessaoCampo2;
    identidade.UsuarioNome = sessao.SessaoNome;
    identidade.UsuarioCampo6 = sessao.SessaoCampo6;
}

void identifyFromUserTable(Tdm& dm, const QString& login, UserIdentity& identidade)
{
    TClientDataSet& cdsAtualiza = dm.cdsAtualiza;
    cdsAtualiza.close();
    cdsAtualiza.setCommandText(developmentUserSql(login, dm.cadcli->FiltraDB({}, QStringLiteral("AND"))));
    cdsAtualiza.open();
    const bool encontrado = !cdsAtualiza.isEmpty();
    identidade.UsuarioCodigo = encontrado ? cdsAtualiza.fieldValue(QStringLiteral("CODIGO")).toString() : QString();
    identidade.UsuarioNome = encontrado ? cdsAtualiza.fieldValue(QStringLiteral("NOME")).toString() : QString();
    cdsAtualiza.close();
}

} // namespace auditra
