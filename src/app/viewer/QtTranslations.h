#pragma once
// Qt's own dialogs and menus (file and print dialogs, the edit fields' context menus, the
// standard buttons) speak Brazilian Portuguese like the rest of the program, whatever the
// session's language.
class QCoreApplication;

namespace auditra {

// Installs Qt's Brazilian Portuguese translations into the application; false when they are not
// installed on this machine (Qt then keeps its English texts).
bool installQtTranslations(QCoreApplication& application);

} // namespace auditra
