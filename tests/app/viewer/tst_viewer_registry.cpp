// The client registry at the viewer's start-up: what the refresh of CADCLI does to the start when
// the table cannot be brought up to date or is not there at all.
#include "SuiteInstallation.h"
#include "ViewerFixture.h"
#include "data/UserIdentity.h"
#include "errors/AppException.h"
#include "errors/AuditraApplication.h"
#include "host/UserSession.h"
#include "support/RecordingMessageService.h"

#include <QTest>

using namespace auditra;
using test::environment;
using test::MainModule;
using test::SuiteInstallation;

class TestViewerRegistry : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        test::usePrivateRuntimeFolder();
        installAppExceptionHandler();
    }
    void init()
    {
        userIdentity() = {};
        userSession() = {};
    }

    // A database that refuses to have its tables altered: the missing column is not added, nothing
    // is said about it, and the viewer starts with the client's data loaded.
    void refusedAlterStillStarts()
    {
        SuiteInstallation suite;
        suite.database().runIsql(
            "ALTER TABLE TABEMPRESA DROP TIPO;"
            "INSERT INTO CADCLI (DB, NOME, CID, EST) VALUES (1, 'Prefeitura', 'Lins', 'SP');"
            "CREATE EXCEPTION SEM_ALTERACAO 'alteração não permitida';"
            "SET TERM ^;"
            "CREATE TRIGGER SEM_ALTERACAO BEFORE ALTER TABLE AS BEGIN EXCEPTION SEM_ALTERACAO; END^"
            "SET TERM ;^");
        MainModule mainModule({"--login", "ANA", "--db", "1"});
        QVERIFY(mainModule.ready());
        RecordingMessageService messages;
        ViewerProgram program(environment());
        QVERIFY(test::showAndStart(program.frmPrincipal_Log));
        QCOMPARE(messages.messages.size(), 0);
        QVERIFY(program.frmPrincipal_Log.started());
        QVERIFY(program.dm.cadcli->atualizado());
        QCOMPARE(program.dm.cadcli->CIDADE(), QStringLiteral("Lins"));
        QCOMPARE(program.dm.cadcli->Estado(), QStringLiteral("SP"));
        QCOMPARE(suite.database().queryValue("SELECT COUNT(*) FROM RDB$RELATION_FIELDS "
                                             "WHERE RDB$RELATION_NAME = 'TABEMPRESA' AND RDB$FIELD_NAME = 'TIPO';"),
                 QStringLiteral("0"));
    }

    // Without CADCLI the registry cannot load: the error is shown and the program ends, with
    // nothing altered.
    void missingClientTableEndsTheStart()
    {
        SuiteInstallation suite;
        suite.database().runIsql("DROP TABLE CADCLI; ALTER TABLE TABEMPRESA DROP TIPO;");
        MainModule mainModule({"--login", "ANA", "--db", "1"});
        QVERIFY(mainModule.ready());
        RecordingMessageService messages;
        ViewerProgram program(environment());
        QCOMPARE(program.run(), 1);
        QCOMPARE(messages.messages.size(), 1);
        QVERIFY2(messages.messages[0].text.contains("CADCLI"), qPrintable(messages.messages[0].text));
        QVERIFY(program.frmPrincipal_Log.ended());
        QVERIFY(!program.frmPrincipal_Log.started());
        QCOMPARE(suite.database().queryValue("SELECT COUNT(*) FROM RDB$RELATION_FIELDS "
                                             "WHERE RDB$RELATION_NAME IN ('CADCLI', 'TABEMPRESA') "
                                             "AND RDB$FIELD_NAME = 'TIPO';"),
                 QStringLiteral("0"));
    }
};

int main(int argc, char* argv[])
{
    AuditraApplication app(argc, argv);
    TestViewerRegistry test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_viewer_registry.moc"
