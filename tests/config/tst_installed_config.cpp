// A program installed by the package reads each configuration file from the user's folder when
// it is there, else from the machine's; a program anywhere else keeps to its own folder.
#include "TestInstallation.h"
#include "config/ConfigFolders.h"
#include "config/IniEncoding.h"
#include "config/Locations.h"
#include "core/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QTest>

using auditra::ConfigFolders;
using auditra::Locations;

namespace {

const QString kVexoIni = QStringLiteral("VEXO.INI");

// Creates missing parent folders and writes the text through encodeIniText. A failing QVERIFY
// returns only from this helper, so the calling test still runs on.
void writeFile(const QString& path, const QString& text)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(auditra::encodeIniText(text));
}

// A package's layout inside a test installation whose program folder is "usr/bin".
struct InstalledProgram {
    // installation is declared first, so it already exists when machine and user are built from
    // its root.
    TestInstallation installation{QStringLiteral("usr/bin")};
    QString machine = installation.root() + QStringLiteral("etc/auditra/");
    QString user = installation.root() + QStringLiteral("home/.config/auditra/");

    // The user's folder comes first and the machine's second, the order the tests rely on.
    ConfigFolders folders() const { return {user, machine}; }
    Locations locations(const QHash<QString, QString>& environment = {}) const
    {
        // The folders are handed to the context, so Locations treats this as a packaged program.
        return Locations(installation.context(environment, {}, folders()));
    }
};

} // namespace

class TestInstalledConfig : public QObject {
    Q_OBJECT

private slots:
    // user is the expected per-user folder: XDG_CONFIG_HOME when it is absolute, else
    // HOME/.config, followed by auditra/; with neither, it is empty yet the program still counts
    // as installed. A program reached through the bin link counts as installed, but a build tree
    // or another folder merely named usr/bin does not.
    void foldersOfAProgram_data()
    {
        QTest::addColumn<QString>("programFolder");
        QTest::addColumn<QString>("configHome");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("installed");
        QTest::newRow("XDG_CONFIG_HOME") << "usr/bin"
                                         << "/cfg"
                                         << "/home/ana"
                                         << "/cfg/auditra/" << true;
        QTest::newRow("HOME") << "usr/bin"
                              << ""
                              << "/home/ana/"
                              << "/home/ana/.config/auditra/" << true;
        QTest::newRow("relative XDG_CONFIG_HOME is ignored") << "usr/bin"
                                                             << "cfg"
                                                             << "/home/ana"
                                                             << "/home/ana/.config/auditra/" << true;
        QTest::newRow("no home") << "usr/bin"
                                 << ""
                                 << ""
                                 << "" << true;
        QTest::newRow("through a link to the folder") << "bin"
                                                      << "/cfg"
                                                      << ""
                                                      << "/cfg/auditra/" << true;
        QTest::newRow("build tree") << "build/src/app/cli"
                                    << "/cfg"
                                    << "/home/ana"
                                    << "" << false;
        QTest::newRow("a folder named like it elsewhere") << "opt/usr/bin"
                                                          << "/cfg"
                                                          << ""
                                                          << "" << false;
    }

    void foldersOfAProgram()
    {
        QFETCH(QString, programFolder);
        QFETCH(QString, configHome);
        QFETCH(QString, home);
        QFETCH(QString, user);
        QFETCH(bool, installed);
        const TestInstallation installation(QStringLiteral("usr/bin"));
        const QString root = installation.root();
        QVERIFY(QDir().mkpath(root + QStringLiteral("build/src/app/cli")));
        QVERIFY(QDir().mkpath(root + QStringLiteral("opt/usr/bin")));
        // bin is a link to usr/bin, so one row can reach the packaged folder by another path.
        QVERIFY(QFile::link(root + QStringLiteral("usr/bin"), root + QStringLiteral("bin")));
        const QHash<QString, QString> environment{{QStringLiteral("XDG_CONFIG_HOME"), configHome},
                                                  {QStringLiteral("HOME"), home}};
        // The layout names the packaged program folder and the machine's settings folder; the
        // latter is given without a trailing separator.
        const ConfigFolders::Layout layout{root + QStringLiteral("usr/bin/"), root + QStringLiteral("etc/auditra")};

        // The program path is a file inside the folder. Variables come from the table, not the
        // process, so an empty value reads the same as an unset one.
        const ConfigFolders folders = ConfigFolders::of(
            root + programFolder + QStringLiteral("/auditra-search"),
            [&environment](const QString& name) { return environment.value(name); }, layout);

        QCOMPARE(folders.installed(), installed);
        QCOMPARE(folders.user, user);
        // The machine folder gains a trailing separator and is set only for an installed program.
        QCOMPARE(folders.machine, installed ? root + QStringLiteral("etc/auditra/") : QString());
    }

