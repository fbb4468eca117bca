#pragma once
// File names as the suite's Windows programs see them: without regard to letter case.
#include <QString>

namespace auditra {

// The path of the file fileName in folder ("" for the current folder, else ending with a
// separator), the name matched without regard to case; an exact match wins, and when no file
// matches the result is folder + fileName, so that a write creates it under that name.
QString filePathIgnoringCase(const QString& folder, const QString& fileName);

// Whether folder holds a file named fileName, without regard to case.
bool fileExistsIgnoringCase(const QString& folder, const QString& fileName);

// The extension of a path with its dot (".FDB"), empty when its last part has none.
QString fileExtension(const QString& path);

} // namespace auditra
