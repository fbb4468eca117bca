// The default-route test behind the online check, on routing tables as the kernel writes them.
#include "platform/NetworkState.h"

#include <QtTest>

using namespace auditra;

namespace {

// The IPv4 table's heading line: tab-separated columns with addresses, gateways and masks in hex.
// Every IPv4 row text begins with it.
const QByteArray kIpv4Header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
// An IPv6 table with one route, on the loopback interface lo. The rows that pair it with an IPv4
// table rely on it not to count as a default route.
const QByteArray kIpv6Loopback = "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
                                 "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200       lo\n";

} // namespace

class TestNetworkState : public QObject {
    Q_OBJECT

private slots:
    void defaultRoute_data()
    {
        QTest::addColumn<QByteArray>("ipv4");
        QTest::addColumn<QByteArray>("ipv6");
        QTest::addColumn<bool>("online");
        QTest::newRow("IPv4 default route")
            << kIpv4Header + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
            << kIpv6Loopback << true;
        // The destination 000200C0 with mask 00FFFFFF is not all zeros, so the route reaches only
        // the local network.
        QTest::newRow("local network only")
            << kIpv4Header + "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"
            << kIpv6Loopback << false;
        // This differs from the first row only in flags 0002 instead of 0003. That clears the
        // kernel's route-up bit, so the all-zero destination no longer counts.
        QTest::newRow("default route that is down")
            << kIpv4Header + "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n"
            << QByteArray() << false;
        // A heading-only IPv4 table, and an IPv6 table with an all-zero destination and prefix
        // length 00 on eth0, listed before the loopback route.
        QTest::newRow("IPv6 default route")
            << kIpv4Header
            << QByteArray("00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
                          "fd000000000000000000000000000001 00000400 00000002 00000000 00000003     eth0\n")
                + kIpv6Loopback
            << true;
        // Both tables empty, as when neither file can be read: the check reports offline.
        QTest::newRow("nothing readable") << QByteArray() << QByteArray() << false;
    }

    void defaultRoute()
    {
        QFETCH(QByteArray, ipv4);
        QFETCH(QByteArray, ipv6);
        QFETCH(bool, online);
        QCOMPARE(routeTablesHaveDefaultRoute(ipv4, ipv6), online);
    }
};

QTEST_GUILESS_MAIN(TestNetworkState)
#include "tst_network_state.moc"
