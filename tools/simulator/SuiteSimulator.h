#pragma once
// The suite's main module as the viewer sees it in the handshake: a window of the main module's
// class that answers each request record with a reply record sent to the requesting window
// before the request's own send returns.
#include "host/HandshakeRecords.h"
#include "host/TEvCriptografa.h"
#include "platform/WindowMessages.h"

#include <chrono>
#include <optional>

namespace auditra {

struct SimulatedAnswer {
    handshake::Reply values;                  // the authenticator is echoed unless echo is given
    std::optional<QString> authenticatorEcho; // a wrong echo
    bool shortReply = false;                  // one byte short of the layout
    bool noReply = false;                     // answer the request without replying
    std::chrono::milliseconds stall{0};       // delay before answering the request
};

class SuiteSimulator {
public:
    SuiteSimulator(const QString& className, const QString& handshakeKey, SimulatedAnswer answer);

    WindowHandle handle() const { return m_window.handle(); }

private:
    quint64 answerRequest(const CopyData& message);

    TEvCriptografa m_cipher;
    SimulatedAnswer m_answer;
    bool m_answering = false; // a reply of ours is being sent
    MessageWindow m_window;
};

} // namespace auditra
