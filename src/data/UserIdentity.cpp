/*
 * Holds this process's single identity, created empty on first use.
 */
#include "data/UserIdentity.h"

namespace auditra {

UserIdentity& userIdentity()
{
    static UserIdentity identidade;
    return identidade;
}

} // namespace auditra