    // The settings file and system.ini are each taken from the user's folder when the user has
    // that file, else from the machine's. The mixed-case names show that the match ignores case.
    void theUsersFileElseTheMachines_data()
    {
        QTest::addColumn<QStringList>("usersFiles");
        QTest::addColumn<bool>("usersVexoIni");
        QTest::addColumn<bool>("usersSystemIni");
        QTest::newRow("none of the user's") << QStringList{} << false << false;
        QTest::newRow("the user's VEXO.INI") << QStringList{"Vexo.ini"} << true << false;
        QTest::newRow("the user's system.ini") << QStringList{"SYSTEM.INI"} << false << true;
        QTest::newRow("both the user's") << QStringList{"VEXO.INI", "system.ini"} << true << true;
    }

    void theUsersFileElseTheMachines()
    {
        QFETCH(QStringList, usersFiles);
        QFETCH(bool, usersVexoIni);
        QFETCH(bool, usersSystemIni);
        const InstalledProgram program;
        writeFile(program.machine + kVexoIni,
                  QStringLiteral("[VEXO]\nAno=2020\nSO_Servidor=LINUX\nCaminho_Base_Dados=/maquina/\n"));
        writeFile(program.machine + QStringLiteral("system.ini"), {});
        // Files whose names start with V get settings that differ from the machine's, so
        // caminhoBase shows which file was read: 2025 and /usuario/ against 2020 and /maquina/.
        for (const QString& name : usersFiles)
            writeFile(program.user + name,
                      name.startsWith(u'V', Qt::CaseInsensitive)
                          ? QStringLiteral("[VEXO]\nAno=2025\nSO_Servidor=LINUX\nCaminho_Base_Dados=/usuario/\n")
                          : QString());
        const Locations locations = program.locations();

        QCOMPARE(locations.camIniSistema(kVexoIni), usersVexoIni ? program.user : program.machine);
        QCOMPARE(locations.caminhoBase(QStringLiteral("B")),
                 usersVexoIni ? QStringLiteral("/usuario/ARQ2025/") : QStringLiteral("/maquina/ARQ2020/"));
        QCOMPARE(locations.camIniUsr(), usersSystemIni ? program.user : program.machine);
        // Choosing the files leaves the program folder unchanged.
        QCOMPARE(locations.programFolder(), program.installation.programFolder());
    }

    // Under terminal services the machine's settings file is copied into the APPDATA per-user
    // folder, and user files then go to that copy rather than to the package's user folder.
    void terminalServicesCopyTheMachinesFile()
    {
        const InstalledProgram program;
        writeFile(program.machine + kVexoIni, QStringLiteral("[VEXO]\nTERMINAL_SERVICES=S\nAno=2020\n"));
        const QString appData = program.installation.root() + QStringLiteral("appdata");
        const Locations locations = program.locations({{QStringLiteral("APPDATA"), appData}});

        const QString copy = appData + QStringLiteral("/Quintara/VEXO_8/");
        QCOMPARE(locations.camIniSistema(kVexoIni), copy);
        QVERIFY(QFile::exists(copy + kVexoIni));
        QCOMPARE(locations.userFilesFolder(), copy);
    }

    // The exported Log.xml goes to the user's folder, never to the programs' or the machine's.
    void userFilesGoToTheUsersFolder()
    {
        const InstalledProgram program;
        QCOMPARE(program.locations().userFilesFolder(), program.user);
        // userFilesFolder also creates the user's folder.
        QVERIFY(QDir(program.user).exists());

        // A context with no user folder makes userFilesFolder throw instead of using the machine's
        // folder.
        const Locations homeless(program.installation.context({}, {}, {QString(), program.machine}));
        QVERIFY_THROWS_EXCEPTION(auditra::Exception, homeless.userFilesFolder());
    }
};

QTEST_GUILESS_MAIN(TestInstalledConfig)
#include "tst_installed_config.moc"
