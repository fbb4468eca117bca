#pragma once
// What the viewer's window tests share: the suite's main module played by auditra-suite-sim in
// another process, the viewer's objects started as the program starts them, and the main window's
// controls found by their object names, as a user's tools find them.
#include "app/viewer/ViewerProgram.h"
#include "core/MessageService.h"

#include <QList>
#include <QProcess>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QToolButton;

namespace auditra {

class LogDetailPane;
class TEvDateEdit;
class TFrmAguarde;
class TVEXODBGridConsulta;

namespace test {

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

// The main window's controls, each found by its object name (the name the window gives it); a
// control that is missing ends the test.
struct MainWindowControls {
    explicit MainWindowControls(const TfrmPrincipal_Log& window);

    TEvDateEdit* edData1 = nullptr;
    TEvDateEdit* edData2 = nullptr;
    QLineEdit* edHora1 = nullptr;
    QLineEdit* edHora2 = nullptr;
    QLineEdit* edCPF = nullptr;
    QComboBox* cbUsers = nullptr;
    QComboBox* cbAcao = nullptr;
    QComboBox* cbTabelas = nullptr;
    QComboBox* cbNomeArqs = nullptr;
    QComboBox* cbConteudoFiltro = nullptr;
    QLineEdit* edConteudo = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    TVEXODBGridConsulta* DBGrid1 = nullptr;
    LogDetailPane* pnlDetalhe = nullptr;
    QLabel* lbRecordCount = nullptr;
    QTimer* timerPesquisar = nullptr;
    QPlainTextEdit* DBMemo1; // the detail pane's event text
    QWidget* pnlSQL;         // the detail pane's statement pane
};

// What the tests need beyond what a user reaches: the handlers called directly, as the window's
// timer calls "&Pesquisar" and as a caller that ignores the disabled buttons would.
class MainWindowHandlers {
public:
    static void search(TfrmPrincipal_Log& window) { window.BitBtn1Click(); }
    static void print(TfrmPrincipal_Log& window) { window.BitBtn3Click(); }
    static void exportXml(TfrmPrincipal_Log& window) { window.BitBtn4Click(); }
};

// Shows the window and waits for its start-up, whose connections open on another thread, to end;
// false when it did not end in time.
bool showAndStart(TfrmPrincipal_Log& window);

// Presses a button with the mouse, as a user does.
void click(QPushButton* button);

// The command line of a run started with these arguments after the program's path.
TfrmPrincipal_Log::Environment environment(const QStringList& arguments = {QStringLiteral("Auditra_Quintara")},
                                           bool development = false);

// Gives the window-message sockets of this test a private folder, so that it never meets the
// windows of another program.
void usePrivateRuntimeFolder();

// The rows of a combo box's list, in order.
QStringList items(const QComboBox& list);

// The texts of the messages, in order.
QStringList texts(const QList<Message>& messages);

// The wait window, when one is there (shown or not).
TFrmAguarde* waitWindow();

} // namespace test
} // namespace auditra
