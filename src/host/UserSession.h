#pragma once
// The logged-in user's session as the suite's main module hands it over in the handshake. It
// outlives the handshake window: start-up copies it into the viewer's user identity.
#include <QString>

namespace auditra {

struct UserSession {
    QString SessaoLogin;
    QString SessaoCampo2;
    QString SessaoNome;
    QString SessaoCodigo; // the user's code: never logged or shown
    QString SessaoCampo5; // at most 3 characters
    QString SessaoCampo6;
    bool SessaoLogado = false;
    bool SessaoPermissao = false; // the user may open this module
    QString SessaoDB;             // entity number
    QString SessaoCampo12;
    bool SessaoLiberada = false;   // outcome of the reply's checks; kept between exchanges
    bool SessaoRespondida = false; // a reply arrived
};

// The session of this process, empty until a handshake fills it.
UserSession& userSession();

} // namespace auditra
