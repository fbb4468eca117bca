/*
 * Checks, table-driven, how Locations::caminhoBase turns a location code into a folder or database
 * path, for both a server-mode and a local-mode installation. Each row builds a fresh Suite, which
 * writes VEXO.INI from a base key set changed by the row's overrides. The resolved path is then
 * compared with the expected text once placeholders are expanded, and some rows also require a
 * folder to exist afterwards. Two further tests cover which codes fail on a missing or malformed
 * year, and the error raised when a needed folder cannot be created.
 */
#include "TestInstallation.h"
#include "config/Locations.h"
#include "core/Exceptions.h"

#include <QDir>
#include <QTest>

using auditra::Locations;

namespace {

// Placeholders of the expected texts: {ROOT} is a data folder inside the test installation, {DIR}
// the workstation's suite folder (server mode) or the data folder (local mode) below it.
const QString kRoot = QStringLiteral("{ROOT}");
const QString kDir = QStringLiteral("{DIR}");

// Server mode: a Windows database server, workstation folders on this machine.
QMap<QString, QString> serverKeys()
{
    // Diretorio_Servidor holds {ROOT}, which Suite expands, so the workstation folder lies inside
    // the temporary installation. Caminho_Base_Dados stays a Windows path that is only reported,
    // never created.
    return {{QStringLiteral("Ano"), QStringLiteral("2015")},
            {QStringLiteral("Servidor"), QStringLiteral("srv")},
            {QStringLiteral("ServidorFOTOS"), QStringLiteral("fotosrv")},
            {QStringLiteral("SO_Servidor"), QStringLiteral("WINDOWS")},
            {QStringLiteral("Caminho_Base_Dados"), QStringLiteral("D:\\Dados\\vexo_8\\Base\\")},
            {QStringLiteral("Caminho_Base_Fotos"), QStringLiteral("D:\\Fotos\\")},
            {QStringLiteral("Diretorio_Servidor"), QStringLiteral("{ROOT}VEXO_8/Estacao/")}};
}

// Local mode: the database server is this (Linux) machine.
QMap<QString, QString> localKeys()
{
    // The base path expands to the same folder that m_dir uses in local mode. That is why {DIR}
    // rows here resolve below the data folder.
    return {{QStringLiteral("Ano"), QStringLiteral("2015")},
            {QStringLiteral("SO_Servidor"), QStringLiteral("LINUX")},
            {QStringLiteral("Caminho_Base_Dados"), QStringLiteral("{ROOT}vexo_8/Base/")}};
}

class Suite {
public:
    // m_installation is declared first, so it exists before m_root calls its root(). m_dir is the
    // folder the mode's keys point at: Diretorio_Servidor on a server, Caminho_Base_Dados locally.
    Suite(bool serverMode, const QStringList& overrides)
        : m_root(m_installation.root() + QStringLiteral("Dados/")),
          m_dir(serverMode ? m_root + QStringLiteral("VEXO_8/Estacao/") : m_root + QStringLiteral("vexo_8/Base/"))
    {
        QMap<QString, QString> keys = serverMode ? serverKeys() : localKeys();
        for (const QString& assignment : overrides) {
            // An override without '=' removes the key: "Ano" drops the year. Otherwise it splits
            // at the first '=', so "Ano=20x5" sets Ano to "20x5".
            const qsizetype equals = assignment.indexOf(u'=');
            if (equals < 0)
                keys.remove(assignment);
            else
                keys.insert(assignment.left(equals), assignment.mid(equals + 1));
        }
        // Expansion runs after the overrides, so an override such as
        // Diretorio_Servidor_TABDEF={ROOT}Tab/ also gets the real temporary path.
        for (QString& value : keys)
            value = expand(value);
        m_installation.writeVexoIni(keys);
    }

    // m_dir and m_root contain no placeholders, so the two replacements cannot interfere with each
    // other.
    QString expand(QString text) const { return text.replace(kDir, m_dir).replace(kRoot, m_root); }
    // Each call builds a new Locations over this installation's context.
    Locations locations() const { return Locations(m_installation.context()); }

private:
    TestInstallation m_installation;
    QString m_root;
    QString m_dir;
};

} // namespace

