/*
 * Checks how Locations picks the folders that hold the settings file, system.ini and the user's
 * own files. Each test builds a temporary TestInstallation, writes its settings file (and
 * system.ini where needed), then gives Locations a context with a chosen environment. The expected
 * folders follow from the terminal-services flag, the per-user application-data folder and the
 * domain rules. The same fixtures also drive the free helpers installationFolderName and
 * suiteRoot, and the process-wide Locations instance. Tests that change the current directory or
 * the process environment restore it themselves.
 */
#include "TestInstallation.h"
#include "config/Locations.h"
#include "config/SuiteSettings.h"
#include "config/UserFolders.h"
#include "config/VexoIni.h"
#include "core/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QTest>

using auditra::Locations;

namespace {

// The terminal-services test writes the file as Vexo.ini but reads the user's copy through this
// upper-case name, so the copy must be reachable under it.
const QString kVexoIni = QStringLiteral("VEXO.INI");

// Reads the Ano key of the VEXO section; folder must end with a separator, since the file name is
// appended to it directly.
QString readAno(const QString& folder)
{
    return auditra::VexoIni(folder + kVexoIni).readString(QStringLiteral("VEXO"), QStringLiteral("Ano"));
}

} // namespace

// Each private slot is one QTest case; a slot ending in _data fills the table that QFETCH reads in
// the slot of the same name, which runs once per row.
class TestConfigFolders : public QObject {
    Q_OBJECT

private slots:
    // A missing key, an explicit N and a lower-case s must all count as no terminal services, so a
    // lower-case s does not switch on the per-user copy.
    void outsideTerminalServicesBothGiveTheProgramFolder_data()
    {
        QTest::addColumn<QString>("terminalServices");
        QTest::newRow("key missing") << QString();
        QTest::newRow("N") << QStringLiteral("N");
        QTest::newRow("lower-case s") << QStringLiteral("s");
    }

    void outsideTerminalServicesBothGiveTheProgramFolder()
    {
        QFETCH(QString, terminalServices);
        const TestInstallation installation;
        QMap<QString, QString> keys{{QStringLiteral("Ano"), QStringLiteral("2015")}};
        // An empty row value leaves the key out of the file altogether rather than writing it
        // empty.
        if (!terminalServices.isEmpty())
            keys.insert(QStringLiteral("TERMINAL_SERVICES"), terminalServices);
        installation.writeVexoIni(keys);
        installation.writeSystemIni();
        const QString appData = installation.root() + QStringLiteral("appdata");
        // APPDATA names a folder that does not exist yet; the last check proves nothing is created
        // there when terminal services are off.
        const Locations locations(installation.context({{QStringLiteral("APPDATA"), appData}}));

        QCOMPARE(locations.camIniSistema(kVexoIni), installation.programFolder());
        QCOMPARE(locations.camIniUsr(), installation.programFolder());
        QVERIFY(!QDir(appData).exists());
    }

    // The flag is written as " S " with blanks, so it must be trimmed before it is compared.
    void terminalServicesCopiesOnceAndKeepsTheEditedCopy()
    {
        const TestInstallation installation;
        installation.writeVexoIni({{QStringLiteral("TERMINAL_SERVICES"), QStringLiteral(" S ")},
                                   {QStringLiteral("Ano"), QStringLiteral("2015")},
                                   {QStringLiteral("Servidor"), QStringLiteral("srv")},
                                   {QStringLiteral("Caminho_Base_Dados"), QStringLiteral("/base/")}},
                                  QStringLiteral("Vexo.ini"));
        const QString appData = installation.root() + QStringLiteral("appdata");
        // Expected per-user folder: APPDATA, a fixed maker subfolder, then VEXO_8, with a trailing
        // separator.
        const QString userFolder = appData + QStringLiteral("/Quintara/VEXO_8/");
        const Locations locations(installation.context({{QStringLiteral("APPDATA"), appData}}));

        // The first lookup copies the shared file into the user's folder, so Ano reads 2015 there.
        QCOMPARE(locations.camIniSistema(kVexoIni), userFolder);
        QCOMPARE(readAno(userFolder), QStringLiteral("2015"));

        // Edit the user's copy to 2099 and the shared file to 2020; a second copy made by the next
        // lookup would wipe out the user's edit.
        QVERIFY(auditra::VexoIni(userFolder + kVexoIni)
                    .writeString(QStringLiteral("VEXO"), QStringLiteral("Ano"), QStringLiteral("2099")));
        QVERIFY(auditra::VexoIni(installation.programFolder() + kVexoIni)
                    .writeString(QStringLiteral("VEXO"), QStringLiteral("Ano"), QStringLiteral("2020")));

        // The user's 2099 survives, so an existing user copy is not overwritten from the program
        // folder.
        QCOMPARE(locations.camIniSistema(kVexoIni), userFolder);
        QCOMPARE(readAno(userFolder), QStringLiteral("2099"));
        QCOMPARE(locations.caminhoBase(QStringLiteral("B")), QStringLiteral("srv:/base/ARQ2099\\"));
    }

