#pragma once
// Reading a configuration file (VEXO.INI, system.ini, deploy.ini) without trusting what the name
// leads to: only a regular file is read, opened so that a FIFO cannot block us, and never more
// than kMaxConfigFileSize bytes, so that a file pointing at /dev/zero or a huge log written over
// it cannot eat the memory.
#include "core/Exceptions.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace auditra {

inline constexpr qint64 kMaxConfigFileSize = qint64{1024} * 1024;

// A configuration file that exists but must not be read; the message names the file and why.
class EConfigFile : public Exception {
public:
    using Exception::Exception;
};

// The file's bytes; nothing when it does not exist (the caller's defaults apply). Raises
// EConfigFile when the path names something other than a regular file, or a file over the limit.
std::optional<QByteArray> readConfigFile(const QString& path);

// Whether a regular file of acceptable size exists at path; raises EConfigFile as above for
// anything else found there.
bool configFileExists(const QString& path);

} // namespace auditra
