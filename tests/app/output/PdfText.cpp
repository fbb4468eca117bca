/*
 * Reads a PDF back as text, one string per page, by running pdftotext and splitting its output at
 * form feeds; runTool ends the test process when a tool fails or runs past 60 seconds.
 */
#include "PdfText.h"

#include <QProcess>

namespace auditra::test {

QByteArray runTool(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(program), p.readAllStandardError().constData());
    return p.readAllStandardOutput();
}

QStringList pdfPages(const QString& path)
{
    QStringList pages = QString::fromUtf8(
                            runTool(QStringLiteral("pdftotext"),
                                    {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")}))
                            .split(u'\f');
    // pdftotext ends each page with a form feed, so A\fB\f splits into A, B and an empty piece,
    // dropped here.
    pages.removeLast(); // after the last form feed
    return pages;
}

} // namespace auditra::test
