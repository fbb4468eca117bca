/*
 * Holds the process's single UserSession, built empty on first use.
 */
#include "host/UserSession.h"

namespace auditra {

UserSession& userSession()
{
    static UserSession session;
    return session;
}

} // namespace auditra
