#include "app/output/ReportPdfWriter.h"

#include "app/output/LogReportBands.h"
#include "core/Exceptions.h"
#include "core/Win1252.h"

#include <QDir>

#include <array>
#include <optional>

namespace auditra {
namespace {

// A4 portrait in points; the page's y runs down from its top edge, the PDF's up from the bottom.
constexpr QByteArrayView kMediaBox = "[0 0 595.276 841.89]";
constexpr double kPageHeightPoints = 841.89;

// Objects written first, whatever the report; each page then takes its content and its page object.
enum : int { kCatalog = 1, kPages, kRegular, kBold, kInfo, kFirstPageObject };
constexpr int contentObject(int page)
{
    return kFirstPageObject + 2 * page;
}
constexpr int pageObject(int page)
{
    return contentObject(page) + 1;
}

// Measured on 1,056 pages of logs (6.7 MB of content): level 1 gives 2.07 MB in 59 ms, the default
// level 6 1.87 MB in 89 ms, level 9 the same in 102 ms. The report is written for speed; a tenth
// more file is the cheaper side.
constexpr int kCompression = 1;

// A number to the hundredth (a 7,200th of an inch, finer than any printer's dot), without
// trailing zeros; the stream's figures are written by the thousand per page.
void appendNumber(QByteArray& out, double value)
{
    qint64 hundredths = qRound64(value * 100);
    if (hundredths < 0) {
        out.append('-');
        hundredths = -hundredths;
    }
    std::array<char, 24> buffer;
    char* const end = buffer.data() + buffer.size();
    char* p = end;
    const int fraction = int(hundredths % 100);
    if (fraction % 10 != 0) {
        *--p = char('0' + fraction % 10);
        *--p = char('0' + fraction / 10);
        *--p = '.';
    } else if (fraction != 0) {
        *--p = char('0' + fraction / 10);
        *--p = '.';
    }
    qint64 whole = hundredths / 100;
    do {
        *--p = char('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    out.append(p, end - p);
}

void appendInt(QByteArray& out, qint64 value)
{
    out.append(QByteArray::number(value));
}

// A literal string of the text's Windows-1252 bytes, the encoding the fonts are declared with.
void appendString(QByteArray& out, QStringView text)
{
    out.append('(');
    for (const char c : win1252::encodeReplacing(text)) {
        const auto b = static_cast<unsigned char>(c);
        if (b == '(' || b == ')' || b == '\\') {
            out.append('\\');
            out.append(c);
        } else if (b < 0x20 || b == 0x7F) {
            const std::array octal{'\\', char('0' + (b >> 6)), char('0' + ((b >> 3) & 7)), char('0' + (b & 7))};
            out.append(octal.data(), octal.size());
        } else {
            out.append(c);
        }
    }
    out.append(')');
}

// Any text, as UTF-16 with its byte-order mark: for the document's properties.
void appendTextString(QByteArray& out, const QString& text)
{
    QByteArray utf16("\xFE\xFF", 2);
    for (const QChar c : text) {
        utf16.append(char(c.unicode() >> 8));
        utf16.append(char(c.unicode() & 0xFF));
    }
    out.append('<');
    out.append(utf16.toHex().toUpper());
    out.append('>');
}

void appendPoint(QByteArray& out, QPointF p)
{
    appendNumber(out, p.x() / kUnitsPerPoint);
    out.append(' ');
    appendNumber(out, kPageHeightPoints - p.y() / kUnitsPerPoint);
}

// A page's content: its texts in one text object, one positioned string each, then its lines.
QByteArray pageContent(const ReportPage& page)
{
    QByteArray out;
    out.reserve(64 * (page.texts.size() + page.lines.size()) + 64);
    out.append("BT\n");
    std::optional<ReportFont> font;
    for (const ReportText& t : page.texts) {
        if (t.text.isEmpty())
            continue;
        if (font != t.font) {
            font = t.font;
            const ReportFontFace face = fontFace(t.font);
            out.append(face.bold ? "/F2 " : "/F1 ");
            appendNumber(out, face.points);
            out.append(" Tf\n");
        }
        out.append("1 0 0 1 ");
        appendPoint(out, t.baseline);
        out.append(" Tm ");
        appendString(out, t.text);
        out.append(" Tj\n");
    }
    out.append("ET\n");
    if (!page.lines.isEmpty()) {
        // Square ends, as the painter's pen draws them.
        appendNumber(out, reportbands::kRulePoints);
        out.append(" w 2 J\n");
        for (const QLineF& l : page.lines) {
            appendPoint(out, l.p1());
            out.append(" m ");
            appendPoint(out, l.p2());
            out.append(" l\n");
        }
        out.append("S\n");
    }
    return out;
}

} // namespace

ReportPdfWriter::ReportPdfWriter(const QString& path, const QString& title) : m_path(path), m_file(path)
{
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail();
    try {
        writeHead(title);
    } catch (...) { // no destructor runs for a writer not made
        m_file.close();
        QFile::remove(m_path);
        throw;
    }
}

ReportPdfWriter::~ReportPdfWriter()
{
    if (m_finished)
        return;
    m_file.close();
    QFile::remove(m_path);
}

void ReportPdfWriter::addPage(const ReportPage& page)
{
    const QByteArray compressed = qCompress(pageContent(page), kCompression);
    const QByteArrayView stream = QByteArrayView(compressed).sliced(4); // less Qt's length prefix
    beginObject(contentObject(m_pageCount));
    QByteArray head("<< /Length ");
    appendInt(head, stream.size());
    head.append(" /Filter /FlateDecode >>\nstream\n");
    write(head);
    write(stream);
    write("\nendstream\nendobj\n");
    beginObject(pageObject(m_pageCount));
    QByteArray object("<< /Type /Page /Parent 2 0 R /MediaBox ");
    object.append(kMediaBox);
    object.append(" /Resources << /Font << /F1 3 0 R /F2 4 0 R >> >> /Contents ");
    appendInt(object, contentObject(m_pageCount));
    object.append(" 0 R >>\nendobj\n");
    write(object);
    ++m_pageCount;
}

void ReportPdfWriter::finish()
{
    if (m_pageCount == 0) // a document has at least one page
        addPage({});
    beginObject(kPages);
    QByteArray pages("<< /Type /Pages /Count ");
    appendInt(pages, m_pageCount);
    pages.append(" /Kids [");
    for (int i = 0; i < m_pageCount; ++i) {
        appendInt(pages, pageObject(i));
        pages.append(" 0 R ");
        if (pages.size() > 60000) {
            write(pages);
            pages.clear();
        }
    }
    pages.append("] >>\nendobj\n");
    write(pages);

    const qint64 xref = m_file.pos();
    QByteArray table("xref\n0 ");
    appendInt(table, qint64(m_offsets.size()) + 1);
    table.append("\n0000000000 65535 f \n");
    for (const qint64 offset : m_offsets) {
        table.append(QByteArray::number(offset).rightJustified(10, '0'));
        table.append(" 00000 n \n");
        if (table.size() > 60000) {
            write(table);
            table.clear();
        }
    }
    table.append("trailer\n<< /Size ");
    appendInt(table, qint64(m_offsets.size()) + 1);
    table.append(" /Root 1 0 R /Info 5 0 R >>\nstartxref\n");
    appendInt(table, xref);
    table.append("\n%%EOF\n");
    write(table);
    if (!m_file.flush())
        fail();
    m_file.close();
    if (m_file.error() != QFileDevice::NoError)
        fail();
    m_finished = true;
}

void ReportPdfWriter::writeHead(const QString& title)
{
    m_offsets.resize(kFirstPageObject - 1);
    // The binary comment marks the file as binary for programs that would guess otherwise.
    write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    beginObject(kCatalog);
    write("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    beginObject(kRegular);
    write("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>\nendobj\n");
    beginObject(kBold);
    write("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>\nendobj\n");
    beginObject(kInfo);
    QByteArray info("<< /Title ");
    appendTextString(info, title);
    info.append(" /Creator (Auditra) >>\nendobj\n");
    write(info);
}

void ReportPdfWriter::beginObject(int number)
{
    if (std::size_t(number) > m_offsets.size())
        m_offsets.resize(std::size_t(number));
    m_offsets[std::size_t(number) - 1] = m_file.pos();
    QByteArray head;
    appendInt(head, number);
    head.append(" 0 obj\n");
    write(head);
}

void ReportPdfWriter::write(QByteArrayView bytes)
{
    if (m_file.write(bytes.data(), bytes.size()) != bytes.size())
        fail();
}

void ReportPdfWriter::fail()
{
    throw Exception(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(QDir::toNativeSeparators(m_path)));
}

} // namespace auditra
