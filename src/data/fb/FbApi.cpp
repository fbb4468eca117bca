#include "data/fb/FbApi.h"

#include "core/Win1252.h"

#include <array>

namespace auditra::fb {

Firebird::IMaster* master()
{
    static Firebird::IMaster* const instance = Firebird::fb_get_master_interface();
    return instance;
}

QList<qint64> statusCodes(const intptr_t* v)
{
    QList<qint64> codes;
    while (v && *v != isc_arg_end) {
        const intptr_t kind = *v++;
        switch (kind) {
        case isc_arg_gds:
            codes.append(qint64(*v++));
            break;
        case isc_arg_cstring: // length, then pointer
            v += 2;
            break;
        default: // every other kind carries one value
            ++v;
            break;
        }
    }
    return codes;
}

void throwStatus(Firebird::IStatus* status)
{
    std::array<char, 4096> text{};
    master()->getUtilInterface()->formatStatus(text.data(), unsigned(text.size() - 1), status);
    // The server's messages come in the connection's character set.
    throw EFDException(win1252::decode(QByteArrayView(text.data())).trimmed(), statusCodes(status->getErrors()));
}

} // namespace auditra::fb
