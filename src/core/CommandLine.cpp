/*
 * Turns a parse of the arguments into an exit decision: a parser error becomes usage status 2 on
 * standard error, any of the help options prints the help text, and otherwise the program goes on.
 */
#include "core/CommandLine.h"

#include "core/MessageService.h"

#include <algorithm>
#include <cstdio>

namespace auditra {

std::optional<int> parseCommandLine(QCommandLineParser& parser, const QStringList& arguments)
{
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    const QStringList names = parser.optionNames();
    const QStringList help{QStringLiteral("help"), QStringLiteral("h"), QStringLiteral("?"),
                           QStringLiteral("help-all")};
    if (std::any_of(help.begin(), help.end(), [&names](const QString& name) { return names.contains(name); })) {
        std::fputs(parser.helpText().toUtf8().constData(), stdout);
        // Status 0 only when the help text reached standard output; a failed flush gives 1.
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    return std::nullopt;
}

int usageError(const QString& message)
{
    printToStandardError(message);
    return kUsageError;
}

} // namespace auditra
