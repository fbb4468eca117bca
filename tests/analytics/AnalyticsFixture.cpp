/*
 * Test scaffolding for the analytics code. It keeps a station configuration file, fills an
 * AnalyticsEnvironment whose callbacks read the fixture's server endpoint, fixed registry values
 * and shared clock and online state, and sorts recorded requests.
 */
#include "AnalyticsFixture.h"

#include <QFile>

#include <algorithm>

namespace auditra::test {

AnalyticsFixture::AnalyticsFixture()
{
    // The default configuration uses CRLF line ends and an empty Servidor value.
    writeConfig("; configuração da estação\r\n[VEXO]\r\nAno=2025\r\nServidor=\r\n");
}

void AnalyticsFixture::writeConfig(const QByteArray& text) const
{
    QFile file(configPath());
    // If the file cannot be opened, nothing is written, and readConfig() then returns an empty
    // array.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text);
}

QByteArray AnalyticsFixture::readConfig() const
{
    QFile file(configPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

AnalyticsEnvironment AnalyticsFixture::environment() const
{
    AnalyticsEnvironment environment;
    environment.endpoint = server.endpoint();
    environment.configFilePath = [path = configPath()] { return path; };
    environment.registryCity = [] { return QStringLiteral("Brasília"); };
    environment.registryState = [] { return QStringLiteral("DF"); };
    // The pointer is captured, not the value, so times and states the test stores later are seen
    // on each call.
    environment.unixNow = [clock = now] { return clock->load(); };
    environment.isOnline = [state = online] { return state->load(); };
    environment.machine = [] { return testMachine(); };
    return environment;
}

MachineDescription testMachine()
{
    return {QStringLiteral("Debian GNU/Linux 12 (bookworm)"), QStringLiteral("12"), QStringLiteral("1280x800"),
            QStringLiteral("24-bits")};
}

QList<RecordedRequest> bySeg(QList<RecordedRequest> requests)
{
    // Requests are ordered by their numeric "seg" field; a missing or non-numeric value counts as
    // 0. The order among equal values is not kept.
    std::sort(requests.begin(), requests.end(), [](const RecordedRequest& a, const RecordedRequest& b) {
        return a.value(QStringLiteral("seg")).toInt() < b.value(QStringLiteral("seg")).toInt();
    });
    return requests;
}

} // namespace auditra::test
