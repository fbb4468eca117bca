/*
 * Holds a profile file as a list of lines, each keeping its decoded text, its ending, a changed
 * flag and, for files without a byte-order mark, its original bytes. fromBytes picks the encoding
 * from a leading mark and splits on CR LF, LF or CR. value, sectionLine and keyLine scan that list
 * for section headers and key lines. setValue edits one line in place or inserts lines and marks
 * them changed. toBytes then copies unchanged per-line lines byte for byte and re-encodes the
 * rest.
 */
#include "config/ProfileText.h"

#include "config/IniEncoding.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace auditra {

namespace {

const QByteArray kUtf8Mark("\xEF\xBB\xBF");
const QByteArray kUtf16LeMark("\xFF\xFE");
const QByteArray kUtf16BeMark("\xFE\xFF");

// The section a line opens, or nothing when it opens none.
std::optional<QString> sectionName(const QString& line)
{
    const QString text = line.trimmed();
    if (!text.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = text.indexOf(u']');
    // "[VEXO]" gives close 5 and mid(1, 4) "VEXO"; an unclosed "[VEXO" takes the rest of the line.
    return text.mid(1, close < 0 ? -1 : close - 1).trimmed();
}

struct KeyValue {
    QString key;
    QString value;
};

std::optional<KeyValue> keyValue(const QString& line)
{
    const QString text = line.trimmed();
    const qsizetype equals = text.indexOf(u'=');
    // A line opening with "[" is never a key, even with an "=" in it; "=x" yields an empty key.
    if (text.startsWith(u';') || text.startsWith(u'[') || equals < 0)
        return std::nullopt;
    QString value = text.mid(equals + 1).trimmed();
    // Both ends must hold the same quote, so "'abc\"" and a lone "\"" keep their quotes.
    const bool quoted = value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'')
        && value.back() == value.front();
    if (quoted)
        value = value.mid(1, value.size() - 2);
    return KeyValue{text.left(equals).trimmed(), value};
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Splits at CR LF, LF or CR, calling add(start, length, endingLength) for each line.
template <typename Text, typename Add>
void splitLines(const Text& text, Add add)
{
    qsizetype start = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text[at] != u'\r' && text[at] != u'\n')
            continue;
        // CR directly followed by LF counts as one ending of length 2, not as two line breaks.
        const qsizetype endingLength = text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n' ? 2 : 1;
        add(start, at - start, endingLength);
        // Steps past the LF of a CR LF so it does not produce an empty line.
        at += endingLength - 1;
        start = at + 1;
    }
    // Only a final line without an ending is added here, with ending length 0; text that ends in a
    // newline gets no empty last line, and empty text gives no lines.
    if (start < text.size())
        add(start, text.size() - start, 0);
}

} // namespace

