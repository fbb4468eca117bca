#pragma once
// The viewer's user identity: who works in this run, taken over once at start-up from the
// session the suite's main module handed over, and only read afterwards (the audit session
// writer takes the name, the analytics the login).
#include <QString>

namespace auditra {

class Tdm;
class TEvCriptografa;
struct SessaoUsuario;

struct IdentidadeUsuario {
    QString UsuarioLogin;
    QString UsuarioNome;
    QString UsuarioCodigo; // the enciphered (CriptoBin) form of the user's code: never logged or shown
    QString UsuarioCampo2;
    QString UsuarioCampo6;
};

// The identity of this process, empty until start-up fills it.
IdentidadeUsuario& identidadeUsuario();

// A normal run: the session's values, the user's code enciphered with the viewer's key.
void identificarPelaSessao(const SessaoUsuario& sessao, TEvCriptografa& cripto, IdentidadeUsuario& identidade);

// A development run: code and name of the session's login from SENHA, read with cdsAtualiza of
// the system module (both empty when the login has no row); the other values stay empty.
void identificarPeloCadastro(Tdm& dm, const QString& login, IdentidadeUsuario& identidade);

} // namespace auditra
