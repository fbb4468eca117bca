/*
 * Serves the current entity's settings from a Firebird database. It adds any missing registry
 * columns, loads the CADCLI row into fields once per entity, and answers single-value lookups on
 * CADCLI, TABEMPRESA and AUTORCAM and parameter lookups on a cached copy of CONFIG_VEXO.
 * FiltraDB() narrows each query to the entity; it adds nothing when GetDB() is -1, that is when
 * VERSAO's script number says the database has no entity structure. Most lookups share FQuery,
 * closing it, setting connection and SQL, opening and reading, so one lookup must finish before
 * another starts.
 */
#include "data/CadCli.h"

#include "core/Exceptions.h"
#include "core/SqlText.h"
#include "data/fb/Connection.h"
#include "data/fb/Intercept.h"
#include "data/fb/Query.h"
#include "data/memory/ClientDataSet.h"

#include <QRegularExpression>

#include <algorithm>

namespace auditra {
namespace {

const QString kCadCli = QStringLiteral("CADCLI");

// The kept value of a one-letter flag: only an exact "S" says yes.
bool flagS(const QVariant& value)
{
    // Null, "s", "S " and "N" all give false.
    return !value.isNull() && value.toString() == QLatin1String("S");
}

} // namespace

const QList<RegistryColumn>& registryColumns()
{
    // Each entry is a table, a column and the ALTER that adds it; checkSchema() runs the ALTER of
    // each entry it does not find.
    static const QList<RegistryColumn> columns{
        {"CADCLI", "EST", "ALTER TABLE CADCLI ADD EST VARCHAR(2)"},
        {"CADCLI", "MEXER", "ALTER TABLE CADCLI ADD MEXER VARCHAR(4)"},
        {"CADCLI", "CGC", "ALTER TABLE CADCLI ADD CGC VARCHAR(18)"},
        {"CADCLI", "CLNT1", "ALTER TABLE CADCLI ADD CLNT1 VARCHAR(80)"},
        {"CADCLI", "CONTROLE_RESERVA", "ALTER TABLE CADCLI ADD CONTROLE_RESERVA VARCHAR(1)"},
        {"CADCLI", "CID", "ALTER TABLE CADCLI ADD CID VARCHAR(30)"},
        {"CADCLI", "SEMXML", "ALTER TABLE CADCLI ADD SEMXML VARCHAR(1)"},
        {"CADCLI", "CICLO_PPA", "ALTER TABLE CADCLI ADD CICLO_PPA INTEGER"},
        {"CADCLI", "PCASP", "ALTER TABLE CADCLI ADD PCASP VARCHAR(1)"},
        {"CADCLI", "CIDADE_IBGE", "ALTER TABLE CADCLI ADD CIDADE_IBGE VARCHAR(7)"},
        {"CADCLI", "CARREGA_XML", "ALTER TABLE CADCLI ADD CARREGA_XML VARCHAR(1)"},
        {"CADCLI", "EMPRESA", "ALTER TABLE CADCLI ADD EMPRESA INTEGER"},
        {"TABEMPRESA", "TIPO", "ALTER TABLE TABEMPRESA ADD TIPO INTEGER"},
    };
    return columns;
}

bool isPlainIdentifier(const QString& name)
{
    // One letter, then up to 30 letters, digits, _ or $, so 31 characters at most, anchored at
    // both ends: "TRAVA" passes, while "1X", "A B" and "X;" fail.
    static const QRegularExpression plain(QStringLiteral("\\A[A-Za-z][A-Za-z0-9_$]{0,30}\\z"));
    return plain.match(name).hasMatch();
}

TCadCli::TCadCli(fb::Connection* _Conexao, int _db)
    : FConexao(_Conexao),
      FQuery(std::make_unique<TFDQuery>()),
      FQryAux(std::make_unique<TFDQuery>()),
      FSqlConfig_VEXO(std::make_unique<TFDQuery>()),
      FDspConfig_VEXO(std::make_unique<TDataSetProvider>()),
      FCdsConfig_VEXO(std::make_unique<TClientDataSet>([this] { return GetDB(); })),
      FDB(_db)
{
    FQuery->setObjectName(QStringLiteral("FQuery"));
    // Only FQuery gets the connection here; FQryAux and FSqlConfig_VEXO get it where they are
    // used.
    FQuery->setConnection(FConexao);
    FQryAux->setObjectName(QStringLiteral("FQryAux"));
    FSqlConfig_VEXO->setObjectName(QStringLiteral("FSqlConfig_VEXO"));
    FCdsConfig_VEXO->setObjectName(QStringLiteral("FCdsConfig_VEXO"));
    // FDB already holds _db, so this call never clears FAtualizado through the entity comparison.
    refreshConnection(_db);
}

// The queries detach from the connection as they go; closing them never raises.
TCadCli::~TCadCli()
{
    // The client dataset closes before the query that feeds it.
    FCdsConfig_VEXO->close();
    FSqlConfig_VEXO->close();
    FQryAux->close();
    FQuery->close();
}

void TCadCli::refreshConnection(int _db)
{
    // A different entity forces atualizaCadCli() to read CADCLI again.
    if (_db != FDB)
        FAtualizado = false;
    FDB = _db;
    // A negative entity resets the script cache and does not open the connection; if the
    // connection is already open, the context and load below still run.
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
        // The entity goes in as a quoted literal, FDB 3 giving SET_CONTEXTO('_DB', '3'); FDB is
        // used as it is, not GetDB().
        _Conexao->execute(
            QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('_DB', %1);").arg(quotedSql(QString::number(FDB))));
    } catch (const Exception&) { // a database without the procedure audits under no entity
    }
}

void TCadCli::atualizaCadCli()
{
    if (!FConexao->connected() || FAtualizado)
        return;
    // Closing the CONFIG_VEXO copy makes RETORNA_PARAMETRO() reload it with this entity's filter.
    FECHA_CDS_PARAMETRO(); // the parameters of another entity must not be served from the copy
    checkSchema();

    // With GetDB() 3 the statement ends in "FROM CADCLI CC  WHERE CC.DB = 3 "; with -1 it has no
    // WHERE at all.
    const QString sql = QStringLiteral("SELECT CC.EST, CC.MEXER, CC.CGC, CC.SEMXML, CC.CLNT1, CC.CICLO_PPA, "
                                       "CC.CONTROLE_RESERVA, CC.CID, CC.ENDERE, CC.PCASP, CC.CIDADE_IBGE, "
                                       "CC.CARREGA_XML, CC.EMPRESA, CC.ORDCRE FROM CADCLI CC")
        + FiltraDB(QStringLiteral("CC"), QStringLiteral("WHERE"));
    FQuery->close();
    FQuery->setConnection(FConexao);
    FQuery->setSql(sql);
    FQuery->open();
    // Set once the query has opened, so if open() raises, the next call tries again.
    FAtualizado = true;
    const auto value = [this](const char* column) { return FQuery->fieldValue(QLatin1String(column)); };
    FEstado = value("EST").toString();
    FExercicio = value("MEXER").toString();
    FCNPJ = value("CGC").toString();
    FSEMXML = flagS(value("SEMXML"));
    FCLNT1 = value("CLNT1").toString();
    // toInt() gives 0 for a null CICLO_PPA.
    FCicloPPA = value("CICLO_PPA").toInt();
    FCONTROLE_RESERVA = flagS(value("CONTROLE_RESERVA"));
    FCidade = value("CID").toString();
    FENDERECO = value("ENDERE").toString();
    FPCASP = flagS(value("PCASP"));
    FCidade_IBGE = value("CIDADE_IBGE").toString();
    FCarregaXML = flagS(value("CARREGA_XML"));
    FOrdcre = flagS(value("ORDCRE"));
    FQuery->close();
}

void TCadCli::checkSchema()
{
    try {
        FQryAux->setConnection(FConexao);
        FQuery->close();
        FQuery->setConnection(FConexao);
        // The check alters the customer's table: never on a database whose CADCLI is not there
        // (the load below then reports what is wrong), nor on a view of that name.
        FQuery->setSql(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'CADCLI' "
                                      "AND RDB$VIEW_BLR IS NULL"));
        FQuery->open();
        const bool cadcliExists = FQuery->value(0, 0).toInt() > 0;
        FQuery->close();
        if (!cadcliExists)
            return;

        // The names are compared in upper case on both sides, so that a column created with a
        // quoted lower-case name counts as present and is not added a second time.
        QStringList pairs;
        // One OR'ed condition per registry entry, so a single query returns every registry column
        // already present; catalogue names are space-padded, hence TRIM.
        for (const RegistryColumn& c : registryColumns())
            pairs << QStringLiteral("(UPPER(TRIM(RDB$RELATION_NAME)) = '%1' AND UPPER(TRIM(RDB$FIELD_NAME)) = '%2')")
                         .arg(QLatin1String(c.table), QLatin1String(c.column));
        FQuery->setSql(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) AS TBL, TRIM(RDB$FIELD_NAME) AS CLMN "
                                      "FROM RDB$RELATION_FIELDS WHERE ")
                       + pairs.join(QStringLiteral(" OR ")));
        FQuery->open();
        // All rows are fetched before recordCount() is read.
        FQuery->fetchAllRows();
        QList<std::pair<QString, QString>> present;
        for (int row = 0; row < FQuery->recordCount(); ++row)
            present.append({FQuery->value(row, 0).toString(), FQuery->value(row, 1).toString()});
        FQuery->close();

        for (const RegistryColumn& c : registryColumns()) {
            // Compared without case, so an entry matches whatever case the catalogue reports.
            const bool found = std::any_of(present.begin(), present.end(), [&](const auto& p) {
                return p.first.compare(QLatin1String(c.table), Qt::CaseInsensitive) == 0
                    && p.second.compare(QLatin1String(c.column), Qt::CaseInsensitive) == 0;
            });
            if (found)
                continue;
            FQryAux->setSql(QLatin1String(c.alter));
            // The ALTERs run in list order; one that raises ends the loop, leaving those run
            // before it in place and the rest for the next refresh.
            FQryAux->execSql();
        }
    } catch (const Exception&) {
        // Without the right to alter (or on any other failure) the check stops here; the load
        // goes on, and the next refresh tries again.
        FQuery->close();
    }
}

