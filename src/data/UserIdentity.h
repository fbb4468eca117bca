#pragma once
// The viewer's user identity: who works in this run, taken over once at start-up from the
// session the suite's main module handed over (app/viewer/StartupIdentity.h), and only read
// afterwards (the audit session writer takes the name, the analytics the login).
#include <QString>

namespace auditra {

struct UserIdentity {
    QString UsuarioLogin;
    QString UsuarioNome;
    QString UsuarioCodigo; // the enciphered (CriptoBin) form of the user's code: never logged or shown
    QString UsuarioCampo2;
    QString UsuarioCampo6;
};

// The identity of this process, empty until start-up fills it.
UserIdentity& userIdentity();

} // namespace auditra
