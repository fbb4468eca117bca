#pragma once
// The entity table TABDB read through a connection, for the entity of a design-mode run.
#include "host/LerDebugDB.h"

namespace auditra {

namespace fb {
class Connection;
}

class TabDBConexao : public EntidadesTabDB {
public:
    explicit TabDBConexao(fb::Connection& conexao) : m_conexao(conexao) {}

    bool existe(const QString& db) override;
    std::optional<QString> primeira() override;

private:
    fb::Connection& m_conexao;
};

} // namespace auditra
