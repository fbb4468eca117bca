// The viewer's start-up end to end: a throw-away suite database on the loopback server, the suite's
// main module played by the simulator in another process, and the program's own objects.
#include "SuiteInstallation.h"
#include "ViewerFixture.h"
#include "app/viewer/LogDetailPane.h"
#include "components/FrmAguarde.h"
#include "config/DeploySettings.h"
#include "data/UserIdentity.h"
#include "errors/AppException.h"
#include "errors/AuditraApplication.h"
#include "host/TEvCriptografa.h"
#include "host/UserSession.h"
#include "support/CaseCheck.h"
#include "support/RecordingMessageService.h"
#include "support/SilentServer.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace auditra;
using test::EntityStructure;
using test::environment;
using test::items;
using test::MainModule;
using test::SuiteInstallation;
using test::texts;

namespace {

// Expected when the launch token is refused. refusedLaunchTokenEndsTheProgram and
// refusedLaunchTokenNeedsNoDatabase both compare the whole text against it.
const QString kOnlyByMainModule = "Este módulo só pode ser executado pelo módulo Principal do sistema!";
// Expected when the simulated main module is started with "--permissao N" and the handshake
// reaches it.
const QString kNoPermission = "Usuário não tem permissão para abrir o Módulo!!!";
// The action list expected in both the window's cbAcao and the ACAO table after seeding. It is
// compared as an ordered list, so the order of seeding matters as much as the values.
const QStringList kInitialActions{"INCLUIU", "ALTEROU", "EXCLUIU", "EXECUTOU", "ENTROU", "SAIU", "SQL", "ERRO", "MSG"};

// The lists' tables with rows of entities 1 and 2, inserted out of order.
void fillLists(test::TestDatabase& db)
{
    // Entity 2's rows ("OUTRA", "PEDRO") must never appear for entity 1. The rows are inserted out
    // of alphabetical order so that sorting shows: normalStart expects ALFA, MEIO, ZETA after
    // ZETA, ALFA, MEIO went in.
    db.runIsql("INSERT INTO TABLES (DB, TABELA) VALUES (1, 'ZETA');"
               "INSERT INTO TABLES (DB, TABELA) VALUES (1, 'ALFA');"
               "INSERT INTO TABLES (DB, TABELA) VALUES (2, 'OUTRA');"
               "INSERT INTO TABLES (DB, TABELA) VALUES (1, 'MEIO');"
               "INSERT INTO NOMEARQS (DB, NOMEARQ) VALUES (1, 'VEXO8.EXE');"
               "INSERT INTO NOMEARQS (DB, NOMEARQ) VALUES (1, 'AuditraDB.exe');"
               "INSERT INTO USERS (DB, USUARIO) VALUES (1, 'MARIA');"
               "INSERT INTO USERS (DB, USUARIO) VALUES (2, 'PEDRO');"
               "INSERT INTO USERS (DB, USUARIO) VALUES (1, 'ANA');");
}

// Returns the ACAO values of one entity in storage order (RDB$DB_KEY), which for a fresh table
// follows insertion. This lets the seeded order be compared with kInitialActions.
QStringList actionsOf(test::TestDatabase& db, int entity)
{
    // SET HEADING OFF leaves only the values in isql's output, with no column title or separator
    // line to filter out.
    const QString rows = db.runIsql(
        QStringLiteral("SET HEADING OFF;\nSELECT ACAO FROM ACAO WHERE DB = %1 ORDER BY RDB$DB_KEY;").arg(entity));
    QStringList actions;
    // isql pads values and adds blank lines. Each line is trimmed and those left empty are
    // skipped, so an entity with no rows yields an empty list.
    for (const QString& line : rows.split('\n', Qt::SkipEmptyParts))
        if (!line.trimmed().isEmpty())
            actions.append(line.trimmed());
    return actions;
}

} // namespace

// Each test builds its own SuiteInstallation and ViewerProgram, and records the program's messages
// through RecordingMessageService instead of showing them. Assertions therefore run against the
// message list and the objects' state after start-up.
class TestViewerStartup : public QObject {
    Q_OBJECT
private slots:
    // Runs once before every test: a private runtime folder for the run, and the application's
    // exception handler, which the error-path tests rely on to turn failures into messages.
    void initTestCase()
    {
        test::usePrivateRuntimeFolder();
        installAppExceptionHandler();
    }

