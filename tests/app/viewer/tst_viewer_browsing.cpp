// The main window at work on the loopback server: keyboard navigation of the filter panel,
// "&Nova Pesquisa", the search with its wait window, the record count, the detail pane and the
// grid's context menu.
#include "SuiteInstallation.h"
#include "ViewerFixture.h"
#include "app/output/LogReportHeader.h"
#include "app/viewer/AutoScreenshot.h"
#include "app/viewer/LogDetailPane.h"
#include "components/EvDateEdit.h"
#include "components/FrameAnimator.h"
#include "components/FrmAguarde.h"
#include "components/VEXODBGridConsulta.h"
#include "core/Exceptions.h"
#include "data/LogResult.h"
#include "errors/AppException.h"
#include "errors/AuditraApplication.h"
#include "support/RecordingMessageService.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>
#include <utility>

using namespace auditra;
using test::MainModule;
using test::SuiteInstallation;
using test::waitWindow;

namespace {

// 120 audit records of entity 1 in March 2024, with a long event text of many lines in the 7th,
// and one record of entity 2.
void addRecords(test::TestDatabase& db)
{
    db.runIsql(
        "SET TERM ^ ;\n"
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN\n"
        "  WHILE (I <= 120) DO BEGIN\n"
        "    INSERT INTO LOG_DB (PK_LOG_DB, DB, DATA, HORA, USUARIO, CPF, ACAO, TABELA, LOG)\n"
        "    VALUES (-1, 1, DATEADD(MOD(:I, 28) DAY TO DATE '2024-03-01'), '10:30:00', 'USUARIO ' || :I,\n"
        "            '123.456.789-0' || MOD(:I, 10), 'ALTEROU', 'CADCLI', 'Registro ' || :I || ASCII_CHAR(13) ||\n"
        "            ASCII_CHAR(10) || 'Campo NOME alterado');\n"
        "    I = I + 1;\n"
        "  END\n"
        "END^\n"
        "UPDATE LOG_DB SET LOG = 'Primeira linha' || ASCII_CHAR(13) || ASCII_CHAR(10) || LPAD('', 3000, 'x') ||\n"
        "  ASCII_CHAR(13) || ASCII_CHAR(10) || 'Ultima linha' WHERE USUARIO = 'USUARIO 7'^\n"
        "INSERT INTO LOG_DB (PK_LOG_DB, DB, DATA, HORA, USUARIO, ACAO, TABELA, LOG)\n"
        "  VALUES (-1, 2, '2024-03-10', '10:30:00', 'OUTRA', 'ALTEROU', 'CADCLI', 'outra entidade')^\n"
        "SET TERM ; ^\n");
}

// 2000 audit records of entity 1 in May 2024: with the fewest blocks held, more than the rows the
// count keeps, so that the last ones are read again by key when the user reaches them.
void addMayRecords(test::TestDatabase& db)
{
    db.runIsql("SET TERM ^ ;\n"
               "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN\n"
               "  WHILE (I <= 2000) DO BEGIN\n"
               "    INSERT INTO LOG_DB (PK_LOG_DB, DB, DATA, HORA, USUARIO, ACAO, TABELA, LOG)\n"
               "    VALUES (-1, 1, '2024-05-10', '10:30:00', 'MAIO ' || :I, 'ALTEROU', 'CADCLI', 'Maio ' || :I);\n"
               "    I = I + 1;\n"
               "  END\n"
               "END^\n"
               "SET TERM ; ^\n");
}

// Filter lists whose items are spelled in another letter case than a user would type them, each
// item with audit records of its own (in 2023, away from the March 2024 records).
void addListedRecords(test::TestDatabase& db)
{
    QString sql = "INSERT INTO USERS (DB, USUARIO) VALUES (1, 'MARIA');\n"
                  "INSERT INTO USERS (DB, USUARIO) VALUES (1, 'RICARDO TEIXEIRA');\n"
                  "INSERT INTO TABLES (DB, TABELA) VALUES (1, 'CADCLI');\n"
                  "INSERT INTO TABLES (DB, TABELA) VALUES (1, 'FOLHA_PAGAMENTO');\n"
                  "INSERT INTO NOMEARQS (DB, NOMEARQ) VALUES (1, 'Contabil.exe');\n"
                  "INSERT INTO NOMEARQS (DB, NOMEARQ) VALUES (1, 'FolhaPagto.exe');\n"
                  "INSERT INTO ACAO (DB, ACAO) VALUES (1, 'ALTEROU');\n"
                  "INSERT INTO ACAO (DB, ACAO) VALUES (1, 'EXCLUIU');\n";
    const auto add = [&sql](int rows, const char* user, const char* action, const char* table, const char* program) {
        for (int i = 0; i < rows; ++i)
            sql += QString("INSERT INTO LOG_DB (PK_LOG_DB, DB, DATA, HORA, USUARIO, ACAO, TABELA, NOMEARQ, LOG) "
                           "VALUES (-1, 1, '2023-01-10', '09:00:00', '%1', '%2', '%3', '%4', 'listado');\n")
                       .arg(user, action, table, program);
    };
    add(3, "RICARDO TEIXEIRA", "ALTEROU", "CADCLI", "Contabil.exe");
    add(4, "MARIA", "ALTEROU", "FOLHA_PAGAMENTO", "Contabil.exe");
    add(5, "MARIA", "ALTEROU", "CADCLI", "FolhaPagto.exe");
    add(6, "MARIA", "EXCLUIU", "CADCLI", "Contabil.exe");
    db.runIsql(sql);
}

// The open window on a started session of entity 1.
struct Session {
    SuiteInstallation suite;
    std::unique_ptr<MainModule> mainModule;
    RecordingMessageService messages;
    std::unique_ptr<ViewerProgram> program;
    TfrmPrincipal_Log* window = nullptr;

