// The log report laid out and saved as PDF, read back with pdftotext: page counts in every header,
// logs flowing over pages with every line once, wrapping inside words, the filter labels as typed.
#include "app/output/LogReport.h"
#include "app/output/LogReportBands.h"
#include "app/output/MemoLines.h"
#include "PdfText.h"

#include <QImage>

#include <algorithm>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace auditra;

namespace {

const QDateTime kPrinted(QDate(2025, 3, 5), QTime(8, 30, 15));

LogReportHeader header()
{
    LogFilter panel;
    panel.initialDate = "01/03/2025";
    panel.finalDate = "05/03/2025";
    panel.initialTime = "  :  ";
    panel.finalTime = "  :  ";
    panel.action = "ALTEROU";
    panel.cpf = "123.456.789-09";
    panel.user = "joão";
    panel.table = "CADCLI";
    panel.program = "VEXOCONTAB";
    panel.contentMode = "Contém";
    panel.content = "it's";
    return LogReportHeader::fromPanel(panel, kPrinted);
}

LogReportRecord record(const QString& log, const QString& usuario = "maria")
{
    return {"05/03/2025", "08:30:00", "ALTEROU", "CADCLI", "1", "123.456.789-09", usuario, log};
}

// The log of record r: n numbered lines.
QString numberedLog(int r, int n)
{
    QStringList lines;
    for (int i = 1; i <= n; ++i)
        lines.append(QString("registro %1 linha %2 fim").arg(r).arg(i, 3, 10, QChar('0')));
    return lines.join("\r\n");
}

QStringList savedPages(LogReport& report, const QTemporaryDir& dir)
{
    const QString path = dir.filePath("report.pdf");
    report.savePdf(path);
    return test::pdfPages(path);
}

} // namespace

class TestLogReport : public QObject {
    Q_OBJECT
private slots:
    void oneRecordGivesOnePageOfOne()
    {
        QTemporaryDir dir;
        LogReport report(header());
        report.addRecord(record("um\r\n\r\ndois"));
        report.finish();
        QCOMPARE(report.pageCount(), 1);
        const QStringList pages = savedPages(report, dir);
        QCOMPARE(pages.size(), 1);
        const QString page = pages[0];
        for (const char* text : {"Quintara S/C Ltda Software",
                                 "Auditra - Visualizador de Log",
                                 "Página 1 de 1",
                                 "Filtros:",
                                 "Data: 01/03/2025 à 05/03/2025",
                                 "CPF: 123.456.789-09",
                                 "Usuário: joão",
                                 "Ação: ALTEROU",
                                 "Tabela: CADCLI",
                                 "Programa: VEXOCONTAB",
                                 "Conteúdo (Contém): it's",
                                 "Data",
                                 "Hora",
                                 "Ação",
                                 "Tabela",
                                 "DB",
                                 "CPF",
                                 "Usuário",
                                 "Log",
                                 "05/03/2025",
                                 "08:30:00",
                                 "maria",
                                 "um",
                                 "dois",
                                 "Quintara S/C Ltda. Software",
                                 "05/03/2025 08:30:15"})
            QVERIFY2(page.contains(QString::fromUtf8(text)), text);
    }

    void longLogsFlowOverPagesWithEveryLineOnce()
    {
        QTemporaryDir dir;
        LogReport report(header());
        for (int r = 1; r <= 3; ++r)
            report.addRecord(record(numberedLog(r, 90)));
        report.finish();
        const QStringList pages = savedPages(report, dir);
        QVERIFY(pages.size() >= 4);
        QCOMPARE(pages.size(), report.pageCount());
        const QString all = pages.join(QString());
        for (int r = 1; r <= 3; ++r)
            for (int i = 1; i <= 90; ++i) {
                const QString line = QString("registro %1 linha %2 fim").arg(r).arg(i, 3, 10, QChar('0'));
                QVERIFY2(all.count(line) == 1, qPrintable(line));
            }
        for (int p = 0; p < pages.size(); ++p) {
            const QString pageNumber = QString("Página %1 de %2").arg(p + 1).arg(pages.size());
            QVERIFY2(pages[p].contains(pageNumber), qPrintable(pageNumber));
        }
        // In order: the last line of a page comes before the first line of the next one.
        QRegularExpression numbered("registro (\\d) linha (\\d+) fim");
        int previous = 0;
        for (auto it = numbered.globalMatch(all); it.hasNext();) {
            const auto m = it.next();
            const int position = m.captured(1).toInt() * 1000 + m.captured(2).toInt();
            QVERIFY2(position > previous, qPrintable(m.captured(0)));
            previous = position;
        }
    }

