// The analytics client against a recording server of our own on 127.0.0.1: every key and header
// of a hit, the session counters under an injected clock, who and when nothing is sent, and the
// configuration section seeded on the first run.
#include "AnalyticsFixture.h"
#include "analytics/AnalyticsSettings.h"
#include "analytics/CollectRequest.h"
#include "analytics/GAHits.h"
#include "analytics/HitThreads.h"
#include "analytics/ParameterList.h"
#include "analytics/TGoogleAnalytics.h"
#include "analytics/TGoogleAnalyticsFactory.h"
#include "core/Exceptions.h"

#include <QRegularExpression>
#include <QtTest>

using namespace auditra;
using namespace auditra::test;

namespace {

// The target-prefix check expects this ID verbatim.
const QString kProperty = "G-TEST000000";
// Upper bound for finishHitThreads in allHitsDone.
constexpr std::chrono::seconds kAllDone{30};

// Collects "key=value" for every pair after the first "_ss" key, which are the keys a hit type
// adds beyond the common prefix. The flag is set after the append, so _ss itself is left out, and
// a request without _ss gives an empty list.
QStringList tailAfterSs(const RecordedRequest& request)
{
    QStringList tail;
    bool after = false;
    for (const auto& [key, value] : request.query()) {
        if (after)
            tail.append(key + "=" + value);
        after = after || key == "_ss";
    }
    return tail;
}

} // namespace

// init makes a fresh fixture for each test, and cleanup waits for every hit thread before dropping
// it, so no request from one test is still running when its server goes away.
class TestAnalyticsClient : public QObject {
    Q_OBJECT

    std::unique_ptr<AnalyticsFixture> m_fixture;

    // The app name and version set here are the ones the expected "an", "sec-ch-ua" and
    // "ep.app_version" values carry. The property can be overridden to test a blank ID.
    std::shared_ptr<TGoogleAnalytics> client(const QString& user = "ANA", const QString& property = kProperty)
    {
        auto made = std::make_shared<TGoogleAnalytics>(m_fixture->environment(), property, user);
        made->AppInfo()->AppName("AuditraDB")->AppVersion("8.50.29.27");
        return made;
    }
    // Every hit dispatched so far has run and its request (if any) has been answered.
    static void allHitsDone() { finishHitThreads(kAllDone); }

private slots:
    void init() { m_fixture = std::make_unique<AnalyticsFixture>(); }
    void cleanup()
    {
        allHitsDone();
        m_fixture.reset();
    }

    void pageViewCarriesEveryKeyInOrder()
    {
        auto ga = client();
        ga->PageView("TfrmPrincipal_Log", "TfrmPrincipal_Log");
        QVERIFY(m_fixture->server.waitForRequests(1));
        const RecordedRequest hit = m_fixture->server.requests().at(0);
        QCOMPARE(hit.method, QByteArray("GET"));
        // The fixed path followed by the first three keys shows that nothing comes before v.
        QVERIFY(hit.target.startsWith("/g/collect?v=2&tid=G-TEST000000&cid="));
        QStringList keys;
        for (const auto& pair : hit.query())
            keys.append(pair.first);
        QCOMPARE(keys,
                 QStringList({"v",  "tid", "cid", "uid", "ul",  "sr",  "uap", "uapv", "an",  "ds", "geoid", "de",
                              "sd", "gtm", "uaw", "_s",  "sid", "sct", "seg", "_ee",  "_ss", "en", "dl",    "dt"}));
        // sid and the suffix of cid are both the fixture clock's value as text.
        const QString session = QString::number(m_fixture->now->load());
        // cid is a first digit from 1 to 7, nine digits from 0 to 8, a dot, then the session
        // number.
        QVERIFY(QRegularExpression("^[1-7][0-8]{9}\\.(\\d+)$").match(hit.value("cid")).hasMatch());
        QVERIFY(hit.value("cid").endsWith("." + session));
        const QList<QPair<QString, QString>> expected{
            {"v", "2"},
            {"tid", kProperty},
            {"cid", ga->ClienteID()},
            {"uid", "ANA"},
            {"ul", "pt-br"},
            {"sr", "1280x800"},
            {"uap", "Debian GNU/Linux 12 (bookworm)"},
            {"uapv", "12"},
            {"an", "AuditraDB 8.50.29.27"},
            {"ds", "app"},
            {"geoid", "Brasília,DF,Brasil"},
            {"de", "UTF-8"},
            {"sd", "24-bits"},
            {"gtm", "2oeb90"},
            {"uaw", "0"},
            {"_s", "1"},
            {"sid", session},
            {"sct", "1"},
            {"seg", "1"},
            {"_ee", "1"},
            {"_ss", "1"},
            {"en", "page_view"},
            {"dl", "TfrmPrincipal_Log"},
            {"dt", "TfrmPrincipal_Log"},
        };
        // This compares decoded values; the two checks below look at the raw bytes on the wire.
        QCOMPARE(hit.query(), expected);
        // Values travel unescaped but for blanks, non-ASCII bytes and the unsafe characters.
        QVERIFY(hit.target.contains("&uap=Debian%20GNU/Linux%2012%20(bookworm)&"));
        // í goes out as two escaped UTF-8 bytes, while the commas stay raw.
        QVERIFY(hit.target.contains("&geoid=Bras%C3%ADlia,DF,Brasil&"));
    }

