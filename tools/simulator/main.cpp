// auditra-suite-sim: registers a window of the suite's main module and answers the viewer's
// handshake as told on the command line. Prints "ready <handle>" once the window is registered,
// then serves requests until it is ended.
#include "SuiteSimulator.h"
#include "config/DeploySettings.h"
#include "core/CommandLine.h"
#include "core/Exceptions.h"
#include "platform/CoreDumps.h"
#include "platform/StandardDescriptors.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <array>
#include <cstdio>

using namespace auditra;

namespace {

// Ties one text option of the command line to the reply field it fills, through a pointer to a
// QString member of handshake::Reply.
struct TextOption {
    QString name;
    QString description;
    QString defaultValue;
    QString handshake::Reply::*field;
};

// Each entry both registers an option with its default and later copies the parsed value into the
// reply. An empty default, as for campo2 and campo6, leaves that field empty unless the option is
// given.
const auto kTextOptions = std::to_array<TextOption>({
    {QStringLiteral("login"), QStringLiteral("Login of the suite user."), QStringLiteral("DEMO"),
     &handshake::Reply::login},
    {QStringLiteral("nome"), QStringLiteral("User name."), QStringLiteral("Usuário de Demonstração"),
     &handshake::Reply::name},
    {QStringLiteral("codigo"), QStringLiteral("The user's code."), QStringLiteral("1"), &handshake::Reply::code},
    {QStringLiteral("campo2"), QStringLiteral("Second text of the session."), QString(), &handshake::Reply::field2},
    {QStringLiteral("campo5"), QStringLiteral("Short code."), QStringLiteral("1"), &handshake::Reply::field5},
    {QStringLiteral("campo6"), QStringLiteral("Sixth text of the session."), QString(), &handshake::Reply::field6},
    {QStringLiteral("campo12"), QStringLiteral("Twelfth text of the session."), QStringLiteral("-1"),
     &handshake::Reply::field12},
    {QStringLiteral("db"), QStringLiteral("Entity number."), QStringLiteral("1"), &handshake::Reply::db},
    {QStringLiteral("logado"), QStringLiteral("Logged-in mark (\"T\" or \"F\")."), QStringLiteral("T"),
     &handshake::Reply::loggedIn},
    {QStringLiteral("permissao"), QStringLiteral("Permission mark (\"T\" allows)."), QStringLiteral("T"),
     &handshake::Reply::permission},
});

// Writes the message after the program name on standard error and gives exit status 1 for main to
// return.
int fail(const QString& message)
{
    std::fprintf(stderr, "auditra-suite-sim: %s\n", message.toLocal8Bit().constData());
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    ensureStandardDescriptors();
    forbidCoreDumps(); // it holds the handshake key
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Plays the suite's main module in the viewer's handshake."));
    parser.addHelpOption();
    // Has no default value, which is why its presence is checked by hand after parsing.
    const QCommandLineOption deploy(
        QStringLiteral("deploy"), QStringLiteral("Deployment settings file (handshake key)."), QStringLiteral("file"));
    const QCommandLineOption className(QStringLiteral("class"), QStringLiteral("Window class of the main module."),
                                       QStringLiteral("name"), QStringLiteral("TFrmPrincipalVEXO8"));
    const QCommandLineOption echo(QStringLiteral("authenticator-echo"),
                                  QStringLiteral("Echo this text instead of the request's authenticator."),
                                  QStringLiteral("text"));
    // Flags without a value; only their presence is read.
    const QCommandLineOption shortReply(QStringLiteral("short-reply"), QStringLiteral("Send a reply one byte short."));
    const QCommandLineOption noReply(QStringLiteral("no-reply"), QStringLiteral("Answer requests without a reply."));
    // The text is read with toLongLong, which yields 0 for text that is not a number, so such a
    // value means no delay.
    const QCommandLineOption stall(QStringLiteral("stall"), QStringLiteral("Wait this long before answering."),
                                   QStringLiteral("ms"), QStringLiteral("0"));
    parser.addOptions({deploy, className, echo, shortReply, noReply, stall});
    for (const TextOption& option : kTextOptions)
        parser.addOption({option.name, option.description, QStringLiteral("text"), option.defaultValue});
    // A status comes back when the program should end here, as after printing help, and becomes
    // the exit status.
    if (const std::optional<int> status = parseCommandLine(parser, QCoreApplication::arguments()))
        return *status;

    if (!parser.isSet(deploy))
        return usageError(QStringLiteral("auditra-suite-sim: --deploy is required"));
    QString key;
    try {
        // Reading the file can throw the project's Exception; its message is reported through
        // fail.
        key = DeploySettings::fromFile(parser.value(deploy)).handshakeKey();
    } catch (const Exception& e) {
        return fail(e.message());
    }
    // A file that loads but gives no key is rejected with its own message.
    if (key.isEmpty())
        return fail(QStringLiteral("the deployment settings file has no handshake_key"));

    SimulatedAnswer answer;
    for (const TextOption& option : kTextOptions)
        answer.values.*option.field = parser.value(option.name);
    if (parser.isSet(echo))
        answer.authenticatorEcho = parser.value(echo);
    answer.shortReply = parser.isSet(shortReply);
    answer.noReply = parser.isSet(noReply);
    answer.stall = std::chrono::milliseconds(parser.value(stall).toLongLong());

    try {
        // Construction can throw; the object must live through exec so the window keeps answering.
        const SuiteSimulator simulator(parser.value(className), key, answer);
        std::printf("ready %u\n", simulator.handle());
        // Flushed by hand because standard output is block-buffered when piped, and a process
        // waiting for the ready line would otherwise not see it while exec runs.
        std::fflush(stdout);
        return QCoreApplication::exec();
    } catch (const Exception& e) {
        return fail(e.message());
    }
}