    explicit Session(const QString& recordTable = {}, const std::function<void(test::TestDatabase&)>& moreRecords = {})
    {
        addRecords(suite.database());
        if (moreRecords)
            moreRecords(suite.database());
        mainModule = std::make_unique<MainModule>(QStringList{"--db", "1"});
        program = std::make_unique<ViewerProgram>(test::environment());
        window = &program->frmPrincipal_Log;
        window->_TABELA = recordTable;
        QVERIFY(test::showAndStart(*window));
        QApplication::setActiveWindow(window);
    }
    fb::Query& result() { return program->dmLog.cdsPesq; }
    void search(const QString& from, const QString& to)
    {
        const test::MainWindowControls ui(*window);
        ui.edData1->setDateText(from);
        ui.edData2->setDateText(to);
        test::click(ui.BitBtn1);
    }
    // The search and the whole of its result, counted in the background.
    void searchAll(const QString& from, const QString& to)
    {
        search(from, to);
        QTRY_VERIFY(result().fetchedAll());
    }
};

// PEGA_NUMERO, which the CPF condition calls for every row, made to keep the server busy for long.
void slowDownCpfSearch(test::TestDatabase& db)
{
    db.runIsql("SET TERM ^ ;\n"
               "ALTER PROCEDURE PEGA_NUMERO (TEXTO VARCHAR(255)) RETURNS (NUMERO VARCHAR(255)) AS\n"
               "DECLARE I INTEGER = 0;\n"
               "BEGIN\n"
               "  WHILE (I < 5000000) DO I = I + 1;\n"
               "  NUMERO = '1';\n"
               "  SUSPEND;\n"
               "END^\n"
               "SET TERM ; ^\n");
}

// One CPF for all records but the 100th, whose CPF keeps the server busy for `turns` turns of a
// loop (by default, for as long as any test runs): a search of the other CPF gets its first block,
// and its count stalls at that record.
void stallTheCountAtTheHundredthRecord(test::TestDatabase& db, qint64 turns = 2000000000)
{
    db.runIsql("UPDATE LOG_DB SET CPF = '111.111.111-11';\n"
               "UPDATE LOG_DB SET CPF = '999.999.999-99' WHERE USUARIO = 'USUARIO 100';\n"
               "SET TERM ^ ;\n"
               "ALTER PROCEDURE PEGA_NUMERO (TEXTO VARCHAR(255)) RETURNS (NUMERO VARCHAR(255)) AS\n"
               "DECLARE I INTEGER = 0;\n"
               "BEGIN\n"
               "  IF (TEXTO = '999.999.999-99') THEN WHILE (I < "
               + QString::number(turns)
               + ") DO I = I + 1;\n"
                 "  NUMERO = REPLACE(REPLACE(TEXTO, '.', ''), '-', '');\n"
                 "  SUSPEND;\n"
                 "END^\n"
                 "SET TERM ; ^\n");
}

// Looks at the wait window 100 ms and 900 ms from now, while an operation runs: `animated` tells
// whether it was up and turning in between; then `keys` plays the user's keys.
void watchWaitWindow(QWidget& context, bool& animated, const std::function<void()>& keys)
{
    auto firstFrame = std::make_shared<int>(-1);
    QTimer::singleShot(100, &context, [firstFrame] {
        if (TFrmAguarde* wait = waitWindow())
            *firstFrame = wait->RzAnimator1->frameIndex();
    });
    QTimer::singleShot(900, &context, [firstFrame, &animated, keys] {
        TFrmAguarde* wait = waitWindow();
        animated = wait && wait->isVisible() && *firstFrame >= 0 && wait->RzAnimator1->frameIndex() != *firstFrame;
        keys();
    });
}

bool waitWindowExists()
{
    return waitWindow() != nullptr;
}

// Opens the grid's context menu with a right click on the cell and clicks the action.
bool chooseFromGridMenu(TfrmPrincipal_Log& w, const QModelIndex& cell, const char* action)
{
    QTableView* grid = test::MainWindowControls(w).DBGrid1;
    grid->scrollTo(cell);
    const QPoint at = grid->visualRect(cell).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &click);
    auto* menu = grid->findChild<QMenu*>("gridContextMenu");
    auto* item = menu ? menu->findChild<QAction*>(action) : nullptr;
    if (!item || !QTest::qWaitForWindowExposed(menu))
        return false;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    return true;
}

// Answers the next "Exportar CSV..." dialog as a user does: notes the file it offers, types the
// file's path over it and presses Enter; then calls `after`.
void answerCsvDialog(const QString& file, QString& offered, const std::function<void()>& after = {})
{
    auto* poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, file, &offered, after] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            if (!dialog || dialog->objectName() != "csvFileDialog" || !dialog->isVisible())
                continue;
            poll->stop();
            poll->deleteLater();
            offered = dialog->selectedFiles().value(0);
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            name->selectAll();
            QTest::keyClicks(name, file);
            // The first Enter may only take the completion the list offers as the path is typed.
            for (int i = 0; i < 2 && dialog->isVisible(); ++i)
                QTest::keyClick(name, Qt::Key_Return);
            if (after)
                after();
            return;
        }
    });
    poll->start();
}

} // namespace