bool TCadCli::GetEstruturaDB()
{
    // A vNROSCRIPT of 0 or more means VERSAO was already read; while disconnected, the last answer
    // stands.
    if (!FConexao->connected() || vNROSCRIPT >= 0)
        return FEstruturaDB;
    // An empty VERSAO gives -1, which leaves the cache unset, so the next call queries again.
    vNROSCRIPT = lastSchemaScript(FConexao);
    FEstruturaDB = vNROSCRIPT > kLastScriptWithoutEntities;
    return FEstruturaDB;
}

int lastSchemaScript(fb::Connection* connection)
{
    TFDQuery query;
    query.setConnection(connection);
    query.setSql(QStringLiteral("SELECT NROSCRIPT FROM VERSAO"));
    query.open();
    // Only the first row's NROSCRIPT is read.
    return query.isEmpty() ? -1 : query.fieldValue(QStringLiteral("NROSCRIPT")).toInt();
}

int TCadCli::GetDB()
{
    // -1 means no entity filter in any query built through FiltraDB().
    return GetEstruturaDB() ? FDB : -1;
}

// n 3, ALIAS "CC" and TPFILTRO "WHERE" give "  WHERE CC.DB = 3 ", and an empty alias gives "
// WHERE DB = 3 ". Any negative n gives an empty string, keyword included, so a caller cannot count
// on the WHERE being there.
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

