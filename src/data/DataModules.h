#pragma once
// The two data modules of the viewer: the log module (dmLog) with the log connection, the general
// query and the search result; the system module (dm) with the system connection and the client
// registry. Both connections open the same database, found through VEXO.INI.
#include "data/CadCli.h"
#include "data/LogResult.h"
#include "data/fb/Connection.h"
#include "data/fb/Intercept.h"
#include "data/fb/Query.h"
#include "data/memory/ClientDataSet.h"

#include <memory>

namespace auditra {

class Tdm;

// Settings both connections share: the application user, its password from the deployment
// settings, the suite's role, dialect 3 and the databases' own character set.
void configureSuiteConnection(fb::ConnectionParams& params);

// True when a trial connection to fileName in the location of kind opens. Errors of the location
// lookup propagate; a failure to connect gives false and shows nothing. When the server did not
// answer, noAnswer (if given) receives the words that say so.
bool testaConexao(const QString& fileName, const QString& kind, QString* noAnswer = nullptr);

class TdmLog {
public:
    TdmLog();
    ~TdmLog(); // DataModuleDestroy
    TdmLog(const TdmLog&) = delete;
    TdmLog& operator=(const TdmLog&) = delete;

    // The system module once it exists (it is created after this one); nullptr when gone.
    void setSystemModule(Tdm* dm) { m_dm = dm; }

    QString FiltraDB(const QString& ALIAS, const QString& TPFILTRO);

    TFDConnection BDLog;
    TFDQuery sqlAux;   // general query whose text the caller sets; fetches every row on open
    LogResult cdsPesq; // the search result, read-only, fetched on demand

private:
    void BDLogBeforeConnect();
    void BDLogAfterConnect();
    void cdsPesqBeforeOpen();

    Tdm* m_dm = nullptr;
};

class Tdm {
public:
    explicit Tdm(TdmLog& dmLog); // DataModuleCreate
    ~Tdm();                      // DataModuleDestroy
    Tdm(const Tdm&) = delete;
    Tdm& operator=(const Tdm&) = delete;

    TFDConnection Conexao;
    // A statement on Conexao whose text the caller sets (as the command text of cdsAtualiza), its
    // rows held in memory by cdsAtualiza.
    TFDQuery sqlAtualiza;
    TDataSetProvider dspAtualiza;
    TClientDataSet cdsAtualiza;
    std::unique_ptr<TCadCli> cadcli;

private:
    void ConexaoBeforeConnect();

    TdmLog& m_dmLog;
};

} // namespace auditra
