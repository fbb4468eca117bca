#pragma once
// How start-up fills the user identity (data/UserIdentity.h): from the session the suite's main
// module handed over, or in a development run from the user table.
#include <QString>

namespace auditra {

class Tdm;
class TEvCriptografa;
struct UserIdentity;
struct UserSession;

// A normal run: the session's values, the user's code enciphered with the viewer's key.
void identifyFromSession(const UserSession& session, TEvCriptografa& cipher, UserIdentity& identity);

// A development run: code and name of the session's login from SENHA, read with cdsAtualiza of
// the system module (both empty when the login has no row); the other values stay empty.
void identifyFromUserTable(Tdm& dm, const QString& login, UserIdentity& identity);

} // namespace auditra