QString TCadCli::firstValue(const QString& sql)
{
    FQuery->close();
    FQuery->setConnection(FConexao);
    FQuery->setSql(sql);
    FQuery->open();
    // An empty result gives a null string; otherwise the first column of the first row as text.
    QString value = FQuery->isEmpty() ? QString() : FQuery->value(0, 0).toString();
    FQuery->close();
    return value;
}

QString TCadCli::GetEmpresa()
{
    if (!FConexao->connected())
        return {};
    return firstValue(QStringLiteral("select empresa from cadcli ")
                      + FiltraDB(QStringLiteral("CADCLI"), QStringLiteral("WHERE")));
}

QString TCadCli::GetEmpresaTipo()
{
    if (!FConexao->connected())
        return {};
    // AND here because the join already ends the FROM; with no entity, the first joined row
    // answers.
    return firstValue(QStringLiteral("select a.tipo from tabempresa a inner join cadcli b on b.empresa = a.empresa ")
                      + FiltraDB(QStringLiteral("B"), QStringLiteral("AND")));
}

QString TCadCli::GetCHAVE()
{
    if (!FConexao->connected())
        return {};
    return firstValue(QStringLiteral("select CHAVE FROM CADCLI ") + FiltraDB({}, QStringLiteral("WHERE")));
}

