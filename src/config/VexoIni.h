#pragma once
// The suite's profile file (VEXO.INI) read the way the suite's Windows programs read it (see
// ProfileText): section and key names without regard to case, values with surrounding blanks
// removed, the caller's default for a missing file or key. The file name, too, is matched without
// regard to case ("VEXO.INI", "Vexo.ini" and "vexo.ini" are one file). Writing a key rewrites
// only its line. The file is read once, when the object is made; a path that leads to anything
// but a regular file of sane size raises EConfigFile (see ConfigFile.h).
#include "config/ProfileText.h"

#include <QString>

#include <optional>

namespace auditra {

class VexoIni {
public:
    explicit VexoIni(const QString& filePath);

    // The file actually used: the given path with its file name resolved without regard to case.
    const QString& filePath() const { return m_filePath; }

    QString readString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // The value of key in section; nothing when the file, the section or the key is missing.
    std::optional<QString> value(const QString& section, const QString& key) const;

    // Creates the file or the section when missing. False when the file cannot be written.
    bool writeString(const QString& section, const QString& key, const QString& value) const;

private:
    QString m_filePath;
    mutable ProfileText m_text;
};

} // namespace auditra
