#include "data/UserIdentity.h"

namespace auditra {

IdentidadeUsuario& identidadeUsuario()
{
    static IdentidadeUsuario identidade;
    return identidade;
}

} // namespace auditra
