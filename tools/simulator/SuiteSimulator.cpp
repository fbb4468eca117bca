#include "SuiteSimulator.h"

#include <QScopedValueRollback>
#include <QThread>

namespace auditra {

SuiteSimulator::SuiteSimulator(const QString& className, const QString& handshakeKey, SimulatedAnswer answer)
    : m_cipher(handshakeKey),
      m_answer(std::move(answer)),
      m_window(className, [this](const CopyData& message) { return answerRequest(message); })
{
}

// The reply goes to the window named by the sender argument; a record that is not a request is
// ignored. Only a block of exactly the request's length is one: a reply record is longer and its
// first fields would read as a request's. A request naming this window as the sender, or arriving
// while a reply is on its way, is not answered either: the reply would come back here as a request
// and the simulator would answer itself until its stack ran out.
quint64 SuiteSimulator::answerRequest(const CopyData& message)
{
    if (message.data.size() != handshake::kRequestSize || message.wParam == m_window.handle() || m_answering)
        return 0;
    const std::optional<handshake::Request> request = handshake::decodeRequest(message.data, m_cipher);
    if (!request)
        return 0;
    const QScopedValueRollback answering(m_answering, true);
    QThread::msleep(static_cast<unsigned long>(m_answer.stall.count()));
    if (m_answer.noReply)
        return 0;
    handshake::Reply reply = m_answer.values;
    reply.authenticator = m_answer.authenticatorEcho.value_or(request->authenticator);
    QByteArray record = handshake::encodeReply(reply, m_cipher);
    if (m_answer.shortReply)
        record.chop(1);
    sendCopyData(static_cast<WindowHandle>(message.wParam), m_window.handle(), 0, record);
    return 0;
}

} // namespace auditra
