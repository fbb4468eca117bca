/*
 * Sets the connection's session context variables and writes audit entries by building statement
 * text and running it on the one connection the writer holds. GetInstance opens a closed
 * connection and sends the session facts, which sendIniciaLog gathers from the process and machine
 * after asking the installed version query for the server's text; iniciaLog repeats that send on
 * demand. Context setters go through executePlain, which skips them when the connection is not
 * connected, while addTextoLog goes through executeWithParams, which binds the text as a typed
 * parameter. The version query lives in one function-local static shared by every writer, so
 * setServerVersionQuery has to run before a session on a connection is started.
 */
#include "auditlog/LogDB.h"

#include "config/Locations.h"
#include "config/VexoIni.h"
#include "core/Exceptions.h"
#include "core/SqlText.h"
#include "data/fb/Intercept.h"
#include "platform/FileVersion.h"
#include "platform/MachineIdentity.h"
#include "platform/OwnExecutable.h"

#include <QFileInfo>
#include <QMetaType>
#include <QRegularExpression>

#include <array>

namespace auditra::auditlog {

namespace {

// A function-local static, so the query exists on first use whatever the order of static
// initialisation; setServerVersionQuery replaces it and sendIniciaLog reads it.
ServerVersionQuery& serverVersionQuery()
{
    static ServerVersionQuery query;
    return query;
}

// Indexed by the enumeration's underlying value, so the order here must match TAcaoLogDB's
// declaration entry by entry: 20 names for 20 values.
constexpr std::array<const char*, 20> kActionNames = {
    "INCLUIU",  "ALTEROU", "EXCLUIU", "EXECUTOU", "ENTROU",   "SAIU",   "SQL",      "ERRO",     "MSG",      "BACKUP",
    "IMPLANTA", "REIMPL",  "ACESSO",  "TERMO",    "AUTORIZA", "LAYOUT", "INCORPDE", "DESINCDE", "DESINCLE", "TABDEF",
};

// The name of the connection type setting's file, as the suite writes it in the folder.
const QString kVexoIni = QStringLiteral("VEXO.INI");

} // namespace

QString TEnumConverter::toString(TAcaoLogDB value)
{
    // at() throws std::out_of_range for a value outside the table instead of reading past it;
    // TAcaoLogDB::MSG is index 8 and gives "MSG".
    return QString::fromLatin1(kActionNames.at(static_cast<std::size_t>(value)));
}

void setServerVersionQuery(ServerVersionQuery query)
{
    serverVersionQuery() = std::move(query);
}

QString webFlag(const QString& programPath, const QString& programName)
{
    // Upper-casing first makes the test ignore case, so "Module.dll" also gives "S".
    if (programName.toUpper().contains(QStringLiteral(".DLL")))
        return QStringLiteral("S");
    if (programPath.toUpper().contains(QStringLiteral("\\\\")))
        return QStringLiteral("S");
    return QStringLiteral("N");
}

QString computerText(const QString& name, const QString& address)
{
    const QString n = name.trimmed();
    const QString a = address.trimmed();
    if (!n.isEmpty() && !a.isEmpty())
        return n + QStringLiteral(" (") + a + u')';
    return n.isEmpty() ? a : n;
}

QString sessionOsUser()
{
    // Only a missing value from loggedOnUserName becomes "Unknown".
    return loggedOnUserName(20).value_or(QStringLiteral("Unknown"));
}

SessionFacts gatherSessionFacts()
{
    SessionFacts facts;
    // Path and name come from one call, so they describe the same file; the name is the last path
    // component.
    const QString path = ownExecutablePath();
    facts.programPath = path.trimmed();
    facts.programName = QFileInfo(path).fileName().trimmed();
    facts.web = webFlag(facts.programPath, facts.programName);
    const std::optional<FileVersion> version = runningFileVersion();
    facts.programVersion = version ? versionText(*version) : QStringLiteral("0.0.0.0");
    facts.computer = computerText(netBiosComputerName(), ownIPv4Address());
    // The suite keeps the file's name in lower case inside the folder the rule finds for VEXO.INI.
    const QString folder = Locations::instance().configFolder(kVexoIni);
    // Reads the key Tipo, defaulting to "TERMINAL"; the folder text is joined to the file name
    // without adding a separator, so it must already end with one.
    facts.connectionType = VexoIni(folder + QStringLiteral("vexo.ini"))
                               .readString(QStringLiteral("VEXO"), QStringLiteral("Tipo"), QStringLiteral("TERMINAL"))
                               .trimmed();
    facts.osUser = sessionOsUser();
    return facts;
}

fb::Params bindParams(const QStringList& names, const QVariantList& values)
{
    // Checked before any binding, so a mismatch leaves no partly filled Params.
    if (names.size() != values.size())
        throw Exception(QStringLiteral("Quantidade de parametros e valores diferente."));
    fb::Params params;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QVariant& value = values[i];
        switch (value.typeId()) {
        case QMetaType::QString:
            params.setValue(names[i], value.toString());
            break;
        // Short, Int, UInt and LongLong all widen to qint64; types not listed, such as ULongLong,
        // take the default branch.
        case QMetaType::Short:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
            params.setValue(names[i], QVariant::fromValue<qint64>(value.toLongLong()));
            break;
        case QMetaType::Float:
        case QMetaType::Double:
            params.setValue(names[i], value.toDouble());
            break;
        case QMetaType::Bool:
            params.setValue(names[i], value.toBool());
            break;
        // Null variants, dates and every other type are passed as the original QVariant.
        default:
            params.setValue(names[i], value);
            break;
        }
    }
    return params;
}

