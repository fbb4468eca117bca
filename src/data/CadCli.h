#pragma once
// The client registry object: holds the entity the session works for, knows whether the database
// has the entity structure at all, tells the server the session's entity, and builds the entity
// filter clause every entity-aware query appends. It also brings CADCLI up to the columns the
// suite's programs read, keeps the entity's row of it, answers single-value questions about the
// client with one query each, and serves module parameters from a cached copy of CONFIG_VEXO.
#include <QString>
#include <QStringList>

#include <memory>

namespace auditra {

namespace fb {
class Connection;
class Query;
} // namespace fb

class TClientDataSet;
class TDataSetProvider;

class TCadCli {
public:
    TCadCli(fb::Connection* _Conexao, int _db); // `create`
    ~TCadCli();
    TCadCli(const TCadCli&) = delete;
    TCadCli& operator=(const TCadCli&) = delete;

    // Switches the session's entity; connects the system connection for a real entity. Errors of
    // the registry's load reach the caller.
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

    // The entity's CADCLI row as the last registry refresh loaded it.
    const QString& Exercicio() const { return FExercicio; }
    const QString& Estado() const { return FEstado; }
    const QString& CNPJ() const { return FCNPJ; }
    bool SEMXML() const { return FSEMXML; }
    bool CARREGAXML() const { return FCarregaXML; }
    const QString& CLNT1() const { return FCLNT1; }
    int CICLO_PPA() const { return FCicloPPA; }
    bool CONTROLE_RESERVA() const { return FCONTROLE_RESERVA; }
    const QString& CIDADE() const { return FCidade; }
    const QString& ENDERECO() const { return FENDERECO; }
    bool PCASP() const { return FPCASP; }
    const QString& Cidade_IBGE() const { return FCidade_IBGE; }
    bool GeraOrdemCreditoAutomatico() const { return FOrdcre; }

    // Read from the database on every call (empty, or false, when not connected).
    QString GetEmpresa();
    QString GetEmpresaTipo();
    QString GetCHAVE();
    bool GetImplantado();
    QString GetLeiPPAInicial();
    QString GetLeiLDOInicial();
    QString GetLeiLOAInicial(); // the LDO's law: the suite keeps no law of type LOA here
    QString GetPKLeiPPAInicial();
    QString GetPKLeiLDOInicial();
    QString Empresa() { return GetEmpresa(); }
    QString EmpresaTipo() { return GetEmpresaTipo(); }
    QString CHAVE() { return GetCHAVE(); }
    bool Implantado() { return GetImplantado(); }
    QString LeiPPAInicial() { return GetLeiPPAInicial(); }
    QString LeiLDOInicial() { return GetLeiLDOInicial(); }
    QString LeiLOAInicial() { return GetLeiLOAInicial(); }
    QString PKLeiPPAInicial() { return GetPKLeiPPAInicial(); }
    QString PKLeiLDOInicial() { return GetPKLeiLDOInicial(); }

    // One column of the entity's CADCLI row; raises "Campo: ..." when the table has no such column.
    QString GetCampo(const QString& column);
    // Writes one column of the entity's CADCLI row (every row without an entity clause); an empty
    // value writes NULL. The column name is the program's own: anything but a plain identifier is
    // refused with an Exception before any SQL is built.
    void SetCampo(const QString& column, const QString& value);

    // The lock dates, read once (the first non-blank value is kept for the registry's life);
    // writing goes to the database and leaves the kept value alone.
    QString GetTRAVA();
    void SetTRAVA(const QString& value);
    QString GetTRAVADIARIO();
    void SetTRAVADIARIO(const QString& value);
    QString TRAVA() { return GetTRAVA(); }
    QString TRAVADIARIO() { return GetTRAVADIARIO(); }

    // The trimmed value of a module's parameter (module and parameter compared exactly), from a
    // copy of CONFIG_VEXO loaded on first use; empty when there is no such row.
    QString RETORNA_PARAMETRO(const QString& module, const QString& parameter);
    // Drops the copy of CONFIG_VEXO: the next RETORNA_PARAMETRO reads the table again.
    void FECHA_CDS_PARAMETRO();

private:
    // Brings the client registry up to date for the current entity.
    void atualizaCadCli();
    // Adds the registry's columns that CADCLI and TABEMPRESA lack; any error ends it quietly.
    void checkSchema();
    // The first row's first column of a statement on FQuery, as text; empty without a row.
    QString firstValue(const QString& sql);
    // The statement of an initial law's column for a law type, with or without the entity clause.
    QString initialLawSql(const QString& select, const QString& tipoLei);
    QString lockDate(QString& cache, const QString& column);

    fb::Connection* FConexao;
    std::unique_ptr<fb::Query> FQuery;
    std::unique_ptr<fb::Query> FQryAux;
    std::unique_ptr<fb::Query> FSqlConfig_VEXO;
    std::unique_ptr<TDataSetProvider> FDspConfig_VEXO;
    std::unique_ptr<TClientDataSet> FCdsConfig_VEXO;
    int FDB;
    bool FEstruturaDB = false;
    int vNROSCRIPT = -1;
    bool FAtualizado = false;

    QString FExercicio;
    QString FEstado;
    QString FCNPJ;
    bool FSEMXML = false;
    bool FCarregaXML = false;
    QString FCLNT1;
    int FCicloPPA = 0;
    bool FCONTROLE_RESERVA = false;
    QString FCidade;
    QString FENDERECO;
    bool FPCASP = false;
    QString FCidade_IBGE;
    bool FOrdcre = false;
    QString FTRAVA;
    QString FTRAVADIARIO;
};

// The entity filter clause for entity n: " [TPFILTRO ][ALIAS.]DB = n ", empty when n is negative.
QString entityFilterClause(int n, const QString& ALIAS, const QString& TPFILTRO);

// The schema script from which on a database carries the entity structure (strictly above it).
constexpr int kLastScriptWithoutEntities = 15343;
// The number of the last schema script run on the database (VERSAO's NROSCRIPT); -1 when VERSAO
// has no row. Errors reach the caller.
int lastSchemaScript(fb::Connection* connection);

// A (table, column) pair the registry refresh makes sure of, with the statement that adds it.
struct RegistryColumn {
    const char* table;
    const char* column;
    const char* alter;
};
// The thirteen pairs, in the order they are checked and added.
const QList<RegistryColumn>& registryColumns();

// True for a name that can stand unquoted as a column in SQL: a letter, then letters, digits,
// "_" or "$", at most 31 characters.
bool isPlainIdentifier(const QString& name);

} // namespace auditra
