#pragma once
// Prebuilt empty suite databases, one per schema variant, from which the test databases are
// copied: building the schema takes the server a second or more on a busy machine, a copy takes
// milliseconds.
#include <QString>

namespace auditra::test {

enum class EntityStructure { With, Without };
enum class LogTriggers { Without, With };

// The template file for the variant, built on first use with tools/demo-data/create-database on
// the embedded engine. Templates are keyed by the content of the schema scripts, so a changed
// script gets a fresh template; concurrent test programs share them.
QString databaseTemplate(EntityStructure structure, LogTriggers triggers, const QString& user, const QString& password);

} // namespace auditra::test
