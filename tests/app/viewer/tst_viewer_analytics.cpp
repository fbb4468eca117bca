// The whole viewer, started as the suite's main module starts it and shown on an X server of its
// own (Xvfb), reports its main window once to a recording server on 127.0.0.1, as the user of the
// session the main module handed over.
#include "RecordingServer.h"
#include "SuiteInstallation.h"
#include "ViewerFixture.h"
#include "platform/NetworkState.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QStandardPaths>
#include <QtTest>

using namespace auditra;
using namespace auditra::test;

class TestViewerAnalytics : public QObject {
    Q_OBJECT

    // The deployment settings of the tests with the statistics on and sent to the recorder.
    static QByteArray deploySettings(const QString& endpoint)
    {
        QFile file(sourceDir() + "/tests/deploy.ini");
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QByteArray text;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.startsWith("analytics_endpoint"))
                text += "analytics_endpoint = " + endpoint.toUtf8() + "\n";
            else if (line.startsWith("analytics_property_id"))
                text += "analytics_property_id = G-TEST000000\n";
            else if (!line.isEmpty())
                text += line + "\n";
        }
        return text;
    }

private slots:
    void mainWindowShowSendsOnePageViewAsTheSessionsUser()
    {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty())
            QSKIP("Xvfb is not installed (scripts/setup-deps installs it)");
        // The viewer sends only when its online check says so; on a machine without a network it
        // rightly sends nothing.
        watchNetworkState();
        if (!isOnline())
            QSKIP("this machine counts as offline");
        usePrivateRuntimeFolder();
        RecordingServer server;
        SuiteInstallation suite;
        const QString program = suite.programFolder() + "AuditraDB";
        QVERIFY(QFile::copy(AUDITRA_VIEWER, program));
        {
            QFile deploy(suite.programFolder() + "deploy.ini");
            QVERIFY(deploy.open(QIODevice::WriteOnly));
            deploy.write(deploySettings(server.endpoint()));
        }
        MainModule mainModule({"--login", "ANA", "--nome", "Ana Souza", "--db", "1"});
        QVERIFY(mainModule.ready());

        QProcess xvfb;
        xvfb.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
        while (!xvfb.canReadLine() && xvfb.waitForReadyRead(20000)) {
        }
        const QByteArray display = xvfb.readLine().trimmed();
        QVERIFY2(!display.isEmpty(), "Xvfb gave no display");

        QProcess viewer;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", ":" + QString::fromLatin1(display));
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.remove("AUDITRA_DEPLOY"); // the program's own deploy.ini, beside it
        viewer.setProcessEnvironment(environment);
        viewer.setProcessChannelMode(QProcess::ForwardedChannels);
        viewer.start(program, {"Auditra_Quintara"});
        QVERIFY(server.waitForRequests(1, std::chrono::seconds(120)));
        viewer.terminate(); // closes the viewer as a shutdown does
        QVERIFY(viewer.waitForFinished(60000));
        xvfb.terminate();
        xvfb.waitForFinished();

        const QList<RecordedRequest> hits = server.requests();
        QCOMPARE(hits.size(), 1);
        const RecordedRequest& hit = hits.at(0);
        QCOMPARE(hit.value("tid"), QString("G-TEST000000"));
        QCOMPARE(hit.value("en"), QString("page_view"));
        QCOMPARE(hit.value("dl"), QString("TfrmPrincipal_Log"));
        QCOMPARE(hit.value("dt"), QString("TfrmPrincipal_Log"));
        QCOMPARE(hit.value("uid"), QString("ANA"));
        QCOMPARE(hit.value("an"), QString("AuditraDB " AUDITRA_VERSION));
        QCOMPARE(hit.value("seg"), QString("1"));
    }
};

QTEST_GUILESS_MAIN(TestViewerAnalytics)
#include "tst_viewer_analytics.moc"
