#include "platform/CoreDumps.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace auditra {

void forbidCoreDumps()
{
#ifndef AUDITRA_ALLOW_CORE_DUMPS
    // Both: the limit alone leaves a pipe in core_pattern (systemd-coredump, apport) free to
    // collect the dump, while a non-dumpable process gets no dump at all.
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
}

} // namespace auditra
