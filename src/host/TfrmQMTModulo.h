#pragma once
// The handshake window: proves that the suite's main module launched this program and takes over
// the logged-in user's session. It is never shown; its window handle is where the main module
// sends its reply, which arrives while this window still waits for its own request's send.
#include "analytics/TForm.h"
#include "host/LerDebugDB.h"
#include "host/TEvCriptografa.h"
#include "host/UserSession.h"
#include "platform/WindowMessages.h"

#include <QByteArray>
#include <QStringList>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

class QLabel;

namespace auditra {

namespace handshake {
struct Reply;
}

// A window of the suite's base class (analytics/TForm.h), though never shown.
class TfrmQMTModulo : public TForm {
    Q_OBJECT

public:
    struct Settings {
        QStringList arguments; // the command line, the program's path first
        QString handshakeKey;
        QString authenticator;
        std::chrono::milliseconds sendTimeout = kDefaultSendTimeout; // past it, no reply came
        std::function<QString()> debugDBEntry;                       // the "DebugDB" entry of VEXO.INI
        std::function<std::unique_ptr<EntityTable>()> newEntityTable;

        // This process's command line, the deployment's handshake key and authenticator, and the
        // suite configuration file; the entity-table query is the caller's to give.
        static Settings forThisProgram(std::function<std::unique_ptr<EntityTable>()> newEntityTable);
    };

    explicit TfrmQMTModulo(Settings settings, UserSession& session = userSession(), QWidget* owner = nullptr);
    ~TfrmQMTModulo() override;

    // Runs the whole exchange, shows its messages and fills the session; true when the program
    // may run.
    bool MODULO_LIBERADO();
    // The handler of the main module's reply record.
    void WMCopyData(const QByteArray& data);
    // The entity of a design-mode run, as text.
    QString LerDebugDB();

    // The handle the main module answers to; 0 before the first request.
    WindowHandle handle() const;

    QLabel* Label1;
    TEvCriptografa* CripAutentica;

private:
    QString argument(int position) const;
    bool designMode() const;
    void enterDesignMode();
    void sendRequest(WindowHandle mainModule);
    bool replyAuthenticates(const QString& returnedAuthenticator) const;
    void storeReply(const handshake::Reply& reply);

    Settings m_settings;
    UserSession& m_session;
    std::unique_ptr<MessageWindow> m_window;
    QByteArray m_request;
};

} // namespace auditra
