/*
 * Runs the launch handshake behind MODULO_LIBERADO. Design mode fills a fixed session. Otherwise
 * the main module's window is found by class name, and an enciphered request goes to it by
 * WM_COPYDATA from a hidden MessageWindow created once. The reply reaches WMCopyData while the
 * send is still under way. WMCopyData decodes it, compares the echoed authenticator with the
 * stored request, checks the login flag and copies the fields into the shared UserSession.
 * MODULO_LIBERADO then reads the session's flags to decide and to pick its notices. m_request must
 * be stored before the send, because replyAuthenticates decodes it again.
 */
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

void showNotice(const QString& text)
{
    showMessage(QStringLiteral("Atenção"), text, MessageIcon::Warning);
}

} // namespace

// debugDBEntry is bound to configuredDebugDB, so VEXO.INI is read only when design mode asks for
// the entity.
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

// CripAutentica reads settings.handshakeKey before m_settings takes settings by move. This holds
// only because CripAutentica is declared above m_settings; reordering the members would hand it a
// moved-from key.
TfrmQMTModulo::TfrmQMTModulo(Settings settings, UserSession& session, QWidget* owner)
    : TForm(owner),
      Label1(new QLabel(QStringLiteral("Verificando Usuário"), this)),
      CripAutentica(new TEvCriptografa(settings.handshakeKey, this)),
      m_settings(std::move(settings)),
      m_session(session)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(24);
    font.setBold(true);
    Label1->setFont(font);
}

TfrmQMTModulo::~TfrmQMTModulo() = default;

WindowHandle TfrmQMTModulo::handle() const
{
    // 0 until sendRequest has created the window.
    return m_window ? m_window->handle() : 0;
}

QString TfrmQMTModulo::argument(int position) const
{
    return m_settings.arguments.value(position);
}

bool TfrmQMTModulo::designMode() const
{
    // value gives an empty string for a missing third argument, so a short command line is not
    // design mode.
    return argument(2) == u"design";
}

bool TfrmQMTModulo::MODULO_LIBERADO()
{
    // Reset so that an earlier exchange's reply or permission does not count; SessaoLiberada keeps
    // its last value.
    m_session.SessaoRespondida = false;
    m_session.SessaoPermissao = false;
    try {
        if (designMode()) {
            enterDesignMode();
        } else {
            // Only the exact second argument "PRAX" selects the PX main window; any other value,
            // or none, looks for the VEXO8 one.
            const WindowHandle mainModule = findWindow(argument(1) == u"PRAX" ? QStringLiteral("TFrmPrincipalPX")
                                                                              : QStringLiteral("TFrmPrincipalVEXO8"));
            // With no window there is no exchange; marking it answered keeps the update notice
            // from being added.
            if (mainModule == 0) {
                m_session.SessaoLiberada = false;
                showNotice(onlyByMainModuleMessage());
                m_session.SessaoRespondida = true;
            } else {
                sendRequest(mainModule);
            }
        }
        // A reply with loggedIn and permission both "T" gives true with no notice. Permission "F"
        // gives the no-permission notice and false. A missing window or a refused reply gives its
        // own notice, then the no-permission one, and false.
        bool released = m_session.SessaoLiberada;
        if (m_session.SessaoLiberada && !m_session.SessaoPermissao) {
            showNotice(noPermissionMessage());
            released = false;
        }
        if (!m_session.SessaoLiberada)
            showNotice(noPermissionMessage());
        else if (!m_session.SessaoRespondida)
            showNotice(updateMainModuleMessage());
        return released;
    } catch (const std::exception&) {
        showNotice(onlyByMainModuleMessage());
        return false;
    }
}

void TfrmQMTModulo::enterDesignMode()
{
    // Every check is marked passed, so MODULO_LIBERADO returns true with no notice. SessaoCampo6
    // keeps whatever it held.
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
    // The entity lookup may query the database and gives an empty string on a database error.
    m_session.SessaoDB = LerDebugDB().trimmed();
}

// The reply comes back through WMCopyData before the send returns. A send that times out or
// finds the window gone leaves SessaoRespondida false: no reply came.
void TfrmQMTModulo::sendRequest(WindowHandle mainModule)
{
    // The window is created once and reused, so every request names the same handle.
    if (!m_window) {
        // Every WM_COPYDATA this window receives goes to WMCopyData and is answered with 0.
        m_window = std::make_unique<MessageWindow>(QStringLiteral("TfrmQMTModulo"), [this](const CopyData& message) {
            WMCopyData(message.data);
            return quint64{0};
        });
    }
    const QString handle = QString::number(m_window->handle());
    // Only the file name, without its directory, is looked up for the module number.
    const QString program = QFileInfo(argument(0)).fileName();
    // The handle goes in twice, alone and after the authenticator; the main module echoes the
    // authenticator back.
    m_request = handshake::encodeRequest({handle, m_settings.authenticator + handle, ModuloDoExecutavel(program)},
                                         *CripAutentica);
    // Blocks for up to sendTimeout; the reply is handled inside this call.
    sendCopyData(mainModule, m_window->handle(), 0, m_request, m_settings.sendTimeout);
}

void TfrmQMTModulo::WMCopyData(const QByteArray& data)
{
    // Set even for a record that cannot be read, so a malformed reply still counts as answered.
    m_session.SessaoRespondida = true;
    // The reply is decoded before the design-mode test; in design mode only SessaoRespondida
    // changes.
    const std::optional<handshake::Reply> reply = handshake::decodeReply(data, *CripAutentica);
    if (designMode())
        return;
    // A record that does not fill its layout cannot be read; it is refused like a forged one.
    if (!reply || !replyAuthenticates(reply->authenticator)) {
        m_session.SessaoLiberada = false;
        showNotice(onlyByMainModuleMessage());
    } else if (reply->loggedIn == u"F") {
        m_session.SessaoLiberada = false;
        showNotice(logInFirstMessage());
    } else {
        m_session.SessaoLiberada = true;
    }
    if (reply)
        storeReply(*reply);
}

// The echo must equal, exactly, the authenticator this window sent.
bool TfrmQMTModulo::replyAuthenticates(const QString& returnedAuthenticator) const
{
    // Deciphering its own stored request with the same key gives back the plain authenticator
    // followed by the handle.
    const std::optional<handshake::Request> request = handshake::decodeRequest(m_request, *CripAutentica);
    return (request ? request->authenticator : QString()) == returnedAuthenticator;
}

void TfrmQMTModulo::storeReply(const handshake::Reply& reply)
{
    m_session.SessaoLogin = reply.login;
    m_session.SessaoCampo2 = reply.field2;
    m_session.SessaoNome = reply.name;
    m_session.SessaoCodigo = reply.code;
    // A value of "12345" is kept as "123".
    m_session.SessaoCampo5 = reply.field5.left(3);
    m_session.SessaoCampo6 = reply.field6;
    m_session.SessaoDB = reply.db;
    m_session.SessaoCampo12 = reply.field12;
    // Only exactly "T" grants permission; "t" or an empty value does not.
    m_session.SessaoPermissao = reply.permission == u"T";
    m_session.SessaoLogado = reply.loggedIn == u"T";
}

QString TfrmQMTModulo::LerDebugDB()
{
    // A new entity table is made for each call and freed on return.
    const std::unique_ptr<EntityTable> entityTable = m_settings.newEntityTable();
    // The INI entry is read again on every call.
    return auditra::LerDebugDB(m_settings.debugDBEntry(), *entityTable);
}

} // namespace auditra
