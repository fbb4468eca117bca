#pragma once
// The messages about a database whose structure does not match the program (a table or field
// missing or changed), each with the advice on how to update the database.
#include <QString>

namespace auditra::structure {

QString caption(); // "ERRO DE ESTRUTURA"

// From the data-access layer's "<table>: Field '<name>' not found".
QString fieldNotFound(const QString& message);
// From "... Field '<name>' is not of the expected type ...".
QString fieldTypeChanged(const QString& message);
// From the database's "Table unknown" and "Column unknown" errors.
QString tableUnknown(const QString& message);
QString columnUnknown(const QString& message);

} // namespace auditra::structure
