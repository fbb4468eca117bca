#pragma once
// The entity a design-mode run works in: the "DebugDB" entry of VEXO.INI when the entity table
// holds it, else the table's first entity.
#include <QString>

#include <optional>

namespace auditra {

// The entity table TABDB as LerDebugDB reads it through the system connection. Implementations
// create their query for the call and raise EDatabaseError (or a subclass) on a database error.
class EntidadesTabDB {
public:
    // The value is passed to the statement as the parameter DB.
    static constexpr const char* kSqlExiste = "SELECT DB FROM TABDB WHERE DB = :DB";
    static constexpr const char* kSqlPrimeira = "SELECT FIRST 1 DB FROM TABDB ORDER BY DB";

    virtual ~EntidadesTabDB() = default;
    // Whether kSqlExiste returns a row.
    virtual bool existe(const QString& db) = 0;
    // DB of the row of kSqlPrimeira as text, or nothing when TABDB has no rows.
    virtual std::optional<QString> primeira() = 0;
};

// valorIni is the "DebugDB" entry of section "VEXO" (empty when the file cannot be read). A
// database error gives an empty result.
QString LerDebugDB(const QString& valorIni, EntidadesTabDB& tabDB);

// The "DebugDB" entry of section "VEXO" of the suite configuration file, trimmed.
QString valorDebugDBConfigurado();

} // namespace auditra
