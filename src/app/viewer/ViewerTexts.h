#pragma once
// The viewer's own texts: the window caption with the program's version, the record count, the
// launch token and the start-up refusals.
#include "platform/FileVersion.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace auditra {

// The caption before start-up has read the version.
QString initialCaption();
// "[" + version + "] " + the caption before start-up.
QString captionWithVersion(const QString& version);

// The version as the caption shows it; a file without a version reads "0.0.0.0".
QString exeVersionText(const std::optional<FileVersion>& version);

// The count text while a search result is open; `rows` is the rows fetched so far.
QString recordsFoundText(int rows);
// The count text before any search.
QString noRecordsText();

// How far the count of an open result has come.
enum class RecordCount {
    Growing, // the rest of the result is still being counted
    Final,   // every row of the result is counted
    Stopped, // the count was stopped before the end: the result may hold more rows
};
// The count text of an open result: recordsFoundText, followed by "…" while the count grows and
// by a remark that it was interrupted when it stopped short.
QString recordCountText(int rows, RecordCount count);

// The status text while start-up connects to the database.
QString connectingText();

// True when the first command-line argument (after the program's path) is exactly the launch
// token the suite's main module passes, letter case included.
bool launchedByMainModule(const QStringList& commandLine);

// The event text as the detail memo shows it: the suite ends its lines with CR or with CR LF.
QString memoText(const QString& log);

QString attentionBoxCaption();
// The station has no "system.ini": the program ends.
QString noConnectionSettingsMessage();
// The launch token is missing or wrong: the program ends.
QString onlyByMainModuleMessage();

} // namespace auditra
