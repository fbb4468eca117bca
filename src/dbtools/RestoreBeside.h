#pragma once
// A restore on this machine's server that never destroys the database it replaces: the backup is
// restored into a folder of its own beside the target and checked; only then is the new database
// put in the target's place, after the server has shut the target down, which it refuses while
// anybody uses it. A restore that fails or is stopped leaves the target as it was and removes what
// it restored, folder included.
#include "dbtools/TFDScripts.h"

namespace auditra::dbtools {

class RestoreBeside {
public:
    // The target is tools' database, a path on this machine.
    explicit RestoreBeside(TFDScripts& tools);

    // An existing target is replaced only when `replace` is given. Raises Exception with every
    // error text (the server's lines for a failed restore), or EStopRequested.
    void run(const QString& backupFile, bool replace, bool showNames, const ProgressLines& lines);

private:
    QString makeFolderBeside() const;
    void discard(const QString& restored);
    void removeFolder(const QString& folder, const QString& restored);
    void swapIn(const QString& restored, bool targetExists);
    void setOnline(const QString& database, bool online);

    TFDScripts& m_tools;
    QString m_target;
};

} // namespace auditra::dbtools