    void wordWiderThanTheMemoWrapsAnywhere()
    {
        QTemporaryDir dir;
        QString word;
        for (int i = 0; i < 400; ++i)
            word += QChar('A' + i % 26);
        LogReport report(header());
        report.addRecord(record("antes " + word + " depois"));
        report.finish();
        const QString page = savedPages(report, dir).value(0);
        QString squeezed = page;
        squeezed.remove(QRegularExpression("\\s"));
        QVERIFY(squeezed.contains("antes" + word + "depois"));
        QVERIFY(page.count('\n') > 3);
    }

    void memoKeepsEmptyLinesAndWrapsWithinItsWidth()
    {
        const ReportFonts fonts;
        const QFont& font = fonts.font(ReportFont::Regular8);
        const double width = mm(reportbands::kLog.width);
        QCOMPARE(memoLines("a\r\n\r\nb\n", font, width), (QStringList{"a", "", "b"}));
        const QString text = QString("palavra ").repeated(60) + QString("X").repeated(300);
        const QStringList lines = memoLines(text, font, width);
        QVERIFY(lines.size() >= 3);
        for (const QString& l : lines)
            QVERIFY2(fonts.metrics(ReportFont::Regular8).horizontalAdvance(l.trimmed()) <= width, qPrintable(l));
        QCOMPARE(lines.join(QString()), text);
        QVERIFY(lines.first().endsWith("palavra ")); // broken at a word boundary where one fits
    }