    // userIdentity() and userSession() are process-wide and filled by a successful start-up.
    // Clearing them before each test lets refused starts assert that they stay empty.
    void init()
    {
        userIdentity() = {};
        userSession() = {};
    }

    // A full start with the main module answering: the title gains the version prefix, the window
    // is maximised, and the lists show only entity 1's rows.
    void normalStart()
    {
        SuiteInstallation suite;
        fillLists(suite.database());
        suite.database().runIsql("INSERT INTO ACAO (DB, ACAO) VALUES (1, 'SAIU');"
                                 "INSERT INTO ACAO (DB, ACAO) VALUES (2, 'OUTRA');"
                                 "INSERT INTO ACAO (DB, ACAO) VALUES (1, 'ENTROU');");
        // The simulator plays the main module with these user details. "--db 1" selects entity 1,
        // which is why entity 2's rows are excluded below.
        MainModule mainModule({"--login", "ANA", "--nome", "Ana Souza", "--codigo", "42", "--db", "1", "--campo2", "C2",
                               "--campo6", "C6"});
        QVERIFY(mainModule.ready());
        RecordingMessageService messages;
        ViewerProgram program(environment());
        TfrmPrincipal_Log& window = program.frmPrincipal_Log;
        const test::MainWindowControls ui(window);
        // Before start-up the title has no "[version] " prefix; the check after showAndStart
        // proves start-up adds it.
        QCOMPARE(window.windowTitle(), "Visualizador de Log - Quintara S/C Ltda Software - VEXO 8.0");
        QVERIFY(test::showAndStart(window));

        QCOMPARE(texts(messages.messages), QStringList());
        QVERIFY(!window.ended());
        QCOMPARE(window.windowTitle(),
                 "[" AUDITRA_VERSION "] Visualizador de Log - Quintara S/C Ltda Software - VEXO 8.0");
        QVERIFY(window.windowState() & Qt::WindowMaximized);
        QVERIFY(ui.pnlSQL->isHidden());
        // The entity the main module sent ("--db", "1") is what the client registry holds.
        QCOMPARE(program.dm.cadcli->GetDB(), 1);

        // The entity's rows, sorted, except the actions, which come as the table gives them.
        QCOMPARE(items(*ui.cbTabelas), QStringList({"ALFA", "MEIO", "ZETA"}));
        QCOMPARE(items(*ui.cbNomeArqs), QStringList({"AuditraDB.exe", "VEXO8.EXE"}));
        QCOMPARE(items(*ui.cbUsers), QStringList({"ANA", "MARIA"}));
        // Not sorted: SAIU was inserted before ENTROU, and entity 2's OUTRA is left out.
        QCOMPARE(items(*ui.cbAcao), QStringList({"SAIU", "ENTROU"}));
        // CASE_COMPARE labels each comparison with the combo's objectName, so a failure names the
        // list.
        for (QComboBox* list : {ui.cbTabelas, ui.cbNomeArqs, ui.cbUsers, ui.cbAcao})
            CASE_COMPARE(list->objectName(), list->currentText(),
                         QString()); // the lists offer values; no filter is set

        const UserIdentity& identity = userIdentity();
        QCOMPARE(identity.UsuarioLogin, "ANA");
        QCOMPARE(identity.UsuarioNome, "Ana Souza");
        QCOMPARE(identity.UsuarioCampo2, "C2");
        QCOMPARE(identity.UsuarioCampo6, "C6");
        // The code is kept in the form TextToCriptoBin gives for "42", never as the plain number,
        // as the next check confirms.
        TEvCriptografa viewerKey;
        QCOMPARE(identity.UsuarioCodigo, viewerKey.TextToCriptoBin("42"));
        QVERIFY(identity.UsuarioCodigo != "42");
        QCOMPARE(ui.lbRecordCount->text(), " -> 0 registros encontrados");
        QVERIFY(window.started());
        for (QPushButton* button : {ui.BitBtn1, ui.BitBtn3, ui.BitBtn4})
            QVERIFY(button->isEnabled());
    }