class TestViewerBrowsing : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        test::usePrivateRuntimeFolder();
        installAppExceptionHandler();
    }

    void keyboardNavigation_data()
    {
        QTest::addColumn<QString>("recordTable");
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        QTest::newRow("Enter: next date") << QString() << "edData1" << int(Qt::Key_Return) << "edData2";
        QTest::newRow("keypad Enter") << QString() << "edHora1" << int(Qt::Key_Enter) << "edHora2";
        QTest::newRow("Down: next group") << QString() << "edHora2" << int(Qt::Key_Down) << "edCPF";
        QTest::newRow("Up: previous") << QString() << "edCPF" << int(Qt::Key_Up) << "edHora2";
        QTest::newRow("Up wraps to the last button") << QString() << "edData1" << int(Qt::Key_Up) << "BitBtn4";
        QTest::newRow("Enter in the content text: search button")
            << QString() << "edConteudo" << int(Qt::Key_Return) << "BitBtn1";
        QTest::newRow("Enter in a list") << QString() << "cbAcao" << int(Qt::Key_Return) << "cbTabelas";
        QTest::newRow("content mode") << QString() << "cbConteudoFiltro" << int(Qt::Key_Return) << "edConteudo";
        QTest::newRow("record mode passes the table filter") << "CADCLI"
                                                             << "cbAcao" << int(Qt::Key_Return) << "cbNomeArqs";
        QTest::newRow("other keys stay") << QString() << "edCPF" << int(Qt::Key_A) << "edCPF";
    }
    void keyboardNavigation()
    {
        QFETCH(QString, recordTable);
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        Session session(recordTable);
        QVERIFY(QTest::qWaitForWindowActive(session.window));
        auto* start = session.window->findChild<QWidget*>(from);
        QVERIFY(start);
        start->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), start);
        QTest::keyClick(start, Qt::Key(key));
        QCOMPARE(QApplication::focusWidget()->objectName(), to);
    }

    // Up and Down in a list move the focus only: the list's value stays as the user left it.
    void arrowsInAListLeaveItsValue_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        QTest::newRow("Down in an empty user list") << "cbUsers" << int(Qt::Key_Down) << "cbAcao";
        QTest::newRow("Up in the action list") << "cbAcao" << int(Qt::Key_Up) << "cbUsers";
        QTest::newRow("Down in the content mode") << "cbConteudoFiltro" << int(Qt::Key_Down) << "edConteudo";
    }
    void arrowsInAListLeaveItsValue()
    {
        QFETCH(QString, list);
        QFETCH(int, key);
        QFETCH(QString, to);
        Session session;
        TfrmPrincipal_Log& w = *session.window;
        const test::MainWindowControls ui(w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        ui.cbUsers->addItems({"ANA", "MARIA"});
        ui.cbUsers->setCurrentIndex(-1);
        ui.cbAcao->addItems({"ALTEROU", "INCLUIU"});
        ui.cbAcao->setCurrentIndex(-1);
        auto* combo = w.findChild<QComboBox*>(list);
        QVERIFY(combo);
        const QString before = combo->currentText();
        combo->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), combo);
        QTest::keyClick(combo, Qt::Key(key));
        QCOMPARE(QApplication::focusWidget()->objectName(), to);
        QCOMPARE(combo->currentText(), before);
    }

    void typedCompletionSearchesTheListItem_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("rows");
        QTest::newRow("user") << "cbUsers"
                              << "ricardo"
                              << "RICARDO TEIXEIRA" << 3;
        QTest::newRow("table") << "cbTabelas"
                               << "folha"
                               << "FOLHA_PAGAMENTO" << 4;
        QTest::newRow("program") << "cbNomeArqs"
                                 << "folha"
                                 << "FolhaPagto.exe" << 5;
        QTest::newRow("action") << "cbAcao"
                                << "exc"
                                << "EXCLUIU" << 6;
    }
    // A list completes what is typed, keeping the typed letters; "&Pesquisar" pressed by its
    // mnemonic, the focus still in the list, searches the item the list offered, as the list
    // spells it: the same rows as the item chosen with the mouse.
    void typedCompletionSearchesTheListItem()
    {
        QFETCH(QString, list);
        QFETCH(QString, typed);
        QFETCH(QString, item);
        QFETCH(int, rows);
        Session session({}, addListedRecords);
        TfrmPrincipal_Log& w = *session.window;
        const test::MainWindowControls ui(w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto* combo = w.findChild<QComboBox*>(list);
        QVERIFY(combo);
        combo->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(combo->hasFocus());
        QTest::keyClicks(combo, typed);
        QVERIFY2(combo->currentText().compare(item, Qt::CaseInsensitive) == 0, qPrintable(combo->currentText()));
        QTest::keyClick(combo, Qt::Key_P, Qt::AltModifier);
        QTRY_VERIFY(session.result().active() && session.result().fetchedAll());
        QCOMPARE(combo->currentText(), item);
        QCOMPARE(session.result().recordCount(), rows);
        QCOMPARE(session.messages.messages, QList<Message>());

        QTest::mouseClick(ui.BitBtn2, Qt::LeftButton);
        QCOMPARE(combo->currentText(), QString());
        combo->showPopup();
        QAbstractItemView* view = combo->view();
        QTRY_VERIFY(view->isVisible());
        const QRect itemArea = view->visualRect(view->model()->index(combo->findText(item), 0));
        QTest::mouseMove(view->viewport(), itemArea.center());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, itemArea.center());
        QTRY_VERIFY(!view->isVisible());
        QCOMPARE(combo->currentText(), item);
        QTest::mouseClick(ui.BitBtn1, Qt::LeftButton);
        QTRY_VERIFY(session.result().active() && session.result().fetchedAll());
        QCOMPARE(session.result().recordCount(), rows);
    }

    // The digits typed into the empty initial date after "&Nova Pesquisa" fill it from the day on,
    // wherever the mouse put the caret, and the search reads the date as typed.
    void clickedEmptyDateTypesFromTheDay_data()
    {
        QTest::addColumn<int>("x");
        QTest::newRow("clicked into the year") << 60;
        QTest::newRow("clicked into the day") << 6;
    }
    void clickedEmptyDateTypesFromTheDay()
    {
        QFETCH(int, x);
        Session session;
        TfrmPrincipal_Log& w = *session.window;
        const test::MainWindowControls ui(w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        session.searchAll("01/03/2024", "31/03/2024");
        // The search's wait window hands the activation back on its way out; a user's click would
        // activate the window, a synthetic one does not.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::mouseClick(ui.BitBtn2, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), ui.edData1);
        QTest::mouseClick(ui.edData1, Qt::LeftButton, {}, QPoint(x, ui.edData1->height() / 2));
        QTest::keyClicks(ui.edData1, "01032024");
        QCOMPARE(ui.edData1->displayText(), "01/03/2024");
        QTest::mouseClick(ui.BitBtn1, Qt::LeftButton);
        QCOMPARE(ui.edData1->text(), "01/03/2024");
        QVERIFY2(session.result().sql().contains("(DATA >= '03/01/2024')"), qPrintable(session.result().sql()));
    }

    void completedDateShowsBeforeTheSearch_data()
    {
        const QDate today = QDate::currentDate();
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("condition");
        QTest::newRow("31 February") << "31022024"
                                     << "29/02/2024"
                                     << "(DATA >= '02/29/2024')";
        QTest::newRow("two-digit year") << "150324"
                                        << "15/03/2024"
                                        << "(DATA >= '03/15/2024')";
        QTest::newRow("day and month from today") << "00002024" << today.toString("dd/MM/") + "2024"
                                                  << "(DATA >= '" + today.toString("MM/dd/") + "2024')";
        QTest::newRow("a year before 1900") << "01011850"
                                            << "01/01/1850"
                                            << "(DATA >= '01/01/1850')";
    }
    // A date the rules complete or correct shows so in its field before the search runs, also when
    // the search is started from inside the field by its mnemonic: the field, the statement and
    // the report's header agree.
    void completedDateShowsBeforeTheSearch()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, condition);
        Session session;
        TfrmPrincipal_Log& w = *session.window;
        const test::MainWindowControls ui(w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        LogFilter printed;
        w.outputs.print = [&](const LogFilter& filter, const RecordProgress&) { printed = filter; };
        QTest::mouseClick(ui.edData1, Qt::LeftButton);
        QTest::keyClicks(ui.edData1, typed);
        QTest::keyClick(ui.edData1, Qt::Key_P, Qt::AltModifier);
        QTRY_VERIFY(session.result().active());
        QCOMPARE(ui.edData1->text(), shown);
        QVERIFY2(session.result().sql().contains(condition), qPrintable(session.result().sql()));
        QCOMPARE(session.messages.messages, QList<Message>());
        QVERIFY(QTest::qWaitForWindowActive(&w)); // the wait window has come and gone
        QTest::keyClick(ui.DBGrid1, Qt::Key_I, Qt::AltModifier);
        QTRY_COMPARE(printed.initialDate, shown);
    }

    // Enter walks the filters down to "&Pesquisar"; one more Enter searches.
    void enterOnTheSearchButtonSearches()
    {
        Session session;
        TfrmPrincipal_Log& w = *session.window;
        const test::MainWindowControls ui(w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        ui.edData1->setDateText("01/03/2024");
        ui.edConteudo->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), ui.edConteudo);
        QTest::keyClick(ui.edConteudo, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), ui.BitBtn1);
        QTest::keyClick(ui.BitBtn1, Qt::Key_Return);
        QVERIFY(session.result().active());
        QVERIFY(session.result().recordCount() > 0);
    }

    // Under a locale whose date separator is not "/" (run again under de_DE by CTest), a date
    // typed or merely tabbed through is read as the field shows it.
    void datesFollowTheRegionalSeparator()
    {
        Session session;
        TfrmPrincipal_Log& w = *session.window;
        const test::MainWindowControls ui(w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const QChar separator = ui.edData1->rules().separator();
        ui.edData1->setDateText(QStringList({"01", "03", "2024"}).join(separator));
        ui.edData2->setFocus(Qt::TabFocusReason); // the empty final date, tabbed into
        QTRY_COMPARE(QApplication::focusWidget(), ui.edData2);
        test::click(ui.BitBtn1);
        QCOMPARE(session.messages.messages, QList<Message>());
        QVERIFY(session.result().active());
        QVERIFY2(session.result().sql().contains("(DATA >= '03/01/2024')"), qPrintable(session.result().sql()));
    }

    // auditra-screenshot's sample search writes its dates with the fields' separator: under a
    // locale whose separator is not "/" (run again under de_DE by CTest) it finds March 2024 too.
    void screenshotSampleSearchFindsItsRecords()
    {
        Session session;
        QVERIFY(QTest::qWaitForWindowActive(session.window));
        QTemporaryDir folder;
        const QString picture = folder.filePath("janela.png");
        scheduleScreenshot(*session.program, picture);
        QTRY_VERIFY_WITH_TIMEOUT(!session.window->isVisible(), 30000);
        QVERIFY(QFile::exists(picture));
        QCOMPARE(session.messages.messages, QList<Message>());
        QVERIFY(session.result().active());
        QVERIFY(session.result().recordCount() > 0);
        QVERIFY2(session.result().sql().contains("(DATA >= '03/01/2024')"), qPrintable(session.result().sql()));
        QVERIFY2(session.result().sql().contains("(DATA <= '03/31/2024')"), qPrintable(session.result().sql()));
    }

    void newSearchClearsTheFilters_data()
    {
        QTest::addColumn<QString>("recordTable");
        QTest::addColumn<QString>("tableAfter");
        QTest::newRow("normal") << QString() << QString();
        QTest::newRow("record mode keeps the table") << "CADCLI"
                                                     << "CADCLI";
    }
    void newSearchClearsTheFilters()
    {
        QFETCH(QString, recordTable);
        QFETCH(QString, tableAfter);
        Session session(recordTable);
        TfrmPrincipal_Log& w = *session.window;
        const test::MainWindowControls ui(w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        session.searchAll("01/03/2024", "31/03/2024");
        QVERIFY(session.result().active());
        const int rows = session.result().recordCount();
        const QString count = ui.lbRecordCount->text();

        ui.edHora1->setText("08:00");
        ui.edHora2->setText("18:00");
        ui.edCPF->setText("123");
        ui.cbUsers->setEditText("ANA");
        ui.cbAcao->setEditText("ALTEROU");
        if (recordTable.isEmpty())
            ui.cbTabelas->setEditText("CADCLI");
        ui.cbNomeArqs->setEditText("VEXO8.EXE");
        ui.cbConteudoFiltro->setCurrentIndex(0);
        ui.edConteudo->setText("NOME");
        QTest::mouseClick(ui.BitBtn2, Qt::LeftButton);

        const LogFilter filter = w.currentFilter();
        QVERIFY(ui.edData1->DateEmpty());
        QVERIFY(ui.edData2->DateEmpty());
        QCOMPARE(filter.initialTime, ":");
        QCOMPARE(filter.finalTime, ":");
        QCOMPARE(ui.edHora1->displayText(), "__:__");
        QCOMPARE(filter.cpf, QString());
        QCOMPARE(filter.user, QString());
        QCOMPARE(filter.action, QString());
        QCOMPARE(filter.table, tableAfter);
        QCOMPARE(filter.program, QString());
        QCOMPARE(filter.contentMode, "Contém");
        QCOMPARE(filter.content, QString());
        QCOMPARE(w.focusWidget(), ui.edData1);
        // The result on screen stays.
        QVERIFY(session.result().active());
        QCOMPARE(session.result().recordCount(), rows);
        QCOMPARE(ui.lbRecordCount->text(), count);
    }

    void countGrowsToTheWholeResult()
    {
        Session session;
        TfrmPrincipal_Log& w = *session.window;
        const test::MainWindowControls ui(w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        bool waitWindowShownAtOpen = false;
        connect(&session.result(), &fb::Query::aboutToChange, &w, [&] {
            if (session.result().active())
                return; // closing the previous result
            if (TFrmAguarde* wait = waitWindow(); wait && wait->isVisible())
                waitWindowShownAtOpen = true;
        });

        QTest::mouseClick(ui.BitBtn1, Qt::LeftButton); // no filter: refused
        QCOMPARE(session.messages.messages,
                 QList<Message>({{"Atenção", "Informe algum parâmetro para a pesquisa!", MessageIcon::Information}}));
        QVERIFY(!session.result().active());

        // The 100th record's CPF, written without punctuation, keeps the server busy for a moment:
        // the first block arrives before the count has passed it, however busy the machine.
        session.suite.database().runIsql(
            "UPDATE LOG_DB SET CPF = '111.111.111-11';\n"
            "UPDATE LOG_DB SET CPF = '11111111111' WHERE USUARIO = 'USUARIO 100';\n"
            "SET TERM ^ ;\n"
            "ALTER PROCEDURE PEGA_NUMERO (TEXTO VARCHAR(255)) RETURNS (NUMERO VARCHAR(255)) AS\n"
            "DECLARE I INTEGER = 0;\n"
            "BEGIN\n"
            "  IF (TEXTO = '11111111111') THEN WHILE (I < 3000000) DO I = I + 1;\n"
            "  NUMERO = REPLACE(REPLACE(TEXTO, '.', ''), '-', '');\n"
            "  SUSPEND;\n"
            "END^\n"
            "SET TERM ; ^\n");
        ui.edCPF->setText("111.111.111-11");
        session.search("01/03/2024", "31/03/2024");
        QVERIFY(waitWindowShownAtOpen);
        QVERIFY(!waitWindowExists());
        QCOMPARE(w.focusWidget(), ui.DBGrid1);
        QVERIFY(session.result().recordCount() >= session.result().rowsetSize());
        // The first block is on screen; the rest is still being counted, and the count says so.
        QVERIFY(!session.result().fetchedAll());
        QCOMPARE(ui.lbRecordCount->text(),
                 QStringLiteral("-> %1 registro(s) encontrado(s)…").arg(session.result().recordCount()));
        // The rest comes by itself, the count and the grid following; the final count stands alone.
        QTRY_COMPARE(ui.lbRecordCount->text(), "-> 120 registro(s) encontrado(s)");
        QCOMPARE(ui.DBGrid1->model()->rowCount(), 120);
        QCOMPARE(session.result().currentRow(), 0);
    }

    // Ctrl+End goes to the last record, waiting for the rows still coming, and Ctrl+Home to the
    // first; the column stays.
    void ctrlEndAndHomeKeepTheColumn()
    {
        Session session;
        TfrmPrincipal_Log& w = *session.window;
        const test::MainWindowControls ui(w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        session.search("01/03/2024", "31/03/2024");
        const QModelIndex start = ui.DBGrid1->currentIndex();
        QTest::keyClick(ui.DBGrid1, Qt::Key_Right);
        QTest::keyClick(ui.DBGrid1, Qt::Key_Right);
        const int column = ui.DBGrid1->currentIndex().column();
        QVERIFY(column != start.column());
        QTest::keyClick(ui.DBGrid1, Qt::Key_End, Qt::ControlModifier);
        QTRY_COMPARE(session.result().currentRow(), 119); // once the count has ended
        QVERIFY(session.result().fetchedAll());
        QCOMPARE(ui.DBGrid1->currentIndex().row(), 119);
        QCOMPARE(ui.DBGrid1->currentIndex().column(), column);
        QCOMPARE(ui.lbRecordCount->text(), "-> 120 registro(s) encontrado(s)");
        QCOMPARE(ui.pnlDetalhe->field("USUARIO")->text(), "USUARIO 120");
        QVERIFY(!waitWindowExists());

        QTest::keyClick(ui.DBGrid1, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(session.result().currentRow(), 0);
        QCOMPARE(ui.DBGrid1->currentIndex().column(), column);
        QCOMPARE(ui.pnlDetalhe->field("USUARIO")->text(), "USUARIO 1");
    }

    void ctrlEndDuringTheCountWaitsForItsEnd_data()
    {
        QTest::addColumn<int>("movedMeanwhile"); // the record another move goes to meanwhile, or -1
        QTest::newRow("lands on the last record") << -1;
        QTest::newRow("another move drops it") << 3;
    }
    // Ctrl+End while the result is still being counted waits, the wait window up, for the count
    // to end, then lands on the last record; a move made meanwhile drops it.
    void ctrlEndDuringTheCountWaitsForItsEnd()
    {
        QFETCH(int, movedMeanwhile);
        Session session;
        TfrmPrincipal_Log& w = *session.window;
        const test::MainWindowControls ui(w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // The count pauses at the 100th record, then goes on to the end.
        stallTheCountAtTheHundredthRecord(session.suite.database(), 1500000);
        ui.edCPF->setText("111.111.111-11");
        session.search("01/03/2024", "31/03/2024");
        QVERIFY(!session.result().fetchedAll());
        QTest::keyClick(ui.DBGrid1, Qt::Key_End, Qt::ControlModifier);
        QVERIFY(waitWindowExists());
        QCOMPARE(session.result().currentRow(), 0);
        if (movedMeanwhile >= 0) {
            session.result().moveTo(movedMeanwhile);
            QVERIFY(!waitWindowExists());
        }
        QTRY_VERIFY_WITH_TIMEOUT(session.result().fetchedAll(), 60000);
        QCoreApplication::sendPostedEvents(); // the count's end reaches the window
        QVERIFY(!waitWindowExists());
        QCOMPARE(ui.lbRecordCount->text(), "-> 119 registro(s) encontrado(s)");
        const int row = movedMeanwhile >= 0 ? movedMeanwhile : 118;
        QCOMPARE(session.result().currentRow(), row);
        QCOMPARE(ui.DBGrid1->currentIndex().row(), row);
    }

    // "&Nova Pesquisa" stops the count of the result on screen, which then says it is partial.
    void newSearchButtonLeavesAPartialCount()
    {
        Session session;
        TfrmPrincipal_Log& w = *session.window;
        const test::MainWindowControls ui(w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        stallTheCountAtTheHundredthRecord(session.suite.database());
        ui.edCPF->setText("111.111.111-11");
        session.search("01/03/2024", "31/03/2024");
        const int counted = session.result().recordCount();
        QVERIFY(counted < 120);
        QTest::mouseClick(ui.BitBtn2, Qt::LeftButton);
        QVERIFY(session.result().fetchedAll());
        QCOMPARE(session.result().recordCount(), counted);
        QCOMPARE(ui.lbRecordCount->text(),
                 QStringLiteral("-> %1 registro(s) encontrado(s) (contagem interrompida)").arg(counted));
    }

    // Esc while Ctrl+End waits for the count stops the count: the grid is on the last record
    // counted, and the count says it is partial. The next search clears it as it starts.
    void escWhileWaitingForTheLastRecordStopsTheCount()
    {
        Session session;
        TfrmPrincipal_Log& w = *session.window;
        const test::MainWindowControls ui(w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // The rows come in key order: the first block arrives and the count stalls.
        stallTheCountAtTheHundredthRecord(session.suite.database());
        ui.edCPF->setText("111.111.111-11");
        session.search("01/03/2024", "31/03/2024");
        QVERIFY(!session.result().fetchedAll());
        QString whileWaiting;
        QTimer escape;
        bool seen = false;
        connect(&escape, &QTimer::timeout, &w, [&] {
            TFrmAguarde* wait = waitWindow();
            if (!wait || !wait->isVisible())
                return;
            // The window paints itself as it shows, before it listens for Esc: one turn later.
            if (!std::exchange(seen, true))
                return;
            escape.stop();
            whileWaiting = ui.lbRecordCount->text();
            QTest::keyClick(ui.DBGrid1, Qt::Key_Escape);
        });
        escape.start(0);
        QTest::keyClick(ui.DBGrid1, Qt::Key_End, Qt::ControlModifier);
        QTRY_VERIFY(!waitWindowExists());
        const int counted = session.result().recordCount();
        QCOMPARE(counted, session.result().rowsetSize());
        QCOMPARE(whileWaiting, QStringLiteral("-> %1 registro(s) encontrado(s)…").arg(counted));
        QVERIFY(!waitWindowExists());
        QVERIFY(session.result().fetchedAll());
        QCOMPARE(ui.DBGrid1->currentIndex().row(), counted - 1);
        QCOMPARE(ui.lbRecordCount->text(),
                 QStringLiteral("-> %1 registro(s) encontrado(s) (contagem interrompida)").arg(counted));
        // The strip widens for the remark, which shows whole.
        QTRY_VERIFY(ui.lbRecordCount->width() >= ui.lbRecordCount->sizeHint().width());

        QString asTheSearchStarts = "not seen";
        connect(&session.result(), &fb::Query::aboutToChange, &w, [&] {
            if (session.result().active()) // the previous result closing
                asTheSearchStarts = ui.lbRecordCount->text();
        });
        ui.edCPF->clear();
        QTest::mouseClick(ui.BitBtn1, Qt::LeftButton);
        QCOMPARE(asTheSearchStarts, QString());
        QTRY_COMPARE(ui.lbRecordCount->text(), "-> 120 registro(s) encontrado(s)");
    }

    // While the statement runs the wait window animates and the main window takes no input; Esc
    // cancels the statement on the server, the previous result is gone, and the next search runs.
    void escCancelsTheSearch()
    {
        Session session;
        TfrmPrincipal_Log& w = *session.window;
        const test::MainWindowControls ui(w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        session.searchAll("01/03/2024", "31/03/2024");
        slowDownCpfSearch(session.suite.database());
        ui.edCPF->setText("123.456.789-01");

        bool animated = false;
        QString typedMeanwhile;
        watchWaitWindow(w, animated, [&] {
            QTest::keyClicks(ui.edCPF, "99");
            typedMeanwhile = ui.edCPF->text();
            QTest::keyClick(ui.edCPF, Qt::Key_Escape);
        });
        test::click(ui.BitBtn1);

        QVERIFY(animated);
        QCOMPARE(typedMeanwhile, "123.456.789-01");
        QCOMPARE(session.messages.messages,
                 QList<Message>({{"Atenção", "Pesquisa cancelada.", MessageIcon::Information}}));
        QVERIFY(!waitWindowExists());
        QVERIFY(!session.result().active());
        QCOMPARE(ui.DBGrid1->model()->rowCount(), 0);
        QCOMPARE(ui.lbRecordCount->text(), QString()); // no count over the empty grid

        ui.edCPF->clear();
        session.searchAll("01/03/2024", "31/03/2024");
        QCOMPARE(session.result().recordCount(), 120);
        QCOMPARE(w.focusWidget(), ui.DBGrid1);
    }

    // An export reads its records on another thread: while the server works on them the wait
    // window animates, and Esc cancels the statement; no file is written, the user is told, and
    // the connection serves the next search.
    void escStopsAnExportWhileTheServerWorks_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("XML") << "Log.xml";
        QTest::newRow("CSV, from the grid's menu") << "Log.csv";
    }
    void escStopsAnExportWhileTheServerWorks()
    {
        QFETCH(QString, file);
        Session session;
        TfrmPrincipal_Log& w = *session.window;
        const test::MainWindowControls ui(w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        ui.edCPF->setText("123.456.789-01");
        session.searchAll("01/03/2024", "31/03/2024");
        slowDownCpfSearch(session.suite.database()); // the export runs the search again

        bool animated = false;
        const auto pressEsc = [&] { QTest::keyClick(ui.edCPF, Qt::Key_Escape); };
        const QString path = session.suite.programFolder() + file;
        if (file == "Log.xml") {
            watchWaitWindow(w, animated, pressEsc);
            QTest::mouseClick(ui.BitBtn4, Qt::LeftButton);
        } else {
            QString offered;
            answerCsvDialog(path, offered, [&] { watchWaitWindow(w, animated, pressEsc); });
            QVERIFY(chooseFromGridMenu(w, ui.DBGrid1->model()->index(0, 0), "exportCsvAction"));
        }

        QTRY_VERIFY_WITH_TIMEOUT(!waitWindowExists(), 30000);
        QVERIFY(animated);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(session.messages.messages.last().text, "Exportação cancelada. O arquivo não foi gravado.");
        ui.edCPF->clear();
        session.searchAll("01/03/2024", "31/03/2024");
        QCOMPARE(session.result().recordCount(), 120);
    }

    // While an export reads its records, printing and exporting again are refused; the banner's
    // close button closes the window at once, the reading stops, no file is written and nothing
    // is said once the window has gone.
    void closingDuringAnExportShowsNothing()
    {
        Session session;
        TfrmPrincipal_Log& w = *session.window;
        const test::MainWindowControls ui(w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        ui.edCPF->setText("123.456.789-01");
        session.searchAll("01/03/2024", "31/03/2024");
        slowDownCpfSearch(session.suite.database()); // the export runs the search again
        const QString file = session.suite.programFolder() + "Log.xml";
        const qsizetype told = session.messages.messages.size();
        int printed = 0;
        w.outputs.print = [&printed](const LogFilter&, const RecordProgress&) { ++printed; };

        QTest::mouseClick(ui.BitBtn4, Qt::LeftButton);
        QVERIFY(waitWindowExists());
        test::MainWindowHandlers::print(w);
        test::MainWindowHandlers::exportXml(w);
        QCOMPARE(printed, 0);
        QTest::mouseClick(ui.SpeedButton1, Qt::LeftButton);
        QVERIFY(!w.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!waitWindowExists(), 30000);
        QVERIFY(!QFile::exists(file));
        QCOMPARE(session.messages.messages.size(), told);
    }

    void closingCancelsTheSearch_data()
    {
        QTest::addColumn<bool>("bannerButton");
        QTest::newRow("title bar") << false;
        QTest::newRow("banner's close button") << true;
    }
    // Closing the main window during a search, by the title bar or by the banner's button while the
    // wait window is up, cancels it without a word.
    void closingCancelsTheSearch()
    {
        QFETCH(bool, bannerButton);
        Session session;
        TfrmPrincipal_Log& w = *session.window;
        const test::MainWindowControls ui(w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        slowDownCpfSearch(session.suite.database());
        ui.edCPF->setText("123.456.789-01");
        QTimer::singleShot(300, &w, [&] {
            if (bannerButton)
                QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {},
                                  ui.SpeedButton1->mapTo(&w, ui.SpeedButton1->rect().center()));
            else
                w.close();
            if (w.isVisible()) // not closed: the search is ended all the same, for the test to fail
                QTest::keyClick(ui.edCPF, Qt::Key_Escape);
        });
        test::click(ui.BitBtn1);
        QVERIFY(!w.isVisible());
        QVERIFY(!waitWindowExists());
        QVERIFY(!session.result().active());
        QCOMPARE(session.messages.messages, QList<Message>());
    }

    void detailFollowsTheCurrentRecord()
    {
        Session session;
        TfrmPrincipal_Log& w = *session.window;
        const test::MainWindowControls ui(w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        session.search("01/03/2024", "31/03/2024");
        QCOMPARE(ui.pnlDetalhe->field("USUARIO")->text(), "USUARIO 1");
        QCOMPARE(ui.DBMemo1->toPlainText(), "Registro 1\nCampo NOME alterado");

        for (int i = 0; i < 6; ++i)
            QTest::keyClick(ui.DBGrid1, Qt::Key_Down);
        QCOMPARE(session.result().currentRow(), 6);
        QCOMPARE(ui.pnlDetalhe->field("USUARIO")->text(), "USUARIO 7");
        QCOMPARE(ui.pnlDetalhe->field("DATA")->text(), "08/03/2024");
        QCOMPARE(ui.pnlDetalhe->field("HORA")->text(), "10:30:00");
        QCOMPARE(ui.pnlDetalhe->field("CPF")->text(), "123.456.789-07");
        QCOMPARE(ui.pnlDetalhe->field("ACAO")->text(), "ALTEROU");
        QCOMPARE(ui.pnlDetalhe->field("TABELA")->text(), "CADCLI");
        QCOMPARE(ui.pnlDetalhe->field("DB")->text(), "1");
        // Long event texts show whole.
        QCOMPARE(ui.DBMemo1->toPlainText(), "Primeira linha\n" + QString(3000, 'x') + "\nUltima linha");

        QTest::keyClick(ui.DBGrid1, Qt::Key_Up);
        QCOMPARE(ui.pnlDetalhe->field("USUARIO")->text(), "USUARIO 6");
    }

    // In a result larger than the rows held, the keys move the current record to rows not read
    // yet; the grid and the detail pane show each record once its block has been read.
    void detailFollowsRowsReadLater()
    {
        Session session({}, addMayRecords);
        TfrmPrincipal_Log& w = *session.window;
        const test::MainWindowControls ui(w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        session.program->dmLog.cdsPesq.setCacheBlocks(LogResult::kFewestCacheBlocks);
        session.searchAll("01/05/2024", "31/05/2024");
        QVERIFY(session.program->dmLog.cdsPesq.rowsKeptFromCount() < 2000);
        const auto shows = [&](int row) {
            QTRY_COMPARE(session.result().currentRow(), row);
            QTRY_COMPARE(ui.pnlDetalhe->field("USUARIO")->text(), QStringLiteral("MAIO %1").arg(row + 1));
            QTRY_COMPARE(ui.DBMemo1->toPlainText(), QStringLiteral("Maio %1").arg(row + 1));
            const QModelIndex cell = ui.DBGrid1->model()->index(row, session.result().fieldIndex("USUARIO"));
            QTRY_COMPARE(cell.data().toString(), QStringLiteral("MAIO %1").arg(row + 1));
        };
        QTest::keyClick(ui.DBGrid1, Qt::Key_End, Qt::ControlModifier);
        shows(1999);
        QTest::keyClick(ui.DBGrid1, Qt::Key_Up);
        shows(1998);
        QTest::keyClick(ui.DBGrid1, Qt::Key_PageUp);
        const int paged = session.result().currentRow();
        QVERIFY(paged < 1998);
        shows(paged);
        QTest::keyClick(ui.DBGrid1, Qt::Key_Home, Qt::ControlModifier);
        shows(0);
        QTest::keyClick(ui.DBGrid1, Qt::Key_PageDown);
        shows(session.result().currentRow());
    }

    // The fields cannot be changed, yet read in the normal colours, and their text can be
    // selected and copied; a text wider than its field shows its beginning.
    void detailFieldsAreReadableAndCopyable()
    {
        Session session;
        TfrmPrincipal_Log& w = *session.window;
        const test::MainWindowControls ui(w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QLineEdit* user = ui.pnlDetalhe->field("USUARIO");
        user->setFixedWidth(30);
        session.search("01/03/2024", "31/03/2024");
        QTest::keyClick(ui.DBGrid1, Qt::Key_Down);
        QCOMPARE(user->text(), "USUARIO 2");
        QCOMPARE(user->cursorPosition(), 0);
        for (const char* field : {"DATA", "HORA", "CPF", "USUARIO", "ACAO", "TABELA", "DB"}) {
            QLineEdit* edit = ui.pnlDetalhe->field(field);
            QVERIFY2(edit->isEnabled() && edit->isReadOnly(), field);
            QCOMPARE(edit->cursorPosition(), 0);
        }

        QLineEdit* cpf = ui.pnlDetalhe->field("CPF");
        cpf->setFocus();
        QTest::keyClicks(cpf, "999");
        QTest::keyClick(cpf, Qt::Key_Backspace);
        QCOMPARE(cpf->text(), "123.456.789-02");
        QTest::keyClick(cpf, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(cpf->selectedText(), "123.456.789-02");
        QTest::keyClick(cpf, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), "123.456.789-02");
    }

    void refusedSearchLeavesTheResult_data()
    {
        QTest::addColumn<QString>("initialTime");
        QTest::addColumn<QString>("finalTime");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("initial time") << "25:00"
                                      << ""
                                      << "Hora inicial inválida!"
                                      << "edHora1";
        QTest::newRow("final time") << ""
                                    << "10:61"
                                    << "Hora final inválida!"
                                    << "edHora2";
        QTest::newRow("CPF beyond 18 digits") << ""
                                              << ""
                                              << "CPF inválido!"
                                              << "edCPF";
    }
    void refusedSearchLeavesTheResult()
    {
        QFETCH(QString, initialTime);
        QFETCH(QString, finalTime);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Session session;
        TfrmPrincipal_Log& w = *session.window;
        const test::MainWindowControls ui(w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        session.searchAll("01/03/2024", "31/03/2024");
        const int rows = session.result().recordCount();
        ui.edHora1->setText(initialTime);
        ui.edHora2->setText(finalTime);
        if (focus == "edCPF")
            ui.edCPF->setText("1234567890123456789");
        ui.cbUsers->setFocus();
        test::click(ui.BitBtn1);
        QCOMPARE(session.messages.messages, QList<Message>({{"Atenção", message, MessageIcon::Information}}));
        QCOMPARE(w.focusWidget()->objectName(), focus);
        // The refused value is selected, so that typing replaces it.
        auto* field = w.findChild<QLineEdit*>(focus);
        QCOMPARE(field->selectedText(), field->text());
        QVERIFY(session.result().active());
        QCOMPARE(session.result().recordCount(), rows);
        QVERIFY(!waitWindowExists());
    }

    // A database error while opening reaches the exception handler; the previous result and its
    // count are gone, the count not standing over an empty grid.
    void failedSearchLeavesNoCount()
    {
        Session session;
        TfrmPrincipal_Log& w = *session.window;
        const test::MainWindowControls ui(w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        session.searchAll("01/03/2024", "31/03/2024");
        const QString count = ui.lbRecordCount->text();
        session.suite.database().runIsql("DROP PROCEDURE PEGA_NUMERO;");
        ui.edCPF->setText("123.456.789-01");

        QVERIFY(!count.isEmpty());
        QVERIFY_THROWS_EXCEPTION(EFDException, test::MainWindowHandlers::search(w));
        QVERIFY(!waitWindowExists());
        QVERIFY(!session.result().active());
        QCOMPARE(ui.lbRecordCount->text(), QString());

        // Pressed by the user, the error is reported and the program goes on.
        QTest::mouseClick(ui.BitBtn1, Qt::LeftButton);
        QCOMPARE(session.messages.messages.size(), 1);
        QVERIFY(!waitWindowExists());
        QCOMPARE(ui.lbRecordCount->text(), QString());
        QVERIFY(w.isVisible());
    }

    void contentModeHint()
    {
        Session session;
        TfrmPrincipal_Log& w = *session.window;
        const test::MainWindowControls ui(w);
        QCOMPARE(ui.cbConteudoFiltro->count(), 7);
        QCOMPARE(ui.cbConteudoFiltro->currentText(), "Contém");
        ui.cbConteudoFiltro->setCurrentIndex(5);
        QCOMPARE(ui.cbConteudoFiltro->toolTip(), "Contém com quebra de linha a esquerda");
    }

    void outputButtonsCallTheirSeams()
    {
        Session session;
        TfrmPrincipal_Log& w = *session.window;
        const test::MainWindowControls ui(w);
        QString printedFrom;
        int exports = 0;
        w.outputs.print = [&](const LogFilter& filter, const RecordProgress&) { printedFrom = filter.initialDate; };
        w.outputs.exportXml = [&](const RecordProgress&) { ++exports; };
        ui.edData1->setDateText("01/03/2024");
        QTest::mouseClick(ui.BitBtn3, Qt::LeftButton);
        QTest::mouseClick(ui.BitBtn4, Qt::LeftButton);
        QCOMPARE(printedFrom, "01/03/2024");
        QCOMPARE(exports, 1);
    }

    // The report's header repeats the panel as it reads: empty dates and times as their masks
    // with blanks, a date in the middle of being typed as far as it goes.
    void printedFiltersShowEmptyFieldsAsMasks()
    {
        Session session;
        TfrmPrincipal_Log& w = *session.window;
        const test::MainWindowControls ui(w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        LogFilter printed;
        w.outputs.print = [&](const LogFilter& filter, const RecordProgress&) { printed = filter; };
        QTest::mouseClick(ui.BitBtn3, Qt::LeftButton);
        // The wait window has come and gone; the main window is the active one again.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const LogReportHeader header = LogReportHeader::fromPanel(printed, {});
        QCOMPARE(header.date, "Data:   /  /     à   /  /    ");
        QCOMPARE(header.time, "Hora:   :   à   :  ");

        ui.edData2->setDateText("31/03/2024");
        ui.edHora1->setFocus();
        QTest::keyClicks(ui.edHora1, "1");
        ui.edData1->setFocus();
        QTest::keyClicks(ui.edData1, "05");
        test::MainWindowHandlers::print(w); // by its shortcut, the focus staying in the date
        const LogReportHeader typed = LogReportHeader::fromPanel(printed, {});
        QCOMPARE(typed.date, "Data: 05/  /     à 31/03/2024");
        QCOMPARE(typed.time, "Hora: 1 :   à   :  ");
    }

    // A right click makes the row under the mouse the current one; "Copiar linha" copies its
    // visible columns as the grid shows them.
    void gridMenuCopiesTheRowClicked()
    {
        Session session;
        TfrmPrincipal_Log& w = *session.window;
        const test::MainWindowControls ui(w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        session.searchAll("01/03/2024", "31/03/2024");
        QApplication::clipboard()->clear();
        QVERIFY(chooseFromGridMenu(w, ui.DBGrid1->model()->index(4, 6), "copyRowAction"));
        QCOMPARE(ui.DBGrid1->currentIndex().row(), 4);
        QCOMPARE(QApplication::clipboard()->text(),
                 "06/03/2024\t10:30:00\tALTEROU\tCADCLI\t1\t123.456.789-05\tUSUARIO 5\t\t\t");
    }

    // "Exportar CSV..." offers Log.csv in the user's documents folder and writes the whole result
    // to the file chosen.
    void gridMenuExportsTheResultAsCsv()
    {
        QTemporaryDir home;
        QVERIFY(QDir(home.path()).mkpath("Documents") && QDir(home.path()).mkpath("auditoria"));
        const QByteArray realHome = qgetenv("HOME");
        const QByteArray realConfig = qgetenv("XDG_CONFIG_HOME");
        const auto restore = qScopeGuard([&] {
            qputenv("HOME", realHome);
            if (!realConfig.isNull())
                qputenv("XDG_CONFIG_HOME", realConfig);
        });
        qputenv("HOME", QFile::encodeName(home.path()));
        qunsetenv("XDG_CONFIG_HOME");

        Session session;
        TfrmPrincipal_Log& w = *session.window;
        const test::MainWindowControls ui(w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        session.searchAll("01/03/2024", "31/03/2024");
        const QString file = home.filePath("auditoria/marco.csv");
        QString offered;
        answerCsvDialog(file, offered);
        QVERIFY(chooseFromGridMenu(w, ui.DBGrid1->model()->index(0, 0), "exportCsvAction"));
        QTRY_VERIFY_WITH_TIMEOUT(!waitWindowExists(), 30000); // the file is written

        QCOMPARE(offered, home.filePath("Documents/Log.csv"));
        QCOMPARE(session.messages.messages.last().text, "Salvo em:\r\r" + file);
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QByteArray bytes = csv.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBFID;DATA;HORA;USUARIO;ACAO;TABELA;CAMINHOARQ;NOMEARQ;VERSAOARQ;WEB;"
                                 "PK_LOG_DB;DB;CPF;LOG\r\n"));
        for (int i = 1; i <= 120; ++i)
            QVERIFY(bytes.contains(QStringLiteral(";USUARIO %1;ALTEROU;").arg(i).toUtf8()));
        QVERIFY(bytes.contains(";\"Registro 5\r\nCampo NOME alterado\"\r\n"));
        QVERIFY(!bytes.contains("OUTRA"));
    }

    void exportSavesTheResultBesideTheProgram()
    {
        Session session; // the program's own wiring of the buttons
        session.search("01/03/2024", "31/03/2024");
        QVERIFY(session.result().recordCount() > 0);
        QTest::mouseClick(test::MainWindowControls(*session.window).BitBtn4, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!waitWindowExists(), 30000); // the file is written
        const QString file = session.suite.programFolder() + "Log.xml";
        QVERIFY(QFile::exists(file));
        QVERIFY(!session.messages.messages.isEmpty());
        QCOMPARE(session.messages.messages.last().text, "Salvo em:\r\r" + file);
    }
};

int main(int argc, char* argv[])
{
    AuditraApplication app(argc, argv);
    TestViewerBrowsing test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_viewer_browsing.moc"
