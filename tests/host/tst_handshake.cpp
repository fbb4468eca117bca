// The handshake of the handshake window with the suite's main module, end to end over real
// sockets, with the suite simulator playing the main module in another process.
#include "config/DeploySettings.h"
#include "host/HandshakeRecords.h"
#include "host/TfrmQMTModulo.h"
#include "support/CaseCheck.h"
#include "support/RecordingMessageService.h"

#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace auditra;
using namespace std::chrono_literals;

namespace {

// Runs the handshake window TfrmQMTModulo end to end against auditra-suite-sim, a separate process
// started through MainModule that plays the main module and whose behaviour is set by command-line
// flags. Each test starts the simulator first and waits for its ready line, then constructs the
// window with Settings taken from the shared deployment file. The outcome is read from
// MODULO_LIBERADO, from the UserSession passed in and from the messages a RecordingMessageService
// caught, compared word for word with the fixed texts kM1 to kM4. Some tests feed records straight
// into WMCopyData to reach cases a real exchange cannot produce.
const QString kM1 = QStringLiteral("Este Módulo só poderá ser aberto pelo Módulo Principal!!!\rOperação Cancelada!!!");
const QString kM2 = QStringLiteral("Entre com o Usuário e Senha no Módulo Principal!!!\rOperação Cancelada!!!");
const QString kM3 = QStringLiteral("Usuário não tem permissão para abrir o Módulo!!!");
const QString kM4 = QStringLiteral("Efetue a atualização do Módulo Principal para a Versão 8.21.14.418 ou superior!!!");

// The deployment file is found through AUDITRA_SOURCE_DIR, so that variable must be set when the
// tests run.
QString deployFile()
{
    return qEnvironmentVariable("AUDITRA_SOURCE_DIR") + QStringLiteral("/tests/deploy.ini");
}

// The suite's main module, played by auditra-suite-sim until the object goes.
class MainModule {
public:
    // Starts the simulator with the deployment file and the test's flags and blocks until it
    // prints a first line, waiting up to 10 seconds per read; stderr is forwarded so the
    // simulator's errors show in the test log.
    explicit MainModule(const QStringList& arguments)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(AUDITRA_SUITE_SIM),
                        QStringList{QStringLiteral("--deploy"), deployFile()} + arguments);
        while (!m_process.canReadLine() && m_process.waitForReadyRead(10000)) {
        }
        // The line is expected as 'ready <handle>': the six characters of 'ready ' are skipped and
        // the rest is read as the window handle, which stays 0 if the line is missing or not a
        // number; tests check ready() before relying on it.
        const QByteArray line = m_process.readLine().trimmed();
        m_ready = line.startsWith("ready ");
        m_handle = line.mid(6).toUInt();
    }
    ~MainModule()
    {
        // Killing the process and waiting for it makes sure no simulator outlives its test and
        // answers the next one.
        m_process.kill();
        m_process.waitForFinished();
    }
    bool ready() const { return m_ready; }
    WindowHandle handle() const { return m_handle; }

private:
    QProcess m_process;
    bool m_ready = false;
    WindowHandle m_handle = 0;
};

// An entity table that knows only '7' and names it first; together with the padded debug entry ' 7
// ' in the settings, design mode ends with SessaoDB '7'.
class FixedTabDB : public EntityTable {
public:
    bool contains(const QString& db) override { return db == u"7"; }
    std::optional<QString> first() override { return QStringLiteral("7"); }
};

TfrmQMTModulo::Settings settings(const QStringList& arguments)
{
    const DeploySettings deploy = DeploySettings::fromFile(deployFile());
    TfrmQMTModulo::Settings settings;
    // A program path comes ahead of the test's own arguments on the window's command line.
    settings.arguments = QStringList{QStringLiteral("/opt/vexo/AuditraDB")} + arguments;
    settings.handshakeKey = deploy.handshakeKey();
    settings.authenticator = deploy.handshakeAuthenticator();
    // Five seconds is the default wait for a reply; outcomes lowers it to 1.5 seconds.
    settings.sendTimeout = 5s;
    settings.debugDBEntry = [] { return QStringLiteral(" 7 "); };
    settings.newEntityTable = [] { return std::make_unique<FixedTabDB>(); };
    return settings;
}

