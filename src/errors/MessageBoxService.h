#pragma once
// The program's message boxes: standard boxes with an OK button, modal over the application's
// active window.
#include "core/MessageService.h"

namespace auditra {

class MessageBoxService : public MessageService {
public:
    void show(const Message& message) override;
};

} // namespace auditra
