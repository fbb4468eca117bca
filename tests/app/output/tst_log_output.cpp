// "&Imprimir" and "&Exportar XML" on a search result from the loopback server, and
// auditra-search --xml writing the same document.
#include "PdfText.h"
#include "StartedModules.h"
#include "SuiteInstallation.h"
#include "XmlDataset.h"
#include "app/output/LogOutput.h"
#include "app/output/LogReport.h"
#include "app/output/LogReportRecords.h"
#include "app/output/LogXmlExport.h"
#include "app/output/ReportPreview.h"
#include "app/search/LogSearchRun.h"
#include "core/Exceptions.h"
#include "data/DataModules.h"
#include "support/RecordingMessageService.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <exception>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using namespace auditra;
using test::Modules;
using test::SuiteInstallation;

namespace {

// The LOG of the special record in addRecords as a QString: CR LF, markup characters, an
// apostrophe, text outside ASCII, U+0001 and a tab, ending in a lone CR.
const QString kSpecialLog = QString::fromUtf8("um\r\nit's <b> & ação €") + QChar(1) + "\tfim\r";

// 1100 ordinary records, then one with every kind of character, one with a null log and one with
// an empty log; all of action SQL in entity 1.
void addRecords(test::TestDatabase& db)
{
    // The ordinary logs run from 'log 0' to 'log 1099', so a row can be checked by its position.
    db.runIsql("SET TERM ^ ; EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 1100) DO BEGIN "
               "INSERT INTO LOG_DB (PK_LOG_DB, DB, DATA, HORA, USUARIO, ACAO, LOG) "
               "VALUES (-1, 1, '2024-03-04', '07:00:00', 'U', 'SQL', 'log ' || :I); I = I + 1; END END^ "
               "SET TERM ; ^");
    // The special log with a null CPF and an empty TABELA, a null log, an empty log, and an entity
    // 2 row that the searches below do not return.
    db.runIsql(QString::fromUtf8(
        "INSERT INTO LOG_DB (PK_LOG_DB, DB, DATA, HORA, USUARIO, CPF, ACAO, TABELA, LOG) VALUES "
        "(-1, 1, '2024-03-05', '08:30:00', 'D''ÁVILA <&>', NULL, 'SQL', '', "
        "'um' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'it''s <b> & ação €' || ASCII_CHAR(1) || ASCII_CHAR(9) "
        "|| 'fim' || ASCII_CHAR(13));"
        "INSERT INTO LOG_DB (PK_LOG_DB, DB, DATA, HORA, USUARIO, ACAO, LOG) VALUES "
        "(-1, 1, '2024-03-05', '08:31:00', 'NULO', 'SQL', NULL);"
        "INSERT INTO LOG_DB (PK_LOG_DB, DB, DATA, HORA, USUARIO, ACAO, LOG) VALUES "
        "(-1, 1, '2024-03-05', '08:32:00', 'VAZIO', 'SQL', '');"
        "INSERT INTO LOG_DB (PK_LOG_DB, DB, DATA, HORA, USUARIO, ACAO, LOG) VALUES "
        "(-1, 2, '2024-03-05', '08:33:00', 'OUTRA', 'SQL', 'outra entidade');"));
}

// A file that cannot be opened gives a dataset holding only the open error, so the test's check of
// error shows why.
test::XmlDataset readXml(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, {}, file.errorString()};
    return test::readXmlDataset(file);
}

// RecordProgress::background on a thread of its own, waited for: the records are read on another
// thread, as the window has it done.
void readOnAnotherThread(const std::function<void()>& work, const RecordProgress::Then& then)
{
    std::exception_ptr error;
    std::thread reader([&] {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
    });
    reader.join();
    then(error);
}

