// The application's exception handler in a running application: installed by camIniSistema (not
// in the suite's server program), fed by every event handler, slot and timer, showing its advice
// and letting the windows go on; a failed reconnection is shown, never raised.
#include "TestInstallation.h"
#include "config/Locations.h"
#include "core/DataErrors.h"
#include "core/Exceptions.h"
#include "data/fb/Intercept.h"
#include "errors/AppException.h"
#include "errors/AuditraApplication.h"
#include "errors/MessageBoxService.h"
#include "errors/SystemConnection.h"
#include "support/RecordingMessageService.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace auditra;

// Drives the handler through real event sources (a button's slot, a timer, a direct report). Each
// check reads what the handler showed from m_messages, not from a window.
class TestAppException : public QObject {
    Q_OBJECT

    RecordingMessageService m_messages;
    // The provider lambda hands this pointer to the handler on every call. It stays null except
    // inside failedReconnectionIsShownNotRaised, which sets it just before reportException and
    // clears it before the local connection goes out of scope.
    fb::Connection* m_systemConnection = nullptr; // the connection the handler reopens

    // Builds a temporary installation for programFile and runs camIniSistema while Locations
    // points at it. Locations is reset before the installation is destroyed at the end of the
    // scope, so no later test sees a removed installation.
    void runCamIniSistemaOf(const QString& programFile)
    {
        TestInstallation installation(QStringLiteral("VEXO_8"), programFile);
        Locations::setInstance(installation.context());
        // Registering only supplies the connection provider. In
        // serverProgramKeepsTheDefaultHandling, a register-then-camIniSistema sequence still
        // leaves no TfrmAppException, so camIniSistema decides whether a handler is installed.
        registerAppExceptionHandler([this] { return m_systemConnection; });
        camIniSistema(QStringLiteral("VEXO.INI"));
        Locations::resetInstance();
    }

private slots:
    // Runs before every test slot, so message counts such as size() == 1 count only the current
    // test's messages.
    void init() { m_messages.messages.clear(); }

    // Runs first: the handler, once installed, stays for the life of the application.
    void serverProgramKeepsTheDefaultHandling()
    {
        // QtTest runs private slots in declaration order, so this runs before any other test has
        // installed a handler; the server program name makes camIniSistema leave the default
        // handling in place.
        runCamIniSistemaOf(QStringLiteral("Tarvo_Servidor.exe"));
        QVERIFY(!qApp->findChild<TfrmAppException*>());
        // With no handler installed, reportException rethrows the exception it was given, so the
        // EConvertError escapes to the caller.
        QVERIFY_THROWS_EXCEPTION(EConvertError, reportException(std::make_exception_ptr(EConvertError("x"))));
    }

    void camIniSistemaInstallsOneHandler()
    {
        runCamIniSistemaOf(QStringLiteral("AuditraDB"));
        // A second run of camIniSistema must not add a second handler; the findChildren count
        // below proves the installation happens once.
        runCamIniSistemaOf(QStringLiteral("AuditraDB"));
        const QList<TfrmAppException*> handlers = qApp->findChildren<TfrmAppException*>();
        QCOMPARE(handlers.size(), 1);
        QCOMPARE(handlers.first()->objectName(), QStringLiteral("frmAppException"));

        // The handler turns a conversion error into advice whose text begins with the conversion
        // prefix; the full text is checked row by row in tst_error_translation.
        reportException(std::make_exception_ptr(EConvertError("'x' is not a valid integer value")));
        QCOMPARE(m_messages.messages.size(), 1);
        QVERIFY(m_messages.messages.first().text.startsWith(QStringLiteral("Data ou Número Inválido.")));
    }

    void exceptionFromAButtonLeavesTheWindowWorking()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* failing = new QPushButton(QStringLiteral("Pesquisar"), &window);
        auto* edit = new QLineEdit(&window);
        layout->addWidget(failing);
        layout->addWidget(edit);
        int clicks = 0;
        // The slot throws on every click, and clicks counts how many times the signal was actually
        // delivered.
        connect(failing, &QPushButton::clicked, [&clicks] {
            ++clicks;
            throw EDatabaseError(dataerrors::fieldNotFound(QStringLiteral("qrLog"), QStringLiteral("DB")));
        });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The exception leaves the slot during event dispatch and reaches the handler, so
        // mouseClick returns normally with exactly one message recorded.
        QTest::mouseClick(failing, Qt::LeftButton);
        QCOMPARE(m_messages.messages.size(), 1);
        QCOMPARE(m_messages.messages.first().caption, QStringLiteral("ERRO DE ESTRUTURA"));
        QVERIFY(m_messages.messages.first().text.startsWith(
            QStringLiteral("O Campo \"DB\" não foi encontrado na tabela qrLog!! ")));