bool TCadCli::GetImplantado()
{
    if (!FConexao->connected())
        return false;
    // A null ORCAMENTO counts as implanted through COALESCE; no row gives an empty string and so
    // false.
    return firstValue(QStringLiteral("select coalesce(orcamento, 'IMPLANTADO') as orcamento from cadcli ")
                      + FiltraDB(QStringLiteral("CADCLI"), QStringLiteral("WHERE")))
        == QLatin1String("IMPLANTADO");
}

QString TCadCli::initialLawSql(const QString& select, const QString& tipoLei)
{
    const QString entity = FiltraDB(QStringLiteral("AUTORCAM"), QStringLiteral("WHERE"));
    // GetDB() 2 and "PPA" give "... AUTORCAM  WHERE AUTORCAM.DB = 2  and tipolei = 'PPA'"; without
    // an entity the result is "... AUTORCAM where tipolei = 'PPA'".
    const QString law = QStringLiteral(" tipolei = '") + tipoLei + u'\'';
    // Without an entity clause the law type is the only condition.
    return select + entity + (entity.isEmpty() ? QStringLiteral(" where") : QStringLiteral(" and")) + law;
}

QString TCadCli::GetLeiPPAInicial()
{
    if (!FConexao->connected())
        return {};
    return firstValue(initialLawSql(QStringLiteral("select LEI from AUTORCAM"), QStringLiteral("PPA")));
}

QString TCadCli::GetLeiLDOInicial()
{
    if (!FConexao->connected())
        return {};
    return firstValue(initialLawSql(QStringLiteral("select LEI from AUTORCAM"), QStringLiteral("LDO")));
}

QString TCadCli::GetLeiLOAInicial()
{
    // The same query and answer as GetLeiLDOInicial(): the initial law of type LDO.
    return GetLeiLDOInicial();
}

QString TCadCli::GetPKLeiPPAInicial()
{
    if (!FConexao->connected())
        return {};
    return firstValue(initialLawSql(QStringLiteral("select PK_AUTORCAM from AUTORCAM"), QStringLiteral("PPA")));
}

QString TCadCli::GetPKLeiLDOInicial()
{
    if (!FConexao->connected())
        return {};
    return firstValue(initialLawSql(QStringLiteral("select PK_AUTORCAM from AUTORCAM"), QStringLiteral("LDO")));
}

QString TCadCli::GetCampo(const QString& column)
{
    if (!FConexao->connected())
        return {};
    const QString sql = QStringLiteral("select * from cadcli ") + FiltraDB({}, QStringLiteral("WHERE"));
    FQuery->close();
    FQuery->setConnection(FConexao);
    FQuery->setSql(sql);
    FQuery->open();
    // select * lets the column's presence be tested by name before its value is read.
    if (FQuery->fieldIndex(column) < 0)
        throw Exception(QStringLiteral("Campo: ") + column + QStringLiteral(" não encontrado na tabela cadcli.\r\n")
                        + QStringLiteral("Por favor atualizar o sistema ou entra em contato com o nosso suporte"));
    return FQuery->fieldValue(column).toString();
}

