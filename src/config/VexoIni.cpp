#include "config/VexoIni.h"

#include "config/ConfigFile.h"
#include "config/FileNames.h"

#include <QDir>
#include <QSaveFile>

namespace auditra {

namespace {

QString resolvedPath(const QString& filePath)
{
    const qsizetype nameStart = QDir::fromNativeSeparators(filePath).lastIndexOf(u'/') + 1;
    return filePathIgnoringCase(filePath.left(nameStart), filePath.mid(nameStart));
}

ProfileText readProfile(const QString& filePath)
{
    const std::optional<QByteArray> bytes = readConfigFile(filePath);
    return bytes ? ProfileText::fromBytes(*bytes) : ProfileText();
}

} // namespace

VexoIni::VexoIni(const QString& filePath) : m_filePath(resolvedPath(filePath)), m_text(readProfile(m_filePath)) {}

QString VexoIni::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    return m_text.value(section, key).value_or(defaultValue);
}

std::optional<QString> VexoIni::value(const QString& section, const QString& key) const
{
    return m_text.value(section, key);
}

bool VexoIni::writeString(const QString& section, const QString& key, const QString& value) const
{
    // Another program may have changed the file since we read it; only our key is ours to change.
    ProfileText text = readProfile(m_filePath);
    text.setValue(section, key, value);
    // Written beside and renamed over, so that a failed write leaves the old file whole.
    QSaveFile file(m_filePath);
    const QByteArray bytes = text.toBytes();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return false;
    m_text = std::move(text);
    return true;
}

} // namespace auditra
