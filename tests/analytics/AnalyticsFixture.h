#pragma once
// What the analytics tests share: a recording server, a configuration file in a temporary folder,
// a clock the test sets, and the environment of a client that uses them all.
#include "RecordingServer.h"
#include "analytics/AnalyticsEnvironment.h"

#include <QTemporaryDir>

#include <atomic>
#include <memory>

namespace auditra::test {

struct AnalyticsFixture {
    AnalyticsFixture();

    QString configPath() const { return folder.filePath(QStringLiteral("VEXO.INI")); }
    void writeConfig(const QByteArray& text) const;
    QByteArray readConfig() const;
    // The environment: the recorder's endpoint, VEXO.INI of the folder, town "Brasília" and state
    // "DF", the clock `now`, online as `online` says, a fixed machine.
    AnalyticsEnvironment environment() const;

    QTemporaryDir folder;
    RecordingServer server;
    std::shared_ptr<std::atomic<qint64>> now = std::make_shared<std::atomic<qint64>>(1700000000);
    std::shared_ptr<std::atomic<bool>> online = std::make_shared<std::atomic<bool>>(true);
};

// The machine every test client describes.
MachineDescription testMachine();

// The requests ordered by their hit number ("seg"): hits reach the server in any order.
QList<RecordedRequest> bySeg(QList<RecordedRequest> requests);

} // namespace auditra::test