ProfileText ProfileText::fromBytes(const QByteArray& bytes)
{
    ProfileText profile;
    std::optional<QStringDecoder::Encoding> whole;
    qsizetype markSize = 0;
    // A file that starts with a mark is decoded whole, after the mark is dropped.
    if (bytes.startsWith(kUtf8Mark)) {
        profile.m_encoding = Encoding::Utf8WithMark;
        whole = QStringDecoder::Utf8;
        markSize = kUtf8Mark.size();
    } else if (bytes.startsWith(kUtf16LeMark)) {
        profile.m_encoding = Encoding::Utf16Le;
        whole = QStringDecoder::Utf16LE;
        markSize = kUtf16LeMark.size();
    } else if (bytes.startsWith(kUtf16BeMark)) {
        profile.m_encoding = Encoding::Utf16Be;
        whole = QStringDecoder::Utf16BE;
        markSize = kUtf16BeMark.size();
    }

    if (whole) {
        QStringDecoder decoder(*whole, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(bytes.mid(markSize));
        splitLines(text, [&](qsizetype start, qsizetype length, qsizetype endingLength) {
            // The bytes stay empty: toBytes re-encodes the whole text for marked files.
            profile.m_lines.append({text.mid(start, length), {}, text.mid(start + length, endingLength), false});
        });
    } else {
        // Without a mark, each line is decoded on its own and its raw bytes are kept, so a file
        // mixing UTF-8 and Windows-1252 lines round-trips.
        splitLines(bytes, [&](qsizetype start, qsizetype length, qsizetype endingLength) {
            const QByteArray line = bytes.mid(start, length);
            profile.m_lines.append(
                {decodeIniText(line), line, QString::fromLatin1(bytes.mid(start + length, endingLength)), false});
        });
    }
    return profile;
}

QByteArray ProfileText::toBytes() const
{
    if (m_encoding == Encoding::PerLine) {
        QByteArray bytes;
        for (const Line& line : m_lines)
            bytes += (line.changed ? encodeIniText(line.text) : line.bytes) + line.ending.toLatin1();
        return bytes;
    }
    // Marked files are rebuilt from their text and written with the same mark, so their encoding
    // is kept.
    QString text;
    for (const Line& line : m_lines)
        text += line.text + line.ending;
    switch (m_encoding) {
    case Encoding::Utf16Le:
        return kUtf16LeMark + QByteArray(QStringEncoder(QStringEncoder::Utf16LE).encode(text));
    case Encoding::Utf16Be:
        return kUtf16BeMark + QByteArray(QStringEncoder(QStringEncoder::Utf16BE).encode(text));
    default:
        return kUtf8Mark + text.toUtf8();
    }
}

qsizetype ProfileText::sectionLine(const QString& section) const
{
    for (qsizetype at = 0; at < m_lines.size(); ++at) {
        const std::optional<QString> name = sectionName(m_lines[at].text);
        if (name && sameName(*name, section))
            return at;
    }
    return -1;
}

qsizetype ProfileText::keyLine(qsizetype sectionLine, const QString& key) const
{
    // The scan ends at the next section header, so a key under a later section is never taken for
    // this one.
    for (qsizetype at = sectionLine + 1; at < m_lines.size() && !sectionName(m_lines[at].text); ++at) {
        const std::optional<KeyValue> entry = keyValue(m_lines[at].text);
        if (entry && sameName(entry->key, key))
            return at;
    }
    return -1;
}

std::optional<QString> ProfileText::value(const QString& section, const QString& key) const
{
    // Every section of that name counts, in the order of the file.
    for (qsizetype at = 0; at < m_lines.size(); ++at) {
        const std::optional<QString> name = sectionName(m_lines[at].text);
        if (!name || !sameName(*name, section))
            continue;
        const qsizetype line = keyLine(at, key);
        if (line >= 0)
            return keyValue(m_lines[line].text)->value;
    }
    return std::nullopt;
}

QString ProfileText::usualEnding() const
{
    // New lines copy the file's first ending; a file with none gets CR LF.
    for (const Line& line : m_lines)
        if (!line.ending.isEmpty())
            return line.ending;
    return QStringLiteral("\r\n");
}

void ProfileText::setValue(const QString& section, const QString& key, const QString& value)
{
    // The written line is key=value with no quotes added, and the new line is marked changed so
    // that toBytes encodes it.
    const Line entry{key + u'=' + value, {}, usualEnding(), true};
    const qsizetype sectionAt = sectionLine(section);
    if (sectionAt >= 0) {
        const qsizetype existing = keyLine(sectionAt, key);
        if (existing >= 0) {
            // Only the text changes; the line keeps its ending.
            m_lines[existing].text = entry.text;
            m_lines[existing].changed = true;
            return;
        }
        // After the section's last line that is not blank, so that a blank line before the next
        // section stays where it is.
        qsizetype last = sectionAt;
        // In "[A]", "x=1", "", "[B]", last stops at "x=1", and the new key lands before the blank
        // line.
        for (qsizetype at = sectionAt + 1; at < m_lines.size() && !sectionName(m_lines[at].text); ++at)
            if (!m_lines[at].text.trimmed().isEmpty())
                last = at;
        // A final line without an ending gets one here, so the inserted line does not run onto it.
        if (m_lines[last].ending.isEmpty())
            m_lines[last].ending = entry.ending;
        m_lines.insert(last + 1, entry);
        return;
    }
    if (!m_lines.isEmpty() && m_lines.back().ending.isEmpty())
        m_lines.back().ending = entry.ending;
    // A missing section is added at the end of the file, with its header marked changed so that it
    // is encoded too.
    m_lines.append({u'[' + section + u']', {}, entry.ending, true});
    m_lines.append(entry);
}

} // namespace auditra
