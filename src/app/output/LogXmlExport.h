#pragma once
// The search result saved as an XML document (the dataset layout of DatasetXmlWriter): every
// record of the search's query with all its columns, streamed from the server.
#include "data/OperationProgress.h"

#include <QString>

class QIODevice;

namespace auditra {

class LogResult;
struct LogQuery;
namespace fb {
class Connection;
}

// Writes the document to the device as the rows stream in from the server. Raises Exception when
// the device refuses a write, and propagates database errors. progress is told of the records
// written after each block; when it says stop, EOperationCancelled is raised.
void writeLogXml(const LogResult& result, QIODevice& device, const RecordProgress& progress = {});

// Writes the document to the file at path, replacing it only once the whole document is written;
// an existing path that is not a regular file (a device, a FIFO) is refused and left alone.
// Raises Exception with the reason when the file cannot be written; database errors propagate. A
// closed result raises the data layer's error for a closed dataset. With ownerOnly the file may
// be read and written by its owner alone.
void saveLogXml(const LogResult& result, const QString& path, bool ownerOnly = false,
                const RecordProgress& progress = {});
// The same for a search that no result shows (the command line's export): only the statement that
// streams the records runs.
void saveLogXml(fb::Connection& connection, const LogQuery& search, const QString& path, bool ownerOnly = false,
                const RecordProgress& progress = {});

} // namespace auditra
