#pragma once
// Keeps every message instead of showing it; installs itself while it lives.
#include "core/MessageService.h"

#include <QList>

namespace auditra {

class RecordingMessageService : public MessageService {
public:
    RecordingMessageService() { setInstance(this); }
    ~RecordingMessageService() override { setInstance(nullptr); }
    RecordingMessageService(const RecordingMessageService&) = delete;
    RecordingMessageService& operator=(const RecordingMessageService&) = delete;
    void show(const Message& message) override { messages.append(message); }
    QList<Message> messages;
};

} // namespace auditra