        // The same button and the rest of the window still answer.
        QTest::mouseClick(failing, Qt::LeftButton);
        // A second click reaching the slot shows that the throw did not disconnect the button or
        // block its events.
        QCOMPARE(clicks, 2);
        QCOMPARE(m_messages.messages.size(), 2);
        QTest::keyClicks(edit, QStringLiteral("ainda funciona"));
        QCOMPARE(edit->text(), QStringLiteral("ainda funciona"));
        QVERIFY(window.isVisible());
    }

    void exceptionFromATimerIsHandled()
    {
        // A zero-delay single shot runs on the next event-loop turn. A std::runtime_error falls
        // into the Other kind.
        QTimer::singleShot(0, [] { throw std::runtime_error("boom"); });
        // QTRY_COMPARE keeps processing events until the timer has fired and the handler has
        // recorded its message.
        QTRY_COMPARE(m_messages.messages.size(), 1);
        // For the Other kind, the text is the fixed prefix, "\rErro:", then the exception's
        // what().
        QCOMPARE(m_messages.messages.first().text, QStringLiteral("O seguinte erro ocorreu...\rErro:boom"));
    }

    void failedReconnectionIsShownNotRaised()
    {
        // A port where no server listens: reopening fails at once with the client's network error.
        TFDConnection conexao;
        conexao.params().database = QStringLiteral("127.0.0.1/1:/nenhum/VEXO2025.FDB");
        conexao.params().user = QStringLiteral("QMTVEXO8");
        conexao.params().password = QStringLiteral("segredo");
        m_systemConnection = &conexao;

        const QString lost = QStringLiteral("Unable to complete network request to host \"srv01\".");
        // For a data-access error with this network text, the advice both shows the masked
        // parameters and reopens the system connection. Reopening on the dead port throws again,
        // and the handler reports that second failure as a message instead of raising it, giving
        // three messages in all.
        reportException(std::make_exception_ptr(EDatabaseError(lost)));
        // Cleared before conexao is destroyed, so the provider can never return a dangling
        // pointer.
        m_systemConnection = nullptr;

        QCOMPARE(m_messages.messages.size(), 3);
        QCOMPARE(m_messages.messages.at(0).text, QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!") + lost);
        const QString parameters = m_messages.messages.at(1).text;
        // The user and password values never reach the screen; both appear only as asterisks.
        QVERIFY(parameters.contains(QStringLiteral("user=***********")));
        QVERIFY(!parameters.contains(QStringLiteral("segredo")) && !parameters.contains(QStringLiteral("QMTVEXO8")));
        // The third message is the reopen failure translated the same way, so it carries the same
        // prefix followed by the client's network error; on failure, its text is printed.
        QVERIFY2(m_messages.messages.at(2).text.startsWith(QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!Unable")),
                 qPrintable(m_messages.messages.at(2).text));
        QVERIFY(!conexao.connected());
    }

    void messageBoxShowsEachLine()
    {
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QTimer::singleShot(0, [&] {
            // The single shot fires inside the modal loop that MessageBoxService().show starts, so
            // the box is the active modal widget. Accepting it lets show return.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            box->accept();
        });
        // Both "\r" and "\r\n" become "\n", so "um\rdois\r\ntrês" is shown as "um\ndois\ntrês".
        // MessageIcon::Warning maps to QMessageBox::Warning.
        MessageBoxService().show({QStringLiteral("Atenção"), QStringLiteral("um\rdois\r\ntrês"), MessageIcon::Warning});
        QCOMPARE(title, QStringLiteral("Atenção"));
        QCOMPARE(text, QStringLiteral("um\ndois\ntrês"));
        QCOMPARE(icon, QMessageBox::Warning);
    }
};

int main(int argc, char** argv)
{
    // The handler is looked up as a child of qApp and messages are shown through windows, so the
    // application object must exist before qExec runs the tests.
    AuditraApplication app(argc, argv);
    TestAppException test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_app_exception.moc"