    // With environment's second argument set, the identity is read from SENHA's row for entity 1
    // (code 77, "Ana do Cadastro") instead of the main module's 42 and "Ana Souza". Entity 2's row
    // (78) must not be picked.
    void developmentRunReadsTheUserTable()
    {
        SuiteInstallation suite;
        suite.database().runIsql("INSERT INTO SENHA (DB, LOGIN, NOME, CODIGO) VALUES (1, 'ANA', 'Ana do Cadastro', 77);"
                                 "INSERT INTO SENHA (DB, LOGIN, NOME, CODIGO) VALUES (2, 'ANA', 'Ana de Outra', 78);");
        MainModule mainModule({"--login", "ANA", "--nome", "Ana Souza", "--codigo", "42", "--db", "1"});
        QVERIFY(mainModule.ready());
        RecordingMessageService messages;
        ViewerProgram program(environment({"Auditra_Quintara"}, true));
        QVERIFY(test::showAndStart(program.frmPrincipal_Log));
        QCOMPARE(texts(messages.messages), QStringList());
        const UserIdentity& identity = userIdentity();
        QCOMPARE(identity.UsuarioCodigo, "77");
        QCOMPARE(identity.UsuarioNome, "Ana do Cadastro");
        QCOMPARE(identity.UsuarioLogin, QString()); // so the analytics user stays empty
    }

    // Three starts that must all seed the actions. In the first two, entity 1 has no ACAO rows,
    // whatever other entities hold. Without the entity structure, the rows are expected under DB
    // -1, as the last column says.
    void seedsActionsForTheEntity_data()
    {
        QTest::addColumn<EntityStructure>("structure");
        QTest::addColumn<QString>("existing");
        QTest::addColumn<int>("entity");
        QTest::newRow("empty table") << EntityStructure::With << QString() << 1;
        QTest::newRow("only other entities' rows")
            << EntityStructure::With << "INSERT INTO ACAO (DB, ACAO) VALUES (2, 'ALTEROU');" << 1;
        QTest::newRow("no entity structure") << EntityStructure::Without << QString() << -1;
    }
    // Checks both sides of the seeding: the list the window offers and the rows written to ACAO,
    // in the same order.
    void seedsActionsForTheEntity()
    {
        QFETCH(EntityStructure, structure);
        QFETCH(QString, existing);
        QFETCH(int, entity);
        SuiteInstallation suite(structure);
        if (!existing.isEmpty())
            suite.database().runIsql(existing);
        // Only the entity is given. No user details are needed for the actions to be seeded.
        MainModule mainModule({"--db", "1"});
        QVERIFY(mainModule.ready());
        RecordingMessageService messages;
        ViewerProgram program(environment());
        QVERIFY(test::showAndStart(program.frmPrincipal_Log));
        QCOMPARE(texts(messages.messages), QStringList());
        QCOMPARE(items(*test::MainWindowControls(program.frmPrincipal_Log).cbAcao), kInitialActions);
        QCOMPARE(actionsOf(suite.database(), entity), kInitialActions);
    }