void TCadCli::SetCampo(const QString& column, const QString& value)
{
    // The name is written into the statement as it is: only a plain column name may get there.
    if (!isPlainIdentifier(column))
        throw Exception(QStringLiteral("Nome de campo inválido para a tabela cadcli: \"%1\".").arg(column));
    // The name is checked before the connection, so an invalid one raises even when disconnected.
    if (!FConexao->connected())
        return;
    // Without an entity the clause is empty and the UPDATE reaches every CADCLI row.
    const QString entity = FiltraDB({}, QStringLiteral("WHERE"));
    QString sql = QStringLiteral("UPDATE CADCLI SET ") + column;
    // An empty value is written as NULL; SetCampo("TRAVA", "X") with GetDB() 3 builds "UPDATE
    // CADCLI SET TRAVA = 'X'  WHERE DB = 3 ".
    if (!value.isEmpty())
        sql += QStringLiteral(" = ") + quotedSql(value) + entity;
    else
        sql += QStringLiteral(" = NULL ") + entity;
    FQuery->close();
    FQuery->setConnection(FConexao);
    FQuery->setSql(sql);
    FQuery->execSql();
}

QString TCadCli::lockDate(QString& cache, const QString& column)
{
    // Queried only while the cache is blank, whitespace counting as blank. Once filled, the value
    // is returned without a query, and the setters below write the column without touching the
    // cache.
    if (FConexao->connected() && cache.trimmed().isEmpty())
        cache = firstValue(QStringLiteral("select ") + column + QStringLiteral(" FROM CADCLI ")
                           + FiltraDB({}, QStringLiteral("WHERE")));
    return cache;
}

QString TCadCli::GetTRAVA()
{
    return lockDate(FTRAVA, QStringLiteral("TRAVA"));
}

void TCadCli::SetTRAVA(const QString& value)
{
    if (FConexao->connected())
        SetCampo(QStringLiteral("TRAVA"), value);
}

QString TCadCli::GetTRAVADIARIO()
{
    return lockDate(FTRAVADIARIO, QStringLiteral("TRAVADIARIO"));
}

void TCadCli::SetTRAVADIARIO(const QString& value)
{
    if (FConexao->connected())
        SetCampo(QStringLiteral("TRAVADIARIO"), value);
}

QString TCadCli::RETORNA_PARAMETRO(const QString& module, const QString& parameter)
{
    if (!FConexao->connected())
        return {};
    // The copy is built once and reused until FECHA_CDS_PARAMETRO() closes it, as atualizaCadCli()
    // does on each load.
    if (!FCdsConfig_VEXO->active()) {
        FECHA_CDS_PARAMETRO();
        FSqlConfig_VEXO->setConnection(FConexao);
        FDspConfig_VEXO->DataSet = FSqlConfig_VEXO.get();
        FDspConfig_VEXO->allowCommandText = true;
        // The client dataset takes its rows through the provider from FSqlConfig_VEXO, with its
        // own command text narrowed to the entity.
        FCdsConfig_VEXO->setProvider(FDspConfig_VEXO.get());
        FCdsConfig_VEXO->setCommandText(QStringLiteral("SELECT A.MODULO, A.PARAMETRO, A.VALOR FROM CONFIG_VEXO A ")
                                        + FiltraDB(QStringLiteral("A"), QStringLiteral("WHERE")));
        FCdsConfig_VEXO->open();
        // The two-field index lets findKey() below look up module and parameter together.
        FCdsConfig_VEXO->setIndexFieldNames(QStringLiteral("MODULO;PARAMETRO"));
    }
    // An unknown pair gives an empty string; a found value is trimmed.
    if (!FCdsConfig_VEXO->findKey({module, parameter}))
        return {};
    return FCdsConfig_VEXO->fieldValue(QStringLiteral("VALOR")).toString().trimmed();
}

void TCadCli::FECHA_CDS_PARAMETRO()
{
    FCdsConfig_VEXO->close();
    FSqlConfig_VEXO->close();
}

} // namespace auditra
