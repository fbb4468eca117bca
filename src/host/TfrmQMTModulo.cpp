#include "host/TfrmQMTModulo.h"

#include "config/DeploySettings.h"
#include "core/MessageService.h"
#include "host/HandshakeRecords.h"
#include "host/ModuloDoExecutavel.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFont>
#include <QLabel>

#include <exception>

namespace auditra {

namespace {

const QString kOperationCancelled = QStringLiteral("\rOperação Cancelada!!!");

QString onlyByMainModuleMessage()
{
    return QStringLiteral("Este Módulo só poderá ser aberto pelo Módulo Principal!!!") + kOperationCancelled;
}

QString logInFirstMessage()
{
    return QStringLiteral("Entre com o Usuário e Senha no Módulo Principal!!!") + kOperationCancelled;
}

QString noPermissionMessage()
{
    return QStringLiteral("Usuário não tem permissão para abrir o Módulo!!!");
}

QString updateMainModuleMessage()
{
    return QStringLiteral("Efetue a atualização do Módulo Principal para a Versão 8.21.14.418 ou superior!!!");
}

void showNotice(const QString& texto)
{
    showMessage(QStringLiteral("Atenção"), texto, MessageIcon::Warning);
}

} // namespace

TfrmQMTModulo::Settings TfrmQMTModulo::Settings::forThisProgram(
    std::function<std::unique_ptr<EntityTable>()> newEntityTable)
{
    const DeploySettings deploy = DeploySettings::instance();
    Settings settings;
    settings.arguments = QCoreApplication::arguments();
    settings.handshakeKey = deploy.handshakeKey();
    settings.authenticator = deploy.handshakeAuthenticator();
    settings.debugDBEntry = configuredDebugDB;
    settings.newEntityTable = std::move(newEntityTable);
    return settings;
}

TfrmQMTModulo::TfrmQMTModulo(Settings settings, UserSession& sessao, QWidget* owner)
    : TForm(owner),
      Label1(new QLabel(QStringLiteral("Verificando Usuário"), this)),
      CripAutentica(new TEvCriptografa(settings.handshakeKey, this)),
      m_settings(std::move(settings)),
      m_session(sessao)
{
    QFont fonte(QStringLiteral("Tahoma"));
    fonte.setPixelSize(24);
    fonte.setBold(true);
    Label1->setFont(fonte);
}

TfrmQMTModulo::~TfrmQMTModulo() = default;

WindowHandle TfrmQMTModulo::handle() const
{
    return m_window ? m_window->handle() : 0;
}

QString TfrmQMTModulo::argument(int posicao) const
{
    return m_settings.arguments.value(posicao);
}

bool TfrmQMTModulo::designMode() const
{
    return argument(2) == u"design";
}

bool TfrmQMTModulo::MODULO_LIBERADO()
{
    m_session.SessaoRespondida = false;
    m_session.SessaoPermissao = false;
    try {
        if (designMode()) {
            enterDesignMode();
        } else {
            const WindowHandle principal = findWindow(argument(1) == u"PRAX" ? QStringLiteral("TFrmPrincipalPX")
                                                                             : QStringLiteral("TFrmPrincipalVEXO8"));
            if (principal == 0) {
                m_session.SessaoLiberada = false;
                showNotice(onlyByMainModuleMessage());
                m_session.SessaoRespondida = true;
            } else {
                sendRequest(principal);
            }
        }
        bool liberado = m_session.SessaoLiberada;
        if (m_session.SessaoLiberada && !m_session.SessaoPermissao) {
            showNotice(noPermissionMessage());
            liberado = false;
        }
        if (!m_session.SessaoLiberada)
            showNotice(noPermissionMessage());
        else if (!m_session.SessaoRespondida)
            showNotice(updateMainModuleMessage());
        return liberado;
    } catch (const std::exception&) {
        showNotice(onlyByMainModuleMessage());
        return false;
    }
}

void TfrmQMTModulo::enterDesignMode()
{
    m_session.SessaoLogin = QStringLiteral("MASTER");
    m_session.SessaoNome = QStringLiteral("MASTER");
    m_session.SessaoCampo2.clear();
    m_session.SessaoCodigo.clear();
    m_session.SessaoCampo5 = QStringLiteral("1");
    m_session.SessaoCampo12 = QStringLiteral("-1");
    m_session.SessaoLogado = true;
    m_session.SessaoLiberada = true;
    m_session.SessaoPermissao = true;
    m_session.SessaoRespondida = true;
    m_session.SessaoDB = LerDebugDB().trimmed();
}

// The reply comes back through WMCopyData before the send returns. A send that times out or
// finds the window gone leaves SessaoRespondida false: no reply came.
void TfrmQMTModulo::sendRequest(WindowHandle principal)
{
    if (!m_window) {
        m_window = std::make_unique<MessageWindow>(QStringLiteral("TfrmQMTModulo"), [this](const CopyData& mensagem) {
            WMCopyData(mensagem.data);
            return quint64{0};
        });
    }
    const QString handle = QString::number(m_window->handle());
    const QString programa = QFileInfo(argument(0)).fileName();
    m_request = handshake::encodeRequest({handle, m_settings.authenticator + handle, ModuloDoExecutavel(programa)},
                                         *CripAutentica);
    sendCopyData(principal, m_window->handle(), 0, m_request, m_settings.sendTimeout);
}

void TfrmQMTModulo::WMCopyData(const QByteArray& dados)
{
    m_session.SessaoRespondida = true;
    const std::optional<handshake::Reply> resposta = handshake::decodeReply(dados, *CripAutentica);
    if (designMode())
        return;
    // A record that does not fill its layout cannot be read; it is refused like a forged one.
    if (!resposta || !replyAuthenticates(resposta->authenticator)) {
        m_session.SessaoLiberada = false;
        showNotice(onlyByMainModuleMessage());
    } else if (resposta->loggedIn == u"F") {
        m_session.SessaoLiberada = false;
        showNotice(logInFirstMessage());
    } else {
        m_session.SessaoLiberada = true;
    }
    if (resposta)
        storeReply(*resposta);
}

// The echo must equal, exactly, the authenticator this window sent.
bool TfrmQMTModulo::replyAuthenticates(const QString& returnedAuthenticator) const
{
    const std::optional<handshake::Request> requisicao = handshake::decodeRequest(m_request, *CripAutentica);
    return (requisicao ? requisicao->authenticator : QString()) == returnedAuthenticator;
}

void TfrmQMTModulo::storeReply(const handshake::Reply& resposta)
{
    m_session.SessaoLogin = resposta.login;
    m_session.SessaoCampo2 = resposta.field2;
    m_session.SessaoNome = resposta.name;
    m_session.SessaoCodigo = resposta.code;
    m_session.SessaoCampo5 = resposta.field5.left(3);
    m_session.SessaoCampo6 = resposta.field6;
    m_session.SessaoDB = resposta.db;
    m_session.SessaoCampo12 = resposta.field12;
    m_session.SessaoPermissao = resposta.permission == u"T";
    m_session.SessaoLogado = resposta.loggedIn == u"T";
}

QString TfrmQMTModulo::LerDebugDB()
{
    const std::unique_ptr<EntityTable> tabDB = m_settings.newEntityTable();
    return auditra::LerDebugDB(m_settings.debugDBEntry(), *tabDB);
}

} // namespace auditra