// Root writes into any folder: the export runs as an ordinary user so that permissions hold.
class AsOrdinaryUser {
public:
    // Changes only the effective user id, and only when started as root, so the destructor can
    // switch back; a failed switch ends the process.
    AsOrdinaryUser() : m_wasRoot(geteuid() == 0)
    {
        if (m_wasRoot && seteuid(65534) != 0)
            qFatal("seteuid failed");
    }
    ~AsOrdinaryUser()
    {
        if (m_wasRoot && seteuid(0) != 0)
            qFatal("seteuid failed");
    }

private:
    bool m_wasRoot;
};

// A device that takes a number of bytes and then refuses every write, as a full disk does.
class FillingDevice : public QIODevice {
public:
    // Opens itself when built, so writes can start at once.
    explicit FillingDevice(qint64 room) : m_room(room) { open(QIODevice::WriteOnly); }
    qint64 written = 0;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // A write that would pass the room is refused whole: with room 100000 and 99990 written, a
    // 20-byte write fails and written stays 99990.
    qint64 writeData(const char*, qint64 size) override
    {
        if (written + size > m_room) {
            setErrorString("No space left on device");
            return -1;
        }
        written += size;
        return size;
    }

private:
    qint64 m_room;
};

// The message after a successful save: caption Informação, Salvo em: and two CRs before the path,
// and the information icon.
const Message savedIn(const QString& path)
{
    return {QString("Informação"), "Salvo em:\r\r" + path, MessageIcon::Information};
}

} // namespace

class TestLogOutput : public QObject {
    Q_OBJECT
private slots:
    void exportHoldsEveryRecordAndCharacter()
    {
        SuiteInstallation suite;
        addRecords(suite.database());
        Modules m(1);
        // Action SQL gives 1103 rows: the 1100 ordinary ones and three special ones.
        searchLog(m.dmLog, {.action = "SQL"});
        QVERIFY(!m.dmLog.cdsPesq.fetchedAll()); // the export does not stop at the rows fetched
        QTemporaryDir folder;
        RecordingMessageService messages;
        // Given a folder, exportXml writes Log.xml there and reports the saved path.
        exportXml(m.dmLog, folder.path());
        const QString path = folder.filePath("Log.xml");
        QCOMPARE(messages.messages, QList<Message>{savedIn(path)});

        const test::XmlDataset xml = readXml(path);
        QCOMPARE(xml.error, QString());
        QStringList names, types;
        for (const test::XmlColumn& c : xml.columns) {
            names.append(c.name);
            types.append(c.type);
        }
        // Fourteen columns in this order; LOG is at index 13, CPF 12, DB 11, TABELA 5 and USUARIO
        // 3, the indexes used below.
        QCOMPARE(names,
                 (QStringList{"ID", "DATA", "HORA", "USUARIO", "ACAO", "TABELA", "CAMINHOARQ", "NOMEARQ", "VERSAOARQ",
                              "WEB", "PK_LOG_DB", "DB", "CPF", "LOG"}));
        QCOMPARE(types,
                 (QStringList{"bigint", "date", "time", "string", "string", "string", "string", "string", "string",
                              "string", "bigint", "integer", "string", "memo"}));
        // USUARIO carries its size, 255; ID is required and USUARIO is not.
        QCOMPARE(xml.columns[3].size, QString("255"));
        QVERIFY(xml.columns[0].required && !xml.columns[3].required);

        // Rows come back in insertion order: the 1100 ordinary ones, then the special record, the
        // null log and the empty log.
        QCOMPARE(xml.rows.size(), 1103);
        QCOMPARE(xml.rows[0][13], QString("log 0"));
        QCOMPARE(xml.rows[1099][13], QString("log 1099"));
        const QStringList special = xml.rows[1100];
        QCOMPARE(special.size(), 14);
        QCOMPARE(special[1], QString("2024-03-05"));
        // Times carry milliseconds, so 08:30:00 comes back as 08:30:00.000.
        QCOMPARE(special[2], QString("08:30:00.000"));
        QCOMPARE(special[3], QString::fromUtf8("D'ÁVILA <&>"));
        QCOMPARE(special[11], QString("1"));
        QVERIFY(special[12].isNull());                         // CPF null
        QVERIFY(!special[5].isNull() && special[5].isEmpty()); // TABELA empty
        QCOMPARE(special[13], kSpecialLog);
        QVERIFY(xml.rows[1101][13].isNull());
        QVERIFY(!xml.rows[1102][13].isNull() && xml.rows[1102][13].isEmpty());
    }

