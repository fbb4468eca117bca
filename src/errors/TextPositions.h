#pragma once
// Positions in an error text counted from 1, as the translation rules count them.
#include <QString>
#include <QStringView>

#include <algorithm>

namespace auditra::textpos {

// The position of the first occurrence of sub at or after position from; 0 when absent.
inline qsizetype pos(QStringView sub, QStringView text, qsizetype from = 1, Qt::CaseSensitivity cs = Qt::CaseSensitive)
{
    const qsizetype index = text.indexOf(sub, std::max<qsizetype>(from, 1) - 1, cs);
    return index < 0 ? 0 : index + 1;
}

// Up to count characters of text from position index: nothing when count is 0 or less or index lies
// beyond the end; an index before the first character counts as the first.
inline QString copy(QStringView text, qsizetype index, qsizetype count)
{
    index = std::max<qsizetype>(index, 1);
    if (count <= 0 || index > text.size())
        return {};
    return text.mid(index - 1, std::min(count, text.size() - index + 1)).toString();
}

// text from position index to its end.
inline QString from(QStringView text, qsizetype index)
{
    return copy(text, index, text.size());
}

// text from position index up to, not including, the next occurrence of stop (or to the end).
inline QString upTo(QStringView text, qsizetype index, QChar stop)
{
    const qsizetype end = pos(QStringView(&stop, 1), text, index);
    return end == 0 ? from(text, index) : copy(text, index, end - index);
}

} // namespace auditra::textpos
