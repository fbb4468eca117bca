#include "ViewerFixture.h"

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>

namespace auditra::test {

MainModule::MainModule(const QStringList& arguments)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(AUDITRA_SUITE_SIM),
                    QStringList{QStringLiteral("--deploy"),
                                qEnvironmentVariable("AUDITRA_SOURCE_DIR") + QStringLiteral("/tests/deploy.ini")}
                        + arguments);
    while (!m_process.canReadLine() && m_process.waitForReadyRead(10000)) {
    }
    m_ready = m_process.readLine().startsWith("ready ");
}

MainModule::~MainModule()
{
    m_process.kill();
    m_process.waitForFinished();
}

TfrmPrincipal_Log::Environment ambiente(const QStringList& argumentos, bool development)
{
    return {QStringList{QStringLiteral("/opt/vexo/VEXO_8/AuditraDB")} + argumentos, development};
}

void usePrivateRuntimeFolder()
{
    static QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
}

QStringList itens(const QComboBox& lista)
{
    QStringList result;
    for (int i = 0; i < lista.count(); ++i)
        result.append(lista.itemText(i));
    return result;
}

} // namespace auditra::test
