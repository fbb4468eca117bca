#include "core/MessageService.h"

#include <cstdio>

namespace auditra {
namespace {

class StandardErrorMessages : public MessageService {
public:
    void show(const Message& message) override { std::fprintf(stderr, "%s\n", message.text.toUtf8().constData()); }
};

StandardErrorMessages defaultService;
MessageService* current = &defaultService;
thread_local MessageService* diverted = nullptr;

} // namespace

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