    // Files the user saves go where the user's own VEXO.INI lives on a terminal server, never to
    // the program folder that every user of the server shares.
    void userFilesFolderFollowsTheUsersConfiguration_data()
    {
        QTest::addColumn<QString>("terminalServices");
        QTest::addColumn<bool>("ownFolder");
        QTest::newRow("station") << QStringLiteral("N") << false;
        QTest::newRow("terminal services") << QStringLiteral("S") << true;
    }

    void userFilesFolderFollowsTheUsersConfiguration()
    {
        QFETCH(QString, terminalServices);
        QFETCH(bool, ownFolder);
        const TestInstallation installation;
        installation.writeVexoIni({{QStringLiteral("TERMINAL_SERVICES"), terminalServices}});
        const QString appData = installation.root() + QStringLiteral("appdata");
        const Locations locations(installation.context({{QStringLiteral("APPDATA"), appData}}));

        // userFilesFolder must also create the folder it returns (the QDir check) and equal the
        // folder camIniSistema uses for the settings file.
        QCOMPARE(locations.terminalServices(), ownFolder);
        const QString folder = locations.userFilesFolder();
        QCOMPARE(folder, ownFolder ? appData + QStringLiteral("/Quintara/VEXO_8/") : installation.programFolder());
        QVERIFY(QDir(folder).exists());
        QCOMPARE(folder, locations.camIniSistema(kVexoIni));
    }

    // Under terminal services with no APPDATA in the context there is no per-user folder, and
    // userFilesFolder throws instead of falling back to the shared program folder.
    void userFilesFolderIsNeverTheSharedOne()
    {
        const TestInstallation installation;
        installation.writeVexoIni({{QStringLiteral("TERMINAL_SERVICES"), QStringLiteral("S")}});
        const Locations locations(installation.context({}));
        QVERIFY_THROWS_EXCEPTION(auditra::Exception, locations.userFilesFolder());
    }

    // Rows decide, separately for the settings file and for system.ini, whether the per-user path
    // gets an extra level named after the installation's parent folder. A user domain equal to the
    // maker's domain, compared after trimming and ignoring case, adds the level to both. The
    // install flag adds it only for the settings file. Two empty domains do not count as equal.
    void perUserFolderLevel_data()
    {
        QTest::addColumn<QString>("userDomain");
        QTest::addColumn<QString>("makerDomain");
        QTest::addColumn<QString>("installFlag");
        QTest::addColumn<bool>("levelForConfig");
        QTest::addColumn<bool>("levelForSystemIni");
        QTest::newRow("maker's domain") << QStringLiteral(" quintara ") << QStringLiteral("QUINTARA")
                                        << QStringLiteral("N") << true << true;
        QTest::newRow("install flag") << QStringLiteral("PREFEITURA") << QStringLiteral("QUINTARA")
                                      << QStringLiteral("S") << true << false;
        QTest::newRow("neither") << QStringLiteral("PREFEITURA") << QStringLiteral("QUINTARA") << QStringLiteral("N")
                                 << false << false;
        QTest::newRow("no domain, no maker's domain")
            << QString() << QString() << QStringLiteral("N") << false << false;
    }

