// The window-message layer over real sockets: the wire form, refusals, the timeout, and a reply
// handled re-entrantly while its sender waits. Receivers run on threads of their own, which the
// layer treats as other programs would be.
#include "core/Exceptions.h"
#include "platform/WindowMessages.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtEndian>

#include <atomic>
#include <future>
#include <memory>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace auditra;
using namespace std::chrono_literals;

namespace {

// A window living on a thread with its own event loop.
class ReceiverThread {
public:
    // The promise is held by a shared_ptr so the thread's lambda owns it. The window is built on
    // the new thread, so that thread serves it. handle.get() blocks this constructor until the
    // window exists, so a test may send to it at once.
    ReceiverThread(const QString& className, const MessageWindow::CopyDataHandler& handler)
    {
        const auto ready = std::make_shared<std::promise<WindowHandle>>();
        std::future<WindowHandle> handle = ready->get_future();
        m_thread.reset(QThread::create([ready, className, handler] {
            const MessageWindow window(className, handler);
            ready->set_value(window.handle());
            // The loop runs until the destructor's quit. The window is destroyed when the lambda
            // ends, before wait returns.
            QEventLoop().exec();
        }));
        m_thread->start();
        m_handle = handle.get();
    }
    ~ReceiverThread()
    {
        m_thread->quit();
        m_thread->wait();
    }
    WindowHandle handle() const { return m_handle; }

private:
    std::unique_ptr<QThread> m_thread;
    WindowHandle m_handle = 0;
};

// What a handler saw, read by the test thread.
struct Received {
    // Handlers run on a receiver thread while the test thread reads, so both sides take the mutex.
    void record(const CopyData& message)
    {
        const QMutexLocker lock(&mutex);
        messages.append(message);
    }
    QList<CopyData> all()
    {
        const QMutexLocker lock(&mutex);
        // A copy is returned under the lock, so the caller reads it without holding the mutex.
        return messages;
    }
    QMutex mutex;
    QList<CopyData> messages;
};

QString windowsDir()
{
    // Where the layer places each window's socket, named by class and handle, under the runtime
    // directory set in initTestCase.
    return qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/vexo-windows");
}

// A raw client that bypasses sendCopyData, used to send hand-built frames or to hold connections
// that never send anything. It returns -1 when connect fails.
int connectRaw(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(address.sun_path, native.constData(), static_cast<size_t>(native.size()));
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Frame fields are little-endian, so these build exact wire bytes for the raw frames.
QByteArray le32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray le64(quint64 value)
{
    QByteArray bytes(8, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

} // namespace

class TestWindowMessages : public QObject {
    Q_OBJECT

private slots:
    // Every socket this test case creates goes under a temporary runtime directory, not the user's
    // own.
    void initTestCase()
    {
        QVERIFY(m_runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    }

    void sendsAndAnswers()
    {
        Received received;
        const ReceiverThread receiver(QStringLiteral("TestReceiver"), [&](const CopyData& message) {
            received.record(message);
            return quint64{0x1122334455667788};
        });
        QVERIFY(receiver.handle() != 0);
        QCOMPARE(findWindow(QStringLiteral("TestReceiver")), receiver.handle());
        // Class names are matched case-sensitively.
        QCOMPARE(findWindow(QStringLiteral("testreceiver")), WindowHandle{0});
        // The socket file is named by class and handle.
        QVERIFY(
            QFileInfo::exists(windowsDir() + QStringLiteral("/TestReceiver.") + QString::number(receiver.handle())));

        // The largest block allowed must still arrive whole and in one message.
        const QByteArray block(kMaxCopyDataSize, 'x'); // larger than a socket buffer
        const SendResult result = sendCopyData(receiver.handle(), 7, 9, block);
        QCOMPARE(result.outcome, SendOutcome::Answered);
        QCOMPARE(result.result, quint64{0x1122334455667788});
        const QList<CopyData> messages = received.all();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].wParam, quint64{7});
        QCOMPARE(messages[0].dwData, quint64{9});
        QCOMPARE(messages[0].data, block);
    }

    void theDirectoryIsPrivate()
    {
        const MessageWindow window(QStringLiteral("TestPrivate"), [](const CopyData&) { return quint64{0}; });
        struct stat info {};
        QCOMPARE(::lstat(QFile::encodeName(windowsDir()).constData(), &info), 0);
        // The socket directory must be a real directory, readable only by the effective user and
        // owned by them.
        QCOMPARE(info.st_mode & 0777, mode_t{0700});
        QCOMPARE(info.st_uid, ::geteuid());
    }

    void wireForm_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<bool>("answered");
        const QByteArray data("abc");
        // The frame is laid out as a 4-byte magic, a 32-bit message number, wParam 5 and dwData 6
        // as 64-bit values, a 32-bit data length of 3, then the data. The answer is the handler's
        // result as one little-endian 64-bit value.
        const QByteArray tail = le64(5) + le64(6) + le32(3) + data;
        QTest::newRow("WM_COPYDATA") << QByteArray("VXWM" + le32(74) + tail) << true;
        QTest::newRow("wrong magic") << QByteArray("VXWN" + le32(74) + tail) << false;
        QTest::newRow("unknown message") << QByteArray("VXWM" + le32(75) + tail) << false;
        // The length field exceeds the limit by one, and no data follows. This frame is refused on
        // its header alone.
        QTest::newRow("block over 1 MiB")
            << QByteArray("VXWM" + le32(74) + le64(5) + le64(6) + le32(kMaxCopyDataSize + 1)) << false;
    }

    void wireForm()
    {
        QFETCH(QByteArray, frame);
        QFETCH(bool, answered);
        Received received;
        const ReceiverThread receiver(QStringLiteral("TestWire"), [&](const CopyData& message) {
            received.record(message);
            return quint64{42};
        });
        const int fd = connectRaw(windowsDir() + QStringLiteral("/TestWire.") + QString::number(receiver.handle()));
        QVERIFY(fd >= 0);
        QCOMPARE(::send(fd, frame.constData(), static_cast<size_t>(frame.size()), MSG_NOSIGNAL), ssize_t(frame.size()));
        QByteArray answer(16, '\0');
        qsizetype got = 0;
        // Reads until the receiver closes or recv fails. std::max turns -1 into 0, so got never
        // shrinks and the loop ends.
        for (ssize_t n = 1; n > 0; got += n)
            n = std::max<ssize_t>(::recv(fd, answer.data() + got, static_cast<size_t>(answer.size() - got), 0), 0);
        ::close(fd);
        if (answered) {
            // Exactly the 8 answer bytes must arrive before the close.
            QCOMPARE(answer.left(got), le64(42));
            QCOMPARE(received.all().size(), 1);
            QCOMPARE(received.all()[0].data, QByteArray("abc"));
            QCOMPARE(received.all()[0].wParam, quint64{5});
            QCOMPARE(received.all()[0].dwData, quint64{6});
        } else {
            // A refused frame gets its connection closed without a single byte written.
            QCOMPARE(got, qsizetype{0});
            QVERIFY(received.all().isEmpty());
        }
    }

    void aBlockOverTheLimitIsNotSent()
    {
        Received received;
        const ReceiverThread receiver(QStringLiteral("TestLimit"), [&](const CopyData& message) {
            received.record(message);
            return quint64{1};
        });
        // One byte over the limit is refused before anything is sent, so the handler never runs.
        const SendResult result = sendCopyData(receiver.handle(), 0, 0, QByteArray(kMaxCopyDataSize + 1, 'x'));
        QCOMPARE(result.outcome, SendOutcome::Refused);
        QVERIFY(received.all().isEmpty());
    }

    // The peer answers the request by sending to the requesting window, whose handler runs on
    // this thread inside the wait, before the request's send returns.
    void aReplyIsHandledInsideTheWait()
    {
        // The requester's window lives on this thread, and this thread is blocked in sendCopyData.
        // The peer answers with 101 only after its own send to the requester returns 100, so 101
        // proves the nested message was served.
        const QThread* const testThread = QThread::currentThread();
        std::atomic<bool> replyHandledOnThisThread = false;
        const MessageWindow requester(QStringLiteral("TestRequester"), [&](const CopyData& message) {
            replyHandledOnThisThread = QThread::currentThread() == testThread && message.data == "reply";
            return quint64{100};
        });
        const ReceiverThread peer(QStringLiteral("TestPeer"), [](const CopyData& message) {
            // The requester's handle travels in wParam, so the peer knows where to send its reply.
            const SendResult reply = sendCopyData(static_cast<WindowHandle>(message.wParam), 0, 0, QByteArray("reply"));
            return reply.result + 1;
        });
        const SendResult result = sendCopyData(peer.handle(), requester.handle(), 0, QByteArray("request"));
        QCOMPARE(result.outcome, SendOutcome::Answered);
        QCOMPARE(result.result, quint64{101});
        QVERIFY(replyHandledOnThisThread);
    }

    // Connections that send nothing were once served one after another, five seconds each, and
    // a sender behind them timed out.
    void silentConnectionsDoNotHoldOtherSenders()
    {
        const ReceiverThread receiver(QStringLiteral("TestCrowd"),
                                      [](const CopyData& message) { return message.dwData; });
        const QString path = windowsDir() + QStringLiteral("/TestCrowd.") + QString::number(receiver.handle());
        std::vector<int> silent;
        for (int i = 0; i < 40; ++i) { // more than the window reads at once
            silent.push_back(connectRaw(path));
            QVERIFY(silent.back() >= 0);
        }
        // Sent after 40 silent connections are already queued, and it still has to be answered
        // within 3 seconds.
        const SendResult result = sendCopyData(receiver.handle(), 0, 7, QByteArray("x"), 3s);
        for (const int fd : silent)
            ::close(fd);
        QCOMPARE(result.outcome, SendOutcome::Answered);
        QCOMPARE(result.result, quint64{7});
    }

    // While a sender waits for its answer, a silent connection to its own window must not keep the
    // reply (the handshake's own exchange) from being handled.
    void aSilentConnectionDoesNotHoldTheReplyInsideTheWait()
    {
        std::atomic<bool> replied = false;
        // This window's handler has to run inside the outer send's wait, although a silent
        // connection to the same window is already open.
        const MessageWindow requester(QStringLiteral("TestBusyRequester"), [&](const CopyData&) {
            replied = true;
            return quint64{1};
        });
        const int silent = connectRaw(windowsDir() + QStringLiteral("/TestBusyRequester.")
                                      + QString::number(requester.handle()));
        QVERIFY(silent >= 0);
        const ReceiverThread peer(QStringLiteral("TestBusyPeer"), [](const CopyData& message) {
            return sendCopyData(static_cast<WindowHandle>(message.wParam), 0, 0, QByteArray("reply"), 3s).result + 1;
        });
        const SendResult result = sendCopyData(peer.handle(), requester.handle(), 0, QByteArray("request"), 3s);
        ::close(silent);
        QCOMPARE(result.outcome, SendOutcome::Answered);
        // The requester's handler returns 1, and the peer adds 1.
        QCOMPARE(result.result, quint64{2});
        QVERIFY(replied);
    }

    // A connection whose frame never comes is closed, without an answer, once its deadline passes.
    void aSilentConnectionIsClosed()
    {
        const ReceiverThread receiver(QStringLiteral("TestSilent"), [](const CopyData&) { return quint64{1}; });
        const int fd = connectRaw(windowsDir() + QStringLiteral("/TestSilent.") + QString::number(receiver.handle()));
        QVERIFY(fd >= 0);
        QCOMPARE(::send(fd, "VXWM", 4, MSG_NOSIGNAL), ssize_t(4)); // a frame begun and never ended
        pollfd closed{fd, POLLIN, 0};
        // Waits up to 30 seconds for the receiver's close to make the socket readable. The recv
        // that follows must see end of stream, not an answer.
        QCOMPARE(::poll(&closed, 1, 30000), 1);
        char byte = 0;
        QCOMPARE(::recv(fd, &byte, 1, 0), ssize_t(0));
        ::close(fd);
    }

    void aWindowOfTheSameThreadIsCalledDirectly()
    {
        // When sender and window share a thread, the handler is called once and directly. 21
        // doubled gives the 42 checked below.
        int calls = 0;
        const MessageWindow window(QStringLiteral("TestSelf"), [&](const CopyData& message) {
            ++calls;
            return message.dwData * 2;
        });
        const SendResult result = sendCopyData(window.handle(), 0, 21, QByteArray());
        QCOMPARE(result.outcome, SendOutcome::Answered);
        QCOMPARE(result.result, quint64{42});
        QCOMPARE(calls, 1);
    }

    void aSlowWindowTimesOut()
    {
        // The first message is held until the sender has given up, so only a send that stops
        // waiting at its timeout can see TimedOut; one that waited for the answer would see it
        // Answered once the hold ends.
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        std::atomic<int> calls = 0;
        // calls is captured by reference, while released is a copy of the shared future. Only the
        // first message waits, up to 10 seconds.
        const ReceiverThread receiver(QStringLiteral("TestSlow"), [&, released](const CopyData& message) {
            if (calls++ == 0)
                released.wait_for(10s);
            return message.dwData;
        });
        // A 150 ms timeout, well under the hold.
        QCOMPARE(sendCopyData(receiver.handle(), 0, 1, QByteArray(), 150ms).outcome, SendOutcome::TimedOut);
        release.set_value();
        // The late answer goes to a closed connection without harming the receiver.
        const SendResult later = sendCopyData(receiver.handle(), 0, 2, QByteArray(), 5s);
        QCOMPARE(later.outcome, SendOutcome::Answered);
        QCOMPARE(later.result, quint64{2});
    }

    void noWindow()
    {
        QCOMPARE(findWindow(QStringLiteral("TestNobody")), WindowHandle{0});
        WindowHandle unused = 0;
        {
            // The window is destroyed at the end of this block. Its handle must then reach no
            // window, and its class must no longer be found.
            const MessageWindow gone(QStringLiteral("TestGone"), [](const CopyData&) { return quint64{0}; });
            unused = gone.handle();
        }
        QCOMPARE(sendCopyData(unused, 0, 0, QByteArray()).outcome, SendOutcome::NoWindow);
        QCOMPARE(findWindow(QStringLiteral("TestGone")), WindowHandle{0});
    }

    void theSocketOfADeadWindowIsRemoved()
    {
        findWindow(QStringLiteral("TestAny")); // creates the directory
        // The handle in this socket name belongs to no window the test creates.
        const QString stale = windowsDir() + QStringLiteral("/TestStale.77");
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray native = QFile::encodeName(stale);
        std::memcpy(address.sun_path, native.constData(), static_cast<size_t>(native.size()));
        QCOMPARE(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
        ::close(fd); // bound, never listening: what a crashed program leaves
        QVERIFY(QFileInfo::exists(stale));
        QCOMPARE(findWindow(QStringLiteral("TestStale")), WindowHandle{0});
        // A connection to a socket that is bound but not listening fails, so findWindow finds no
        // window there and deletes the file.
        QVERIFY(!QFileInfo::exists(stale));
    }

    void anOpenDirectoryIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("open to the group") << QStringLiteral("0750");
        QTest::newRow("open to others") << QStringLiteral("0701");
        QTest::newRow("symbolic link") << QStringLiteral("link");
    }

    void anOpenDirectoryIsRefused()
    {
        QFETCH(QString, kind);
        const QTemporaryDir runtime;
        // A separate runtime directory, so the loose directory or the link never touches the one
        // shared by the other tests.
        const QString dir = runtime.path() + QStringLiteral("/vexo-windows");
        if (kind == u"link") {
            QVERIFY(QDir().mkdir(runtime.path() + QStringLiteral("/elsewhere")));
            QVERIFY(QFile::link(runtime.path() + QStringLiteral("/elsewhere"), dir));
        } else {
            QVERIFY(QDir().mkdir(dir));
            // The row's text is read as octal, so "0750" becomes mode 0750.
            QCOMPARE(::chmod(QFile::encodeName(dir).constData(), static_cast<mode_t>(kind.toUInt(nullptr, 8))), 0);
        }
        const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        // Registering a window and looking one up must both throw when the directory is open to
        // others or is a link.
        QVERIFY_THROWS_EXCEPTION(
            Exception, MessageWindow(QStringLiteral("TestRefused"), [](const CopyData&) { return quint64{0}; }));
        QVERIFY_THROWS_EXCEPTION(Exception, findWindow(QStringLiteral("TestRefused")));
        // The shared runtime directory is set again for the tests that follow.
        qputenv("XDG_RUNTIME_DIR", saved);
    }

    // With no runtime directory, sockets go in a per-user folder under /tmp, named with the
    // effective user id.
    void withoutRuntimeDirectoryTheUsersTmpFolderIsUsed()
    {
        const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        qunsetenv("XDG_RUNTIME_DIR");
        {
            // The window is destroyed at the end of the block, before the environment variable is
            // restored.
            const MessageWindow window(QStringLiteral("TestTmpFolder"), [](const CopyData&) { return quint64{0}; });
            QVERIFY(QFileInfo::exists(
                QStringLiteral("/tmp/vexo-windows-%1/TestTmpFolder.%2").arg(::geteuid()).arg(window.handle())));
        }
        qputenv("XDG_RUNTIME_DIR", saved);
    }

private:
    // Created with the test object and removed when it is destroyed, so every test before it is
    // removed shares one runtime directory.
    QTemporaryDir m_runtime;
};

QTEST_GUILESS_MAIN(TestWindowMessages)
#include "tst_window_messages.moc"