    // Only the nine listed names are compared, in arrival order, so headers the HTTP stack adds on
    // its own may vary. The names are lower-case because parse lower-cased them.
    void nineHeadersInOrder()
    {
        client()->PageView("P", "T");
        QVERIFY(m_fixture->server.waitForRequests(1));
        const RecordedRequest hit = m_fixture->server.requests().at(0);
        const QList<QByteArray> names{"authority",          "accept",         "accept-language",
                                      "content-length",     "sec-ch-ua",      "sec-ch-ua-mobile",
                                      "sec-ch-ua-platform", "sec-fetch-mode", "sec-fetch-site"};
        QList<QPair<QByteArray, QByteArray>> ours;
        for (const auto& header : hit.headers) {
            if (names.contains(header.first))
                ours.append(header);
        }
        const QList<QPair<QByteArray, QByteArray>> expected{
            {"authority", "127.0.0.1"},
            {"accept", "*/*"},
            {"accept-language", "pt-BR,pt;q=0.9,en-US;q=0.8,en;q=0.7"},
            {"content-length", "0"},
            {"sec-ch-ua", R"("AuditraDB";v="8.50.29.27")"},
            {"sec-ch-ua-mobile", "?0"},
            {"sec-ch-ua-platform", "\"Windows\""},
            {"sec-fetch-mode", "no-cors"},
            {"sec-fetch-site", "cross-site"},
        };
        QCOMPARE(ours, expected);
    }

    void hitCounterAndSessionStartFollowTheClock()
    {
        auto ga = client();
        ga->PageView("A", "A"); // seg 1: the first hit starts the session
        ga->PageView("B", "B"); // seg 2: the same second
        *m_fixture->now += 1;
        ga->PageView("C", "C"); // seg 3: a second later
        ga->EndSession();       // seg 4: same second as C
        ga->PageView("D", "D"); // seg 5: after the end of a session
        QVERIFY(m_fixture->server.waitForRequests(5));
        // Each hit travels on its own thread, so arrival order may differ and seg restores
        // dispatch order.
        const QList<RecordedRequest> hits = bySeg(m_fixture->server.requests());
        QStringList seen;
        for (const RecordedRequest& hit : hits)
            seen.append(hit.value("seg") + ":" + hit.value("_ss") + ":" + hit.value("en"));
        QCOMPARE(seen,
                 QStringList({"1:1:page_view", "2:0:page_view", "3:1:page_view", "4:0:session_end", "5:1:page_view"}));
        // session_end adds nothing beyond en.
        QCOMPARE(tailAfterSs(hits[3]), QStringList({"en=session_end"}));
        // All five hits count, the session end included.
        QCOMPARE(ga->GAHitCount(), quint64(5));
    }

