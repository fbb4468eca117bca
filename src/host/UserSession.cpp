#include "host/UserSession.h"

namespace auditra {

UserSession& userSession()
{
    static UserSession sessao;
    return sessao;
}

} // namespace auditra
