// The log report laid out and saved as PDF, read back with pdftotext: page counts in every header,
// logs flowing over pages with every line once, wrapping inside words, the filter labels as typed;
// the PDF writer's file read back with poppler's tools and rendered beside the painter's page.
#include "PdfText.h"
#include "app/output/LogReport.h"
#include "app/output/LogReportBands.h"
#include "app/output/MemoLines.h"
#include "app/output/ReportPdfWriter.h"
#include "core/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <array>
#include <csignal>

#include <sys/resource.h>
#include <unistd.h>

using namespace auditra;

namespace {

// A fixed print time keeps header and footer texts predictable: the first test looks for it as
// "05/03/2025 08:30:15".
const QDateTime kPrinted(QDate(2025, 3, 5), QTime(8, 30, 15));

// Fills every filter so that each label has something to show. The time fields are left as the
// blank mask "  :  ", and the content text carries an apostrophe.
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

// Every field but the log and the user is fixed. The log is the field that spreads over memo lines
// and pages.
LogReportRecord record(const QString& log, const QString& user = "maria")
{
    return {"05/03/2025", "08:30:00", "ALTEROU", "CADCLI", "1", "123.456.789-09", user, log};
}

// The log of record r: n numbered lines.
QString numberedLog(int r, int n)
{
    // Zero-padding the line index keeps each line unique and none a part of another. For example,
    // r = 2 and i = 7 give "registro 2 linha 007 fim", which "registro 2 linha 070 fim" does not
    // contain. Lines are joined with CR LF, one of the breaks textLines splits on.
    QStringList lines;
    for (int i = 1; i <= n; ++i)
        lines.append(QString("registro %1 linha %2 fim").arg(r).arg(i, 3, 10, QChar('0')));
    return lines.join("\r\n");
}

// Writes to the same file name on every call, overwriting any earlier save, and returns the text
// of each page as test::pdfPages reads it.
QStringList savedPages(LogReport& report, const QTemporaryDir& dir)
{
    const QString path = dir.filePath("report.pdf");
    report.savePdf(path);
    return test::pdfPages(path);
}

// A page rendered at a low resolution, in grey, smoothed so that glyphs drawn by two font engines
// compare by where their ink lies rather than by their pixels.
QImage smoothed(const QImage& page)
{
    const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    // Integer division quarters each side, so a 600 × 800 page becomes 150 × 200. Smooth scaling
    // averages each 4 × 4 block, which blurs away glyph detail.
    return grey.scaled(grey.size() / 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The mean difference of two such images, 0 to 255.
double meanDifference(const QImage& a, const QImage& b)
{
    // Walks a's size and reads b at the same points, so callers pass images of equal size. All
    // white against all black gives 255; identical images give 0.
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
    return sum / (a.width() * a.height());
}

// Paints page index onto a white image of the given size. The scale turns report units into pixels
// at dpi, so the result lines up with a page pdftoppm renders at the same resolution.
QImage painted(LogReport& report, int index, int dpi, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(dpi / kUnitsPerInch, dpi / kUnitsPerInch);
    report.paintPage(painter, index);
    return image;
}

// Keeps files from growing past a size for as long as it lives: the writer then fails halfway.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN); // a refused write, not a killed process
        // The old limits are kept so that the destructor can put them back.
        getrlimit(RLIMIT_FSIZE, &m_old);
        // Only the soft limit changes; the hard limit stays as it was, so the restore in the
        // destructor needs no privilege.
        const rlimit limit{bytes, m_old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // Undoes the constructor in reverse order: the limit is lifted before SIGXFSZ gets its
        // default action back.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, SIG_DFL);
    }
    // Not copyable, so only one object restores the old limit and signal action.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
};

} // namespace

class TestLogReport : public QObject {
    Q_OBJECT
private slots:
    // The log holds an empty line between "um" and "dois". The list mixes header labels, column
    // headings, record fields and the footer. The two company texts differ only by a period, so
    // each one is checked on its own.
    void oneRecordGivesOnePageOfOne()
    {
        QTemporaryDir dir;
        LogReport report(header());
        report.addRecord(record("um\r\n\r\ndois"));
        report.finish();
        QCOMPARE(report.pageCount(), 1);
        const QStringList pages = savedPages(report, dir);
        QCOMPARE(pages.size(), 1);
        const QString& page = pages[0];
        // The literals are UTF-8 bytes, so fromUtf8 is needed for the accented labels to match the
        // text pdftotext gives back.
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

    // Three logs of 90 lines each cannot fit on fewer than four pages; the test then checks that
    // no line is lost or repeated at a break.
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
        // Counting each line over all pages at once catches both a line dropped at a page break
        // and one printed again at the top of the next page.
        const QString all = pages.join(QString());
        for (int r = 1; r <= 3; ++r)
            for (int i = 1; i <= 90; ++i) {
                const QString line = QString("registro %1 linha %2 fim").arg(r).arg(i, 3, 10, QChar('0'));
                QVERIFY2(all.count(line) == 1, qPrintable(line));
            }
        for (int p = 0; p < pages.size(); ++p) {
            // Each header must carry its own number and the final total, for example "Página 2 de
            // 4" on the second of four pages.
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
        // 400 letters cycling A to Z with no space, so the memo finds no word boundary and must
        // break inside the word.
        QString word;
        for (int i = 0; i < 400; ++i)
            word += QChar('A' + i % 26);
        LogReport report(header());
        report.addRecord(record("antes " + word + " depois"));
        report.finish();
        const QString page = savedPages(report, dir).value(0);
        // Removing all whitespace lets the check ignore where pdftotext puts the breaks. The text
        // must still come back whole and in order, with nothing dropped at a break.
        QString squeezed = page;
        squeezed.remove(QRegularExpression("\\s"));
        QVERIFY(squeezed.contains("antes" + word + "depois"));
        QVERIFY(page.count('\n') > 3);
    }

    void memoKeepsEmptyLinesAndWrapsWithinItsWidth()
    {
        // Calls memoLines directly, with the regular 8 font and the width of the log column,
        // without going through a page layout.
        const ReportFonts fonts;
        const QFont& font = fonts.font(ReportFont::Regular8);
        const double width = mm(reportbands::kLog.width);
        // The empty middle line survives, and the trailing LF opens no fourth line.
        QCOMPARE(memoLines("a\r\n\r\nb\n", font, width), (QStringList{"a", "", "b"}));
        // Sixty short words followed by 300 X's with no space: the first part can break at spaces,
        // the second only inside the run.
        const QString text = QString("palavra ").repeated(60) + QString("X").repeated(300);
        const QStringList lines = memoLines(text, font, width);
        QVERIFY(lines.size() >= 3);
        for (const QString& l : lines)
            QVERIFY2(fonts.metrics(ReportFont::Regular8).horizontalAdvance(l.trimmed()) <= width, qPrintable(l));
        // Joining the lines with nothing rebuilds the text exactly. Breaks drop no characters and
        // add none, and spaces stay at the ends of lines.
        QCOMPARE(lines.join(QString()), text);
        QVERIFY(lines.first().endsWith("palavra ")); // broken at a word boundary where one fits
    }

    void textLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        // A null text and an empty one both give no lines at all, not one empty line.
        QTest::newRow("null") << QString() << QStringList();
        QTest::newRow("empty") << QString("") << QStringList();
        QTest::newRow("one") << "a" << QStringList{"a"};
        QTest::newRow("final break opens no line") << "a\r\n" << QStringList{"a"};
        QTest::newRow("empty line kept") << "a\r\n\r\nb" << QStringList{"a", "", "b"};
        QTest::newRow("CR, LF and CR LF") << "a\rb\nc\r\nd" << QStringList{"a", "b", "c", "d"};
        // Each break closes a line and the final one opens none, so two breaks give two empty
        // lines.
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
        // Drives the layout alone: each finished page reaches the callback and is collected here,
        // with no PDF written.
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
                // The layout's pages must hold only band content, strictly between the detail top
                // and the footer top; header and footer texts are not among them.
                QVERIFY2(t.baseline.y() > mm(reportbands::kDetailTop), qPrintable(text));
                QVERIFY2(t.baseline.y() < mm(reportbands::kFooterTop), qPrintable(text));
                // Only memo lines are expected in the regular 8 font, so this count must match the
                // sum of the log line counts.
                memoLinesSeen += t.font == ReportFont::Regular8;
            }
            for (const QLineF& l : page.lines)
                QVERIFY2(l.y1() >= mm(reportbands::kDetailTop) && l.y1() < mm(reportbands::kFooterTop),
                         qPrintable(where + QString(", line at y %1").arg(l.y1())));
        }
        // The multiples of 7 give 5 × 80 = 400. The r % 4 values over 1 to 40 sum to 60, less 9
        // for the multiples of 7 (3 + 2 + 1 + 0 + 3), so 51. That makes 451 lines in all.
        int expected = 0;
        for (int r = 1; r <= 40; ++r)
            expected += r % 7 == 0 ? 80 : r % 4;
        QCOMPARE(memoLinesSeen, expected);
    }

    // Blank masks and a user padded with spaces must appear exactly as typed. An empty field gives
    // its label followed by a single space.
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
        // Built as "Data: ", then the initial date, then " à ", then the final date, with every
        // mask space kept.
        QCOMPARE(h.date, QString("Data:   /  /     à   /  /    "));
        QCOMPARE(h.time, QString("Hora:   :   à   :  "));
        QCOMPARE(h.cpf, QString("CPF: "));
        QCOMPARE(h.user, QString("Usuário:  ana "));
        QCOMPARE(h.action, QString("Ação: "));
        QCOMPARE(h.table, QString("Tabela: "));
        QCOMPARE(h.program, QString("Programa: "));
        QCOMPARE(h.content, QString("Conteúdo (Exato): "));
        QCOMPARE(h.printedAt, kPrinted);
    }

    void pageCountStaysInsideTheRightRule_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("count");
        QTest::newRow("1 of 1") << 1 << 1;
        QTest::newRow("114 of 114") << 114 << 114;
        // The widest page text tested, to check that it still ends before the right end of the
        // rule.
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
        // The right edge of the text is its baseline x plus its advance in its own font. It must
        // not pass the end of the rule, which starts at margin plus kRuleLeft and runs kRuleWidth.
        const double right = it->baseline.x() + fonts.metrics(it->font).horizontalAdvance(text);
        QVERIFY(right <= mm(reportbands::kMargin + reportbands::kRuleLeft + reportbands::kRuleWidth));
        QVERIFY(it->baseline.x() > mm(reportbands::kMargin + reportbands::kRuleLeft));
    }

    // A content filter too long for its label wraps onto further header lines, whole; the rule,
    // the column headings and the bands move down under it.
    void longContentFilterPrintsWhole()
    {
        // Thirty words from "palavra1 " to "palavra30 ", then "fim", far wider than the label's
        // line.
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
            // Appends every text from the first "Conteúdo" line onward. The comparison with
            // h.content therefore holds only if the content's lines are the last texts the painter
            // returns.
            if (!printed.isEmpty() || t.text.startsWith("Conteúdo")) {
                printed += t.text;
                lastLine = t.baseline.y();
                QVERIFY(t.baseline.x() + fonts.metrics(t.font).horizontalAdvance(t.text) <= rightRule);
            }
        }
        QCOMPARE(printed, h.content);
        QVERIFY(lastLine > mm(reportbands::kMargin + 27.517 + 4.0)); // more than one line
        QVERIFY(heading > lastLine);
        // The detail bands must start below the column headings, which sit below the last content
        // line.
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
        // Lets a caller name a folder where the PNG is kept. By default it goes into the temporary
        // folder and is deleted with it.
        const QString outDir = qEnvironmentVariable("AUDITRA_REPORT_PNG_DIR", dir.path());
        test::runTool("pdftoppm",
                      {"-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", pdf, outDir + "/report-page1"});
        const QImage image(outDir + "/report-page1.png");
        QCOMPARE(image.size(), QSize(497, 702)); // A4, 595.276 × 841.89 points, at 60 dpi rounded up
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 128;
        // Counts pixels darker than mid grey; a page with real text has well over 1000 of them.
        QVERIFY(dark > 1000);
    }

    // Texts go out as Windows-1252 strings: the string's own delimiters and backslash escaped,
    // a character the fonts' encoding lacks printed as "?".
    void textsReadBackAsWritten()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("t.pdf");
        ReportPage page;
        page.texts = {{QPointF(500, 1000), ReportFont::Bold12, QString::fromUtf8("fecha ) abre ( barra \\ ç Ã € fim")},
                      {QPointF(500, 2000), ReportFont::Regular8, QString::fromUtf8("x😀y şz")},
                      {QPointF(500, 3000), ReportFont::Regular10, QString::fromUtf8("(dentro) \\(")}};
        {
            // Scoped so that the writer is gone before pdftotext reads the file.
            ReportPdfWriter writer(path, "Report");
            writer.addPage(page);
            writer.finish();
        }
        // Blank lines between texts are dropped, so each text comes back as one entry. The emoji,
        // two UTF-16 units, must come back as a single "?".
        const QStringList lines = test::pdfPages(path).value(0).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines,
                 (QStringList{QString::fromUtf8("fecha ) abre ( barra \\ ç Ã € fim"), "x?y ?z", "(dentro) \\("}));
    }

    void pdfinfoReportsPagesSizeAndTitle_data()
    {
        QTest::addColumn<int>("records");
        QTest::newRow("no records: one blank page") << 0;
        QTest::newRow("several pages") << 12;
    }
    void pdfinfoReportsPagesSizeAndTitle()
    {
        QFETCH(int, records);
        QTemporaryDir dir;
        LogReport report(header());
        for (int r = 1; r <= records; ++r)
            report.addRecord(record(numberedLog(r, 90)));
        report.finish();
        // With no records, the page count must stay at 1 or below. It is raised to 1 because the
        // saved file still has one blank page.
        QCOMPARE(report.pageCount() > 1, records > 0);
        const int pages = std::max(report.pageCount(), 1);
        const QString path = dir.filePath("report.pdf");
        report.savePdf(path);
        const QString info = QString::fromUtf8(test::runTool("pdfinfo", {path}));
        // " +" allows for the padding pdfinfo puts after each label, and the parentheses around A4
        // are escaped for the regex.
        for (const QString& line :
             {QString("Pages: +%1\n").arg(pages), QString("Page size: +595.276 x 841.89 pts \\(A4\\)"),
              QString("Title: +Relatório de Log\n"), QString("Creator: +Auditra\n")})
            QVERIFY2(info.contains(QRegularExpression(line)), qPrintable(line + " in\n" + info));

        // Every object is where the cross-reference table says, so that no reader has to rebuild it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray pdf = file.readAll();
        // The offset must sit on the file's last lines, before the final %%EOF. Latin-1 maps one
        // byte to one character, so the captured offset indexes pdf directly.
        const auto startxref = QRegularExpression("startxref\n(\\d+)\n%%EOF\n$").match(QString::fromLatin1(pdf));
        QVERIFY(startxref.hasMatch());
        const qsizetype xref = startxref.captured(1).toLongLong();
        QVERIFY(pdf.mid(xref).startsWith("xref\n0 "));
        const QList<QByteArray> rows = pdf.mid(xref).split('\n');
        // The subsection line "0 N" gives the number of entries N, counting the free object 0.
        const int size = rows[1].split(' ')[1].toInt();
        // At least two objects for each page, plus two more.
        QVERIFY(size > 2 * pages + 2);
        QCOMPARE(rows[2], QByteArray("0000000000 65535 f "));
        for (int object = 1; object < size; ++object) {
            const QByteArray& row = rows[2 + object];
            // Splitting on LF strips each row's end. What is left is 10 offset digits, a space,
            // "00000", " n" and a trailing space: 19 bytes.
            QVERIFY2(row.size() == 19 && row.endsWith(" 00000 n "), row.constData());
            const QByteArray expected = QByteArray::number(object) + " 0 obj\n";
            // The first 10 digits of the row are a byte offset, and the bytes found there must
            // open that object's header, for example "3 0 obj\n".
            QVERIFY2(pdf.mid(row.left(10).toLongLong(), expected.size()) == expected, expected.constData());
        }
        // The trailer must follow right after the last row, so the table lists exactly size
        // objects.
        QVERIFY(rows[2 + size].startsWith("trailer"));
    }

    // The PDF writer's page and the painter's (the preview's and printer's) agree: rendered at a
    // low resolution and smoothed, they differ far less than two different pages do, or the same
    // page a line's height lower.
    void writtenPageLooksLikeThePaintedOne()
    {
        QTemporaryDir dir;
        LogReport report(header());
        // Record r gets 3r log lines, 108 in all, enough to spill onto a second page.
        for (int r = 1; r <= 8; ++r)
            report.addRecord(record(numberedLog(r, r * 3), r % 2 ? "maria" : "josé"));
        report.finish();
        QVERIFY(report.pageCount() >= 2);
        const QString pdf = dir.filePath("report.pdf");
        report.savePdf(pdf);
        const int dpi = 72;
        test::runTool("pdftoppm",
                      {"-png", "-gray", "-r", QString::number(dpi), "-f", "1", "-l", "2", pdf, dir.filePath("page")});
        const std::array written{QImage(dir.filePath("page-1.png")), QImage(dir.filePath("page-2.png"))};
        // Painted at the same pixel size and resolution as pdftoppm's page, so the two images
        // compare pixel for pixel.
        const QImage paintedFirst = painted(report, 0, dpi, written[0].size());
        const double same = meanDifference(smoothed(written[0]), smoothed(paintedFirst));
        const double other = meanDifference(smoothed(written[1]), smoothed(paintedFirst));
        // Copying from row 6 moves the painted page's content up by 6 pixels, giving a near miss
        // to compare with.
        const double shifted = meanDifference(
            smoothed(written[0]), smoothed(paintedFirst.copy(0, 6, written[0].width(), written[0].height())));
        qInfo("same page %.2f, page 6 px lower %.2f, other page %.2f", same, shifted, other);
        // The matching page must differ less than half as much as another page, and less than a
        // quarter as much as the shifted copy.
        QVERIFY2(same * 2 < other, qPrintable(QString("%1 against %2").arg(same).arg(other)));
        QVERIFY2(same * 4 < shifted, qPrintable(QString("%1 against %2").arg(same).arg(shifted)));
    }

    void writeFailureLeavesNoFile_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("limit"); // bytes a file may grow to, 0 for no limit
        // Three ways for the save to fail: a parent folder that is really a file, a size cap the
        // file outgrows, and a folder without write permission.
        QTest::newRow("folder is a file") << "arquivo.txt/report.pdf" << 0;
        QTest::newRow("file stops growing halfway") << "report.pdf" << 16 * 1024;
        QTest::newRow("read-only folder") << "somente-leitura/report.pdf" << 0;
    }
    void writeFailureLeavesNoFile()
    {
        QFETCH(QString, where);
        QFETCH(int, limit);
        QTemporaryDir dir;
        // Creates an empty file, so that in the first row the path's parent folder is a file.
        QFile(dir.filePath("arquivo.txt")).open(QIODevice::WriteOnly);
        QDir(dir.path()).mkdir("somente-leitura");
        QFile::setPermissions(dir.filePath("somente-leitura"), QFile::ReadOwner | QFile::ExeOwner);
        // The superuser ignores permission bits, so the save would succeed and the row cannot test
        // anything.
        if (where.startsWith("somente-leitura") && geteuid() == 0)
            QSKIP("the superuser writes into read-only folders");
        LogReport report(header());
        for (int r = 1; r <= 30; ++r)
            report.addRecord(record(numberedLog(r, 90)));
        // Thirty logs of 90 lines make a file that the 16 KiB cap stops partway.
        report.finish();
        const QString path = dir.filePath(where);
        try {
            // The cap applies only to the row with a limit. It is lifted when the try block is
            // left, so the catch and the exists check run without it.
            const std::optional<FileSizeLimit> capped = limit ? std::make_optional<FileSizeLimit>(rlim_t(limit))
                                                              : std::nullopt;
            report.savePdf(path);
            QFAIL("no error");
        } catch (const Exception& e) {
            // The message must name the target path with native separators.
            QCOMPARE(e.message(),
                     QString("Não foi possível gravar o arquivo \"%1\".").arg(QDir::toNativeSeparators(path)));
        }
        // Every failure, the one halfway through a write included, must leave no file at the
        // target path.
        QVERIFY(!QFile::exists(path));
    }
};

// The class is declared in this source file, so moc output for its Q_OBJECT is included from the
// generated .moc file.
QTEST_MAIN(TestLogReport)
#include "tst_log_report.moc"
