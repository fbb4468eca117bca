#pragma once
// The audit session of one database connection. The suite's audit trail (LOG_DB) is written by
// the database itself, by triggers and by the procedure ADDLOG; what they cannot know (who works,
// from which machine and program, whether logging is on, which tables to skip) is handed to them
// through the attachment's USER_SESSION context variables, which this writer sets. It keeps
// nothing but the connection: every call is one statement sent at once.
//
// A writer is reference-counted and reached only through ILogDB (TLogDB::GetInstance); its
// setters give the writer back so that calls chain:
//   TLogDB::GetInstance(&connection)->iniciaLog()->logNomeUsuarioVEXO(name);
#include "data/fb/Connection.h"
#include "data/fb/Params.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>

namespace auditra::auditlog {

// The kind of an audit entry; the database stores the identifier itself.
enum class TAcaoLogDB {
    INCLUIU,
    ALTEROU,
    EXCLUIU,
    EXECUTOU,
    ENTROU,
    SAIU,
    SQL,
    ERRO,
    MSG,
    BACKUP,
    IMPLANTA,
    REIMPL,
    ACESSO,
    TERMO,
    AUTORIZA,
    LAYOUT,
    INCORPDE,
    DESINCDE,
    DESINCLE,
    TABDEF,
};

// An enumeration value as its identifier ("INCLUIU").
class TEnumConverter {
public:
    static QString toString(TAcaoLogDB value);
};

class ILogDB;
using ILogDBRef = std::shared_ptr<ILogDB>;

class ILogDB {
public:
    virtual ~ILogDB() = default;
    virtual ILogDBRef iniciaLog() = 0;
    virtual ILogDBRef logLigado() = 0;
    virtual ILogDBRef logDesligado() = 0;
    virtual ILogDBRef logNomeUsuarioVEXO(const QString& ANomeUsuarioVEXO) = 0;
    virtual ILogDBRef logCpfUsuarioVEXO(const QString& ACpfUsuarioVEXO) = 0;
    virtual ILogDBRef addTabelaIgnoraLog(const QString& ATabelaIgnoraLog) = 0;
    virtual ILogDBRef addTextoLog(const QString& ATexto, qint32 ADB) = 0;
    virtual ILogDBRef addTextoLog(const QString& ATexto, TAcaoLogDB AAcao, qint32 ADB) = 0;
    virtual ILogDBRef addTextoLog(const QString& ATexto, TAcaoLogDB AAcao, const QString& ATabela, qint32 ADB) = 0;
};

// How the session learns the server's version text for a connection's settings. The maintenance
// toolbox answers it; the program that uses both plugs it in (setServerVersionQuery), since this
// library stands beside the toolbox and may not call it directly.
using ServerVersionQuery = std::function<QString(const fb::ConnectionParams&)>;
void setServerVersionQuery(ServerVersionQuery query);

// The machine and program facts iniciaLog sends, before trimming and quoting.
struct SessionFacts {
    QString web;            // SESSION_WEB
    QString programPath;    // SESSION_PROCESSO_CAM
    QString programName;    // SESSION_PROCESSO_NOME
    QString programVersion; // SESSION_PROCESSO_VRS
    QString computer;       // SESSION_COMPUTADOR
    QString connectionType; // SESSION_TIPOCNX
    QString osUser;         // SESSION_USER_SO
};

// Gathers the facts of this process and machine; failures give the documented defaults.
SessionFacts gatherSessionFacts();

// "S" when the upper-cased program name contains ".DLL" or the upper-cased path holds two
// consecutive backslashes (a network share); "N" otherwise.
QString webFlag(const QString& programPath, const QString& programName);

// "NAME (a.b.c.d)", or whichever of the two is not blank, or empty.
QString computerText(const QString& name, const QString& address);

// The operating-system user as the session names it: "Unknown" when it cannot be read, which
// includes names of 20 characters or more.
QString sessionOsUser();

// Named parameters from two parallel lists, each an input parameter whose type follows its value:
// text, integers (as 64-bit), floating point (as double) and booleans; any other value goes as it
// is. Raises "Quantidade de parametros e valores diferente." when the counts differ.
fb::Params bindParams(const QStringList& names, const QVariantList& values);

class TLogDB final : public ILogDB, public std::enable_shared_from_this<TLogDB> {
public:
    // Refuses always: a writer is obtained with GetInstance.
    TLogDB();

    // A new writer on the connection. On a closed connection whose Database is not blank it
    // connects and sends the session's machine and program data; an open one is left alone.
    static ILogDBRef GetInstance(fb::Connection* connection);

    ILogDBRef iniciaLog() override;
    ILogDBRef logLigado() override;
    ILogDBRef logDesligado() override;
    ILogDBRef logNomeUsuarioVEXO(const QString& ANomeUsuarioVEXO) override;
    ILogDBRef logCpfUsuarioVEXO(const QString& ACpfUsuarioVEXO) override;
    ILogDBRef addTabelaIgnoraLog(const QString& ATabelaIgnoraLog) override;
    ILogDBRef addTextoLog(const QString& ATexto, qint32 ADB) override;
    ILogDBRef addTextoLog(const QString& ATexto, TAcaoLogDB AAcao, qint32 ADB) override;
    ILogDBRef addTextoLog(const QString& ATexto, TAcaoLogDB AAcao, const QString& ATabela, qint32 ADB) override;

private:
    struct Construct {};

public:
    TLogDB(Construct, fb::Connection* connection);

private:
    ILogDBRef self();
    void sendIniciaLog();
    void setContext(const QString& name, const QString& value);
    // Statements without parameters go only to a connected connection; others are silently skipped.
    void executePlain(const QString& sql);
    // Statements with parameters go whenever there is a connection.
    void executeWithParams(const QString& sql, const QStringList& names, const QVariantList& values);
    void addLog(const QString& text, const QString& rest);

    fb::Connection* FConexaoFD = nullptr; // not owned
};

} // namespace auditra::auditlog
