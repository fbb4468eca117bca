#include "config/VexoIni.h"

#include "config/FileNames.h"
#include "config/IniEncoding.h"

#include <QDir>
#include <QFile>

#include <minIni.h>

#include <string>

namespace auditra {

namespace {

QString resolvedPath(const QString& filePath)
{
    const qsizetype nameStart = QDir::fromNativeSeparators(filePath).lastIndexOf(u'/') + 1;
    return filePathIgnoringCase(filePath.left(nameStart), filePath.mid(nameStart));
}

std::string iniBytes(const QString& text)
{
    return encodeIniText(text).toStdString();
}

} // namespace

VexoIni::VexoIni(const QString& filePath) : m_filePath(resolvedPath(filePath)) {}

QString VexoIni::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const minIni ini(QFile::encodeName(m_filePath).toStdString());
    const std::string value = ini.gets(iniBytes(section), iniBytes(key));
    // An empty answer is either an empty value or a missing key; only the latter takes the default.
    if (value.empty() && !ini.haskey(iniBytes(section), iniBytes(key)))
        return defaultValue;
    return decodeIniText(QByteArray::fromStdString(value));
}

bool VexoIni::writeString(const QString& section, const QString& key, const QString& value) const
{
    minIni ini(QFile::encodeName(m_filePath).toStdString());
    return ini.put(iniBytes(section), iniBytes(key), iniBytes(value));
}

} // namespace auditra
