// The viewer's own texts and start-up statements, without a window or a database.
#include "app/viewer/QtTranslations.h"
#include "app/viewer/StartupQueries.h"
#include "app/viewer/ViewerTexts.h"
#include "app/viewer/WindowPlacement.h"

#include <QTest>

using namespace auditra;

// Checks the viewer's captions, counters, messages, window placement and SQL builders against
// exact strings, so a changed space, quote or line break fails here just as a changed word does.
class TestViewerTexts : public QObject {
    Q_OBJECT
private slots:
    void caption()
    {
        QCOMPARE(initialCaption(), "Visualizador de Log - Quintara S/C Ltda Software - VEXO 8.0");
        QCOMPARE(captionWithVersion(exeVersionText(FileVersion{8, 21, 14, 418})),
                 "[8.21.14.418] Visualizador de Log - Quintara S/C Ltda Software - VEXO 8.0");
        QCOMPARE(exeVersionText(std::nullopt), "0.0.0.0");
    }

    // The standard dialogs and the edit fields' menus in Portuguese.
    void qtSpeaksPortuguese()
    {
        // installQtTranslations must report success on the running core application. The translate
        // calls below use Qt's own contexts, so they pass only when Qt's shipped catalogues were
        // found and loaded.
        QVERIFY(installQtTranslations(*QCoreApplication::instance()));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancelar");
        QCOMPARE(QCoreApplication::translate("QWidgetTextControl", "&Copy"), "&Copiar");
        QCOMPARE(QCoreApplication::translate("QPrintDialog", "Print"), "Imprimir");
    }

    void recordCount()
    {
        // noRecordsText and recordsFoundText(0) differ. The first starts with a space and uses a
        // fixed plural. The second starts at the arrow and keeps the "(s)" forms even for zero.
        QCOMPARE(noRecordsText(), " -> 0 registros encontrados");
        QCOMPARE(recordsFoundText(0), "-> 0 registro(s) encontrado(s)");
        QCOMPARE(recordsFoundText(120), "-> 120 registro(s) encontrado(s)");
        // recordCountText keeps the recordsFoundText wording and adds a suffix by state: nothing
        // for Final, one ellipsis character for Growing and a parenthesised note for Stopped.
        QCOMPARE(recordCountText(120, RecordCount::Final), "-> 120 registro(s) encontrado(s)");
        QCOMPARE(recordCountText(50, RecordCount::Growing), "-> 50 registro(s) encontrado(s)…");
        QCOMPARE(recordCountText(50, RecordCount::Stopped), "-> 50 registro(s) encontrado(s) (contagem interrompida)");
        QCOMPARE(connectingText(), "Conectando ao banco de dados...");
    }

    // The main window's 1152 x 751 on common screens, with and without panels.
    void windowInsideTheAvailableArea_data()
    {
        // placedWithin centres the size in the area and cuts it down where the area is smaller,
        // halving the spare room with integer division. On 1920 x 1080, x = (1920 - 1152) / 2 =
        // 384 and y = (1080 - 751) / 2 = 164. On the second screen, x = 1920 + 64 and y = 32 +
        // 120.
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("placed");
        QTest::newRow("1366 x 768 less a bottom panel") << QRect(0, 0, 1366, 728) << QRect(107, 0, 1152, 728);
        QTest::newRow("1920 x 1080") << QRect(0, 0, 1920, 1080) << QRect(384, 164, 1152, 751);
        QTest::newRow("1024 x 768") << QRect(0, 0, 1024, 768) << QRect(0, 8, 1024, 751);
        QTest::newRow("1024 x 768 less a left panel") << QRect(48, 0, 976, 768) << QRect(48, 8, 976, 751);
        QTest::newRow("second screen, top panel") << QRect(1920, 32, 1280, 992) << QRect(1984, 152, 1152, 751);
    }
    void windowInsideTheAvailableArea()
    {
        QFETCH(QRect, available);
        QFETCH(QRect, placed);
        QCOMPARE(placedWithin(available, QSize(1152, 751)), placed);
        // Holds for every row whatever the exact numbers, so a rounding change that pushes the
        // window past an edge fails here too.
        QVERIFY(available.contains(placed));
    }

