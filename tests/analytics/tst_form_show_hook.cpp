// The suite's base window reports each show as a page view named after its class, unless the
// class is excluded or the statistics are off, and applies the length rule to the first of the
// vinculation-code edits.
#include "AnalyticsFixture.h"
#include "analytics/FormShowRules.h"
#include "analytics/HitThreads.h"
#include "analytics/ObterAnalytics.h"
#include "analytics/TForm.h"
#include "analytics/TGoogleAnalytics.h"
#include "config/DeploySettings.h"
#include "data/UserIdentity.h"

#include <QLineEdit>
#include <QtTest>

using namespace auditra;
using namespace auditra::test;

namespace auditra {
// Windows of the suite's base class, named as the suite's windows are.
class TfrmPrincipal_Log : public TForm {
    Q_OBJECT
};
class TFrmSenha : public TForm {
    Q_OBJECT
};
class TFRMSENHA : public TForm {
    Q_OBJECT
};
class TFrmPrincipalPX : public TForm {
    Q_OBJECT
};
} // namespace auditra

class TestFormShowHook : public QObject {
    Q_OBJECT

    std::unique_ptr<AnalyticsFixture> m_fixture;
    QTemporaryDir m_deployFolder;

    void useDeploy(const QString& propertyId)
    {
        const QString path = m_deployFolder.filePath("deploy.ini");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(("[deploy]\nanalytics_property_id = " + propertyId + "\nanalytics_endpoint = "
                    + m_fixture->server.endpoint() + "\nother_module_windows = TFrmPrincipalPX, TFrmOutro2\n")
                       .toUtf8());
        file.close();
        DeploySettings::useFile(path);
    }
    static void showAndHide(QWidget& window)
    {
        window.show();
        window.hide();
    }

private slots:
    void init()
    {
        m_fixture = std::make_unique<AnalyticsFixture>();
        setAnalyticsEnvironment(m_fixture->environment());
        useDeploy("G-TEST000000");
        userIdentity().UsuarioLogin = "ANA";
    }
    void cleanup()
    {
        releaseAnalytics();
        finishHitThreads(std::chrono::seconds(30));
        DeploySettings::resetInstance();
        userIdentity() = {};
        m_fixture.reset();
    }

    void everyShowOfTheMainWindowSendsAPageView()
    {
        TfrmPrincipal_Log window;
        showAndHide(window);
        userIdentity().UsuarioLogin = "BETO"; // the user id follows the login from show to show
        showAndHide(window);
        QVERIFY(m_fixture->server.waitForRequests(2));
        const QList<RecordedRequest> hits = bySeg(m_fixture->server.requests());
        QStringList seen;
        for (const RecordedRequest& hit : hits)
            seen.append(hit.value("seg") + ":" + hit.value("en") + ":" + hit.value("dl") + ":" + hit.value("dt") + ":"
                        + hit.value("uid") + ":" + hit.value("an"));
        const QString app = "AuditraDB " + VersaoArquivo("");
        QCOMPARE(seen,
                 QStringList({"1:page_view:TfrmPrincipal_Log:TfrmPrincipal_Log:ANA:" + app,
                              "2:page_view:TfrmPrincipal_Log:TfrmPrincipal_Log:BETO:" + app}));
    }

    void excludedClassesSendNothing()
    {
        TFrmSenha passwordWindow;
        TFrmPrincipalPX otherModule;
        TFRMSENHA otherCase;
        showAndHide(passwordWindow);
        showAndHide(otherModule);
        showAndHide(otherCase);
        releaseAnalytics();
        finishHitThreads(std::chrono::seconds(30));
        QCOMPARE(m_fixture->server.requests().size(), 1);
        QCOMPARE(m_fixture->server.requests().at(0).value("dl"), QString("TFRMSENHA"));
    }

    // A hit waiting for a slow service holds the client itself. Releasing the program's client
    // still gives the hit its time and then stops it, so that its thread does not outlive the
    // program, and the client goes with it.
    void releaseEndsTheHitsInFlight()
    {
        const RecordingServer slow(std::chrono::minutes(10));
        AnalyticsEnvironment environment = m_fixture->environment();
        environment.endpoint = slow.endpoint();
        setAnalyticsEnvironment(environment);
        const std::weak_ptr<IGoogleAnalytics> client = ObterAnalytics()->PageView("TfrmPrincipal_Log", "");
        QVERIFY(slow.waitForRequests(1)); // the hit waits for its answer now
        QCOMPARE(hitThreadsRunning(), 1);
        releaseAnalytics();
        QCOMPARE(hitThreadsRunning(), 0);
        QVERIFY(client.expired());
    }

    void emptyPropertyIdTurnsTheStatisticsOff()
    {
        useDeploy("");
        TfrmPrincipal_Log window;
        showAndHide(window); // no "Google Property ID" error either
        finishHitThreads(std::chrono::seconds(30));
        QCOMPARE(m_fixture->server.requests().size(), 0);
        QVERIFY(!m_fixture->readConfig().contains("[analytics]")); // no client was made
    }

    void lengthRuleTakesTheFirstEditByPreference()
    {
        TFrmSenha window; // excluded windows get the rule too
        auto* later = new QLineEdit(&window);
        later->setObjectName("EDVINCODIGO");
        auto* preferred = new QLineEdit(&window);
        preferred->setObjectName("EDTVC");
        showAndHide(window);
        QCOMPARE(preferred->maxLength(), 4);
        QCOMPARE(later->maxLength(), 32767);

        TfrmPrincipal_Log lowerCase;
        auto* edit = new QLineEdit(&lowerCase);
        edit->setObjectName("edvincod");
        showAndHide(lowerCase);
        QCOMPARE(edit->maxLength(), 4);
    }

    void exclusionListHasTheSuitesOrder()
    {
        const QStringList list = windowsWithoutPageView("A1, A2;A3 A4 A5");
        QCOMPARE(list.size(), 23);
        QCOMPARE(list.at(0), QString("A1"));
        QCOMPARE(list.at(9), QString("A2"));
        QCOMPARE(list.at(12), QString("A3"));
        QCOMPARE(list.mid(19), QStringList({"TFrmSenha", "A4", "A5", "TForm1"}));
        QCOMPARE(windowsWithoutPageView("").size(), 18);
    }

    void versaoArquivo_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("text");
        QTest::newRow("no prefix") << ""
                                   << "8.50.29.27";
        QTest::newRow("blank prefix") << "  "
                                      << "8.50.29.27";
        QTest::newRow("prefix") << "AuditraDB"
                                << "AuditraDB (8.50.29.27)";
    }

    void versaoArquivo()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, text);
        QCOMPARE(versaoArquivoText(FileVersion{8, 50, 29, 27}, prefix), text);
        QCOMPARE(versaoArquivoText(std::nullopt, ""), QString("0.0.0.0"));
    }
};

QTEST_MAIN(TestFormShowHook)
#include "tst_form_show_hook.moc"
