#pragma once
// The cause of a failed system call as the user reads it: Portuguese words for the causes a user
// can act on (a full disk, a folder without permission), the system's own text for the rest.
#include <QString>

namespace auditra {

QString systemErrorText(int errnum);

} // namespace auditra