    void perUserFolderLevel()
    {
        QFETCH(QString, userDomain);
        QFETCH(QString, makerDomain);
        QFETCH(QString, installFlag);
        QFETCH(bool, levelForConfig);
        QFETCH(bool, levelForSystemIni);
        // Program folder Prefeitura X/VEXO_8 yields the level name Prefeitura_X, the blank turned
        // into an underscore as installationFolderName shows.
        const TestInstallation installation(QStringLiteral("Prefeitura X/VEXO_8"));
        installation.writeVexoIni(
            {{QStringLiteral("TERMINAL_SERVICES"), QStringLiteral("S")},
             {QStringLiteral("TERMINAL_SERVICES_INSTALL_QUINTARA_CIDADE_VEXO_EXES"), installFlag}});
        // system.ini must exist in the program folder so the final check can see it copied into
        // the per-user folder.
        installation.writeSystemIni();
        const QString appData = installation.root() + QStringLiteral("appdata");
        const Locations locations(installation.context(
            {{QStringLiteral("APPDATA"), appData}, {QStringLiteral("USERDOMAIN"), userDomain}}, makerDomain));
        // Builds the expected per-user folder with or without the Prefeitura_X level.
        const auto userFolder = [&appData](bool level) -> QString {
            return appData + QStringLiteral("/Quintara/") + (level ? QStringLiteral("Prefeitura_X/") : QString())
                + QStringLiteral("VEXO_8/");
        };

        QCOMPARE(locations.camIniSistema(kVexoIni), userFolder(levelForConfig));
        QCOMPARE(locations.camIniUsr(), userFolder(levelForSystemIni));
        // system.ini is copied into whichever folder camIniUsr chose.
        QVERIFY(QFile::exists(userFolder(levelForSystemIni) + QStringLiteral("system.ini")));
    }

    // A program folder outside the VEXO_8 layout keeps system.ini in the program folder even with
    // terminal services on, and creates nothing under APPDATA.
    void systemIniStaysInAProgramFolderOutsideTheSuite()
    {
        const TestInstallation installation(QStringLiteral("Programas/Auditra"));
        installation.writeVexoIni({{QStringLiteral("TERMINAL_SERVICES"), QStringLiteral("S")}});
        installation.writeSystemIni();
        const QString appData = installation.root() + QStringLiteral("appdata");
        const Locations locations(installation.context({{QStringLiteral("APPDATA"), appData}}));

        QCOMPARE(locations.camIniUsr(), installation.programFolder());
        QVERIFY(!QDir(appData).exists());
    }

    // With no APPDATA the current directory is tried: if it holds the settings file, camIniSistema
    // gives an empty folder, otherwise the program folder.
    void withoutApplicationDataTheCurrentFolderIsTried_data()
    {
        QTest::addColumn<bool>("fileInCurrentFolder");
        QTest::newRow("file there: empty folder") << true;
        QTest::newRow("no file: program folder") << false;
    }

    void withoutApplicationDataTheCurrentFolderIsTried()
    {
        QFETCH(bool, fileInCurrentFolder);
        const TestInstallation installation;
        installation.writeVexoIni({{QStringLiteral("TERMINAL_SERVICES"), QStringLiteral("S")}});
        const TestInstallation current(QStringLiteral("current"));
        if (fileInCurrentFolder)
            current.writeVexoIni({});
        // The current directory is process-wide and QCOMPARE returns from the test on failure, so
        // it is restored before the comparison rather than after.
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(current.programFolder()));
        const Locations locations(installation.context());

        const QString folder = locations.camIniSistema(kVexoIni);

