/*
 * Reads and replaces the follow checkpoint. read accepts only an optional minus sign, digits and
 * one optional newline, within 64 bytes. checkWritable opens a replacing file and drops it
 * unwritten. write either commits the new text whole or throws.
 */
#include "app/cli/FollowCheckpoint.h"

#include "core/Exceptions.h"
#include "platform/ReplacingFile.h"

#include <QFile>
#include <QRegularExpression>

namespace auditra {
namespace {

// A key has at most 19 digits and a sign; anything longer is not a checkpoint of ours.
constexpr qint64 kLongestFile = 64;

} // namespace

std::optional<qint64> FollowCheckpoint::read() const
{
    QFile file(m_path);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(
            QStringLiteral("Não foi possível ler o ponto de controle \"%1\": %2").arg(m_path, file.errorString()));
    // Reading one byte past the limit tells a file that is too long from one exactly at the limit:
    // 65 bytes read fails the size test.
    const QByteArray text = file.read(kLongestFile + 1);
    bool ok = false;
    // An empty file fails the pattern and is refused rather than read as no checkpoint. Twenty
    // digits pass the pattern but overflow qint64, so ok stays false.
    const qint64 key = text.size() <= kLongestFile
            && QRegularExpression(QStringLiteral("^-?[0-9]+\\n?$")).match(QString::fromLatin1(text)).hasMatch()
        ? text.trimmed().toLongLong(&ok)
        : 0;
    if (!ok)
        throw Exception(QStringLiteral("O ponto de controle \"%1\" não contém uma chave (um número inteiro "
                                       "sozinho numa linha).")
                            .arg(m_path));
    return key;
}

void FollowCheckpoint::checkWritable() const
{
    ReplacingFile file(m_path); // discarded unwritten
    if (!file.open(QIODevice::WriteOnly))
        throw Exception(
            QStringLiteral("Não foi possível gravar o ponto de controle \"%1\": %2").arg(m_path, file.errorString()));
}

void FollowCheckpoint::write(qint64 key) const
{
    ReplacingFile file(m_path);
    // A key of -5 gives "-5\n", the exact form read accepts back.
    const QByteArray text = QByteArray::number(key) + '\n';
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw Exception(
            QStringLiteral("Não foi possível gravar o ponto de controle \"%1\": %2").arg(m_path, file.errorString()));
}

} // namespace auditra