QStringList texts(const QList<Message>& messages)
{
    QStringList result;
    for (const Message& message : messages)
        result.append(message.text);
    return result;
}

} // namespace

class TestHandshake : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The runtime directory is pointed at a private temporary directory before any simulator
        // starts, so the simulator inherits it and the tests stay apart from the user's own
        // session.
        QVERIFY(m_runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        // Every test needs a handshake key from the deployment file; an empty key fails the whole
        // case at once.
        QVERIFY(!DeploySettings::fromFile(deployFile()).handshakeKey().isEmpty());
    }

    void outcomes_data()
    {
        QTest::addColumn<QStringList>("mainModule"); // simulator arguments; empty: no main module
        QTest::addColumn<QStringList>("arguments");  // the viewer's command line
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("loggedIn");
        const QStringList token{QStringLiteral("Auditra_Quintara")};
        const QStringList running{QStringLiteral("--login"), QStringLiteral("ANA")};
        const auto with = [&](std::initializer_list<const char*> extra) {
            QStringList arguments = running;
            for (const char* argument : extra)
                arguments.append(QString::fromUtf8(argument));
            return arguments;
        };

        // The outcomes of a first exchange.
        QTest::newRow("design mode") << QStringList() << QStringList{QStringLiteral("x"), QStringLiteral("design")}
                                     << QStringList() << true << true;
        // Every refusal ends with kM3, and a kM1 or kM2 before it tells which check failed; a
        // refused session can still be marked logged in, as with the wrong echo and the missing
        // permission.
        QTest::newRow("no main-module window") << QStringList() << token << QStringList{kM1, kM3} << false << false;
        QTest::newRow("wrong authenticator echo")
            << with({"--authenticator-echo", "TESTAUTH1"}) << token << QStringList{kM1, kM3} << false << true;
        QTest::newRow("logged-in mark F")
            << with({"--logado", "F"}) << token << QStringList{kM2, kM3} << false << false;
        QTest::newRow("no permission mark") << with({"--permissao", "N"}) << token << QStringList{kM3} << false << true;
        QTest::newRow("passes") << running << token << QStringList() << true << true;
        // A running main module that stays silent gives kM3 alone, unlike a missing window, which
        // adds kM1.
        QTest::newRow("no reply") << with({"--no-reply"}) << token << QStringList{kM3} << false << false;

        // A reply that cannot be read, or none in time.
        QTest::newRow("short reply") << with({"--short-reply"}) << token << QStringList{kM1, kM3} << false << false;
        // The simulator stalls for 8 seconds, longer than the 1.5-second send timeout the test
        // sets, which again gives kM3 alone.
        QTest::newRow("send times out") << with({"--stall", "8000"}) << token << QStringList{kM3} << false << false;

        // Exact words and marks.
        const QStringList prax{QStringLiteral("--class"), QStringLiteral("TFrmPrincipalPX")};
        // The word PRAX must match exactly, case included, to make the window look for the
        // TFrmPrincipalPX class; lower case, or PRAX against a simulator with the default class,
        // finds no window.
        QTest::newRow("PRAX selects the other product line")
            << prax << QStringList{QStringLiteral("PRAX")} << QStringList() << true << true;
        QTest::newRow("prax in lower case does not")
            << prax << QStringList{QStringLiteral("prax")} << QStringList{kM1, kM3} << false << false;
        QTest::newRow("PRAX does not find the VEXO window")
            << running << QStringList{QStringLiteral("PRAX")} << QStringList{kM1, kM3} << false << false;
        // The design word is case-sensitive too: 'Design' runs a normal exchange and, with no main
        // module present, fails like a missing window.
        QTest::newRow("Design is not design mode")
            << QStringList() << QStringList{QStringLiteral("x"), QStringLiteral("Design")} << QStringList{kM1, kM3}
            << false << false;
        // Only the exact mark 'F' refuses the login: 'FALSE' and 'f' pass, though the session is
        // then not marked logged in.
        QTest::newRow("logged-in mark FALSE passes")
            << with({"--logado", "FALSE"}) << token << QStringList() << true << false;
        QTest::newRow("logged-in mark f passes") << with({"--logado", "f"}) << token << QStringList() << true << false;
        // 'S' and 't' are refused just like 'N', so those letters do not grant permission.
        QTest::newRow("permission mark S") << with({"--permissao", "S"}) << token << QStringList{kM3} << false << true;
        QTest::newRow("permission mark t") << with({"--permissao", "t"}) << token << QStringList{kM3} << false << true;
    }

    void outcomes()
    {
        QFETCH(QStringList, mainModule);
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, messages);
        QFETCH(bool, result);
        QFETCH(bool, loggedIn);
        std::unique_ptr<MainModule> suite;
        if (!mainModule.isEmpty()) {
            suite = std::make_unique<MainModule>(mainModule);
            QVERIFY(suite->ready());
        }
        const RecordingMessageService shown;
        UserSession session;
        TfrmQMTModulo::Settings viewer = settings(arguments);
        // Shorter than the simulator's 8-second stall, so the timeout row really times out.
        viewer.sendTimeout = 1500ms;
        TfrmQMTModulo window(viewer, session);

        QCOMPARE(window.MODULO_LIBERADO(), result);
        QCOMPARE(texts(shown.messages), messages);
        for (const Message& message : shown.messages) {
            // Every message the handshake shows is a warning with the caption 'Atenção'.
            CASE_COMPARE(message.text, message.caption, QStringLiteral("Atenção"));
            QVERIFY2(message.icon == MessageIcon::Warning, qPrintable(message.text));
        }
        QCOMPARE(session.SessaoLogado, loggedIn);
    }

    void theSessionComesFromTheReply()
    {
        // Field lengths are enforced here as well: Campo5 sent as 'ABCDE' arrives as 'ABC', so
        // that field holds three characters.
        const MainModule suite({QStringLiteral("--login"), QStringLiteral("JOSÉ"), QStringLiteral("--nome"),
                                QStringLiteral("José da Conceição"), QStringLiteral("--codigo"), QStringLiteral("4711"),
                                QStringLiteral("--campo2"), QStringLiteral("dois"), QStringLiteral("--campo5"),
                                QStringLiteral("ABCDE"), QStringLiteral("--campo6"), QStringLiteral("seis"),
                                QStringLiteral("--db"), QStringLiteral("12"), QStringLiteral("--campo12"),
                                QStringLiteral("doze")});
        QVERIFY(suite.ready());
        const RecordingMessageService shown;
        UserSession session;
        TfrmQMTModulo window(settings({QStringLiteral("Auditra_Quintara")}), session);
        QVERIFY(window.MODULO_LIBERADO());
        // A non-zero handle shows that a request was really sent, unlike in design mode.
        QVERIFY(window.handle() != 0);
        QCOMPARE(session.SessaoLogin, QStringLiteral("JOSÉ"));
        QCOMPARE(session.SessaoNome, QStringLiteral("José da Conceição"));
        QCOMPARE(session.SessaoCodigo, QStringLiteral("4711"));
        QCOMPARE(session.SessaoCampo2, QStringLiteral("dois"));
        QCOMPARE(session.SessaoCampo5, QStringLiteral("ABC"));
        QCOMPARE(session.SessaoCampo6, QStringLiteral("seis"));
        QCOMPARE(session.SessaoDB, QStringLiteral("12"));
        QCOMPARE(session.SessaoCampo12, QStringLiteral("doze"));
        QVERIFY(session.SessaoLogado && session.SessaoPermissao && session.SessaoLiberada && session.SessaoRespondida);
    }

    void theSessionIsStoredEvenWhenTheAuthenticatorFails()
    {
        // The simulator echoes a forged authenticator; the window refuses the module but has
        // already stored the reply's login, so only SessaoLiberada stays unset.
        const MainModule suite({QStringLiteral("--authenticator-echo"), QStringLiteral("FORGED"),
                                QStringLiteral("--login"), QStringLiteral("EVA")});
        QVERIFY(suite.ready());
        const RecordingMessageService shown;
        UserSession session;
        TfrmQMTModulo window(settings({QStringLiteral("Auditra_Quintara")}), session);
        QVERIFY(!window.MODULO_LIBERADO());
        QCOMPARE(session.SessaoLogin, QStringLiteral("EVA"));
        QVERIFY(!session.SessaoLiberada);
    }

    // The entity field holds five whole characters, the number's last five (the cipher reverses).
    void aLongEntityNumberArrivesCut()
    {
        const MainModule suite({QStringLiteral("--db"), QStringLiteral("100000000000042")});
        QVERIFY(suite.ready());
        const RecordingMessageService shown;
        UserSession session;
        TfrmQMTModulo window(settings({QStringLiteral("Auditra_Quintara")}), session);
        QVERIFY(window.MODULO_LIBERADO());
        // Fifteen digits come in and '00042' stays, so the cut keeps the leading zeros of the
        // tail.
        QCOMPARE(session.SessaoDB, QStringLiteral("00042"));
    }

    void aSecondExchangeWithoutReplyAfterASuccessfulOne()
    {
        // The recorder and the session span both windows, so the second exchange starts from the
        // session the successful first one left.
        const RecordingMessageService shown;
        UserSession session;
        {
            const MainModule suite(QStringList{});
            QVERIFY(suite.ready());
            TfrmQMTModulo window(settings({QStringLiteral("Auditra_Quintara")}), session);
            QVERIFY(window.MODULO_LIBERADO());
        }
        // The first simulator was killed when its scope ended, so only this silent one can be
        // found.
        const MainModule mute({QStringLiteral("--no-reply")});
        QVERIFY(mute.ready());
        TfrmQMTModulo window(settings({QStringLiteral("Auditra_Quintara")}), session);
        QVERIFY(!window.MODULO_LIBERADO());
        // With the session carried over from a success, silence yields kM3 and then kM4, where the
        // 'no reply' row, with a fresh session, gets kM3 alone.
        QCOMPARE(texts(shown.messages), (QStringList{kM3, kM4}));
    }

    void designMode()
    {
        const RecordingMessageService shown;
        UserSession session;
        // The preset values show which session fields design mode overwrites: Campo6 is kept and
        // Codigo is cleared.
        session.SessaoCampo6 = QStringLiteral("kept");
        session.SessaoCodigo = QStringLiteral("old");
        TfrmQMTModulo window(settings({QStringLiteral("x"), QStringLiteral("design")}), session);
        QVERIFY(window.MODULO_LIBERADO());
        QCOMPARE(window.handle(), WindowHandle{0}); // nothing was sent
        QCOMPARE(session.SessaoLogin, QStringLiteral("MASTER"));
        QCOMPARE(session.SessaoNome, QStringLiteral("MASTER"));
        QCOMPARE(session.SessaoCodigo, QString());
        QCOMPARE(session.SessaoCampo2, QString());
        QCOMPARE(session.SessaoCampo5, QStringLiteral("1"));
        QCOMPARE(session.SessaoCampo6, QStringLiteral("kept"));
        QCOMPARE(session.SessaoCampo12, QStringLiteral("-1"));
        QCOMPARE(session.SessaoDB, QStringLiteral("7"));
        QVERIFY(session.SessaoLogado && session.SessaoPermissao && session.SessaoLiberada && session.SessaoRespondida);
        QVERIFY(shown.messages.isEmpty());
    }

    void aReplyInDesignModeOnlyMarksTheAnswer()
    {
        const RecordingMessageService shown;
        UserSession session;
        session.SessaoLogin = QStringLiteral("before");
        TfrmQMTModulo window(settings({QStringLiteral("x"), QStringLiteral("design")}), session);
        handshake::Reply reply;
        reply.login = QStringLiteral("after");
        reply.loggedIn = QStringLiteral("F");
        // The encoded reply is fed straight into WMCopyData, so design mode's handling of a reply
        // is tested without a simulator.
        window.WMCopyData(handshake::encodeReply(reply, *window.CripAutentica));
        // In design mode a reply only sets SessaoRespondida; its login and its 'F' mark are
        // ignored and no message is shown.
        QVERIFY(session.SessaoRespondida);
        QCOMPARE(session.SessaoLogin, QStringLiteral("before"));
        QVERIFY(!session.SessaoLiberada);
        QVERIFY(shown.messages.isEmpty());
    }

    void anUnreadableReplyChangesNoSessionValue()
    {
        const RecordingMessageService shown;
        UserSession session;
        session.SessaoLogin = QStringLiteral("before");
        session.SessaoLiberada = true;
        TfrmQMTModulo window(settings({QStringLiteral("Auditra_Quintara")}), session);
        handshake::Reply reply;
        reply.login = QStringLiteral("after");
        QByteArray record = handshake::encodeReply(reply, *window.CripAutentica);
        // With that length the record is rejected as unreadable.
        record[0] = char(121); // over the login field's capacity
        window.WMCopyData(record);
        // An unreadable reply still counts as answered, clears SessaoLiberada even though it was
        // set before, leaves the login as it was and shows kM1 alone.
        QVERIFY(session.SessaoRespondida);
        QVERIFY(!session.SessaoLiberada);
        QCOMPARE(session.SessaoLogin, QStringLiteral("before"));
        QCOMPARE(texts(shown.messages), QStringList{kM1});
    }

    // A sender argument naming the main module's own window once made it send its reply to itself,
    // take the reply for a request and answer that, until its stack ran out.
    void aRequestNamingTheMainModuleAsSenderIsNotAnswered()
    {
        const MainModule suite({});
        QVERIFY(suite.ready());
        const DeploySettings deploy = DeploySettings::fromFile(deployFile());
        const QString own = QString::number(suite.handle());
        // The request names the simulator's own window as sender, with the authenticator followed
        // by that handle, and is sent from and to that same window.
        const handshake::Request request{own, deploy.handshakeAuthenticator() + own, QStringLiteral("0")};
        const QByteArray record = handshake::encodeRequest(request, TEvCriptografa(deploy.handshakeKey()));
        // An Answered outcome within 5 seconds shows that the simulator handled the request and
        // returned.
        QCOMPARE(sendCopyData(suite.handle(), suite.handle(), 0, record, 5s).outcome, SendOutcome::Answered);

        const RecordingMessageService shown; // and it still answers the viewer
        UserSession session;
        // A normal exchange afterwards still passes, so the simulator came through the
        // self-addressed request.
        TfrmQMTModulo window(settings({QStringLiteral("Auditra_Quintara")}), session);
        QVERIFY(window.MODULO_LIBERADO());
    }

    void theWindowLooksAsTheSuitesDoes()
    {
        // Built without a session argument; only the label, the cipher key and the hidden state
        // after construction are checked.
        TfrmQMTModulo window(settings({}));
        QCOMPARE(window.Label1->text(), QStringLiteral("Verificando Usuário"));
        QCOMPARE(window.Label1->font().family(), QStringLiteral("Tahoma"));
        QCOMPARE(window.Label1->font().pixelSize(), 24);
        QVERIFY(window.Label1->font().bold());
        // The window's cipher uses the deployment file's handshake key, the same key the tests use
        // to encode records.
        QCOMPARE(window.CripAutentica->Key(), DeploySettings::fromFile(deployFile()).handshakeKey());
        QVERIFY(!window.isVisible());
    }

private:
    // Holds the private runtime directory for the whole run; it is removed when the test object
    // goes.
    QTemporaryDir m_runtime;
};

QTEST_MAIN(TestHandshake)
#include "tst_handshake.moc"