        QDir::setCurrent(previous);
        QCOMPARE(folder, fileInCurrentFolder ? QString() : installation.programFolder());
    }

    // APPDATA points at a regular file, so the per-user folder cannot be made; the lookup then
    // falls back to the program folder instead of throwing.
    void aFolderThatCannotBeMadeLeavesTheProgramFolder()
    {
        const TestInstallation installation;
        installation.writeVexoIni({{QStringLiteral("TERMINAL_SERVICES"), QStringLiteral("S")}});
        installation.writeFile(QStringLiteral("blocker"), QByteArrayLiteral("a file, not a folder"));
        const Locations locations(installation.context(
            {{QStringLiteral("APPDATA"), installation.programFolder() + QStringLiteral("blocker")}}));

        QCOMPARE(locations.camIniSistema(kVexoIni), installation.programFolder());
    }

    // On Linux, XDG_CONFIG_HOME or else HOME/.config takes the place of APPDATA. {ROOT} is
    // replaced by the installation root so every path stays inside the temporary tree.
    void applicationDataStandsInOnLinux_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expectedBase");
        QTest::newRow("XDG_CONFIG_HOME") << QStringLiteral("XDG_CONFIG_HOME") << QStringLiteral("{ROOT}xdg")
                                         << QStringLiteral("{ROOT}xdg");
        QTest::newRow("HOME") << QStringLiteral("HOME") << QStringLiteral("{ROOT}home")
                              << QStringLiteral("{ROOT}home/.config");
    }

    void applicationDataStandsInOnLinux()
    {
        QFETCH(QString, variable);
        QFETCH(QString, value);
        QFETCH(QString, expectedBase);
        const TestInstallation installation;
        installation.writeVexoIni({{QStringLiteral("TERMINAL_SERVICES"), QStringLiteral("S")}});
        const QString root = installation.root();
        const Locations locations(installation.context({{variable, value.replace(QStringLiteral("{ROOT}"), root)}}));

        QCOMPARE(locations.camIniSistema(kVexoIni),
                 expectedBase.replace(QStringLiteral("{ROOT}"), root) + QStringLiteral("/Quintara/VEXO_8/"));
    }

    // The handler installer runs for any program but tarvo_servidor, compared ignoring case and a
    // trailing extension. Of the four lookups made, two are expected to install it.
    void installsTheExceptionHandlerUnlessTheServer_data()
    {
        QTest::addColumn<QString>("programFile");
        QTest::addColumn<int>("installs");
        QTest::newRow("viewer") << QStringLiteral("AuditraDB") << 2;
        QTest::newRow("server") << QStringLiteral("tarvo_servidor") << 0;
        QTest::newRow("server, other case and extension") << QStringLiteral("Tarvo_Servidor.EXE") << 0;
    }

    void installsTheExceptionHandlerUnlessTheServer()
    {
        QFETCH(QString, programFile);
        QFETCH(int, installs);
        const TestInstallation installation(QStringLiteral("VEXO_8"), programFile);
        installation.writeVexoIni({{QStringLiteral("Ano"), QStringLiteral("2015")}});
        Locations locations(installation.context());
        int count = 0;
        // The callback only counts calls, so the test sees how many lookups asked for the handler.
        locations.setExceptionHandlerInstaller([&count] { ++count; });

        locations.camIniSistema(kVexoIni);
        locations.caminhoBase(QStringLiteral("B"));
        locations.camIniUsr();
        locations.configFolder(kVexoIni);

        QCOMPARE(count, installs);
    }

    // nomeExe lower-cases the file name and strips .exe in any case, more than once if repeated:
    // setup.exe.EXE gives setup.
    void nomeExe_data()
    {
        QTest::addColumn<QString>("programFile");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no extension") << QStringLiteral("AuditraDB") << QStringLiteral("auditradb");
        QTest::newRow("extension") << QStringLiteral("AuditraDB.exe") << QStringLiteral("auditradb");
        QTest::newRow("upper-case extension")
            << QStringLiteral("Tarvo_Servidor.EXE") << QStringLiteral("tarvo_servidor");
        QTest::newRow("extension inside the name too") << QStringLiteral("setup.exe.EXE") << QStringLiteral("setup");
    }

    void nomeExe()
    {
        QFETCH(QString, programFile);
        QFETCH(QString, expected);
        const TestInstallation installation(QStringLiteral("VEXO_8"), programFile);
        QCOMPARE(Locations(installation.context()).nomeExe(), expected);
    }

    // The name is the program folder's parent with blanks turned into underscores:
    // //srv/Prefeitura X/VEXO_8/ gives Prefeitura_X, and " Cidade " gives _Cidade_. A root parent
    // or the relative VEXO_8/ gives an empty name.
    void installationFolderName_data()
    {
        QTest::addColumn<QString>("programFolder");
        QTest::addColumn<QString>("expected");
        QTest::newRow("share") << QStringLiteral("//srv/Prefeitura X/VEXO_8/") << QStringLiteral("Prefeitura_X");
        QTest::newRow("blanks around") << QStringLiteral("/opt/ Cidade /VEXO_8/") << QStringLiteral("_Cidade_");
        QTest::newRow("root parent") << QStringLiteral("/VEXO_8/") << QString();
        QTest::newRow("relative, two parts") << QStringLiteral("VEXO_8/") << QString();
    }

    void installationFolderName()
    {
        QFETCH(QString, programFolder);
        QFETCH(QString, expected);
        QCOMPARE(auditra::installationFolderName(programFolder), expected);
    }

    // suiteRoot cuts the path just after the first VEXO_8 found ignoring case, writes it in upper
    // case and drops what follows. The match may sit inside a longer name: /a/VEXO_8x/VEXO_8/
    // gives /a/VEXO_8. A path without it comes back unchanged.
    void suiteRoot_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("lower case written back")
            << QStringLiteral("C:\\Dados\\vexo_8\\ARQ2015\\") << QStringLiteral("C:\\Dados\\VEXO_8");
        QTest::newRow("first occurrence") << QStringLiteral("/a/VEXO_8x/VEXO_8/") << QStringLiteral("/a/VEXO_8");
        QTest::newRow("none") << QStringLiteral("/base/") << QStringLiteral("/base/");
    }

    void suiteRoot()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(auditra::suiteRoot(path), expected);
    }

    // Uses the real system context, so the variable passes through the process environment; once
    // it is removed it reads as an empty string.
    void environmentValues()
    {
        qputenv("AUDITRA_CONFIG_TEST_VARIABLE", "valor");
        const Locations system(auditra::HostContext::system());
        QCOMPARE(system.GetEnvVarValue(QStringLiteral("AUDITRA_CONFIG_TEST_VARIABLE")), QStringLiteral("valor"));
        qunsetenv("AUDITRA_CONFIG_TEST_VARIABLE");
        QCOMPARE(system.GetEnvVarValue(QStringLiteral("AUDITRA_CONFIG_TEST_VARIABLE")), QString());
    }

    // setInstance makes the free functions camIniSistema, caminhoBase and nomeExe answer for this
    // installation; after resetInstance, camIniUsr no longer gives its program folder.
    void processLocatorsFollowTheChosenInstallation()
    {
        const TestInstallation installation;
        installation.writeVexoIni({{QStringLiteral("Ano"), QStringLiteral("2015")},
                                   {QStringLiteral("Caminho_Base_Dados"), QStringLiteral("/base/")},
                                   {QStringLiteral("SO_Servidor"), QStringLiteral("LINUX")}});
        Locations::setInstance(installation.context());

        QCOMPARE(auditra::camIniSistema(kVexoIni), installation.programFolder());
        // With SO_Servidor LINUX and no Servidor, the path has no server prefix and ends in /.
        QCOMPARE(auditra::caminhoBase(QStringLiteral("B")), QStringLiteral("/base/ARQ2015/"));
        QCOMPARE(auditra::nomeExe(), QStringLiteral("auditradb"));

        Locations::resetInstance();
        QVERIFY(auditra::camIniUsr() != installation.programFolder());
    }
};

// The moc include is needed because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestConfigFolders)
#include "tst_config_folders.moc"
