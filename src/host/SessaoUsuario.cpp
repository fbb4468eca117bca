/*
 * Hands out one process-wide SessaoUsuario, built on first call.
 */
#include "host/SessaoUsuario.h"

namespace auditra {

SessaoUsuario& sessaoUsuario()
{
    static SessaoUsuario sessao;
    return sessao;
}

} // namespace auditra