TLogDB::TLogDB()
{
    // Always throws, so writers come only from GetInstance; %1 is filled with the class name.
    throw Exception(
        QStringLiteral("Não use o constructor da classe diretamente, recupere a instância ativa com %1.GetInstance")
            .arg(QStringLiteral("TLogDB")));
}

// Construct is private, so only TLogDB's own members can name it, although this constructor must
// be public for std::make_shared to reach it.
TLogDB::TLogDB(Construct, fb::Connection* connection) : FConexaoFD(connection) {}

ILogDBRef TLogDB::GetInstance(fb::Connection* connection)
{
    if (!connection)
        throw Exception(QStringLiteral("Obrigado informar a conexão!!!"));
    // make_shared gives the writer a shared owner, which shared_from_this in self() requires for
    // chaining.
    auto writer = std::make_shared<TLogDB>(Construct{}, connection);
    // An already open connection, or one with a blank database setting, is returned without
    // session facts; the caller can send them later with iniciaLog. If sendIniciaLog throws, the
    // connection stays open and no writer is returned.
    if (!connection->connected() && !connection->params().database.trimmed().isEmpty()) {
        connection->open();
        writer->sendIniciaLog();
    }
    return writer;
}

ILogDBRef TLogDB::self()
{
    // Every chaining setter returns this, so all results share ownership of the same writer.
    return shared_from_this();
}

void TLogDB::executePlain(const QString& sql)
{
    // A null pointer and a disconnected connection both make the statement a no-op.
    if (FConexaoFD && FConexaoFD->connected())
        FConexaoFD->execute(sql);
}

void TLogDB::executeWithParams(const QString& sql, const QStringList& names, const QVariantList& values)
{
    // Binding comes first, so a count mismatch throws even without a connection; the connected
    // state is not checked here.
    const fb::Params params = bindParams(names, values);
    if (FConexaoFD)
        FConexaoFD->execute(sql, params);
}