    void exportingAgainReplacesTheFile()
    {
        SuiteInstallation suite;
        addRecords(suite.database());
        Modules m(1);
        QTemporaryDir folder;
        RecordingMessageService messages;
        // The second search finds only the NULO row, and the file must then hold that single row,
        // not the first search's rows.
        searchLog(m.dmLog, {.action = "SQL"});
        exportXml(m.dmLog, folder.path());
        searchLog(m.dmLog, {.user = "NULO"});
        exportXml(m.dmLog, folder.path());
        QCOMPARE(messages.messages.size(), 2);
        QCOMPARE(messages.messages[1], savedIn(folder.filePath("Log.xml")));
        const test::XmlDataset xml = readXml(folder.filePath("Log.xml"));
        QCOMPARE(xml.rows.size(), 1);
        QCOMPARE(xml.rows[0][3], QString("NULO"));
    }

    void failureToWriteIsReportedWithTheInformationIcon()
    {
        SuiteInstallation suite;
        addRecords(suite.database());
        Modules m(1);
        searchLog(m.dmLog, {.user = "NULO"});
        QTemporaryDir folder;
        QFile old(folder.filePath("Log.xml"));
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("anterior") == 8);
        old.close();
        // Takes write permission from the folder; the export then runs without root, which would
        // write there regardless.
        QVERIFY(QFile::setPermissions(folder.path(),
                                      QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
        RecordingMessageService messages;
        {
            AsOrdinaryUser user;
            exportXml(m.dmLog, folder.path());
        }
        // Write permission comes back so QTemporaryDir can delete the folder's contents.
        QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(messages.messages.size(), 1);
        const Message message = messages.messages[0];
        QCOMPARE(message.caption, QString("Informação"));
        QCOMPARE(message.icon, MessageIcon::Information);
        // The text carries the full path and the reason in Portuguese, under the caption and icon
        // a success uses.
        QCOMPARE(message.text,
                 "O Seguinte erro ocorreu: Não foi possível gravar o arquivo \"" + folder.filePath("Log.xml")
                     + "\": sem permissão");
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("anterior")); // the old file stays whole
    }

