#pragma once
// The entity a design-mode run works in: the "DebugDB" entry of VEXO.INI when the entity table
// holds it, else the table's first entity.
#include <QString>

#include <optional>

namespace auditra {

// The entity table TABDB as LerDebugDB reads it through the system connection. Implementations
// create their query for the call and raise EDatabaseError (or a subclass) on a database error.
class EntityTable {
public:
    // The value is passed to the statement as the parameter DB.
    static constexpr const char* kSqlContains = "SELECT DB FROM TABDB WHERE DB = :DB";
    static constexpr const char* kSqlFirst = "SELECT FIRST 1 DB FROM TABDB ORDER BY DB";

    virtual ~EntityTable() = default;
    // Whether kSqlContains returns a row.
    virtual bool contains(const QString& db) = 0;
    // DB of the row of kSqlFirst as text, or nothing when TABDB has no rows.
    virtual std::optional<QString> first() = 0;
};

// iniEntry is the "DebugDB" entry of section "VEXO" (empty when the file cannot be read). A
// database error gives an empty result.
QString LerDebugDB(const QString& iniEntry, EntityTable& entityTable);

// The "DebugDB" entry of section "VEXO" of the suite configuration file, trimmed.
QString configuredDebugDB();

} // namespace auditra