class TestCaminhoBase : public QObject {
    Q_OBJECT

private:
    // Values are streamed in the column order declared in resolvesEveryKind_data. An empty
    // createdFolder means the row checks no folder.
    static void addRow(const char* name, bool server, const QStringList& overrides, const QString& code,
                       const QString& expected, const QString& createdFolder = {})
    {
        QTest::newRow(name) << server << overrides << code << expected << createdFolder;
    }

private slots:
    // NOLINTNEXTLINE(readability-function-size): a table of cases, one row for each location code.
    void resolvesEveryKind_data()
    {
        QTest::addColumn<bool>("server");
        QTest::addColumn<QStringList>("overrides"); // "key=value" sets, "key" removes
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("createdFolder");
        // The server's Windows base path, as written in serverKeys. Server B-family results put
        // the host and a colon before it and use backslashes.
        const QString db = QStringLiteral("D:\\Dados\\vexo_8\\Base\\");

        // With Ano=2015 the data folder is ARQ2015 under the workstation folder. The lower-case
        // row shows that codes are matched without regard to case.
        addRow("server D", true, {}, QStringLiteral("D"), QStringLiteral("{DIR}ARQ2015/"));
        addRow("server d lower case", true, {}, QStringLiteral("d"), QStringLiteral("{DIR}ARQ2015/"));
        addRow("server DF", true, {}, QStringLiteral("DF"), QStringLiteral("{DIR}FOTOS/"));
        addRow("server DF own folder", true, {QStringLiteral("Diretorio_Servidor_FOTOS=/f/")}, QStringLiteral("DF"),
               QStringLiteral("/f/FOTOS/"));
        addRow("server B", true, {}, QStringLiteral("B"), QStringLiteral("srv:") + db + QStringLiteral("ARQ2015\\"));
        addRow("server BF folder", true, {}, QStringLiteral("BF"),
               QStringLiteral("fotosrv:D:\\Fotos\\FOTOS\\VEXOFOTOS.FDB"));
        addRow("server BF file", true, {QStringLiteral("Caminho_Base_Fotos=D:\\Fotos\\fotos.fdb")},
               QStringLiteral("BF"), QStringLiteral("fotosrv:D:\\Fotos\\fotos.fdb"));
        // A digit after the code shifts the year: DA3 gives 2015-3 = 2012. DS alone gives 2016,
        // while DS2 gives 2015-2 = 2013 and BP2 gives 2015+2 = 2017.
        addRow("server DA", true, {}, QStringLiteral("DA"), QStringLiteral("{DIR}ARQ2014/"));
        addRow("server DA3", true, {}, QStringLiteral("DA3"), QStringLiteral("{DIR}ARQ2012/"));
        addRow("server DS", true, {}, QStringLiteral("DS"), QStringLiteral("{DIR}ARQ2016/"));
        addRow("server DS2", true, {}, QStringLiteral("DS2"), QStringLiteral("{DIR}ARQ2013/"));
        addRow("server BA", true, {}, QStringLiteral("BA"), QStringLiteral("srv:") + db + QStringLiteral("ARQ2014\\"));
        addRow("server ba3", true, {}, QStringLiteral("ba3"),
               QStringLiteral("srv:") + db + QStringLiteral("ARQ2012\\"));
        addRow("server BP", true, {}, QStringLiteral("BP"), QStringLiteral("srv:") + db + QStringLiteral("ARQ2016\\"));
        addRow("server BP2", true, {}, QStringLiteral("BP2"),
               QStringLiteral("srv:") + db + QStringLiteral("ARQ2017\\"));
        addRow("server BS", true, {}, QStringLiteral("BS"), QStringLiteral("srv:") + db + QStringLiteral("ARQ2016\\"));
        addRow("server BS2", true, {}, QStringLiteral("BS2"),
               QStringLiteral("srv:") + db + QStringLiteral("ARQ2013\\"));
        // A digit between B and A counts back too: B2A gives 2013 and B5A gives 2010. Text after
        // the pattern, as in b3axyz, changes nothing.
        addRow("server B2A", true, {}, QStringLiteral("B2A"),
               QStringLiteral("srv:") + db + QStringLiteral("ARQ2013\\"));
        addRow("server b3a with more", true, {}, QStringLiteral("b3axyz"),
               QStringLiteral("srv:") + db + QStringLiteral("ARQ2012\\"));
        addRow("server B5A", true, {}, QStringLiteral("B5A"),
               QStringLiteral("srv:") + db + QStringLiteral("ARQ2010\\"));
        // TD resolves to {ROOT}VEXO_8/TABDEF/, beside the Estacao folder rather than inside it,
        // and that folder must be created.
        addRow("server TD", true, {}, QStringLiteral("TD"), QStringLiteral("{ROOT}VEXO_8/TABDEF/"),
               QStringLiteral("{ROOT}VEXO_8/TABDEF/"));
        addRow("server TD own folder", true, {QStringLiteral("Diretorio_Servidor_TABDEF={ROOT}Tab/")},
               QStringLiteral("TD"), QStringLiteral("{ROOT}Tab/TABDEF/"), QStringLiteral("{ROOT}Tab/TABDEF/"));
        addRow("server TB", true, {}, QStringLiteral("TB"), QStringLiteral("srv:D:\\Dados\\VEXO_8\\TABDEF\\"));
        addRow("server TB own host and folder", true,
               {QStringLiteral("ServidorTABDEF=tabsrv"), QStringLiteral("Caminho_Base_Dados_TABDEF=E:\\Tab\\")},
               QStringLiteral("TB"), QStringLiteral("tabsrv:E:\\Tab\\TABDEF\\"));
        // The BK family gives the same base paths as B, but without the srv: host prefix.
        addRow("server BK", true, {}, QStringLiteral("BK"), db + QStringLiteral("ARQ2015\\"));
        addRow("server BKF", true, {}, QStringLiteral("BKF"), QStringLiteral("D:\\Fotos\\FOTOS\\VEXOFOTOS.FDB"));
        addRow("server BKA", true, {}, QStringLiteral("BKA"), db + QStringLiteral("ARQ2014\\"));
        addRow("server BKT", true, {}, QStringLiteral("BKT"), db + QStringLiteral("ARQ2015\\TEMP\\"));
        // BKAD and BKAB both create the workstation's backup folder, even though BKAB returns the
        // server-side path.
        addRow("server BKAD", true, {}, QStringLiteral("BKAD"), QStringLiteral("{DIR}ARQ2015/BCK/"),
               QStringLiteral("{DIR}ARQ2015/BCK/"));
        addRow("server BKAB", true, {}, QStringLiteral("BKAB"), db + QStringLiteral("ARQ2015\\BCK\\"),
               QStringLiteral("{DIR}ARQ2015/BCK/"));
        addRow("server AP", true, {}, QStringLiteral("AP"), QStringLiteral("{DIR}"));
        addRow("server TPD", true, {}, QStringLiteral("TPD"), QStringLiteral("{DIR}ARQ2015/TEMP/"),
               QStringLiteral("{DIR}ARQ2015/TEMP/"));
        addRow("server TPB", true, {}, QStringLiteral("TPB"), db + QStringLiteral("ARQ2015\\TEMP\\"),
               QStringLiteral("{DIR}ARQ2015/TEMP/"));
        addRow("server DE", true, {}, QStringLiteral("DE"), QStringLiteral("{DIR}ARQ2015/EXPORTA/"),
               QStringLiteral("{DIR}ARQ2015/EXPORTA/"));
        addRow("server DI", true, {}, QStringLiteral("DI"), QStringLiteral("{DIR}ARQ2015/IMPORTA/"),
               QStringLiteral("{DIR}ARQ2015/IMPORTA/"));
        addRow("server RTM", true, {}, QStringLiteral("RTM"), QStringLiteral("{DIR}RTM/"), QStringLiteral("{DIR}RTM/"));
        addRow("server EXE", true, {}, QStringLiteral("EXE"), QStringLiteral("{ROOT}VEXO_8/"));
        // Unknown or empty codes give an empty string, not an error.
        addRow("server unknown", true, {}, QStringLiteral("XYZ"), QString());
        addRow("server empty code", true, {}, QString(), QString());
        // Lower-case linux is not taken as LINUX: the result keeps backslashes and the Windows
        // base.
        addRow("server linux lower case", true, {QStringLiteral("SO_Servidor=linux")}, QStringLiteral("B"),
               QStringLiteral("srv:") + db + QStringLiteral("ARQ2015\\"));
        addRow("server LINUX", true,
               {QStringLiteral("SO_Servidor=LINUX"), QStringLiteral("Caminho_Base_Dados=/srv/VEXO_8/")},
               QStringLiteral("B"), QStringLiteral("srv:/srv/VEXO_8/ARQ2015/"));
        // Without Ano the year folder is just ARQ, with no number.
        addRow("server without Ano", true, {QStringLiteral("Ano")}, QStringLiteral("B"),
               QStringLiteral("srv:") + db + QStringLiteral("ARQ\\"));

        // In local mode D, B and BK all resolve to this one data folder, with forward slashes.
        const QString local = QStringLiteral("{DIR}ARQ2015/");
        addRow("local B", false, {}, QStringLiteral("B"), local);
        addRow("local D", false, {}, QStringLiteral("D"), local);
        addRow("local bk", false, {}, QStringLiteral("bk"), local);
        addRow("local BA", false, {}, QStringLiteral("BA"), QStringLiteral("{DIR}ARQ2014/"));
        addRow("local DA2", false, {}, QStringLiteral("DA2"), QStringLiteral("{DIR}ARQ2013/"));
        addRow("local B4A", false, {}, QStringLiteral("B4A"), QStringLiteral("{DIR}ARQ2011/"));
        addRow("local AP", false, {}, QStringLiteral("AP"), QStringLiteral("{DIR}"));
        addRow("local BKAD", false, {}, QStringLiteral("BKAD"), local + QStringLiteral("BCK/"),
               local + QStringLiteral("BCK/"));
        addRow("local BKAB", false, {}, QStringLiteral("BKAB"), local + QStringLiteral("BCK/"),
               local + QStringLiteral("BCK/"));
        addRow("local TPB", false, {}, QStringLiteral("TPB"), local + QStringLiteral("TEMP/"),
               local + QStringLiteral("TEMP/"));
        addRow("local TPD", false, {}, QStringLiteral("TPD"), local + QStringLiteral("TEMP/"),
               local + QStringLiteral("TEMP/"));
        addRow("local DE", false, {}, QStringLiteral("DE"), local + QStringLiteral("EXPORTA/"),
               local + QStringLiteral("EXPORTA/"));
        addRow("local DI", false, {}, QStringLiteral("DI"), local + QStringLiteral("IMPORTA/"),
               local + QStringLiteral("IMPORTA/"));
        addRow("local RTM", false, {}, QStringLiteral("RTM"), QStringLiteral("{DIR}RTM/"), QStringLiteral("{DIR}RTM/"));
        // The base lies under vexo_8, yet EXE gives VEXO_8 in upper case.
        addRow("local EXE, VEXO_8 written in upper case", false, {}, QStringLiteral("EXE"),
               QStringLiteral("{ROOT}VEXO_8/"));
        // With SO_Servidor=WINDOWS the year folder ends in a backslash, even in local mode.
        addRow("local Windows server separator", false, {QStringLiteral("SO_Servidor=WINDOWS")}, QStringLiteral("B"),
               QStringLiteral("{DIR}ARQ2015\\"));
        // When the base path has no VEXO_8 part, EXE gives the base itself.
        addRow("local without VEXO_8", false, {QStringLiteral("Caminho_Base_Dados=/base/")}, QStringLiteral("EXE"),
               QStringLiteral("/base/"));
        // In local mode each of these codes, the unknown XYZ included, resolves to the TABDEF
        // folder instead of an empty string.
        for (const char* other : {"TD", "TB", "DF", "BF", "BKF", "BKA", "BKT", "DS", "BP", "BS", "B5A", "XYZ"}) {
            const QByteArray name = QByteArrayLiteral("local ") + other;
            addRow(name.constData(), false, {}, QString::fromLatin1(other), QStringLiteral("{ROOT}VEXO_8/TABDEF/"));
        }
    }

