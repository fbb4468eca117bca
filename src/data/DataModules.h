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

#include <QObject>
#include <QVariant>

#include <memory>

namespace auditra {

class Tdm;

// Settings both connections share: the application user, its password from the deployment
// settings, the suite's role, dialect 3 and the databases' own character set.
void configureSuiteConnection(fb::ConnectionParams& params);

// True when a trial connection to fileName in the location of kind opens. Errors of the location
// lookup propagate; a failure to connect gives false and shows nothing. When the server did not
// answer or refused the login, `reason` (if given) receives the words that say so. The trial is
// made on `kept` when given, and left open there on success, for a connection of the same
// settings to adopt; otherwise it is closed at once.
bool testaConexao(const QString& fileName, const QString& kind, QString* reason = nullptr,
                  fb::Connection* kept = nullptr);

// Starts the audit session of a connection that the database's triggers log through: the
// machine and program data, then the suite user's name. The session writer stands on a floor above
// this one, so the program gives the log module its own (app/auditsession).
class AuditSessionStarter {
public:
    virtual void startAuditSession(fb::Connection& connection, const QString& userName) const = 0;

protected:
    ~AuditSessionStarter() = default;
};

class TdmLog {
public:
    // DataModuleCreate: prepares the audit insert. The audit session must outlive the module. The
    // cipher under the viewer key belongs with the handshake, above this floor: the program makes
    // it (nothing in the viewer uses it; a program that needs none gives nullptr).
    TdmLog(const AuditSessionStarter& auditSession, std::unique_ptr<QObject> cipher);
    ~TdmLog(); // DataModuleDestroy
    TdmLog(const TdmLog&) = delete;
    TdmLog& operator=(const TdmLog&) = delete;

    // The system module once it exists (it is created after this one); nullptr when gone. The
    // catalogue queries run on its connection until a project connection is given.
    void setSystemModule(Tdm* dm);

    QString FiltraDB(const QString& ALIAS, const QString& TPFILTRO);

    // Prepares sqlLog, the insert of one audit record, for the entity structure known now. The
    // program's path, name and version are fixed in the statement; the caller sets USUARIO, CPF,
    // ACAO, TABELA, LOG and SQL (and, with the entity structure, may change PK_LOG_DB and DB).
    void logEstruturaDB();
    // The running program's file version "a.b.c.d" ("0.0.0.0" for a file without one); after a
    // non-blank prefix, prefix + " (" + version + ")".
    static QString textoVersao(const QString& prefix);

    // Resolves the active user's name and CPF from what the caller knows, looking SENHA up on the
    // log connection when it must; keeps the previous values when nothing resolves.
    void setUsuarioCPF(const QString& givenLogin, const QString& givenUser, const QString& givenCpf);
    // The user's CPF as text, or a null QVariant when it cannot be found. The last user resolved is
    // remembered: the same name, in any letter case, is answered without a query.
    QVariant getUsuarioCPF(const QString& userName, const QString& cpf);
    const QString& usuarioAtivo() const { return vUsuarioAtivo; }
    const QString& usuarioCPF() const { return vUsuarioCPF; }

    // Whether the database audits by triggers (it holds TLOG_CADCLI), asked once per database the
    // system connection points at. When it does, the system connection gets the audit session and
    // the log connection closes: the triggers write the trail from then on.
    bool logPorTriggers();
    TFDConnection* dmConexaoLogPorTriggers = nullptr; // not owned

    const QString& CaminhoLOG() const { return FCaminhoLOG; }
    void setCaminhoLOG(const QString& value) { FCaminhoLOG = value; }
    // The connection the catalogue queries run on; not owned, and it must outlive this module or
    // be replaced before it goes.
    TFDConnection* ConexaoProjeto() const { return FCnxProjeto; }
    void SetConexaoProjeto(TFDConnection* value);

    TFDConnection BDLog;
    TFDQuery sqlLog;               // the prepared audit insert
    TFDQuery sqlAux;               // general query whose text the caller sets; fetches every row on open
    LogResult cdsPesq;             // the search result, read-only, fetched on demand
    TFDQuery qrPK;                 // primary-key columns of the table in the parameter TABELA
    TFDQuery qrUnqIXU;             // columns of the table's IXU_ unique constraints
    std::unique_ptr<QObject> Crip; // the cipher under the viewer key, as the program gave it

private:
    void BDLogBeforeConnect();
    void BDLogAfterConnect();
    void cdsPesqBeforeOpen();
    bool hasEntityStructure();
    // The SENHA lookups' entity condition: the filter clause and a blank, or nothing without the
    // entity structure.
    QString entityCondition();
    // Runs a SENHA lookup on sqlAux and gives its first row (column values by name), or an empty
    // map when there is none; sqlAux is closed before and after.
    QVariantMap lookUp(const QString& sql);

    const AuditSessionStarter& m_auditSession;
    Tdm* m_dm = nullptr;
    QString FCaminhoLOG;
    TFDConnection* FCnxProjeto = nullptr;
    QString vUsuarioAtivo;
    QString vUsuarioCPF;
    QString vCamCnxDataBase;
    bool vLogPorTriggers = false;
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
