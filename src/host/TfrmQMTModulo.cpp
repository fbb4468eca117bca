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

const QString kOperacaoCancelada = QStringLiteral("\rOperação Cancelada!!!");

QString mensagemSoPeloPrincipal()
{
    return QStringLiteral("Este Módulo só poderá ser aberto pelo Módulo Principal!!!") + kOperacaoCancelada;
}

QString mensagemEntreComUsuario()
{
    return QStringLiteral("Entre com o Usuário e Senha no Módulo Principal!!!") + kOperacaoCancelada;
}

QString mensagemSemPermissao()
{
    return QStringLiteral("Usuário não tem permissão para abrir o Módulo!!!");
}

QString mensagemAtualizeOPrincipal()
{
    return QStringLiteral("Efetue a atualização do Módulo Principal para a Versão 8.21.14.418 ou superior!!!");
}

void avisar(const QString& texto)
{
    showMessage(QStringLiteral("Atenção"), texto, MessageIcon::Warning);
}

} // namespace

TfrmQMTModulo::Settings TfrmQMTModulo::Settings::doPrograma(
    std::function<std::unique_ptr<EntidadesTabDB>()> novaConsultaTabDB)
{
    const DeploySettings deploy = DeploySettings::instance();
    Settings settings;
    settings.arguments = QCoreApplication::arguments();
    settings.handshakeKey = deploy.handshakeKey();
    settings.authenticator = deploy.handshakeAuthenticator();
    settings.valorDebugDB = valorDebugDBConfigurado;
    settings.novaConsultaTabDB = std::move(novaConsultaTabDB);
    return settings;
}

TfrmQMTModulo::TfrmQMTModulo(Settings settings, SessaoUsuario& sessao, QWidget* owner)
    : QWidget(owner),
      Label1(new QLabel(QStringLiteral("Verificando Usuário"), this)),
      CripAutentica(new TEvCriptografa(settings.handshakeKey, this)),
      m_settings(std::move(settings)),
      m_sessao(sessao)
{
    QFont fonte(QStringLiteral("Tahoma"));
    fonte.setPixelSize(24);
    fonte.setBold(true);
    Label1->setFont(fonte);
}

TfrmQMTModulo::~TfrmQMTModulo() = default;

WindowHandle TfrmQMTModulo::handle() const
{
    return m_janela ? m_janela->handle() : 0;
}

QString TfrmQMTModulo::argumento(int posicao) const
{
    return m_settings.arguments.value(posicao);
}

bool TfrmQMTModulo::modoDesign() const
{
    return argumento(2) == u"design";
}

bool TfrmQMTModulo::MODULO_LIBERADO()
{
    m_sessao.SessaoRespondida = false;
    m_sessao.SessaoPermissao = false;
    try {
        if (modoDesign()) {
            entrarEmModoDesign();
        } else {
            const WindowHandle principal = findWindow(argumento(1) == u"PRAX" ? QStringLiteral("TFrmPrincipalPX")
                                                                               : QStringLiteral("TFrmPrincipalVEXO8"));
            if (principal == 0) {
                m_sessao.SessaoLiberada = false;
                avisar(mensagemSoPeloPrincipal());
                m_sessao.SessaoRespondida = true;
            } else {
                enviarRequisicao(principal);
            }
        }
        bool liberado = m_sessao.SessaoLiberada;
        if (m_sessao.SessaoLiberada && !m_sessao.SessaoPermissao) {
            avisar(mensagemSemPermissao());
            liberado = false;
        }
        if (!m_sessao.SessaoLiberada)
            avisar(mensagemSemPermissao());
        else if (!m_sessao.SessaoRespondida)
            avisar(mensagemAtualizeOPrincipal());
        return liberado;
    } catch (const std::exception&) {
        avisar(mensagemSoPeloPrincipal());
        return false;
    }
}

void TfrmQMTModulo::entrarEmModoDesign()
{
    m_sessao.SessaoLogin = QStringLiteral("MASTER");
    m_sessao.SessaoNome = QStringLiteral("MASTER");
    m_sessao.SessaoCampo2.clear();
    m_sessao.SessaoCodigo.clear();
    m_sessao.SessaoCampo5 = QStringLiteral("1");
    m_sessao.SessaoCampo12 = QStringLiteral("-1");
    m_sessao.SessaoLogado = true;
    m_sessao.SessaoLiberada = true;
    m_sessao.SessaoPermissao = true;
    m_sessao.SessaoRespondida = true;
    m_sessao.SessaoDB = LerDebugDB().trimmed();
}

// The reply comes back through WMCopyData before the send returns. A send that times out or
// finds the window gone leaves SessaoRespondida false: no reply came.
void TfrmQMTModulo::enviarRequisicao(WindowHandle principal)
{
    if (!m_janela) {
        m_janela = std::make_unique<MessageWindow>(QStringLiteral("TfrmQMTModulo"), [this](const CopyData& mensagem) {
            WMCopyData(mensagem.data);
            return quint64{0};
        });
    }
    const QString handle = QString::number(m_janela->handle());
    const QString programa = QFileInfo(argumento(0)).fileName();
    m_requisicao = handshake::encodeRequest(
        {handle, m_settings.authenticator + handle, ModuloDoExecutavel(programa)}, *CripAutentica);
    sendCopyData(principal, m_janela->handle(), 0, m_requisicao, m_settings.sendTimeout);
}

void TfrmQMTModulo::WMCopyData(const QByteArray& dados)
{
    m_sessao.SessaoRespondida = true;
    const std::optional<handshake::Reply> resposta = handshake::decodeReply(dados, *CripAutentica);
    if (modoDesign())
        return;
    // A record that does not fill its layout cannot be read; it is refused like a forged one.
    if (!resposta || !respostaAutentica(resposta->authenticator)) {
        m_sessao.SessaoLiberada = false;
        avisar(mensagemSoPeloPrincipal());
    } else if (resposta->logado == u"F") {
        m_sessao.SessaoLiberada = false;
        avisar(mensagemEntreComUsuario());
    } else {
        m_sessao.SessaoLiberada = true;
    }
    if (resposta)
        armazenar(*resposta);
}

// The echo must equal, exactly, the authenticator this window sent.
bool TfrmQMTModulo::respostaAutentica(const QString& autenticadorDevolvido) const
{
    const std::optional<handshake::Request> requisicao = handshake::decodeRequest(m_requisicao, *CripAutentica);
    return (requisicao ? requisicao->authenticator : QString()) == autenticadorDevolvido;
}

void TfrmQMTModulo::armazenar(const handshake::Reply& resposta)
{
    m_sessao.SessaoLogin = resposta.login;
    m_sessao.SessaoCampo2 = resposta.campo2;
    m_sessao.SessaoNome = resposta.nome;
    m_sessao.SessaoCodigo = resposta.codigo;
    m_sessao.SessaoCampo5 = resposta.campo5.left(3);
    m_sessao.SessaoCampo6 = resposta.campo6;
    m_sessao.SessaoDB = resposta.db;
    m_sessao.SessaoCampo12 = resposta.campo12;
    m_sessao.SessaoPermissao = resposta.permissao == u"T";
    m_sessao.SessaoLogado = resposta.logado == u"T";
}

QString TfrmQMTModulo::LerDebugDB()
{
    const std::unique_ptr<EntidadesTabDB> tabDB = m_settings.novaConsultaTabDB();
    return auditra::LerDebugDB(m_settings.valorDebugDB(), *tabDB);
}

} // namespace auditra
