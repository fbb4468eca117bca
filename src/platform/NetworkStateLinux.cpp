#include "platform/NetworkState.h"

#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QNetworkInformation>
#include <QThread>

#include <atomic>

namespace auditra {

namespace {

constexpr unsigned kRouteUp = 0x0001;     // RTF_UP
constexpr unsigned kRouteReject = 0x0200; // RTF_REJECT: the kernel's "unreachable" entries

// The backend's last answer, written on the thread that loaded it and read by any sending thread;
// -1 while no backend knows.
std::atomic<int> g_reachability{-1};

QList<QByteArray> fields(const QByteArray& line)
{
    return line.simplified().split(' ');
}

bool usableFlags(const QByteArray& hex)
{
    bool ok = false;
    const unsigned flags = hex.toUInt(&ok, 16);
    return ok && (flags & kRouteUp) && !(flags & kRouteReject);
}

bool ipv4DefaultRoute(const QByteArray& table)
{
    // Iface Destination Gateway Flags RefCnt Use Metric Mask ...; the first line names the columns.
    const QList<QByteArray> lines = table.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> f = fields(lines[i]);
        if (f.size() >= 8 && f[0] != "lo" && f[1].toUInt(nullptr, 16) == 0 && f[7].toUInt(nullptr, 16) == 0
            && usableFlags(f[3]))
            return true;
    }
    return false;
}

bool ipv6DefaultRoute(const QByteArray& table)
{
    // Destination, its prefix length, source, its prefix length, next hop, metric, use, refcnt,
    // flags, interface; no header line.
    for (const QByteArray& line : table.split('\n')) {
        const QList<QByteArray> f = fields(line);
        if (f.size() >= 10 && f[9] != "lo" && f[0] == QByteArray(32, '0') && f[1] == "00" && usableFlags(f[8]))
            return true;
    }
    return false;
}

QByteArray readProcFile(const char* path)
{
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool hasDefaultRoute()
{
    return routeTablesHaveDefaultRoute(readProcFile("/proc/net/route"), readProcFile("/proc/net/ipv6_route"));
}

void remember(QNetworkInformation::Reachability reachability)
{
    g_reachability = reachability == QNetworkInformation::Reachability::Unknown ? -1 : static_cast<int>(reachability);
}

} // namespace

bool routeTablesHaveDefaultRoute(const QByteArray& ipv4Table, const QByteArray& ipv6Table)
{
    return ipv4DefaultRoute(ipv4Table) || ipv6DefaultRoute(ipv6Table);
}

void watchNetworkState()
{
    if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    if (!QNetworkInformation::instance()
        && !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return;
    QNetworkInformation* information = QNetworkInformation::instance();
    static const QMetaObject::Connection following = QObject::connect(
        information, &QNetworkInformation::reachabilityChanged, information, &remember);
    remember(information->reachability());
}

bool isOnline()
{
    try {
        const int known = g_reachability;
        if (known >= 0)
            return known == static_cast<int>(QNetworkInformation::Reachability::Online);
        return hasDefaultRoute();
    } catch (...) {
        return false;
    }
}

} // namespace auditra
