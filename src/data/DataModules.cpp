#include "data/DataModules.h"
#include "data/fb/Intercept.h"

#include "config/DeploySettings.h"
#include "config/Locations.h"
#include "config/VexoIni.h"
#include "core/Exceptions.h"
#include "core/MessageService.h"
#include "data/memory/ClientDataSet.h"

namespace auditra {
namespace {

const QString kAppUser = QStringLiteral("QMTVEXO8");
const QString kRole = QStringLiteral("RoleName");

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

bool testaConexao(const QString& fileName, const QString& kind, QString* noAnswer)
{
    QString bKind = kind;
    const qsizetype d = bKind.indexOf(u'D');
    if (d >= 0)
        bKind[d] = u'B';
    TFDConnection trial;
    configureSuiteConnection(trial.params());
    trial.params().database = caminhoBase(bKind) + fileName;
    try {
        trial.open();
        trial.close();
        return true;
    } catch (const fb::EServerNoAnswer& e) {
        if (noAnswer)
            *noAnswer = e.message();
        return false;
    } catch (const Exception&) {
        return false;
    }
}

TdmLog::TdmLog()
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
}

TdmLog::~TdmLog()
{
    try {
        BDLog.close();
    } catch (const Exception&) {
    }
}

void TdmLog::BDLogBeforeConnect()
{
    const VexoIni ini(camIniSistema(QStringLiteral("VEXO.INI")) + QStringLiteral("Vexo.ini"));
    const QString ano = ini.readString(QStringLiteral("VEXO"), QStringLiteral("ano"), QStringLiteral("2015"));
    const QString fileName = QStringLiteral("VEXO") + ano + QStringLiteral(".FDB");
    QString noAnswer;
    if (testaConexao(fileName, QStringLiteral("D"), &noAnswer)) {
        BDLog.params().database = caminhoBase(QStringLiteral("B")) + fileName;
        BDLog.params().charset = QStringLiteral("WIN1252");
        return;
    }
    if (!isBackupProgram()) {
        showMessage(QStringLiteral("Erro na Base de Dados"),
                    QStringLiteral("Base de Dados do sistema não encontrada ") + fileName
                        + QStringLiteral("!!! Verifique...")
                        + (noAnswer.isEmpty() ? QString() : QStringLiteral("\r") + noAnswer),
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

Tdm::Tdm(TdmLog& dmLog) : m_dmLog(dmLog)
{
    configureSuiteConnection(Conexao.params());
    Conexao.beforeConnect = [this](fb::Connection&) { ConexaoBeforeConnect(); };
    sqlAtualiza.setObjectName(QStringLiteral("sqlAtualiza"));
    sqlAtualiza.setConnection(&Conexao);
    dspAtualiza.DataSet = &sqlAtualiza;
    cdsAtualiza.setObjectName(QStringLiteral("cdsAtualiza"));
    cdsAtualiza.setProvider(&dspAtualiza);
    cadcli = std::make_unique<TCadCli>(&Conexao, -1);
    TClientDataSet::setEntityNumberSource([this] { return cadcli ? cadcli->DB() : -1; });
    m_dmLog.setSystemModule(this);
}

Tdm::~Tdm()
{
    m_dmLog.setSystemModule(nullptr);
    TClientDataSet::setEntityNumberSource({});
    cadcli.reset(); // its queries close without raising: shutdown never stops on a database error
}

void Tdm::ConexaoBeforeConnect()
{
    Conexao.params().database = m_dmLog.BDLog.params().database;
}

} // namespace auditra
