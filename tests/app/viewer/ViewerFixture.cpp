/*
 * Shared helpers for the viewer's window tests. MainModule runs the suite simulator as a child
 * process and reads its first output line to decide whether it is ready. MainWindowControls looks
 * up each named control through found, which ends the run on the first missing one. The free
 * helpers show the window and wait for its start-up signal, press buttons, build the command line,
 * give the process a private runtime folder, and read combo rows, message texts and the wait
 * window.
 */
#include "ViewerFixture.h"

#include "app/viewer/LogDetailPane.h"
#include "components/EvDateEdit.h"
#include "components/FrmAguarde.h"
#include "components/VEXODBGridConsulta.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace auditra::test {
namespace {

// findChild searches all descendants by object name and type, so a control that is missing or of
// another type yields null. qFatal then aborts the whole process rather than let a test
// dereference it.
template <class Control>
Control* found(const QObject& window, const char* name)
{
    auto* control = window.findChild<Control*>(QLatin1String(name));
    if (!control)
        qFatal("The main window has no control named %s", name);
    return control;
}

} // namespace

MainModule::MainModule(const QStringList& arguments)
{
    // Only stderr is forwarded to the test's own; stdout stays with the QProcess so the handshake
    // line can be read from it.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(AUDITRA_SUITE_SIM),
                    QStringList{QStringLiteral("--deploy"),
                                qEnvironmentVariable("AUDITRA_SOURCE_DIR") + QStringLiteral("/tests/deploy.ini")}
                        + arguments);
    // Loops until a whole line is buffered. Each wait lasts up to 10 s, and a timeout or exit ends
    // the loop. readLine may then return an empty or partial line, leaving m_ready false.
    while (!m_process.canReadLine() && m_process.waitForReadyRead(10000)) {
    }
    m_ready = m_process.readLine().startsWith("ready ");
}

MainModule::~MainModule()
{
    // Waiting after the kill lets the process end before the QProcess is destroyed.
    m_process.kill();
    m_process.waitForFinished();
}

MainWindowControls::MainWindowControls(const TfrmPrincipal_Log& window)
{
    edData1 = found<TEvDateEdit>(window, "edData1");
    edData2 = found<TEvDateEdit>(window, "edData2");
    edHora1 = found<QLineEdit>(window, "edHora1");
    edHora2 = found<QLineEdit>(window, "edHora2");
    edCPF = found<QLineEdit>(window, "edCPF");
    cbUsers = found<QComboBox>(window, "cbUsers");
    cbAcao = found<QComboBox>(window, "cbAcao");
    cbTabelas = found<QComboBox>(window, "cbTabelas");
    cbNomeArqs = found<QComboBox>(window, "cbNomeArqs");
    cbConteudoFiltro = found<QComboBox>(window, "cbConteudoFiltro");
    edConteudo = found<QLineEdit>(window, "edConteudo");
    BitBtn1 = found<QPushButton>(window, "BitBtn1");
    BitBtn2 = found<QPushButton>(window, "BitBtn2");
    BitBtn3 = found<QPushButton>(window, "BitBtn3");
    BitBtn4 = found<QPushButton>(window, "BitBtn4");
    SpeedButton1 = found<QToolButton>(window, "SpeedButton1");
    DBGrid1 = found<TVEXODBGridConsulta>(window, "DBGrid1");
    pnlDetalhe = found<LogDetailPane>(window, "pnlDetalhe");
    lbRecordCount = found<QLabel>(window, "lbRecordCount");
    timerPesquisar = found<QTimer>(window, "timerPesquisar");
    DBMemo1 = found<QPlainTextEdit>(window, "DBMemo1");
    pnlSQL = found<QWidget>(window, "pnlSQL");
}

bool showAndStart(TfrmPrincipal_Log& window)
{
    // The spy is created before show, so a startUpEnded emitted during show itself is still
    // counted. Otherwise the helper waits up to 30 s for the signal.
    QSignalSpy ended(&window, &TfrmPrincipal_Log::startUpEnded);
    window.show();
    return !ended.isEmpty() || ended.wait(30000);
}

void click(QPushButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

TfrmPrincipal_Log::Environment environment(const QStringList& arguments, bool development)
{
    return {QStringList{QStringLiteral("/opt/vexo/VEXO_8/AuditraDB")} + arguments, development};
}

void usePrivateRuntimeFolder()
{
    // Because the folder is static, it lives until the program exits, and repeated calls set the
    // same path.
    static QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
}

QStringList items(const QComboBox& list)
{
    QStringList result;
    for (int i = 0; i < list.count(); ++i)
        result.append(list.itemText(i));
    return result;
}

QStringList texts(const QList<Message>& messages)
{
    QStringList result;
    for (const Message& message : messages)
        result.append(message.text);
    return result;
}

TFrmAguarde* waitWindow()
{
    // Returns the first top-level TFrmAguarde, whether visible or hidden.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* wait = qobject_cast<TFrmAguarde*>(widget))
            return wait;
    return nullptr;
}

} // namespace auditra::test
