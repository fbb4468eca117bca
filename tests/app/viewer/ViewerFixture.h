#pragma once
// What the viewer's window tests share: the suite's main module played by auditra-suite-sim in
// another process, and the viewer's objects started as the program starts them.
#include "app/viewer/ViewerProgram.h"

#include <QProcess>
#include <QStringList>

namespace auditra::test {

// auditra-suite-sim answering the handshake as the arguments say, until the object goes.
class MainModule {
public:
    explicit MainModule(const QStringList& arguments = {});
    ~MainModule();
    MainModule(const MainModule&) = delete;
    MainModule& operator=(const MainModule&) = delete;
    bool ready() const { return m_ready; }

private:
    QProcess m_process;
    bool m_ready = false;
};

// The command line of a run started with these arguments after the program's path.
TfrmPrincipal_Log::Environment ambiente(const QStringList& argumentos = {QStringLiteral("Auditra_Quintara")},
                                        bool development = false);

// Gives the window-message sockets of this test a private folder, so that it never meets the
// windows of another program.
void usePrivateRuntimeFolder();

// The rows of a combo box's list, in order.
QStringList itens(const class QComboBox& lista);

} // namespace auditra::test
