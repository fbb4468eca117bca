/*
 * Keeps the program-wide service pointer and a per-thread override, and instance() prefers the
 * thread's. A thread that diverted its messages therefore never reaches the shared service, and
 * the default service writes to standard error.
 */
#include "core/MessageService.h"

#include "core/VisibleText.h"

#include <QRegularExpression>

#include <cstdio>

namespace auditra {
namespace {

class StandardErrorMessages : public MessageService {
public:
    void show(const Message& message) override { printToStandardError(message.text); }
};

StandardErrorMessages defaultService;
MessageService* current = &defaultService;
thread_local MessageService* diverted = nullptr;

} // namespace

void printToStandardError(const QString& text)
{
    // CR LF is tried first so it counts as one break; with SkipEmptyParts, a text of a, CR LF, CR
    // LF, b prints as the two lines a and b.
    static const QRegularExpression lineEnd(QStringLiteral("\\r\\n|\\r|\\n"));
    QByteArray bytes;
    for (const QString& line : text.split(lineEnd, Qt::SkipEmptyParts))
        bytes += visibleText(line).toUtf8() + '\n';
    // One write and one flush for the whole text.
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

MessageService& MessageService::instance()
{
    return diverted ? *diverted : *current;
}

void MessageService::divertThisThread(MessageService* service)
{
    diverted = service;
}

void MessageService::setInstance(MessageService* service)
{
    current = service ? service : &defaultService;
}

} // namespace auditra