    void resolvesEveryKind()
    {
        QFETCH(bool, server);
        QFETCH(QStringList, overrides);
        QFETCH(QString, code);
        QFETCH(QString, expected);
        QFETCH(QString, createdFolder);
        // A fresh Suite per row gives each row its own temporary folder, free of folders created
        // by earlier rows.
        const Suite suite(server, overrides);

        // Both sides go through expand, so the placeholders in expected match the real temporary
        // paths.
        QCOMPARE(suite.locations().caminhoBase(code), suite.expand(expected));
        if (!createdFolder.isEmpty())
            QVERIFY(QDir(suite.expand(createdFolder)).exists());
    }

    // Codes that shift the year need Ano as an integer and raise without it. D, B and the other
    // codes that use no shift do not raise. An n suffix that is not all digits raises as well.
    void convertsTheYearOnlyWhereItComputesOne_data()
    {
        QTest::addColumn<bool>("server");
        QTest::addColumn<QStringList>("overrides");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("raises");
        const QStringList noYear = {QStringLiteral("Ano")};
        const QStringList badYear = {QStringLiteral("Ano=20x5")};
        for (const char* code : {"DA", "DS", "BA", "BP", "BS", "B2A", "BKA"})
            QTest::addRow("server without Ano, %s", code) << true << noYear << QString::fromLatin1(code) << true;
        for (const char* code : {"D", "B", "BK", "TD", "TB", "BKAD", "EXE"})
            QTest::addRow("server without Ano, %s", code) << true << noYear << QString::fromLatin1(code) << false;
        QTest::newRow("server Ano not a number") << true << badYear << QStringLiteral("BA2") << true;
        QTest::newRow("server n not a number") << true << QStringList() << QStringLiteral("BAx") << true;
        QTest::newRow("server n partly a number") << true << QStringList() << QStringLiteral("DS1x") << true;
        QTest::newRow("local without Ano, BA") << false << noYear << QStringLiteral("BA") << true;
        QTest::newRow("local without Ano, B3A") << false << noYear << QStringLiteral("B3A") << true;
        // In local mode DS falls in the TABDEF group, so it needs no year and cannot raise.
        QTest::newRow("local without Ano, DS") << false << noYear << QStringLiteral("DS") << false;
        QTest::newRow("local without Ano, B") << false << noYear << QStringLiteral("B") << false;
    }