    // Record mode: with _TABELA and _CHAVEPK set, the window skips the lists and searches once by
    // itself after a timer. Of the three LOG_DB rows, only the one for table CADCLI and key 15
    // matches; key 16 and table TABDB are left out.
    void recordModeSearchesByItself()
    {
        SuiteInstallation suite;
        fillLists(suite.database());
        suite.database().runIsql(
            "INSERT INTO LOG_DB (PK_LOG_DB, DB, DATA, HORA, USUARIO, ACAO, TABELA, CHAVEPK, LOG) "
            "VALUES (-1, 1, '2024-03-01', '10:00:00', 'ANA', 'ALTEROU', 'CADCLI', 15, 'o registro');"
            "INSERT INTO LOG_DB (PK_LOG_DB, DB, DATA, HORA, USUARIO, ACAO, TABELA, CHAVEPK, LOG) "
            "VALUES (-1, 1, '2024-03-01', '10:00:00', 'ANA', 'ALTEROU', 'CADCLI', 16, 'outro registro');"
            "INSERT INTO LOG_DB (PK_LOG_DB, DB, DATA, HORA, USUARIO, ACAO, TABELA, CHAVEPK, LOG) "
            "VALUES (-1, 1, '2024-03-01', '10:00:00', 'ANA', 'ALTEROU', 'TABDB', 15, 'outra tabela');");
        // No main module runs: a handshake would be refused with its messages.
        RecordingMessageService messages;
        ViewerProgram program(environment({}));
        TfrmPrincipal_Log& window = program.frmPrincipal_Log;
        const test::MainWindowControls ui(window);
        // Padded on purpose: cbTabelas is later expected to show "CADCLI", so the name is trimmed
        // before use.
        window._TABELA = "  CADCLI ";
        window._CHAVEPK = "15";
        QVERIFY(test::showAndStart(window));

        QCOMPARE(texts(messages.messages), QStringList());
        QVERIFY(!window.ended());
        // Unlike a normal start, record mode does not maximise the window.
        QVERIFY(!(window.windowState() & Qt::WindowMaximized));
        QCOMPARE(ui.cbTabelas->currentText(), "CADCLI");
        QVERIFY(!ui.cbTabelas->isEnabled());
        QCOMPARE(ui.cbTabelas->count(), 0); // no list is filled
        QVERIFY(ui.timerPesquisar->isActive());
        QCOMPARE(ui.timerPesquisar->interval(), 1000);
        // The search has not run yet when start-up returns; it waits for timerPesquisar.
        QVERIFY(!program.dmLog.cdsPesq.active());

        // The timer's interval is 1000 ms, so a 5000 ms wait leaves room for it to fire and the
        // query to finish.
        QTRY_VERIFY_WITH_TIMEOUT(program.dmLog.cdsPesq.active(), 5000);
        QVERIFY(!ui.timerPesquisar->isActive()); // once only
        // One row: "o registro", for CADCLI with key 15.
        QCOMPARE(program.dmLog.cdsPesq.recordCount(), 1);
        QCOMPARE(program.dmLog.cdsPesq.fieldValue("LOG").toString(), "o registro");
        // This wording differs from the " -> 0 registros encontrados" a normal start shows before
        // any search.
        QCOMPARE(ui.lbRecordCount->text(), "-> 1 registro(s) encontrado(s)");
        // No handshake happened, so the session was never answered and no login was taken.
        QCOMPARE(userSession().SessaoRespondida, false);
        QCOMPARE(userIdentity().UsuarioLogin, QString());
    }

