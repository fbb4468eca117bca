#include "data/DataModules.h"

#include "config/DeploySettings.h"
#include "config/Locations.h"
#include "config/VexoIni.h"
#include "core/Exceptions.h"
#include "core/MessageService.h"
#include "core/SqlText.h"
#include "data/UserIdentity.h"
#include "data/fb/Intercept.h"
#include "data/memory/ClientDataSet.h"
#include "platform/FileVersion.h"
#include "platform/OwnExecutable.h"

#include <QFileInfo>

namespace auditra {
namespace {

const QString kAppUser = QStringLiteral("QMTVEXO8");
const QString kRole = QStringLiteral("RoleName");
// isc_login: "Your user name and password are not defined."
constexpr qint64 kLoginRefused = 335544472;

// The catalogue queries. The suite's other programs read these columns by name; the lines are kept
// as they have always been sent.
QStringList primaryKeyLines()
{
    return {
        QStringLiteral("SELECT C.RDB$RELATION_NAME AS TABELA, I.RDB$FIELD_NAME AS CAMPO,"),
        QStringLiteral("       I.RDB$FIELD_POSITION AS POSICAO, F.RDB$FIELD_TYPE AS TIPO,"),
        QStringLiteral("       T.RDB$TYPE_NAME AS TIPO_NOME, F.RDB$FIELD_LENGTH AS TAMANHO"),
        QStringLiteral("FROM RDB$INDEX_SEGMENTS I"),
        QStringLiteral("INNER JOIN RDB$RELATION_CONSTRAINTS C ON C.RDB$INDEX_NAME=I.RDB$INDEX_NAME AND"),
        QStringLiteral("           C.RDB$RELATION_NAME= :TABELA AND C.RDB$CONSTRAINT_TYPE='PRIMARY KEY'"),
        QStringLiteral("LEFT JOIN RDB$RELATION_FIELDS R ON R.RDB$RELATION_NAME=C.RDB$RELATION_NAME AND"),
        QStringLiteral("           R.RDB$FIELD_NAME=I.RDB$FIELD_NAME"),
        QStringLiteral("LEFT JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME=R.RDB$FIELD_SOURCE"),
        QStringLiteral("LEFT JOIN RDB$TYPES T ON T.RDB$TYPE=F.RDB$FIELD_TYPE AND T.RDB$FIELD_NAME='RDB$FIELD_TYPE'"),
    };
}

QStringList uniqueIxuLines()
{
    QStringList lines = primaryKeyLines();
    lines[5] = QStringLiteral("           C.RDB$RELATION_NAME = :TABELA AND C.RDB$CONSTRAINT_TYPE = 'UNIQUE' AND "
                              "C.RDB$CONSTRAINT_NAME LIKE 'IXU_%'");
    lines[9] = QStringLiteral(
        "LEFT JOIN RDB$TYPES T ON T.RDB$TYPE=F.RDB$FIELD_TYPE AND T.RDB$FIELD_NAME = 'RDB$FIELD_TYPE'");
    lines.append(QStringLiteral("ORDER BY I.RDB$INDEX_NAME, I.RDB$FIELD_POSITION"));
    return lines;
}

// A text parameter declared without a value yet: it goes as NULL until the caller sets it.
QVariant textParameter()
{
    return QVariant(QMetaType::fromType<QString>());
}

// The user and the CPF go into the audit record trimmed and cut to their columns' 255 and 18
// characters. The statement trims and cuts them itself, but the server describes each parameter as
// wide as its column and refuses a longer value ("string right truncation") before the statement
// runs, and the record would be lost; so the values are trimmed and cut before they are bound too.
void trimAndCut(fb::Params& params, const QString& name, qsizetype length)
{
    const QVariant value = params.value(name);
    if (value.typeId() == QMetaType::QString && !value.isNull())
        params.setValue(name, value.toString().trimmed().left(length));
}

// A CPF counts only with something besides its punctuation; the stored text keeps the punctuation.
bool cpfHasDigits(const QString& cpf)
{
    QString bare = cpf;
    bare.remove(u'.').remove(u'-');
    return !bare.trimmed().isEmpty();
}

QString upperQuoted(const QString& text)
{
    return quotedSql(text.toUpper().trimmed());
}

// The backup program of the suite looks for the database quietly.
bool isBackupProgram()
{
    const QString name = nomeExe();
    return name == QStringLiteral("backup_vexo8") || name == QStringLiteral("backup_vexo8.exe");
}

} // namespace

void configureSuiteConnection(fb::ConnectionParams& params)
{
    params.user = kAppUser;
    params.password = DeploySettings::instance().dbPassword();
    params.role = kRole;
    params.dialect = 3;
    params.charset = QStringLiteral("WIN1252");
}

bool testaConexao(const QString& fileName, const QString& kind, QString* reason, fb::Connection* kept)
{
    QString bKind = kind;
    const qsizetype d = bKind.indexOf(u'D');
    if (d >= 0)
        bKind[d] = u'B';
    TFDConnection own;
    fb::Connection& trial = kept ? *kept : own;
    configureSuiteConnection(trial.params());
    trial.params().database = caminhoBase(bKind) + fileName;
    try {
        trial.open();
        if (!kept)
            trial.close();
        return true;
    } catch (const fb::EServerNoAnswer& e) {
        if (reason)
            *reason = e.message();
        return false;
    } catch (const EFDException& e) {
        if (reason && e.statusCodes().contains(kLoginRefused))
            *reason = QStringLiteral("O servidor de banco de dados recusou o usuário ou a senha.");
        return false;
    } catch (const Exception&) {
        return false;
    }
}

TdmLog::TdmLog(const AuditSessionStarter& auditSession, std::unique_ptr<QObject> cipher)
    : Crip(std::move(cipher)), m_auditSession(auditSession)
{
    configureSuiteConnection(BDLog.params());
    BDLog.beforeConnect = [this](fb::Connection&) { BDLogBeforeConnect(); };
    BDLog.afterConnect = [this](fb::Connection&) { BDLogAfterConnect(); };
    sqlAux.setObjectName(QStringLiteral("sqlAux"));
    sqlAux.setConnection(&BDLog);
    sqlAux.setFetchAll(true);
    cdsPesq.setObjectName(QStringLiteral("cdsPesq"));
    cdsPesq.setConnection(&BDLog);
    cdsPesq.beforeOpen = [this](fb::Query&) { cdsPesqBeforeOpen(); };
    sqlLog.setObjectName(QStringLiteral("sqlLog"));
    sqlLog.setConnection(&BDLog);
    sqlLog.beforeExecute = [](fb::Query& insert) {
        trimAndCut(insert.params(), QStringLiteral("USUARIO"), 255);
        trimAndCut(insert.params(), QStringLiteral("CPF"), 18);
    };
    qrPK.setObjectName(QStringLiteral("qrPK"));
    qrPK.setSql(primaryKeyLines().join(u'\n'));
    qrPK.params().setValue(QStringLiteral("TABELA"), textParameter());
    qrUnqIXU.setObjectName(QStringLiteral("qrUnqIXU"));
    qrUnqIXU.setSql(uniqueIxuLines().join(u'\n'));
    qrUnqIXU.params().setValue(QStringLiteral("TABELA"), textParameter());
    logEstruturaDB();
}

TdmLog::~TdmLog()
{
    try {
        BDLog.close();
    } catch (const Exception&) { // a destructor must not throw; the server drops the attachment
    }
}

void TdmLog::setSystemModule(Tdm* dm)
{
    // The catalogue queries follow the system connection until someone points them elsewhere, and
    // must let go of it before it goes.
    TFDConnection* before = m_dm ? &m_dm->Conexao : nullptr;
    m_dm = dm;
    TFDConnection* now = m_dm ? &m_dm->Conexao : nullptr;
    if (FCnxProjeto == nullptr || FCnxProjeto == before) {
        FCnxProjeto = nullptr;
        qrPK.setConnection(now);
        qrUnqIXU.setConnection(now);
    }
    if (dmConexaoLogPorTriggers == before && before != nullptr)
        dmConexaoLogPorTriggers = nullptr;
}

void TdmLog::SetConexaoProjeto(TFDConnection* value)
{
    FCnxProjeto = value;
    qrPK.setConnection(value);
    qrUnqIXU.setConnection(value);
}

void TdmLog::BDLogBeforeConnect()
{
    const VexoIni ini(camIniSistema(QStringLiteral("VEXO.INI")) + QStringLiteral("Vexo.ini"));
    const QString ano = ini.readString(QStringLiteral("VEXO"), QStringLiteral("ano"), QStringLiteral("2015"));
    const QString fileName = QStringLiteral("VEXO") + ano + QStringLiteral(".FDB");
    QString reason;
    TFDConnection trial; // its login serves BDLog when made with BDLog's own settings
    if (testaConexao(fileName, QStringLiteral("D"), &reason, &trial)) {
        BDLog.params().database = caminhoBase(QStringLiteral("B")) + fileName;
        BDLog.params().charset = QStringLiteral("WIN1252");
        BDLog.adopt(trial);
        return;
    }
    if (!isBackupProgram()) {
        showMessage(QStringLiteral("Erro na Base de Dados"),
                    QStringLiteral("Base de Dados do sistema não encontrada ") + fileName
                        + QStringLiteral("!!! Verifique...")
                        + (reason.isEmpty() ? QString() : QStringLiteral("\r") + reason),
                    MessageIcon::Error);
    }
    // The attempt goes on with the database as it was set (empty at start-up) and fails.
}

void TdmLog::BDLogAfterConnect()
{
    if (m_dm && m_dm->cadcli)
        m_dm->cadcli->setContextoDB(&BDLog);
}

QString TdmLog::FiltraDB(const QString& ALIAS, const QString& TPFILTRO)
{
    if (!m_dm || !m_dm->cadcli)
        return {};
    return m_dm->cadcli->FiltraDB(ALIAS, TPFILTRO);
}

void TdmLog::cdsPesqBeforeOpen()
{
    if (cdsPesq.sql().trimmed().isEmpty())
        cdsPesq.setSearch(LogQuery::withoutRows(FiltraDB({}, QStringLiteral("AND"))));
}

bool TdmLog::hasEntityStructure()
{
    return m_dm && m_dm->cadcli && m_dm->cadcli->GetEstruturaDB();
}

QString TdmLog::entityCondition()
{
    return hasEntityStructure() ? FiltraDB({}, QStringLiteral("AND")) + u' ' : QString();
}

QString TdmLog::textoVersao(const QString& prefix)
{
    const std::optional<FileVersion> version = runningFileVersion();
    QString text = version ? versionText(*version) : QStringLiteral("0.0.0.0");
    if (prefix.trimmed().isEmpty())
        return text;
    return prefix + QStringLiteral(" (") + text + u')';
}

void TdmLog::logEstruturaDB()
{
    sqlLog.close();
    const bool withStructure = hasEntityStructure();
    const QString path = ownExecutablePath();
    // The program is part of the statement itself, so a caller supplies only the event.
    const QString program = quotedSql(path.trimmed()) + QStringLiteral(", ")
        + quotedSql(QFileInfo(path).fileName().trimmed()) + QStringLiteral(", ") + quotedSql(textoVersao({}).trimmed())
        + u')';
    const QString values = QStringLiteral("TRIM(SUBSTRING(TRIM(:USUARIO) FROM 1 FOR 255)), "
                                          "TRIM(SUBSTRING(TRIM(:CPF) FROM 1 FOR 18)), :ACAO, :TABELA, :LOG, :SQL,");
    fb::Params& params = sqlLog.params();
    params.clear();
    if (withStructure) {
        sqlLog.setSql(QStringLiteral("INSERT INTO LOG_DB (PK_LOG_DB, DB, USUARIO, CPF, ACAO, TABELA, LOG, SQL, "
                                     "CAMINHOARQ, NOMEARQ, VERSAOARQ) VALUES (:PK_LOG_DB, :DB, ")
                      + values + program);
        // -1 asks the database for the next key.
        params.setValue(QStringLiteral("PK_LOG_DB"), -1);
        params.setValue(QStringLiteral("DB"), m_dm->cadcli->GetDB());
    } else {
        sqlLog.setSql(QStringLiteral("INSERT INTO LOG_DB (USUARIO, CPF, ACAO, TABELA, LOG, SQL, CAMINHOARQ, "
                                     "NOMEARQ, VERSAOARQ) VALUES (")
                      + values + program);
    }
    // LOG and SQL are long texts; the server describes them as such and takes the text as a blob.
    for (const QString& name : {QStringLiteral("USUARIO"), QStringLiteral("CPF"), QStringLiteral("ACAO"),
                                QStringLiteral("TABELA"), QStringLiteral("LOG"), QStringLiteral("SQL")})
        params.setValue(name, textParameter());
}

QVariantMap TdmLog::lookUp(const QString& sql)
{
    sqlAux.close();
    sqlAux.setSql(sql);
    sqlAux.open();
    QVariantMap row;
    if (sqlAux.recordCount() > 0) {
        const QList<FieldDef>& fields = sqlAux.fields();
        for (int column = 0; column < fields.size(); ++column)
            row.insert(fields[column].name, sqlAux.value(0, column));
    }
    sqlAux.close();
    return row;
}

void TdmLog::setUsuarioCPF(const QString& givenLogin, const QString& givenUser, const QString& givenCpf)
{
    const QString login = givenLogin.trimmed();
    const QString user = givenUser.trimmed();
    const QString cpf = givenCpf.trimmed();
    const bool cpfGiven = cpfHasDigits(cpf);
    const bool connected = BDLog.connected();
    const auto byLogin = [&login](const QString& columns) -> QString {
        return QStringLiteral("SELECT FIRST 1 ") + columns + QStringLiteral(" FROM SENHA WHERE (TRIM(LOGIN) LIKE  ")
            + quotedSql(login) + QStringLiteral(") ");
    };
    const QString order = QStringLiteral("ORDER BY CPF DESC");

    // 1. Both known already.
    if (!user.isEmpty() && cpfGiven) {
        vUsuarioAtivo = user;
        vUsuarioCPF = cpf;
        return;
    }
    // 2. The CPF is known: the name comes from the login.
    if (!login.isEmpty() && cpfGiven && connected) {
        const QVariantMap row = lookUp(byLogin(QStringLiteral("NOME")) + entityCondition() + order);
        if (!row.isEmpty()) {
            vUsuarioAtivo = row.value(QStringLiteral("NOME")).toString().trimmed();
            vUsuarioCPF = cpf;
            return;
        }
    }
    // 3. The CPF of the login that carries this name.
    if (!login.isEmpty() && !user.isEmpty() && connected) {
        const QVariantMap row = lookUp(byLogin(QStringLiteral("CPF")) + QStringLiteral("AND (TRIM(UPPER(NOME)) LIKE ")
                                       + upperQuoted(user) + QStringLiteral(") ") + entityCondition() + order);
        const QString found = row.value(QStringLiteral("CPF")).toString();
        if (cpfHasDigits(found)) {
            vUsuarioAtivo = user;
            vUsuarioCPF = found.trimmed();
            return;
        }
    }
    // 4. Name and CPF from the login alone.
    if (!login.isEmpty() && !cpfGiven && connected) {
        const QVariantMap row = lookUp(byLogin(QStringLiteral("NOME, CPF")) + entityCondition() + order);
        const QString found = row.value(QStringLiteral("CPF")).toString();
        if (cpfHasDigits(found)) {
            vUsuarioAtivo = row.value(QStringLiteral("NOME")).toString().trimmed();
            vUsuarioCPF = found.trimmed();
            return;
        }
    }
    // 5. The CPF from the name alone.
    if (!user.isEmpty() && !cpfGiven && connected) {
        const QVariantMap row = lookUp(QStringLiteral("SELECT FIRST 1 CPF FROM SENHA WHERE (TRIM(UPPER(NOME)) LIKE ")
                                       + upperQuoted(user) + QStringLiteral(") ") + entityCondition() + order);
        const QString found = row.value(QStringLiteral("CPF")).toString();
        if (cpfHasDigits(found)) {
            vUsuarioAtivo = user;
            vUsuarioCPF = found.trimmed();
        }
    }
}

QVariant TdmLog::getUsuarioCPF(const QString& userName, const QString& cpf)
{
    if (cpfHasDigits(cpf)) {
        vUsuarioAtivo = userName.trimmed();
        vUsuarioCPF = cpf.trimmed();
        return vUsuarioCPF;
    }
    if (vUsuarioAtivo.toUpper().trimmed() != userName.toUpper().trimmed()) {
        // Another user: looked up only when the log connection can answer, else nothing changes.
        if (!BDLog.connected())
            return {};
        vUsuarioAtivo = userName.trimmed();
        vUsuarioCPF.clear();
        const QVariantMap row = lookUp(QStringLiteral("SELECT FIRST 1 CPF FROM SENHA WHERE (TRIM(UPPER(NOME)) LIKE ")
                                       + upperQuoted(userName) + QStringLiteral(") ") + entityCondition()
                                       + QStringLiteral("ORDER BY CPF DESC"));
        const QString found = row.value(QStringLiteral("CPF")).toString();
        if (!cpfHasDigits(found))
            return {};
        vUsuarioCPF = found.trimmed();
        return vUsuarioCPF;
    }
    if (vUsuarioCPF.trimmed().isEmpty())
        return {};
    return vUsuarioCPF;
}

bool TdmLog::logPorTriggers()
{
    if (!m_dm || !m_dm->Conexao.connected())
        return false;
    TFDConnection& systemConnection = m_dm->Conexao;
    dmConexaoLogPorTriggers = &systemConnection;
    bool answer = vLogPorTriggers;
    const QString database = systemConnection.params().database.trimmed();
    if (database != vCamCnxDataBase.trimmed()) {
        vCamCnxDataBase = database;
        TFDQuery triggerQuery;
        triggerQuery.setConnection(&systemConnection);
        triggerQuery.setSql(QStringLiteral("SELECT FIRST 1 RDB$TRIGGER_NAME AS TRIGGER_NAME FROM RDB$TRIGGERS WHERE "
                                           "RDB$TRIGGER_NAME = 'TLOG_CADCLI'"));
        triggerQuery.setFetchAll(true);
        triggerQuery.open();
        answer = triggerQuery.recordCount() > 0;
        triggerQuery.close();
        vLogPorTriggers = answer;
    }
    if (answer) {
        m_auditSession.startAuditSession(systemConnection, userIdentity().UsuarioNome);
        BDLog.close();
    }
    return answer;
}

Tdm::Tdm(TdmLog& dmLog) : cdsAtualiza([this] { return cadcli ? cadcli->DB() : -1; }), m_dmLog(dmLog)
{
    configureSuiteConnection(Conexao.params());
    Conexao.beforeConnect = [this](fb::Connection&) { ConexaoBeforeConnect(); };
    sqlAtualiza.setObjectName(QStringLiteral("sqlAtualiza"));
    sqlAtualiza.setConnection(&Conexao);
    dspAtualiza.DataSet = &sqlAtualiza;
    cdsAtualiza.setObjectName(QStringLiteral("cdsAtualiza"));
    cdsAtualiza.setProvider(&dspAtualiza);
    cadcli = std::make_unique<TCadCli>(&Conexao, -1);
    m_dmLog.setSystemModule(this);
}

Tdm::~Tdm()
{
    m_dmLog.setSystemModule(nullptr);
    cadcli.reset(); // its queries close without raising: shutdown never stops on a database error
}

void Tdm::ConexaoBeforeConnect()
{
    Conexao.params().database = m_dmLog.BDLog.params().database;
}

} // namespace auditra