    // Once the export put a plain file in the place of a FIFO or a device node, and said it was saved.
    void exportOntoSomethingElseThanAFileIsRefusedAndLeavesItAlone()
    {
        SuiteInstallation suite;
        addRecords(suite.database());
        QTemporaryDir folder;
        const QString path = folder.filePath("Log.xml");
        // A FIFO takes the file's place; QFileInfo::isFile is false for it, which the last checks
        // use to see it is still there.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        {
            Modules m(1);
            searchLog(m.dmLog, {.user = "NULO"});
            RecordingMessageService messages;
            exportXml(m.dmLog, folder.path());
            QCOMPARE(messages.messages.size(), 1);
            QCOMPARE(messages.messages[0].text,
                     "O Seguinte erro ocorreu: Não foi possível gravar o arquivo \"" + path
                         + "\": não é um arquivo comum");
            QCOMPARE(messages.messages[0].icon, MessageIcon::Information);
        }
        QProcess search;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("AUDITRA_DEPLOY", test::sourceDir() + "/tests/deploy.ini");
        search.setProcessEnvironment(env);
        // The command-line program gets the same path through --xml and must refuse it the same
        // way, with status 1.
        search.start(AUDITRA_SEARCH_BINARY, {"--config-dir", suite.programFolder(), "--acao", "SQL", "--xml", path});
        QVERIFY(search.waitForFinished(60000));
        QCOMPARE(QString::fromUtf8(search.readAllStandardError()),
                 "Não foi possível gravar o arquivo \"" + path + "\": não é um arquivo comum\n");
        QCOMPARE(search.exitCode(), 1);
        QVERIFY(QFileInfo(path).exists() && !QFileInfo(path).isFile()); // still the FIFO
        // Listing system and hidden entries too shows nothing else was left beside the FIFO.
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"Log.xml"});
    }

    void deviceRefusingWritesMidwayStopsTheExport()
    {
        SuiteInstallation suite;
        addRecords(suite.database());
        Modules m(1);
        searchLog(m.dmLog, {.action = "SQL"});
        // Room for 100000 bytes; writeLogXml writes straight to the device, and the refusal must
        // end it with an Exception carrying the device's error string.
        FillingDevice device(100000);
        try {
            writeLogXml(m.dmLog.cdsPesq, device);
            QFAIL("the export went on");
        } catch (const Exception& e) {
            QCOMPARE(e.message(), QString("Não foi possível gravar o XML: No space left on device"));
        }
        // Some of the document went out before the refusal, and nothing past the room was counted.
        QVERIFY(device.written > 0 && device.written <= 100000);
    }

    void searchCommandWritesTheSameDocument()
    {
        SuiteInstallation suite;
        addRecords(suite.database());
        QTemporaryDir folder;
        {
            Modules m(1);
            RecordingMessageService messages;
            searchLog(m.dmLog, {.action = "SQL"});
            // The window's export of the same search gives Log.xml, the reference for the
            // command's output.
            exportXml(m.dmLog, folder.path());
        }
        QProcess search;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("AUDITRA_DEPLOY", test::sourceDir() + "/tests/deploy.ini");
        search.setProcessEnvironment(env);
        // The command filters by --entidade 1 and writes cli.xml in the same folder.
        search.start(AUDITRA_SEARCH_BINARY,
                     {"--config-dir", suite.programFolder(), "--acao", "SQL", "--entidade", "1", "--xml",
                      folder.filePath("cli.xml")});
        QVERIFY(search.waitForFinished(60000));
        QCOMPARE(search.readAllStandardError(), QByteArray());
        QCOMPARE(search.exitCode(), 0);
        QFile viewer(folder.filePath("Log.xml"));
        QFile cli(folder.filePath("cli.xml"));
        QVERIFY(viewer.open(QIODevice::ReadOnly) && cli.open(QIODevice::ReadOnly));
        const QByteArray expected = viewer.readAll();
        // Rules out two near-empty documents matching.
        QVERIFY(expected.size() > 50000);
        QCOMPARE(cli.readAll(), expected);
    }

    void reportPrintsTheResultsRecords()
    {
        SuiteInstallation suite;
        addRecords(suite.database());
        Modules m(1);
        // The search by user finds only the special record; the panel header carries the same user
        // and a fixed print time.
        searchLog(m.dmLog, {.user = "D'ÁVILA <&>"});
        LogReport report(
            LogReportHeader::fromPanel({.user = "D'ÁVILA <&>"}, QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5))));
        forEachLogReportRecord(m.dmLog.cdsPesq, [&report](const LogReportRecord& r) { report.addRecord(r); });
        report.finish();
        QTemporaryDir folder;
        report.savePdf(folder.filePath("r.pdf"));
        const QStringList pages = test::pdfPages(folder.filePath("r.pdf"));
        QCOMPARE(pages.size(), 1);
        // The print time 2025-01-02 03:04:05 shows as 02/01/2025 03:04:05 and the record's date as
        // 05/03/2024, day first.
        for (const char* text : {"Página 1 de 1", "Usuário: D'ÁVILA <&>", "05/03/2024", "08:30:00", "SQL",
                                 "it's <b> & ação €", "fim", "02/01/2025 03:04:05"})
            QVERIFY2(pages[0].contains(QString::fromUtf8(text)), text);
        QCOMPARE(pages[0].count(QString::fromUtf8("D'ÁVILA <&>")), 2); // the filter and the record
    }

    void printingOpensThePreviewMaximisedAtPageWidth()
    {
        SuiteInstallation suite;
        addRecords(suite.database());
        Modules m(1);
        searchLog(m.dmLog, {.action = "SQL"});
        // Moves away from row 0 before printing; the last check shows printing leaves the dataset
        // at row 0.
        m.dmLog.cdsPesq.moveTo(10);
        bool seen = false;
        // A zero timer fires only once printLog's modal preview runs its event loop, so these
        // checks see the open preview.
        QTimer::singleShot(0, this, [&] {
            auto* preview = qobject_cast<TfrmReportPreview*>(QApplication::activeModalWidget());
            QVERIFY(preview);
            seen = true;
            QCOMPARE(preview->windowTitle(), QString("Relatório de Log"));
            QVERIFY(preview->windowState() & Qt::WindowMaximized);
            QCOMPARE(preview->zoom(), TfrmReportPreview::Zoom::PageWidth);
            QCOMPARE(preview->currentPage(), 0);
            const auto* page = preview->findChild<QWidget*>("page");
            const auto* scroll = preview->findChild<QScrollArea*>();
            // At page width the page fills the viewport less 24 pixels, within one pixel of
            // rounding.
            QVERIFY(qAbs(page->width() - (scroll->viewport()->width() - 24)) <= 1);
            // A page past the end gives the last page; 1103 records fill more than 50 pages.
            preview->showPage(1000000);
            QVERIFY(preview->currentPage() > 50); // the last page of 1103 records
            // Saving offers a Portuguese file name.
            QString offered;
            // A second zero timer catches the file dialog saveAsPdf opens, keeps its suggested
            // file and rejects it.
            QTimer::singleShot(0, this, [&offered] {
                if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                    offered = dialog->selectedFiles().value(0);
                    dialog->reject();
                }
            });
            preview->saveAsPdf();
            QCOMPARE(QFileInfo(offered).fileName(), QString("Log.pdf"));
            // Closing the preview lets printLog return, and seen shows the checks ran.
            preview->accept();
        });
        printLog(m.dmLog, {.action = "SQL"}, nullptr);
        QVERIFY(seen);
        QCOMPARE(m.dmLog.cdsPesq.currentRow(), 0);
    }

    void printDialogRangeIsHonoured_data()
    {
        QTest::addColumn<int>("range");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QList<int>>("pages");
        // Pages count from 1; a range past the end stops at page 5, the last.
        QTest::newRow("all") << int(QPrinter::AllPages) << 0 << 0 << QList<int>{1, 2, 3, 4, 5};
        QTest::newRow("2 to 3") << int(QPrinter::PageRange) << 2 << 3 << QList<int>{2, 3};
        QTest::newRow("4 to beyond the end") << int(QPrinter::PageRange) << 4 << 9 << QList<int>{4, 5};
        // printReport is given current page 2, counted from 0, which is printed page 3.
        QTest::newRow("current page") << int(QPrinter::CurrentPage) << 0 << 0 << QList<int>{3};
    }
    void printDialogRangeIsHonoured()
    {
        QFETCH(int, range);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QList<int>, pages);
        LogReport report(LogReportHeader::fromPanel({}, QDateTime::currentDateTime()));
        QStringList log;
        for (int i = 0; i < 300; ++i)
            log.append(QString("linha %1").arg(i));
        // One record whose 300-line log, joined with CR LF, spreads over five pages.
        report.addRecord({"05/03/2025", "08:30:00", "SQL", "CADCLI", "1", "", "ana", log.join("\r\n")});
        report.finish();
        QCOMPARE(report.pageCount(), 5);
        QTemporaryDir folder;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder.filePath("impresso.pdf"));
        printer.setPrintRange(static_cast<QPrinter::PrintRange>(range));
        if (from > 0)
            printer.setFromTo(from, to);
        printReport(report, printer, 2);
        const QStringList printed = test::pdfPages(folder.filePath("impresso.pdf"));
        // pdftotext gives one text per printed page, each expected to carry its own Página N de 5,
        // in order.
        QCOMPARE(printed.size(), pages.size());
        for (qsizetype i = 0; i < pages.size(); ++i)
            QVERIFY(printed[i].contains(QString("Página %1 de 5").arg(pages[i])));
    }

    // A search that found nothing has nothing to print: the user is told so, and no preview opens.
    void printingAnEmptyResultTellsThereIsNothing()
    {
        SuiteInstallation suite;
        Modules m(1);
        QTimer guard; // closes a preview that should not be there
        bool opened = false;
        // Every 10 ms the guard closes any modal widget and marks that one opened.
        connect(&guard, &QTimer::timeout, this, [&] {
            if (auto* w = QApplication::activeModalWidget()) {
                opened = true;
                w->close();
            }
        });
        guard.start(10);
        RecordingMessageService messages;
        // NADA matches no row: the dataset is open but empty, unlike the never-searched case in
        // nothingSearchedYetIsTold.
        searchLog(m.dmLog, {.action = "NADA"});
        QVERIFY(m.dmLog.cdsPesq.active());
        printLog(m.dmLog, {}, nullptr);
        // The preview is modal and lives only inside printLog: had it opened, the guard would
        // have closed it there.
        QVERIFY(!opened);
        QCOMPARE(messages.messages,
                 QList<Message>({{"Atenção", "A pesquisa não encontrou nenhum registro. Não há o que imprimir.",
                                  MessageIcon::Information}}));
    }

    // Stopped by the user, the export leaves the Log.xml of before as it was and says so; the
    // report shows nothing. Both are told of their progress as they go.
    void stoppedOutputKeepsWhatWasThere()
    {
        SuiteInstallation suite;
        addRecords(suite.database());
        Modules m(1);
        searchLog(m.dmLog, {.action = "SQL"});
        QTemporaryDir folder;
        const QString path = folder.filePath("Log.xml");
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("<antes/>");
        earlier.close();
        RecordingMessageService messages;
        QList<qint64> steps;
        int done = 0;
        // The first callback gets the records read so far and answers whether to go on; false
        // stops at the first report. The second counts each run's end, and the third runs the
        // reading on a thread of its own.
        RecordProgress stopAtFirst{[&](qint64 records) {
                                       steps << records;
                                       return false;
                                   },
                                   [&] { ++done; }, readOnAnotherThread};
        // The folder comes from a function, and the export writes Log.xml in it.
        exportXml(
            m.dmLog, [&] { return XmlExportTarget{folder.path()}; }, stopAtFirst);
        QCOMPARE(steps.size(), 1);
        QCOMPARE(done, 1); // before the message
        QCOMPARE(messages.messages,
                 QList<Message>({{QString("Informação"), exportCancelledText(), MessageIcon::Information}}));
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("<antes/>"));
        earlier.close();

        QTimer guard; // closes a preview that should not be there
        bool opened = false;
        connect(&guard, &QTimer::timeout, this, [&] {
            if (auto* w = QApplication::activeModalWidget()) {
                opened = true;
                w->close();
            }
        });
        guard.start(10);
        steps.clear();
        // The print takes the same stop and ends without a preview, its end counted as the second.
        printLog(m.dmLog, {}, nullptr, stopAtFirst);
        QCOMPARE(steps.size(), 1);
        QCOMPARE(done, 2);
        QVERIFY(!opened);

        // Not stopped, progress counts every record.
        qint64 last = 0;
        // Without a stop, the last count reported equals the rows in the file written.
        exportXml(
            m.dmLog, [&] { return XmlExportTarget{folder.path()}; },
            RecordProgress{[&](qint64 records) {
                               last = records;
                               return true;
                           },
                           {},
                           readOnAnotherThread});
        QCOMPARE(messages.messages.last(), savedIn(path));
        QCOMPARE(last, readXml(path).rows.size());
    }

    // Read in the background, an output shows its result only once the reading has ended, and
    // the busy cursor stays until then; dropped unshown (the window gone), it shows nothing and
    // gives the cursor back.
    void outputShowsItsResultOnceTheReadingHasEnded()
    {
        SuiteInstallation suite;
        addRecords(suite.database());
        Modules m(1);
        searchLog(m.dmLog, {.user = "NULO"});
        QTemporaryDir folder;
        RecordingMessageService messages;
        std::function<void()> reading;
        RecordProgress::Then then;
        // Stores the work and its continuation without running them, so the test decides when the
        // reading ends and when its result is shown.
        const RecordProgress later{{}, {}, [&](std::function<void()> work, RecordProgress::Then next) {
                                       reading = std::move(work);
                                       then = std::move(next);
                                   }};
        exportXml(
            m.dmLog, [&] { return XmlExportTarget{folder.path()}; }, later);
        QVERIFY(reading && then);
        // The busy cursor is set and no message is shown while the reading is pending.
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(messages.messages, QList<Message>());
        reading();
        QVERIFY(messages.messages.isEmpty());
        // std::exchange empties then before calling it with a null exception_ptr, the success
        // case; only now does the saved message appear and the cursor go back.
        std::exchange(then, {})({});
        QCOMPARE(messages.messages, QList<Message>{savedIn(folder.filePath("Log.xml"))});
        QVERIFY(!QGuiApplication::overrideCursor());

        printLog(m.dmLog, {}, nullptr, later);
        QVERIFY(QGuiApplication::overrideCursor());
        reading();
        then = {}; // not shown: the preview never opens, and the cursor comes back
        reading = {};
        QVERIFY(!QGuiApplication::overrideCursor());
        // The print added no message; the one there is the export's.
        QCOMPARE(messages.messages.size(), 1);
    }

    // Before any search both buttons say so in Portuguese, instead of the data layer's English
    // error for a closed dataset; nothing is written.
    void nothingSearchedYetIsTold()
    {
        SuiteInstallation suite;
        Modules m(1);
        QVERIFY(!m.dmLog.cdsPesq.active());
        QTemporaryDir folder;
        RecordingMessageService messages;
        printLog(m.dmLog, {}, nullptr);
        bool targetAsked = false;
        // targetAsked shows the export stops before it asks for a target.
        exportXml(m.dmLog, [&] {
            targetAsked = true;
            return XmlExportTarget{folder.path()};
        });
        const Message told{"Atenção", noResultText(), MessageIcon::Information};
        QCOMPARE(messages.messages, QList<Message>({told, told}));
        QVERIFY(noResultText().startsWith(QString::fromUtf8("Não há resultado de pesquisa")));
        QVERIFY(!targetAsked);
        QVERIFY(!QFile::exists(folder.filePath("Log.xml")));
    }

    // On a terminal server the file lies in the user's own folder, readable by that user alone,
    // also when it replaces a file that others could read.
    void privateExportIsReadableByItsOwnerOnly()
    {
        SuiteInstallation suite;
        addRecords(suite.database());
        Modules m(1);
        searchLog(m.dmLog, {.user = "NULO"});
        QTemporaryDir folder;
        const QString path = folder.filePath("Log.xml");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("anterior") == 8);
        old.close();
        // Gives the old file read access for group and others.
        QVERIFY(
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        RecordingMessageService messages;
        // Unlike the other tests, the target carries a second value, true, and the file it gives
        // must keep owner access only.
        exportXml(m.dmLog, [&] { return XmlExportTarget{folder.path(), true}; });
        QCOMPARE(messages.messages, QList<Message>{savedIn(path)});
        // Qt's User flags mirror the Owner ones for whoever runs the test, so they are masked out;
        // what is left must be read and write for the owner alone.
        QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(readXml(path).rows.size(), 1);
    }
};

// QTEST_MAIN builds a QApplication, which the preview and the file dialog need as widgets.
QTEST_MAIN(TestLogOutput)
#include "tst_log_output.moc"