    void hitsAddTheirOwnKeys_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("tail");
        // A fatal exception sends ep.fatal=-1 and a non-fatal one sends 0.
        QTest::newRow("fatal exception") << 0 << QStringList{"en=error", "ep.description=Falha X", "ep.fatal=-1"};
        QTest::newRow("exception") << 1 << QStringList{"en=error", "ep.description=Falha X", "ep.fatal=0"};
        QTest::newRow("screen view") << 2
                                     << QStringList{"en=screen_view", "ep.app_name=AuditraDB", "ep.screen_name=Tela"};
        QTest::newRow("form open") << 3 << QStringList{"en=page_view", "dl=TfrmX"};
        // With an empty title dt is absent, as ParameterList drops empty values.
        QTest::newRow("page view, empty title") << 4 << QStringList{"en=page_view", "dl=TfrmX"};
        QTest::newRow("first visit") << 5 << QStringList{"en=first_visit", "dl=TfrmX", "dt=Título"};
        // "b=" has an empty value, so b does not appear in the tail.
        QTest::newRow("event, a line without value") << 6 << QStringList{"en=busca", "ep.a=1", "ep.c=3"};
    }

    // kind selects the call in the switch; the expected tail is what that hit adds after _ss.
    void hitsAddTheirOwnKeys()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, tail);
        auto ga = client();
        switch (kind) {
        case 0:
            ga->Exception("Falha X", true);
            break;
        case 1:
            ga->Exception("Falha X", false);
            break;
        case 2:
            ga->ScreenView("Tela");
            break;
        case 3:
            ga->FormOpen("TfrmX");
            break;
        case 4:
            ga->PageView("TfrmX", "");
            break;
        case 5:
            ga->FirstVisit("TfrmX", "Título");
            break;
        default: {
            QStringList lines{"a=1", "b=", "c=3"};
            ga->Event("busca", lines);
            lines.clear(); // the hit keeps its own copy
        }
        }
        QVERIFY(m_fixture->server.waitForRequests(1));
        QCOMPARE(tailAfterSs(m_fixture->server.requests().at(0)), tail);
    }

    void ampersandInTitleSplitsTheParameter()
    {
        client()->PageView("P", "Log & Auditoria");
        QVERIFY(m_fixture->server.waitForRequests(1));
        const RecordedRequest hit = m_fixture->server.requests().at(0);
        // '&' is one of the delimiters sent raw, so the receiver reads dt as "Log " and "
        // Auditoria" as a separate key with no value.
        QVERIFY(hit.target.endsWith("&dl=P&dt=Log%20&%20Auditoria"));
        QCOMPARE(hit.value("dt"), QString("Log "));
        QVERIFY(hit.has(" Auditoria"));
    }

    // Per these rows, "MASTER", even with blanks around it, and an empty user are withheld,
    // lower-case "master" is sent, and offline withholds a real user.
    void onlyRealUsersOnlineAreSent_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("sent");
        QTest::newRow("MASTER") << "MASTER" << true << 0;
        QTest::newRow("MASTER with blanks") << "  MASTER " << true << 0;
        QTest::newRow("empty") << "" << true << 0;
        QTest::newRow("master in lower case") << "master" << true << 1;
        QTest::newRow("offline") << "ANA" << false << 0;
    }

    void onlyRealUsersOnlineAreSent()
    {
        QFETCH(QString, user);
        QFETCH(bool, online);
        QFETCH(int, sent);
        *m_fixture->online = online;
        auto ga = client(user);
        ga->PageView("P", "T");
        // When nothing is sent there is no request to wait for, so the test waits for the hit
        // threads to end and then counts.
        allHitsDone();
        QCOMPARE(m_fixture->server.requests().size(), sent);
        // The hit is prepared and counted even when it is not sent.
        QCOMPARE(ga->GAHitCount(), quint64(1)); // prepared all the same
    }

    void failingOnlineCheckCountsAsOffline()
    {
        AnalyticsEnvironment environment = m_fixture->environment();
        // The test expects the exception to stay inside the client: PageView returns normally and
        // nothing is sent.
        environment.isOnline = []() -> bool { throw std::runtime_error("no network service"); };
        auto ga = std::make_shared<TGoogleAnalytics>(environment, kProperty, "ANA");
        ga->PageView("P", "T");
        allHitsDone();
        QCOMPARE(m_fixture->server.requests().size(), 0);
    }

    // A blank property makes PageView itself throw, before any hit is counted or dispatched. QFAIL
    // catches a call that returns instead.
    void blankPropertyIdRaisesAndDispatchesNothing()
    {
        auto ga = client("ANA", "  ");
        try {
            ga->PageView("P", "T");
            QFAIL("dispatched");
        } catch (const auditra::Exception& e) {
            QCOMPARE(e.message(), QString("Google Property ID \"TID\" não informado!"));
        }
        allHitsDone();
        QCOMPARE(ga->GAHitCount(), quint64(0));
        QCOMPARE(m_fixture->server.requests().size(), 0);
    }

    void firstRunSeedsTheSectionAndStartsWithAFirstVisit()
    {
        {
            auto ga = client();
            QVERIFY(ga->GAFirstOpen());
            // The lines above [analytics] are kept, and the section is appended in CRLF lines with
            // the environment's place and first_open=N.
            QCOMPARE(m_fixture->readConfig(),
                     QByteArray("; configuração da estação\r\n[VEXO]\r\nAno=2025\r\nServidor=\r\n"
                                // new lines in Windows-1252, as the suite's programs write
                                "[analytics]\r\ncidade=Bras\xed"
                                "lia\r\nestado=DF\r\npais=Brasil\r\nfirst_open=N\r\n"));
            // On a first open StartSession sends session_start and then a first_visit with the
            // page and title, after which GAFirstOpen is false.
            ga->StartSession("TfrmPrincipal_Log", "Auditra");
            QVERIFY(!ga->GAFirstOpen());
            QVERIFY(m_fixture->server.waitForRequests(2));
            const QList<RecordedRequest> hits = bySeg(m_fixture->server.requests());
            QCOMPARE(tailAfterSs(hits[0]),
                     QStringList({"en=session_start", "ep.user_city=Brasília", "ep.user_region=DF",
                                  "ep.user_country=Brasil", "ep.app_version=8.50.29.27", "ep.user_login=ANA"}));
            QCOMPARE(tailAfterSs(hits[1]), QStringList({"en=first_visit", "dl=TfrmPrincipal_Log", "dt=Auditra"}));
        }
        // The first client is gone and its hits are finished before a second client opens the same
        // file.
        allHitsDone();
        auto again = client();
        QVERIFY(!again->GAFirstOpen());
        again->StartSession("TfrmPrincipal_Log", "Auditra");
        allHitsDone();
        // The second client is no longer a first open, so it adds only its session_start: three
        // requests in all.
        QCOMPARE(m_fixture->server.requests().size(), 3);
    }

    // Values already in the section win over the environment, and only the missing estado is
    // seeded.
    void placeComesFromTheFileOnceSeeded()
    {
        m_fixture->writeConfig("[analytics]\r\ncidade=Goiânia\r\npais=Portugal\r\nfirst_open=S\r\n");
        auto ga = client();
        QCOMPARE(ga->city(), QString("Goiânia"));
        QCOMPARE(ga->state(), QString("DF")); // seeded: it was missing
        QCOMPARE(ga->country(), QString("Portugal"));
        QVERIFY(ga->GAFirstOpen()); // someone set it back to "S"
    }

    void registryThatCannotTellLeavesThePlaceEmpty()
    {
        AnalyticsEnvironment environment = m_fixture->environment();
        // The city lookup throws and the state lookup is left unset. The city stays empty, neither
        // key is written, and geoid keeps both commas with blank town and state.
        environment.registryCity = []() -> QString { throw auditra::Exception("no registry"); };
        environment.registryState = {};
        auto ga = std::make_shared<TGoogleAnalytics>(environment, kProperty, "ANA");
        QCOMPARE(ga->city(), QString());
        QVERIFY(!m_fixture->readConfig().contains("cidade"));
        QVERIFY(!m_fixture->readConfig().contains("estado"));
        ga->PageView("P", "T");
        QVERIFY(m_fixture->server.waitForRequests(1));
        QCOMPARE(m_fixture->server.requests().at(0).value("geoid"), QString(",,Brasil"));
    }

    void clientIdHasTenDigitsWithoutNine()
    {
        auto ga = client();
        // The suffix is the fixture clock's value, which does not change during the loop.
        const QRegularExpression shape("^[1-7][0-8]{9}\\.1700000000$");
        QSet<QChar> firsts;
        for (int i = 0; i < 2000; ++i) {
            const QString id = ga->NewClienteID();
            QVERIFY2(shape.match(id).hasMatch(), qPrintable(id));
            firsts.insert(id[0]);
        }
        // Over 2000 draws, each of the seven allowed first digits appears.
        QCOMPARE(firsts.size(), 7);
    }

    void hitOfAReleasedClientSendsNothing()
    {
        auto ga = client();
        // The command is built from the client, but the client's last shared pointer is dropped
        // before Execute, and no request is expected.
        const CommandRef command = TGoogleAnalyticsFactory::New()->PageView(ga)->Page("P")->Send();
        ga.reset();
        command->Execute();
        allHitsDone();
        QCOMPARE(m_fixture->server.requests().size(), 0);
    }

    // New returns one instance per process. A second call reuses it and takes over the new
    // property and user, and the URL is the endpoint of the environment set just before, plus
    // /g/collect.
    void newGivesTheOneClientOfTheProcess()
    {
        setAnalyticsEnvironment(m_fixture->environment());
        const GoogleAnalyticsRef first = TGoogleAnalytics::New("G-A", "ANA");
        const GoogleAnalyticsRef second = TGoogleAnalytics::New("G-B", "BETO");
        QCOMPARE(first.get(), second.get());
        QCOMPARE(first->GooglePropertyID(), QString("G-B"));
        QCOMPARE(first->UserID(), QString("BETO"));
        QCOMPARE(first->URL(), m_fixture->server.endpoint() + "/g/collect");
    }

    void parameterListKeepsOrderAndDropsEmptyValues()
    {
        ParameterList params;
        params.set("v", "2");
        params.set("dt", "x");
        params.set("en", "page_view");
        // The key is matched without regard to case. It keeps its first spelling and position and
        // takes the new value.
        params.set("DT", "y"); // replaced in place, whatever the case
        params.set("v", "");   // removed
        // v is gone because an empty value removes the key.
        QCOMPARE(params.joined(), QString("dt=y&en=page_view"));
    }

    void urlEncoding_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("blank and accent")
            << "https://h/g/collect?dt=Ação X" << QByteArray("https://h/g/collect?dt=A%C3%A7%C3%A3o%20X");
        QTest::newRow("unsafe characters")
            << "https://h/p?a=*<>#\"{}|\\^[]`" << QByteArray("https://h/p?a=%2A%3C%3E%23%22%7B%7D%7C%5C%5E%5B%5D%60");
        // A valid %41 is kept; a '%' not followed by two hex digits becomes %25.
        QTest::newRow("escape kept, lone percent escaped")
            << "https://h/p?a=%41%4" << QByteArray("https://h/p?a=%41%254");
        // '+' is escaped before the '?' only.
        QTest::newRow("plus escaped in the path only") << "https://h/a+b?c=d+e" << QByteArray("https://h/a%2Bb?c=d+e");
        // Delimiters pass raw, which is why a raw '&' in a value splits the hit.
        QTest::newRow("delimiters pass") << "https://h:1/p?a=b&c=/?:" << QByteArray("https://h:1/p?a=b&c=/?:");
        QTest::newRow("controls and DEL")
            << QString("https://h/p?a=\x01\t~\x7F") << QByteArray("https://h/p?a=%01%09~%7F");
    }

    void urlEncoding()
    {
        QFETCH(QString, url);
        QFETCH(QByteArray, encoded);
        QCOMPARE(encodeCollectUrl(url), encoded);
    }

    // A value reaches the service as it was, whatever characters it holds: the URL carries only
    // printable ASCII and the rest percent-encoded, so that no receiver drops or splits the hit
    // ("&" alone splits it, by design).
    void everyCharacterOfAValueArrives()
    {
        // Holds every code point from 1 to 255 except '&', plus one beyond Windows-1252 and one
        // beyond 16 bits (a surrogate pair). The test then checks that dt decodes back to it and
        // that every target byte is printable ASCII other than space.
        QString title;
        for (char16_t c = 1; c < 0x100; ++c)
            if (c != u'&')
                title += QChar(c);
        title += QString::fromUtf8("€ \xF0\x9D\x84\x9E"); // beyond WIN1252 and beyond 16 bits
        client()->PageView("P", title);
        QVERIFY(m_fixture->server.waitForRequests(1));
        const RecordedRequest hit = m_fixture->server.requests().at(0);
        QCOMPARE(hit.value("dt"), title);
        // %7F shows that DEL is escaped, not dropped.
        QVERIFY(hit.target.contains("%7F"));
        for (const char byte : hit.target)
            QVERIFY2(byte > ' ' && byte < 0x7F, qPrintable(QString::number(uchar(byte), 16)));
    }

    void endpointMustBeSecure_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("https") << "https://collect.example.net" << true;
        QTest::newRow("loopback http") << "http://127.0.0.1:8080" << true;
        QTest::newRow("localhost http") << "http://localhost:8080" << true;
        QTest::newRow("IPv6 loopback http") << "http://[::1]:8080" << true;
        QTest::newRow("remote http") << "http://collect.example.net" << false;
        QTest::newRow("other scheme") << "ftp://collect.example.net" << false;
        QTest::newRow("with a query") << "https://collect.example.net/?x=1" << false;
        QTest::newRow("with a user") << "https://u:p@collect.example.net" << false;
        QTest::newRow("empty") << "" << false;
    }

    // A rejected endpoint throws EAnalyticsSettings. The message names the setting and never
    // repeats a non-empty endpoint; https, or http only to a loopback host, is accepted when it
    // has no query and no user part.
    void endpointMustBeSecure()
    {
        QFETCH(QString, endpoint);
        QFETCH(bool, accepted);
        try {
            checkAnalyticsEndpoint(endpoint);
            QVERIFY(accepted);
        } catch (const EAnalyticsSettings& e) {
            QVERIFY(!accepted);
            QVERIFY(e.message().contains("analytics_endpoint"));
            QVERIFY(endpoint.isEmpty() || !e.message().contains(endpoint));
        }
    }
};

// No GUI is needed: the client runs without widgets.
QTEST_GUILESS_MAIN(TestAnalyticsClient)
#include "tst_analytics_client.moc"
