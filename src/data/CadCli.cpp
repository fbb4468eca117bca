#include "data/CadCli.h"

#include "core/SqlText.h"
#include "data/fb/Connection.h"
#include "data/fb/Intercept.h"
#include "data/fb/Query.h"
#include "core/Exceptions.h"

namespace auditra {

TCadCli::TCadCli(fb::Connection* _Conexao, int _db) : FConexao(_Conexao), FQuery(std::make_unique<TFDQuery>()), FDB(_db)
{
    FQuery->setObjectName(QStringLiteral("FQuery"));
    FQuery->setConnection(FConexao);
    refreshConnection(_db);
}

TCadCli::~TCadCli() = default;

void TCadCli::refreshConnection(int _db)
{
    if (_db != FDB)
        FAtualizado = false;
    FDB = _db;
    if (_db < 0)
        vNROSCRIPT = -1; // the structure is read again for the next entity
    else if (!FConexao->connected())
        FConexao->open();
    if (FConexao->connected()) {
        setContextoDB(FConexao);
        atualizaCadCli();
    }
}

void TCadCli::setContextoDB(fb::Connection* _Conexao)
{
    if (!_Conexao || !_Conexao->connected())
        return;
    try {
        _Conexao->execute(
            QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('_DB', %1);").arg(quotedSql(QString::number(FDB))));
    } catch (const Exception&) {
    }
}

void TCadCli::atualizaCadCli()
{
    if (FAtualizado)
        return;
    FAtualizado = true;
}

bool TCadCli::GetEstruturaDB()
{
    if (!FConexao->connected() || vNROSCRIPT >= 0)
        return FEstruturaDB;
    FEstruturaDB = false;
    FQuery->close();
    FQuery->setSql(QStringLiteral("SELECT NROSCRIPT FROM VERSAO"));
    FQuery->open();
    if (!FQuery->isEmpty()) {
        vNROSCRIPT = FQuery->fieldValue(QStringLiteral("NROSCRIPT")).toInt();
        FEstruturaDB = vNROSCRIPT > kLastScriptWithoutEntities;
    }
    FQuery->close();
    return FEstruturaDB;
}

int TCadCli::GetDB()
{
    return GetEstruturaDB() ? FDB : -1;
}

QString entityFilterClause(int n, const QString& ALIAS, const QString& TPFILTRO)
{
    if (n < 0)
        return {};
    QString clause = QStringLiteral(" ");
    if (!TPFILTRO.trimmed().isEmpty())
        clause += u' ' + TPFILTRO.trimmed() + u' ';
    if (!ALIAS.trimmed().isEmpty())
        clause += ALIAS.trimmed() + u'.';
    return clause + QStringLiteral("DB = ") + QString::number(n) + u' ';
}

QString TCadCli::FiltraDB(const QString& ALIAS, const QString& TPFILTRO)
{
    return entityFilterClause(GetDB(), ALIAS, TPFILTRO);
}

} // namespace auditra
