// The toolbox's pure rules: a location text split into server, port and database, the connection
// and service settings that follow from it, the version tables, and progress and error texts.
#include "dbtools/TFDScripts.h"

#include <QTest>

using namespace auditra;
using namespace auditra::dbtools;

// Tests TFDScripts and the free functions beside it without a server. Each case sets _paramsConfig
// fields, calls setParamsConfig, and reads back what it derived; the calls to execBackup,
// execRestore and execScripts use inputs that return before any connection.
class TestDbtoolsParams : public QObject {
    Q_OBJECT

private slots:
    // NOLINTNEXTLINE(readability-function-size): a table of cases, one row for each form of location.
    void locationSplit_data()
    {
        // Each row gives a location text and what setParamsConfig must derive from it: server,
        // port, database, service manager name, and the protocol that configuraCnx puts in the
        // split parameters.
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("serviceManager");
        QTest::addColumn<QString>("protocol");

        QTest::newRow("server, port, Windows path") << "srv/3050:C:\\dados\\base.fdb"
                                                    << "srv"
                                                    << "3050"
                                                    << "C:\\dados\\base.fdb"
                                                    << "srv/3050:service_mgr"
                                                    << "Protocol=TCPIP";
        QTest::newRow("Windows path alone") << "C:\\dados\\base.fdb"
                                            << "localhost"
                                            << "3050"
                                            << "C:\\dados\\base.fdb"
                                            << "localhost/3050:service_mgr"
                                            << "Protocol=Local";
        QTest::newRow("server, port, Unix path") << "srv/3050:/opt/base.fdb"
                                                 << "srv"
                                                 << "3050"
                                                 << "/opt/base.fdb"
                                                 << "srv/3050:service_mgr"
                                                 << "Protocol=TCPIP";
        // With two colons and no backslash the text is not split: all of it is the database, with
        // the defaults localhost, 3050 and the Local protocol.
        QTest::newRow("two colons, no backslash") << "srv/3050:alias:x"
                                                  << "localhost"
                                                  << "3050"
                                                  << "srv/3050:alias:x"
                                                  << "localhost/3050:service_mgr"
                                                  << "Protocol=Local";
        QTest::newRow("blanks around the parts") << " srv / 3051 : C:\\a\\b.fdb "
                                                 << "srv"
                                                 << "3051"
                                                 << "C:\\a\\b.fdb"
                                                 << "srv/3051:service_mgr"
                                                 << "Protocol=TCPIP";
        // Even with the server named in the text, the loopback address gives Protocol=Local.
        QTest::newRow("loopback address is local") << "127.0.0.1/3050:/data/x.fdb"
                                                   << "127.0.0.1"
                                                   << "3050"
                                                   << "/data/x.fdb"
                                                   << "127.0.0.1/3050:service_mgr"
                                                   << "Protocol=Local";
        // Without a slash, the part before the colon lands in port, server stays empty, and the
        // service manager name is bare service_mgr.
        QTest::newRow("no slash: the port takes the server's place") << "srv:C:\\base.fdb"
                                                                     << ""
                                                                     << "srv"
                                                                     << "C:\\base.fdb"
                                                                     << "service_mgr"
                                                                     << "Protocol=Local";
        // Here the split is at the first slash, which is the path's own: "srv:" becomes the
        // server, the port is empty, and the leading slash is lost from the database.
        QTest::newRow("host:path splits at the path's first slash") << "srv:/opt/base.fdb"
                                                                    << "srv:"
                                                                    << ""
                                                                    << "opt/base.fdb"
                                                                    << "srv:/:service_mgr"
                                                                    << "Protocol=TCPIP";
        QTest::newRow("share path") << R"(\\srv\dados\base.fdb)"
                                    << "localhost"
                                    << "3050"
                                    << R"(\\srv\dados\base.fdb)"
                                    << "localhost/3050:service_mgr"
                                    << "Protocol=Local";
        QTest::newRow("alias") << "VEXO2025"
                               << "localhost"
                               << "3050"
                               << "VEXO2025"
                               << "localhost/3050:service_mgr"
                               << "Protocol=Local";
        // A blank text gives an empty database after trimming, with the local defaults.
        QTest::newRow("blank") << "  "
                               << "localhost"
                               << "3050"
                               << ""
                               << "localhost/3050:service_mgr"
                               << "Protocol=Local";
    }
    // setParamsConfig parses Server_Port_Database into location(), pDatabase and
    // serviceManagerName. configuraCnx(Split) then passes the trimmed database on its own, while
    // FullString passes the whole trimmed location as Database.
    void locationSplit()
    {
        QFETCH(QString, server);
        QFETCH(QString, port);
        QFETCH(QString, database);
        QFETCH(QString, serviceManager);
        QFETCH(QString, protocol);
        QFETCH(QString, location);
        TFDScripts scripts;
        scripts._paramsConfig.Server_Port_Database = location;
        scripts.setParamsConfig();
        QCOMPARE(scripts.location().server, server);
        QCOMPARE(scripts.location().port, port);
        QCOMPARE(scripts.pDatabase(), database);
        QCOMPARE(scripts.serviceManagerName(), serviceManager);

        // The split form must carry the protocol of the row, together with the database alone.
        scripts.configuraCnx(TFDScripts::CnxForm::Split);
        const QStringList split = scripts.connectionParameters();
        QVERIFY(split.contains(protocol));
        QVERIFY(split.contains(QStringLiteral("Database=") + scripts.pDatabase().trimmed()));
        scripts.configuraCnx(TFDScripts::CnxForm::FullString);
        QVERIFY(scripts.connectionParameters().contains(QStringLiteral("Database=") + location.trimmed()));
    }

