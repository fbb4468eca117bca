/*
 * Breaks a memo's text into printed lines. textLines splits the text at its own breaks, and
 * memoLines expands each line's tabs and lets QTextLayout wrap it at the given width.
 */
#include "app/output/MemoLines.h"

#include <QTextLayout>

namespace auditra {
namespace {

QString expandTabs(const QString& line)
{
    if (!line.contains(u'\t'))
        return line;
    QString out;
    for (const QChar c : line) {
        // Stops count from the expanded output: for "ab\tc", out holds 2 characters, so 8 - 2 % 8
        // = 6 blanks are added and c lands at column 8.
        if (c == u'\t')
            out += QString(8 - out.size() % 8, u' ');
        else
            out += c;
    }
    return out;
}

} // namespace

QStringList textLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        lines.append(text.sliced(start, i - start));
        // A CR directly followed by an LF is one break; skipping the LF keeps it from ending a
        // second, empty line.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // A break at the very end leaves start equal to the size, so "a\n" gives the single line "a".
    if (start < text.size())
        lines.append(text.sliced(start));
    return lines;
}

QStringList memoLines(const QString& text, const QFont& font, qreal width)
{
    QStringList printed;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString& own : textLines(text)) {
        const QString line = expandTabs(own);
        if (line.isEmpty()) {
            printed.append(QString());
            continue;
        }
        QTextLayout layout(line, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            // Each line is given its width as it is created, so textStart and textLength give the
            // slice of the line that fits.
            l.setLineWidth(width);
            printed.append(line.sliced(l.textStart(), l.textLength()));
        }
        layout.endLayout();
    }
    return printed;
}

} // namespace auditra