    void textLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("null") << QString() << QStringList();
        QTest::newRow("empty") << QString("") << QStringList();
        QTest::newRow("one") << "a" << QStringList{"a"};
        QTest::newRow("final break opens no line") << "a\r\n" << QStringList{"a"};
        QTest::newRow("empty line kept") << "a\r\n\r\nb" << QStringList{"a", "", "b"};
        QTest::newRow("CR, LF and CR LF") << "a\rb\nc\r\nd" << QStringList{"a", "b", "c", "d"};
        QTest::newRow("only breaks") << "\n\n" << QStringList{"", ""};
    }
    void textLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(auditra::textLines(text), lines);
    }

    void bandsStayBetweenHeaderAndFooter()
    {
        QList<ReportPage> pages;
        LogReportLayout layout([&pages](const ReportPage& p) { pages.append(p); });
        for (int r = 1; r <= 40; ++r)
            layout.addRecord(record(numberedLog(r, r % 7 == 0 ? 80 : r % 4)));
        layout.finish();
        QVERIFY(pages.size() > 3);
        int memoLinesSeen = 0;
        for (int p = 0; p < pages.size(); ++p) {
            const ReportPage& page = pages[p];
            const QString where = QString("page %1").arg(p + 1);
            QVERIFY2(!page.isEmpty(), qPrintable(where));
            for (const ReportText& t : page.texts) {
                const QString text = where + QString(", text \"%1\" at y %2").arg(t.text).arg(t.baseline.y());
                QVERIFY2(t.baseline.y() > mm(reportbands::kDetailTop), qPrintable(text));
                QVERIFY2(t.baseline.y() < mm(reportbands::kFooterTop), qPrintable(text));
                memoLinesSeen += t.font == ReportFont::Regular8;
            }
            for (const QLineF& l : page.lines)
                QVERIFY2(l.y1() >= mm(reportbands::kDetailTop) && l.y1() < mm(reportbands::kFooterTop),
                         qPrintable(where + QString(", line at y %1").arg(l.y1())));
        }
        int expected = 0;
        for (int r = 1; r <= 40; ++r)
            expected += r % 7 == 0 ? 80 : r % 4;
        QCOMPARE(memoLinesSeen, expected);
    }

    void labelsTakeThePanelTextsUntrimmed()
    {
        LogFilter panel;
        panel.initialDate = "  /  /    ";
        panel.finalDate = "  /  /    ";
        panel.initialTime = "  :  ";
        panel.finalTime = "  :  ";
        panel.user = " ana ";
        panel.contentMode = "Exato";
        const LogReportHeader h = LogReportHeader::fromPanel(panel, kPrinted);
        QCOMPARE(h.data, QString("Data:   /  /     à   /  /    "));
        QCOMPARE(h.hora, QString("Hora:   :   à   :  "));
        QCOMPARE(h.cpf, QString("CPF: "));
        QCOMPARE(h.usuario, QString("Usuário:  ana "));
        QCOMPARE(h.acao, QString("Ação: "));
        QCOMPARE(h.tabela, QString("Tabela: "));
        QCOMPARE(h.programa, QString("Programa: "));
        QCOMPARE(h.conteudo, QString("Conteúdo (Exato): "));
        QCOMPARE(h.printedAt, kPrinted);
    }

    void pageCountStaysInsideTheRightRule_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("count");
        QTest::newRow("1 of 1") << 1 << 1;
        QTest::newRow("114 of 114") << 114 << 114;
        QTest::newRow("9999 of 10000") << 9999 << 10000;
    }
    void pageCountStaysInsideTheRightRule()
    {
        QFETCH(int, page);
        QFETCH(int, count);
        const LogReportPainter painter(header());
        const ReportFonts fonts;
        const QString text = QString("Página %1 de %2").arg(page).arg(count);
        const QList<ReportText> texts = painter.headerTexts(page, count);
        const auto it = std::find_if(texts.begin(), texts.end(), [&](const ReportText& t) { return t.text == text; });
        QVERIFY(it != texts.end());
        const double right = it->baseline.x() + fonts.metrics(it->font).horizontalAdvance(text);
        QVERIFY(right <= mm(reportbands::kMargin + reportbands::kRuleLeft + reportbands::kRuleWidth));
        QVERIFY(it->baseline.x() > mm(reportbands::kMargin + reportbands::kRuleLeft));
    }

    // A content filter too long for its label wraps onto further header lines, whole; the rule,
    // the column headings and the bands move down under it.
    void longContentFilterPrintsWhole()
    {
        LogFilter panel;
        panel.contentMode = "Contém";
        for (int i = 1; i <= 30; ++i)
            panel.content += QString("palavra%1 ").arg(i);
        panel.content += "fim";
        const LogReportHeader h = LogReportHeader::fromPanel(panel, kPrinted);
        const LogReportPainter painter(h);
        const ReportFonts fonts;
        const double rightRule = mm(reportbands::kMargin + reportbands::kRuleLeft + reportbands::kRuleWidth);
        QString printed;
        double lastLine = 0;
        double heading = 0;
        for (const ReportText& t : painter.headerTexts(1, 1)) {
            if (t.text == "Data")
                heading = t.baseline.y();
            if (!printed.isEmpty() || t.text.startsWith("Conteúdo")) {
                printed += t.text;
                lastLine = t.baseline.y();
                QVERIFY(t.baseline.x() + fonts.metrics(t.font).horizontalAdvance(t.text) <= rightRule);
            }
        }
        QCOMPARE(printed, h.conteudo);
        QVERIFY(lastLine > mm(reportbands::kMargin + 27.517 + 4.0)); // more than one line
        QVERIFY(heading > lastLine);
        QVERIFY(painter.detailTop() > heading);

        QTemporaryDir dir;
        LogReport report(h);
        report.addRecord(record("um"));
        report.finish();
        const QString page = savedPages(report, dir).value(0);
        QVERIFY2(page.contains("palavra30 fim"), qPrintable(page));
        QVERIFY(page.contains("palavra1 "));
    }

    void firstPageRendersAsAnImage()
    {
        QTemporaryDir dir;
        LogReport report(header());
        for (int r = 1; r <= 6; ++r)
            report.addRecord(record(numberedLog(r, r), r % 2 ? "maria" : "josé"));
        report.finish();
        const QString pdf = dir.filePath("report.pdf");
        report.savePdf(pdf);
        const QString outDir = qEnvironmentVariable("AUDITRA_REPORT_PNG_DIR", dir.path());
        test::runTool("pdftoppm",
                      {"-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", pdf, outDir + "/report-page1"});
        const QImage image(outDir + "/report-page1.png");
        QCOMPARE(image.size(), QSize(497, 702)); // A4, 595.276 × 841.89 points, at 60 dpi rounded up
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 128;
        QVERIFY(dark > 1000);
    }
};

QTEST_MAIN(TestLogReport)
#include "tst_log_report.moc"