    // A second location without server and port replaces only the database; srv and 3051 from the
    // first call remain.
    void serverAndPortKeptWhenNotSplit()
    {
        TFDScripts scripts;
        scripts._paramsConfig.Server_Port_Database = QStringLiteral("srv/3051:/opt/base.fdb");
        scripts.setParamsConfig();
        scripts._paramsConfig.Server_Port_Database = QStringLiteral("C:\\dados\\outra.fdb");
        scripts.setParamsConfig();
        QCOMPARE(scripts.location().server, QStringLiteral("srv"));
        QCOMPARE(scripts.location().port, QStringLiteral("3051"));
        QCOMPARE(scripts.pDatabase(), QStringLiteral("C:\\dados\\outra.fdb"));
    }

    // The full list, in order, for a TCP/IP location: driver, database, protocol, server, port,
    // credentials, WIN1252 on both sides, dialect 3, and UseUnicode=False.
    void connectionParameters()
    {
        TFDScripts scripts;
        scripts._paramsConfig.Server_Port_Database = QStringLiteral("srv/3050:C:\\dados\\base.fdb");
        scripts._paramsConfig.User_Name = QStringLiteral("QMTVEXO8");
        scripts._paramsConfig.Password = QStringLiteral("pw");
        scripts.setParamsConfig();
        scripts.configuraCnx(TFDScripts::CnxForm::Split);
        QCOMPARE(scripts.connectionParameters(),
                 QStringList({"DriverID=FB", "DriverName=Firebird", "Database=C:\\dados\\base.fdb", "Protocol=TCPIP",
                              "Server=srv", "Port=3050", "User_Name=QMTVEXO8", "Password=pw", "CharacterSet=WIN1252",
                              "ServerCharSet=WIN1252", "SQLDialect=3", "UseUnicode=False"}));
        // The connection object itself keeps the unsplit location text as its database.
        QCOMPARE(scripts._FDConnection.params().database, QStringLiteral("srv/3050:C:\\dados\\base.fdb"));
    }