    void convertsTheYearOnlyWhereItComputesOne()
    {
        QFETCH(bool, server);
        QFETCH(QStringList, overrides);
        QFETCH(QString, code);
        QFETCH(bool, raises);
        const Suite suite(server, overrides);

        bool raised = false;
        try {
            suite.locations().caminhoBase(code);
        } catch (const auditra::EConvertError& error) {
            raised = true;
            // Only this phrase of the message is checked, so the rest of its wording may change.
            QVERIFY(error.message().contains(QStringLiteral("is not a valid integer value")));
        }
        // Comparing the flag catches both a missing error and an unexpected one. Any other
        // exception type escapes and fails the row.
        QCOMPARE(raised, raises);
    }

    // A plain file named bloqueio stands where a parent folder must go, so creating the EXPORTA
    // folder below it fails.
    void reportsAFolderItCannotCreate()
    {
        const Suite suite(true, {QStringLiteral("Diretorio_Servidor={ROOT}bloqueio/VEXO_8/")});
        QDir().mkpath(suite.expand(kRoot)); // a file stands where a parent folder should be
        QFile file(suite.expand(QStringLiteral("{ROOT}bloqueio")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        try {
            suite.locations().caminhoBase(QStringLiteral("DE"));
            QFAIL("no error raised");
        } catch (const auditra::EConvertError&) {
            QFAIL("wrong kind of error");
        } catch (const auditra::Exception& error) {
            // The message names the full folder it tried to create, down to EXPORTA, not just the
            // blocked parent.
            QCOMPARE(error.message(),
                     QStringLiteral("Não é possível criar o diretório: ")
                         + suite.expand(QStringLiteral("{ROOT}bloqueio/VEXO_8/ARQ2015/EXPORTA/")));
        }
    }
};

// No widgets are used here, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(TestCaminhoBase)
#include "tst_caminho_base.moc"
