#include "app/viewer/StartupIdentity.h"

#include "app/viewer/StartupQueries.h"
#include "data/DataModules.h"
#include "data/UserIdentity.h"
#include "host/SessaoUsuario.h"
#include "host/TEvCriptografa.h"

namespace auditra {

void identificarPelaSessao(const SessaoUsuario& sessao, TEvCriptografa& cripto, IdentidadeUsuario& identidade)
{
    cripto.setText(sessao.SessaoCodigo);
    identidade.UsuarioCodigo = cripto.CriptoBin();
    identidade.UsuarioLogin = sessao.SessaoLogin;
    identidade.UsuarioCampo2 = sessao.SessaoCampo2;
    identidade.UsuarioNome = sessao.SessaoNome;
    identidade.UsuarioCampo6 = sessao.SessaoCampo6;
}

void identificarPeloCadastro(Tdm& dm, const QString& login, IdentidadeUsuario& identidade)
{
    fb::Query& cdsAtualiza = dm.cdsAtualiza;
    cdsAtualiza.close();
    cdsAtualiza.setSql(sqlUsuarioDesenvolvimento(login, dm.cadcli->FiltraDB({}, QStringLiteral("AND"))));
    cdsAtualiza.open();
    const bool encontrado = !cdsAtualiza.isEmpty();
    identidade.UsuarioCodigo = encontrado ? cdsAtualiza.fieldValue(QStringLiteral("CODIGO")).toString() : QString();
    identidade.UsuarioNome = encontrado ? cdsAtualiza.fieldValue(QStringLiteral("NOME")).toString() : QString();
    cdsAtualiza.close();
}

} // namespace auditra
