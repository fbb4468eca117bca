/*
 * Maps errno values to short Portuguese phrases for causes a user can act on; every other value
 * falls back to strerror's own text.
 */
#include "platform/SystemErrorText.h"

#include <cerrno>
#include <cstring>

namespace auditra {

QString systemErrorText(int errnum)
{
    switch (errnum) {
    case ENOSPC:
        return QStringLiteral("disco cheio");
    case EDQUOT:
        return QStringLiteral("cota de disco esgotada");
    case EACCES:
    case EPERM:
        return QStringLiteral("sem permissão");
    case EROFS:
        return QStringLiteral("disco somente para leitura");
    // Both mean a component of the path is missing or not a folder, so both read as a missing
    // folder.
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("pasta inexistente");
    case EFBIG:
        return QStringLiteral("arquivo maior que o permitido");
    case EIO:
        return QStringLiteral("erro de entrada e saída no disco");
    case EPIPE:
        return QStringLiteral("a saída foi fechada");
    case ENAMETOOLONG:
        return QStringLiteral("nome longo demais");
    default:
        // strerror's text follows the C locale, hence fromLocal8Bit.
        return QString::fromLocal8Bit(std::strerror(errnum));
    }
}

} // namespace auditra
