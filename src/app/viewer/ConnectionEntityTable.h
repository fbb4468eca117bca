#pragma once
// The entity table TABDB read through a connection, for the entity of a design-mode run.
#include "host/LerDebugDB.h"

namespace auditra {

namespace fb {
class Connection;
}

class ConnectionEntityTable : public EntityTable {
public:
    explicit ConnectionEntityTable(fb::Connection& conexao) : m_connection(conexao) {}

    bool contains(const QString& db) override;
    std::optional<QString> first() override;

private:
    fb::Connection& m_connection;
};

} // namespace auditra