    // launchedByMainModule reads only the second argument and accepts just an exact,
    // case-sensitive match with no trimming. Later arguments are ignored, and a missing second
    // argument is refused.
    void launchToken_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("exact") << QStringList{"AuditraDB", "Auditra_Quintara"} << true;
        QTest::newRow("exact, more words") << QStringList{"AuditraDB", "Auditra_Quintara", "design"} << true;
        QTest::newRow("lower case") << QStringList{"AuditraDB", "auditra_quintara"} << false;
        QTest::newRow("upper case") << QStringList{"AuditraDB", "AUDITRA_QUINTARA"} << false;
        QTest::newRow("trailing blank") << QStringList{"AuditraDB", "Auditra_Quintara "} << false;
        QTest::newRow("missing") << QStringList{"AuditraDB"} << false;
    }
    void launchToken()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, accepted);
        QCOMPARE(launchedByMainModule(arguments), accepted);
    }

    void startupMessages()
    {
        // The two sentences are separated by two carriage returns, not line feeds, and the compare
        // is exact.
        QCOMPARE(noConnectionSettingsMessage(),
                 "A Configuração de Conexão do Sistema de Log não foi efetuada. O Sistema será finalizado!\r\r"
                 "Tente novamente!");
        QCOMPARE(onlyByMainModuleMessage(), "Este módulo só pode ser executado pelo módulo Principal do sistema!");
    }

    void listQueries_data()
    {
        QTest::addColumn<FilterList>("list");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("sql");
        // filterListSql pastes the filter verbatim between "FROM table " and " ORDER BY column ".
        // The filter's own two leading spaces add to the one before it, giving three. An empty
        // filter leaves two spaces, and the actions list gets no ORDER BY.
        const QString entityFilter = "  WHERE DB = 5 ";
        QTest::newRow("tables") << FilterList::Tables << entityFilter
                                << "SELECT TABELA FROM TABLES   WHERE DB = 5  ORDER BY TABELA ";
        QTest::newRow("programs") << FilterList::FileNames << entityFilter
                                  << "SELECT NOMEARQ FROM NOMEARQS   WHERE DB = 5  ORDER BY NOMEARQ ";
        QTest::newRow("users") << FilterList::Users << entityFilter
                               << "SELECT USUARIO FROM USERS   WHERE DB = 5  ORDER BY USUARIO ";
        QTest::newRow("actions, unordered")
            << FilterList::Actions << entityFilter << "SELECT ACAO FROM ACAO   WHERE DB = 5 ";
        QTest::newRow("no entity") << FilterList::Tables << QString() << "SELECT TABELA FROM TABLES  ORDER BY TABELA ";
    }
    void listQueries()
    {
        QFETCH(FilterList, list);
        QFETCH(QString, filter);
        QFETCH(QString, sql);
        QCOMPARE(filterListSql(list, filter), sql);
    }

    void actionSeeding()
    {
        // There is one INSERT per action, nine in a fixed order. The DB number is written as a
        // plain integer, so -1 appears unchanged.
        const QStringList statements = seedActionsSql(7);
        QCOMPARE(statements.size(), 9);
        QCOMPARE(statements.first(), "INSERT INTO ACAO (DB, ACAO) VALUES (7, 'INCLUIU')");
        const QStringList endings{", 'INCLUIU')", ", 'ALTEROU')", ", 'EXCLUIU')", ", 'EXECUTOU')", ", 'ENTROU')",
                                  ", 'SAIU')",    ", 'SQL')",     ", 'ERRO')",    ", 'MSG')"};
        for (int i = 0; i < 9; ++i)
            QCOMPARE(statements[i], "INSERT INTO ACAO (DB, ACAO) VALUES (7" + endings[i]);
        QCOMPARE(seedActionsSql(-1).last(), "INSERT INTO ACAO (DB, ACAO) VALUES (-1, 'MSG')");
    }

    void developmentUserLookup()
    {
        // developmentUserSql doubles each single quote in the login, closes the literal with "' "
        // and appends the filter as given. So D'AVILA becomes 'D''AVILA', followed by three spaces
        // before AND.
        QCOMPARE(developmentUserSql("D'AVILA", "  AND DB = 5 "),
                 "SELECT CODIGO, NOME FROM SENHA WHERE LOGIN = 'D''AVILA'   AND DB = 5 ");
        QCOMPARE(developmentUserSql("ANA", {}), "SELECT CODIGO, NOME FROM SENHA WHERE LOGIN = 'ANA' ");
    }

    void memoLineBreaks_data()
    {
        QTest::addColumn<QString>("log");
        QTest::addColumn<QString>("shown");
        QTest::newRow("CR LF") << "Campo A\r\nCampo B\r\n"
                               << "Campo A\nCampo B\n";
        QTest::newRow("CR") << "\rERRO\r"
                            << "\nERRO\n";
        QTest::newRow("LF") << "a\nb"
                            << "a\nb";
        // memoText turns each CR LF pair into one LF and each lone CR into an LF. So "a\r\r\nb"
        // gives a lone CR and then a pair: two line breaks.
        QTest::newRow("mixed") << "a\r\r\nb"
                               << "a\n\nb";
    }
    void memoLineBreaks()
    {
        QFETCH(QString, log);
        QFETCH(QString, shown);
        QCOMPARE(memoText(log), shown);
    }
};

// QTEST_GUILESS_MAIN still creates a QCoreApplication, which installQtTranslations needs.
QTEST_GUILESS_MAIN(TestViewerTexts)
#include "tst_viewer_texts.moc"