    // The token is compared exactly. A different case, another word, or no argument at all are
    // each refused.
    void refusedLaunchTokenEndsTheProgram_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("differently cased") << QStringList{"auditra_quintara"};
        QTest::newRow("other word") << QStringList{"Auditra"};
        QTest::newRow("none") << QStringList{};
    }
    void refusedLaunchTokenEndsTheProgram()
    {
        QFETCH(QStringList, arguments);
        SuiteInstallation suite;
        fillLists(suite.database());
        // A main module that would refuse: its message would show if the handshake ran.
        MainModule mainModule({"--permissao", "N"});
        QVERIFY(mainModule.ready());
        RecordingMessageService messages;
        ViewerProgram program(environment(arguments));
        // run() returns 1 for a refused start.
        QCOMPARE(program.run(), 1);
        // Exactly one message, with its title, text and error icon. The main module's own refusal
        // text must not appear.
        QCOMPARE(messages.messages, QList<Message>({{"Atenção", kOnlyByMainModule, MessageIcon::Error}}));
        QVERIFY(program.frmPrincipal_Log.ended());
        QCOMPARE(test::MainWindowControls(program.frmPrincipal_Log).cbTabelas->count(), 0);
        // The token is checked before anything reaches the database.
        QVERIFY(!program.dmLog.BDLog.connected());
        QVERIFY(!program.dm.Conexao.connected());
    }

    // The database folder points to a path that does not exist. The only message is still the
    // token's, so the token is refused before any database is opened.
    void refusedLaunchTokenNeedsNoDatabase()
    {
        SuiteInstallation suite;
        suite.writeVexoIni({{"Caminho_Base_Dados", suite.dataFolder() + "nowhere/"}});
        RecordingMessageService messages;
        ViewerProgram program(environment({"Auditra"}));
        QCOMPARE(program.run(), 1);
        QCOMPARE(texts(messages.messages), QStringList{kOnlyByMainModule});
    }

    // The token is accepted, but the simulated main module denies permission. The start ends with
    // kNoPermission and no list filled.
    void refusedHandshakeEndsTheProgram()
    {
        SuiteInstallation suite;
        fillLists(suite.database());
        MainModule mainModule({"--permissao", "N"});
        QVERIFY(mainModule.ready());
        RecordingMessageService messages;
        ViewerProgram program(environment());
        QCOMPARE(program.run(), 1);
        QCOMPARE(texts(messages.messages), QStringList{kNoPermission});
        QVERIFY(program.frmPrincipal_Log.ended());
        QCOMPARE(test::MainWindowControls(program.frmPrincipal_Log).cbTabelas->count(), 0);
        // A refused handshake leaves the identity empty.
        QCOMPARE(userIdentity().UsuarioLogin, QString());
    }

    // Without system.ini, the message and the end of the window already happen while ViewerProgram
    // is constructed, before run() is called.
    void missingStationConfigurationEndsTheProgram()
    {
        SuiteInstallation suite;
        QVERIFY(QFile::remove(suite.programFolder() + "system.ini"));
        RecordingMessageService messages;
        ViewerProgram program(environment());
        QCOMPARE(messages.messages,
                 QList<Message>({{"Atenção",
                                  "A Configuração de Conexão do Sistema de Log não foi efetuada. O Sistema será "
                                  "finalizado!\r\rTente novamente!",
                                  MessageIcon::Error}}));
        QVERIFY(program.frmPrincipal_Log.ended());
        // run() still reports 1 after the program has ended during construction, and shows
        // nothing.
        QCOMPARE(program.run(), 1);
        QVERIFY(!program.frmPrincipal_Log.isVisible());
        QVERIFY(!program.dmLog.BDLog.connected());
    }

    // Until the suite has vouched for the session and its entity is selected, an error ends the
    // program after its message: no window is left that would search every entity's rows.
    void errorBeforeTheSessionEndsTheProgram_data()
    {
        QTest::addColumn<QStringList>("mainModule");
        QTest::addColumn<bool>("databaseMissing");
        // "um" cannot be read as the entity number. In the second row, the year written to the
        // station configuration leaves the program with no database to open.
        QTest::newRow("entity not a whole number") << QStringList{"--db", "um"} << false;
        QTest::newRow("database not found") << QStringList{"--db", "1"} << true;
    }
    void errorBeforeTheSessionEndsTheProgram()
    {
        QFETCH(QStringList, mainModule);
        QFETCH(bool, databaseMissing);
        SuiteInstallation suite;
        fillLists(suite.database());
        if (databaseMissing)
            suite.writeVexoIni({{"Ano", "1999"}});
        MainModule module(mainModule);
        QVERIFY(module.ready());
        RecordingMessageService messages;
        ViewerProgram program(environment());
        TfrmPrincipal_Log& window = program.frmPrincipal_Log;
        const test::MainWindowControls ui(window);
        QCOMPARE(program.run(), 1);
        // Only that some message was shown. The text depends on which step failed.
        QVERIFY(!messages.messages.isEmpty());
        QVERIFY(window.ended());
        QVERIFY(!window.started());
        QCOMPARE(ui.cbTabelas->count(), 0);
        QCOMPARE(userIdentity().UsuarioLogin, QString());
    }

    // Nothing searches, prints or exports before start-up has completed, whatever calls it.
    void searchWaitsForTheStartUp()
    {
        // No main module and no run(): the program is only constructed, so start-up has not
        // completed when the handlers are called directly.
        SuiteInstallation suite;
        RecordingMessageService messages;
        ViewerProgram program(environment());
        TfrmPrincipal_Log& window = program.frmPrincipal_Log;
        const test::MainWindowControls ui(window);
        for (QPushButton* button : {ui.BitBtn1, ui.BitBtn3, ui.BitBtn4})
            QVERIFY(!button->isEnabled());
        bool output = false;
        // print and exportXml are replaced with lambdas that only set the flag, so any call that
        // gets past the start-up check shows up as output == true.
        window.outputs.print = [&output](const LogFilter&, const RecordProgress&) { output = true; };
        window.outputs.exportXml = [&output](const RecordProgress&) { output = true; };
        // A search value is set so that the search has something to filter by, and an empty filter
        // is not the reason it does nothing.
        ui.edConteudo->setText("a");
        test::MainWindowHandlers::search(window);
        test::MainWindowHandlers::print(window);
        test::MainWindowHandlers::exportXml(window);
        QVERIFY(!program.dmLog.cdsPesq.active());
        QVERIFY(!program.dmLog.BDLog.connected());
        QVERIFY(!output);
        QCOMPARE(texts(messages.messages), QStringList());
    }

    // While start-up waits for a server that does not answer, the window is on screen saying that
    // it connects, the wait window turns, and the banner's close button closes the window at once;
    // the program ends, without a word, as soon as the connection attempt gives up.
    void closingWhileStartUpConnects()
    {
        // SilentServer accepts the connection and never answers, so start-up stays waiting on the
        // database connection. A port of 0 would mean it is not listening.
        test::SilentServer silent;
        QVERIFY(silent.port() != 0);
        SuiteInstallation suite;
        suite.writeVexoIni({{"Servidor", QStringLiteral("127.0.0.1/%1").arg(silent.port())}});
        RecordingMessageService messages;
        ViewerProgram program(environment());
        TfrmPrincipal_Log& window = program.frmPrincipal_Log;
        const test::MainWindowControls ui(window);
        bool connectingShown = false;
        bool closedAtOnce = false;
        QTimer watch;
        // Polls every 20 ms until the wait window is visible and the server has seen the client
        // connect. It then stops itself, records what the window shows, clicks the banner's close
        // button and checks the window hid at once.
        connect(&watch, &QTimer::timeout, &window, [&] {
            const TFrmAguarde* wait = test::waitWindow();
            if (!wait || !wait->isVisible() || !silent.waitForConnection(0))
                return;
            watch.stop();
            connectingShown = window.isVisible() && ui.lbRecordCount->text() == "Conectando ao banco de dados...";
            QTest::mouseClick(ui.SpeedButton1, Qt::LeftButton);
            closedAtOnce = !window.isVisible();
            silent.close(); // the client, reset, gives up
        });
        watch.start(20);
        // Closing during the connection attempt is not an error: run() returns 0 and no message is
        // recorded.
        QCOMPARE(program.run(), 0);
        QVERIFY(connectingShown);
        QVERIFY(closedAtOnce);
        QVERIFY(!window.started());
        QVERIFY(!program.dmLog.BDLog.connected());
        QCOMPARE(texts(messages.messages), QStringList());
    }

    void closeButtonEndsTheMessageLoop()
    {
        SuiteInstallation suite;
        MainModule mainModule;
        QVERIFY(mainModule.ready());
        RecordingMessageService messages;
        ViewerProgram program(environment());
        // Fires 200 ms after being scheduled, by which time run() has started its message loop.
        // The click on SpeedButton1 must end that loop for run() to return.
        QTimer::singleShot(200, &program.frmPrincipal_Log,
                           [&program] { test::MainWindowControls(program.frmPrincipal_Log).SpeedButton1->click(); });
        // run() returns 0 when the close button ends the loop, and the window is hidden
        // afterwards.
        QCOMPARE(program.run(), 0);
        QVERIFY(!program.frmPrincipal_Log.isVisible());
        QCOMPARE(texts(messages.messages), QStringList());
    }
};

int main(int argc, char* argv[])
{
    // The tests run under the program's own AuditraApplication, which is created before qExec,
    // instead of the application a QTEST main macro would create.
    AuditraApplication app(argc, argv);
    TestViewerStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_viewer_startup.moc"
