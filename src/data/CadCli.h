#pragma once
// The client registry object: holds the entity the session works for, knows whether the database
// has the entity structure at all, tells the server the session's entity, and builds the entity
// filter clause every entity-aware query appends.
#include <QString>

#include <memory>

namespace auditra {

namespace fb {
class Connection;
class Query;
} // namespace fb

class TCadCli {
public:
    TCadCli(fb::Connection* _Conexao, int _db); // `create`
    ~TCadCli();
    TCadCli(const TCadCli&) = delete;
    TCadCli& operator=(const TCadCli&) = delete;

    // Switches the session's entity; connects the system connection for a real entity.
    void refreshConnection(int _db);
    // Tells the server, through the given connection, the entity the session works for. Errors
    // are ignored: a database without the procedure still works, unfiltered.
    void setContextoDB(fb::Connection* _Conexao);

    bool GetEstruturaDB();
    int GetDB();
    // " [TPFILTRO ][ALIAS.]DB = n " for an entity in force; empty otherwise.
    QString FiltraDB(const QString& ALIAS, const QString& TPFILTRO);

    bool EstruturaDB() { return GetEstruturaDB(); }
    int DB() { return GetDB(); }
    int NROSCRIPT() const { return vNROSCRIPT; }
    bool atualizado() const { return FAtualizado; }

private:
    // Brings the client registry up to date for the current entity.
    void atualizaCadCli();

    fb::Connection* FConexao;
    std::unique_ptr<fb::Query> FQuery;
    int FDB;
    bool FEstruturaDB = false;
    int vNROSCRIPT = -1;
    bool FAtualizado = false;
};

// The entity filter clause for entity n: " [TPFILTRO ][ALIAS.]DB = n ", empty when n is negative.
QString entityFilterClause(int n, const QString& ALIAS, const QString& TPFILTRO);

// The schema script from which on a database carries the entity structure (strictly above it).
constexpr int kLastScriptWithoutEntities = 15343;

} // namespace auditra