    // The setting is trimmed before parsing (" 16384 " gives 16384), and an empty setting asks for
    // page size 0.
    void restorePageSize_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("pageSize");
        QTest::newRow("default") << "8192" << 8192;
        QTest::newRow("16K") << " 16384 " << 16384;
        QTest::newRow("empty asks for 0") << "" << 0;
    }
    void restorePageSize()
    {
        QFETCH(QString, setting);
        QFETCH(int, pageSize);
        TFDScripts scripts;
        scripts._paramsConfig.PageSize = setting;
        scripts.setParamsConfig();
        QCOMPARE(scripts.restorePageSize(), pageSize);
    }
    // A value that is not a number makes setParamsConfig throw EConvertError rather than fall back
    // to a default.
    void nonNumericPageSizeRaises()
    {
        TFDScripts scripts;
        scripts._paramsConfig.PageSize = QStringLiteral("8K");
        QVERIFY_THROWS_EXCEPTION(EConvertError, scripts.setParamsConfig());
    }

    // With /prog/ as the program folder: a blank or missing setting gives /prog/fbclient.dll; a
    // bare name that exists there is resolved inside that folder; an existing file elsewhere is
    // kept; fbclient.dll elsewhere, in any letter case, falls back to /prog/fbclient.dll.
    void clientLib_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blank") << ""
                               << "/prog/fbclient.dll";
        QTest::newRow("bare name of a file there") << "fb3client.dll"
                                                   << "/prog/fb3client.dll";
        QTest::newRow("missing file") << "/lib/absent.dll"
                                      << "/prog/fbclient.dll";
        QTest::newRow("existing file elsewhere") << "/lib/fb3client.dll"
                                                 << "/lib/fb3client.dll";
        QTest::newRow("fbclient.dll elsewhere") << "/lib/FBCLIENT.DLL"
                                                << "/prog/fbclient.dll";
    }
    void clientLib()
    {
        QFETCH(QString, setting);
        QFETCH(QString, expected);
        // This lambda stands in for the file system: only these three paths exist, so the result
        // never depends on the real disk.
        const auto exists = [](const QString& path) {
            return path == QStringLiteral("/prog/fb3client.dll") || path == QStringLiteral("/lib/fb3client.dll")
                || path == QStringLiteral("/lib/FBCLIENT.DLL");
        };
        QCOMPARE(normalizedClientLib(setting, QStringLiteral("/prog/"), exists), expected);
    }

    // The on-disk structure version maps to a description and a code: 10.0 to FB10, 11.2 to FB25,
    // 12.0 to FB30, 13.1 to FB50. An unknown version gives "FireBird OSD " followed by the version
    // as the description, and the version itself as the code.
    void odsTable_data()
    {
        QTest::addColumn<QString>("ods");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("code");
        QTest::newRow("1.0") << "10.0"
                             << "FireBird 1.0"
                             << "FB10";
        QTest::newRow("2.5") << "11.2"
                             << "FireBird 2.5"
                             << "FB25";
        QTest::newRow("3.0") << "12.0"
                             << "FireBird 3.0"
                             << "FB30";
        QTest::newRow("5.0") << "13.1"
                             << "FireBird 5.0"
                             << "FB50";
        QTest::newRow("unknown") << "14.0"
                                 << "FireBird OSD 14.0"
                                 << "14.0";
    }
    void odsTable()
    {
        QFETCH(QString, ods);
        QFETCH(QString, description);
        QFETCH(QString, code);
        QString gotDescription, gotCode;
        describeOds(ods, gotDescription, gotCode);
        QCOMPARE(gotDescription, description);
        QCOMPARE(gotCode, code);
    }

    // A 3.0 server requires no particular client, while 2.5 and 5.0 require the build that follows
    // "V" in the version. An unknown server takes both its description and its code from the
    // structure version passed in, 12.0 here.
    void serverTable_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("requiredClient");
        QTest::newRow("3.0") << "LI-V3.0.11.33703 Firebird 3.0"
                             << "FireBird 3.0"
                             << "FB30"
                             << "";
        QTest::newRow("2.5 needs its client") << "WI-V2.5.9.27139 Firebird 2.5"
                                              << "FireBird 2.5"
                                              << "FB25"
                                              << "2.5.9.27139";
        QTest::newRow("5.0 needs its build") << "WI-V5.0.1.1469 Firebird 5.0"
                                             << "FireBird 5.0"
                                             << "FB50"
                                             << "5.0.1.1469";
        // In "FIREBIRD 5.0 5.0.2.1613" the required client is taken from the first "5." found, so
        // it is 5.0 and not the build number.
        QTest::newRow("5.0: the first \"5.\" decides") << "FIREBIRD 5.0 5.0.2.1613"
                                                       << "FireBird 5.0"
                                                       << "FB50"
                                                       << "5.0";
        QTest::newRow("unknown: the structure's") << "Some Server 9"
                                                  << "12.0"
                                                  << "12.0"
                                                  << "";
    }
    void serverTable()
    {
        QFETCH(QString, version);
        QFETCH(QString, description);
        QFETCH(QString, code);
        QFETCH(QString, requiredClient);
        TGetParams g;
        // The "stale" value shows that describeServer overwrites the required client even when the
        // result is empty.
        g.GetVrsFBClientRequired = QStringLiteral("stale");
        describeServer(version, QStringLiteral("12.0"), g);
        QCOMPARE(g.GetDescFD, description);
        QCOMPARE(g.GetSiglaFD, code);
        QCOMPARE(g.GetVrsFBClientRequired, requiredClient);
    }

    // The line is trimmed and then the user name, itself trimmed from " QMTVEXO8 ", and the
    // administrator name are each replaced by *****. The match is case-sensitive, with showNames
    // only the trimming happens, and a blank line becomes empty.
    void progressMasking_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("showNames");
        QTest::addColumn<QString>("shown");
        QTest::newRow("user masked") << "  gbak: writing privilege for user QMTVEXO8 " << false
                                     << "gbak: writing privilege for user *****";
        QTest::newRow("administrator masked") << "owner SYSDBA, user QMTVEXO8" << false << "owner *****, user *****";
        QTest::newRow("case-sensitive") << "user qmtvexo8" << false << "user qmtvexo8";
        QTest::newRow("names shown") << "user QMTVEXO8 " << true << "user QMTVEXO8";
        QTest::newRow("blank line") << "   " << false << "";
    }
    void progressMasking()
    {
        QFETCH(QString, line);
        QFETCH(bool, showNames);
        QFETCH(QString, shown);
        QCOMPARE(maskedProgressLine(line, showNames, QStringLiteral(" QMTVEXO8 "), QStringLiteral("SYSDBA")), shown);
        // Empty names mask nothing, so the line comes back unchanged.
        QCOMPARE(maskedProgressLine(QStringLiteral("x y"), false, QString(), QString()), QStringLiteral("x y"));
    }

    // A blank message is skipped, and the messages kept are joined by a carriage return.
    void errorTexts()
    {
        QString text;
        appendError(text, QStringLiteral("primeiro"));
        appendError(text, QStringLiteral("  "));
        appendError(text, QStringLiteral("segundo"));
        QCOMPARE(text, QStringLiteral("primeiro\rsegundo"));
    }

    void blankBackupOrRestorePathReturnsFalse()
    {
        TFDScripts scripts; // no server is contacted
        // The old error text must be cleared even though a blank path ends the backup at once.
        scripts.setPErrorBackupExec(QStringLiteral("old"));
        QVERIFY(!scripts.execBackup(QStringLiteral("  "), false));
        QVERIFY(scripts.pErrorBackupExec().isEmpty());
        QVERIFY(!scripts.execRestore(QString(), false));
    }

    void emptyScriptSucceedsAtOnce()
    {
        TFDScripts scripts;
        // A script of whitespace only succeeds without opening the connection.
        QVERIFY(scripts.execScripts(QStringLiteral(" \n "), 1, true, true, QString()));
        QVERIFY(!scripts._FDConnection.connected());
    }
};

QTEST_GUILESS_MAIN(TestDbtoolsParams)
#include "tst_dbtools_params.moc"
