#pragma once
// The suite's profile file (VEXO.INI) read the way the suite's Windows programs read it: section
// and key names without regard to case, values with surrounding blanks removed, the caller's
// default for a missing file or key. The file name, too, is matched without regard to case
// ("VEXO.INI", "Vexo.ini" and "vexo.ini" are one file). Writing a key rewrites only its line.
//
// One difference from the Windows reader: an unquoted ";" or "#" after a value starts a comment
// here, so a value holding either must stand between double quotes (writeString does that).
#include <QString>

namespace auditra {

class VexoIni {
public:
    explicit VexoIni(const QString& filePath);

    // The file actually used: the given path with its file name resolved without regard to case.
    const QString& filePath() const { return m_filePath; }

    QString readString(const QString& section, const QString& key, const QString& defaultValue = {}) const;

    // Creates the file or the section when missing. False when the file cannot be written.
    bool writeString(const QString& section, const QString& key, const QString& value) const;

private:
    QString m_filePath;
};

} // namespace auditra
