#pragma once
// Window messages between the programs of the suite: a window that can receive messages has a
// class name and a handle; a sender finds a window by class name and sends it a WM_COPYDATA data
// block synchronously. The receiver's handler runs before the send returns, and while the sender
// waits it handles messages sent to its own windows, so a reply can arrive inside the wait.
// This header is the platform-neutral face; WindowMessagesPosix.cpp speaks the suite's wire form
// over Unix sockets (see WindowMessagesFrame.h).
#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace auditra {

// 0 names no window.
using WindowHandle = quint32;

inline constexpr quint32 WM_COPYDATA = 74;
// Longest data block a window accepts.
inline constexpr quint32 kMaxCopyDataSize = 1024 * 1024;
inline constexpr std::chrono::milliseconds kDefaultSendTimeout{30000};

// One WM_COPYDATA message: the sender argument and the data block (cbData is data.size()).
struct CopyData {
    quint64 wParam = 0;
    quint64 dwData = 0;
    QByteArray data;
};

// A window that receives messages. Messages are handled on the thread that created it: by its
// event loop, or inside a send of that same thread that is waiting for its answer.
class MessageWindow {
public:
    // Returns the message result.
    using CopyDataHandler = std::function<quint64(const CopyData&)>;

    // Raises auditra::Exception when the window cannot be registered.
    MessageWindow(const QString& className, CopyDataHandler handler);
    ~MessageWindow();
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;

    const QString& className() const;
    WindowHandle handle() const;

    class Impl;

private:
    std::unique_ptr<Impl> d;
};

// The handle of a live window of that class (exact name), or 0 when there is none.
WindowHandle findWindow(const QString& className);

enum class SendOutcome {
    Answered, // the handler ran; result holds its answer
    NoWindow, // no live window has that handle
    Refused,  // the window closed the connection without an answer, or the block is too long
    TimedOut, // no answer within the timeout
};

struct SendResult {
    SendOutcome outcome = SendOutcome::NoWindow;
    quint64 result = 0;
};

// Sends WM_COPYDATA to the window and waits for its answer, handling meanwhile the messages sent
// to the windows of the calling thread. A window of the calling thread is called directly.
SendResult sendCopyData(WindowHandle target, quint64 wParam, quint64 dwData, const QByteArray& bytes,
                        std::chrono::milliseconds timeout = kDefaultSendTimeout);

} // namespace auditra