void TLogDB::setContext(const QString& name, const QString& value)
{
    // Only the value goes through quotedSql; the name is put between single quotes as it stands,
    // and every caller here passes a fixed literal name.
    executePlain(QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('") + name + QStringLiteral("', ") + quotedSql(value)
                 + QStringLiteral(");"));
}

void TLogDB::sendIniciaLog()
{
    const SessionFacts facts = gatherSessionFacts();
    // The server's version first: when the server cannot be asked, nothing of the session is sent.
    QString serverVersion;
    // Without a connection pointer the version stays empty and the query is not required.
    if (FConexaoFD) {
        const ServerVersionQuery& query = serverVersionQuery();
        if (!query)
            throw Exception(QStringLiteral("No server version query is installed for the audit session."));
        serverVersion = query(FConexaoFD->params());
    }
    // Eight separate statements run in this order; an exception from one stops those after it.
    setContext(QStringLiteral("SESSION_WEB"), facts.web.trimmed());
    setContext(QStringLiteral("SESSION_PROCESSO_CAM"), facts.programPath.trimmed());
    setContext(QStringLiteral("SESSION_PROCESSO_NOME"), facts.programName.trimmed());
    setContext(QStringLiteral("SESSION_PROCESSO_VRS"), facts.programVersion.trimmed());
    setContext(QStringLiteral("SESSION_COMPUTADOR"), facts.computer.trimmed());
    setContext(QStringLiteral("SESSION_TIPOCNX"), facts.connectionType.trimmed());
    setContext(QStringLiteral("SESSION_USER_SO"), facts.osUser.trimmed());
    setContext(QStringLiteral("SESSION_CONECTADO_FB"), serverVersion.trimmed());
}

ILogDBRef TLogDB::iniciaLog()
{
    // Useful after GetInstance on an already open connection, which skipped sending these facts.
    sendIniciaLog();
    return self();
}

ILogDBRef TLogDB::logLigado()
{
    // 'S' turns logging on for the session; logDesligado sends 'N'.
    executePlain(QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('SESSION_LOG', 'S');"));
    return self();
}

ILogDBRef TLogDB::logDesligado()
{
    executePlain(QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('SESSION_LOG', 'N');"));
    return self();
}

ILogDBRef TLogDB::logNomeUsuarioVEXO(const QString& ANomeUsuarioVEXO)
{
    // A blank name is still sent, setting the variable from an empty string.
    setContext(QStringLiteral("SESSION_USER"), ANomeUsuarioVEXO.trimmed());
    return self();
}

ILogDBRef TLogDB::logCpfUsuarioVEXO(const QString& ACpfUsuarioVEXO)
{
    setContext(QStringLiteral("SESSION_CPF"), ACpfUsuarioVEXO.trimmed());
    return self();
}

ILogDBRef TLogDB::addTabelaIgnoraLog(const QString& ATabelaIgnoraLog)
{
    QString list;
    // When not connected the current list counts as empty, and the final setContext is skipped as
    // well.
    if (FConexaoFD && FConexaoFD->connected()) {
        TFDQuery query;
        query.setConnection(FConexaoFD);
        query.setFetchAll(true);
        query.setSql(QStringLiteral("SELECT RDB$GET_CONTEXT('USER_SESSION', 'SESSION_EXCEPT_TABLES') AS "
                                    "SESSION_EXCEPT_TABLES FROM RDB$DATABASE"));
        query.open();
        // A context never set reads as null, which leaves the list empty like a missing row.
        if (query.recordCount() > 0 && !query.isNull(0, 0))
            list = query.value(0, 0).toString().trimmed();
        query.close();
    }
    const QString name = ATabelaIgnoraLog.trimmed();
    // The key drops every '-' and is upper case, so "-pedido" and "PEDIDO" both compare as
    // "PEDIDO".
    const QString key = name.toUpper().remove(u'-').trimmed();
    // Entries are separated by ";" and by blanks; an empty entry never matches.
    static const QRegularExpression separators(QStringLiteral("[;\\s]+"));
    const QStringList entries = list.split(separators, Qt::SkipEmptyParts);
    const auto matches = [&key](const QString& entry) { return entry.toUpper().trimmed() == key; };

    // Any blank argument clears the whole list.
    if (name.isEmpty()) {
        list.clear();
    } else if (name.startsWith(u'-')) {
        if (!list.isEmpty()) {
            QStringList kept;
            for (const QString& entry : entries)
                if (!matches(entry))
                    kept << entry.trimmed();
            list = kept.join(u';');
        }
    } else {
        // A name already present, compared ignoring case, returns without sending anything.
        for (const QString& entry : entries)
            if (matches(entry))
                return self();
        // A new name keeps its given case and follows the existing text after ';': "CLIENTE
        // PEDIDO" plus "Nota" gives "CLIENTE PEDIDO;Nota".
        list = list.isEmpty() ? name : list.trimmed() + u';' + name;
    }
    // The whole list is written back each time, replacing the previous value.
    setContext(QStringLiteral("SESSION_EXCEPT_TABLES"), list.trimmed());
    return self();
}

void TLogDB::addLog(const QString& text, const QString& rest)
{
    const QString trimmed = text.trimmed();
    // A blank text writes no entry at all.
    if (trimmed.isEmpty())
        return;
    // Only the text is bound; rest carries the action, table and ADB number already written as
    // SQL.
    executeWithParams(QStringLiteral("EXECUTE PROCEDURE ADDLOG(:TEXTOLOG, ") + rest + QStringLiteral(");"),
                      {QStringLiteral("TEXTOLOG")}, {trimmed});
}

ILogDBRef TLogDB::addTextoLog(const QString& ATexto, qint32 ADB)
{
    // For ADB 5, ADDLOG receives (:TEXTOLOG, 'MSG', NULL, 5).
    addLog(ATexto, QStringLiteral("'MSG', NULL, ") + QString::number(ADB));
    return self();
}

ILogDBRef TLogDB::addTextoLog(const QString& ATexto, TAcaoLogDB AAcao, qint32 ADB)
{
    addLog(ATexto,
           quotedSql(TEnumConverter::toString(AAcao).toUpper().trimmed()) + QStringLiteral(", NULL, ")
               + QString::number(ADB));
    return self();
}

ILogDBRef TLogDB::addTextoLog(const QString& ATexto, TAcaoLogDB AAcao, const QString& ATabela, qint32 ADB)
{
    // A blank table becomes SQL NULL rather than an empty quoted string; otherwise it is
    // upper-cased and quoted.
    const QString table = ATabela.trimmed().isEmpty() ? QStringLiteral("NULL") : quotedSql(ATabela.toUpper().trimmed());
    addLog(ATexto,
           quotedSql(TEnumConverter::toString(AAcao).toUpper().trimmed()) + QStringLiteral(", ") + table
               + QStringLiteral(", ") + QString::number(ADB));
    return self();
}

} // namespace auditra::auditlog
