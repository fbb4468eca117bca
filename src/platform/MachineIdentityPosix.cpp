#include "platform/MachineIdentity.h"

#include <array>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace auditra {

namespace {

// The local host name read into a buffer of 64 bytes, as the socket layer gives it.
QByteArray hostName()
{
    std::array<char, 64> buffer{};
    if (gethostname(buffer.data(), buffer.size() - 1) != 0)
        return {};
    return {buffer.data()};
}

} // namespace

QString netBiosComputerName()
{
    return QString::fromLocal8Bit(hostName()).left(15).toUpper();
}

QString ownIPv4Address()
{
    const QByteArray name = hostName();
    if (name.isEmpty())
        return {};
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name.constData(), nullptr, &hints, &found) != 0)
        return {};
    QString last;
    for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET)
            continue;
        std::array<char, INET_ADDRSTRLEN> text{};
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, text.data(), text.size()))
            last = QString::fromLatin1(text.data());
    }
    freeaddrinfo(found);
    return last;
}

std::optional<QString> loggedOnUserName(int bufferSize)
{
    // The process's own user; the login name of the terminal would be missing for services.
    const passwd* entry = getpwuid(geteuid());
    if (!entry || !entry->pw_name)
        return std::nullopt;
    const QByteArray name(entry->pw_name);
    if (name.isEmpty() || name.size() + 1 > bufferSize)
        return std::nullopt;
    return QString::fromLocal8Bit(name);
}

} // namespace auditra
