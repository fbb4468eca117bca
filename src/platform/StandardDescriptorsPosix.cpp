#include "platform/StandardDescriptors.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace auditra {

void ensureStandardDescriptors()
{
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF)
            continue;
        // No O_CLOEXEC: a program we start inherits its standard descriptors as usual.
        const int opened = ::open("/dev/null", O_RDWR);
        if (opened < 0)
            std::_Exit(1);
        // The lowest free number is normally the one just found closed; dup2 makes sure.
        if (opened != descriptor) {
            if (::dup2(opened, descriptor) != descriptor)
                std::_Exit(1);
            ::close(opened);
        }
    }
}

} // namespace auditra
