/*
 * Runs a loopback HTTP server on a thread of its own that answers each request with 204 and
 * records the request's head. The RecordingServer constructor starts the thread, moves a
 * RecordingServerWorker onto it and blocks until the worker has bound a port. The worker cuts
 * complete request heads out of a per-socket buffer, parses them and hands them to record().
 * record() appends under the mutex and wakes waitForRequests, while RecordedRequest offers lookups
 * over the recorded query and headers. The destructor deletes the worker on the server's thread
 * before stopping that thread.
 */
#include "RecordingServer.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace auditra::test {

namespace {

RecordedRequest parse(const QByteArray& head)
{
    RecordedRequest request;
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.append({line.left(colon).toLower(), line.mid(colon + 1).trimmed()});
    }
    return request;
}

} // namespace

// Lives on the server's thread, so the server's and sockets' callbacks, the delay timers and the
// socket writes all run there rather than on the test's thread.
class RecordingServerWorker : public QObject {
public:
    RecordingServerWorker(RecordingServer& owner, std::chrono::milliseconds answerDelay)
        : m_owner(owner), m_answerDelay(answerDelay), m_server(this)
    {
        // One newConnection signal may stand for several waiting connections, so the loop takes
        // them all.
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }
    // Port 0 lets the system choose a free loopback port; a failed listen returns 0 as the port.
    quint16 listen() { return m_server.listen(QHostAddress::LocalHost, 0) ? m_server.serverPort() : 0; }

private:
    void serve(QTcpSocket* socket)
    {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // The buffer is shared by the lambda's copies, so bytes from one readyRead are kept for
        // the next.
        auto pending = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, pending] {
            QByteArray& buffer = *pending;
            buffer += socket->readAll();
            qsizetype end;
            // A read may hold several requests or only part of one. Each head complete up to a
            // blank line is recorded and cut off, with end + 4 also removing the CRLFCRLF, and any
            // remainder waits for more data.
            while ((end = buffer.indexOf("\r\n\r\n")) >= 0) {
                m_owner.record(parse(buffer.left(end)));
                buffer.remove(0, end + 4);
                const auto answer = [socket] { socket->write("HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\n"); };
                // The request is already recorded, so with a delay a waiting test sees it at once
                // while the client still waits for its answer. The timer's context is the socket.
                if (m_answerDelay.count() > 0)
                    QTimer::singleShot(m_answerDelay, socket, answer);
                else
                    answer();
            }
        });
    }

    RecordingServer& m_owner;
    std::chrono::milliseconds m_answerDelay;
    QTcpServer m_server;
};

// Splits the target after its first '?' on '&', then each part on its first '='. "a=b=c" gives
// ("a", "b=c"), "x" gives ("x", ""), and an empty query still gives one ("", "") pair. Decoding
// comes after splitting, so %26 stays inside a value while a raw '&' splits it.
QList<QPair<QString, QString>> RecordedRequest::query() const
{
    QList<QPair<QString, QString>> pairs;
    const qsizetype mark = target.indexOf('?');
    if (mark < 0)
        return pairs;
    for (const QByteArray& part : target.mid(mark + 1).split('&')) {
        const qsizetype equals = part.indexOf('=');
        const QByteArray key = equals < 0 ? part : part.left(equals);
        const QByteArray value = equals < 0 ? QByteArray() : part.mid(equals + 1);
        pairs.append({QUrl::fromPercentEncoding(key), QUrl::fromPercentEncoding(value)});
    }
    return pairs;
}

// The first matching key wins and the match is case-sensitive. An absent key and an empty value
// both return empty; has() tells them apart.
QString RecordedRequest::value(const QString& key) const
{
    for (const auto& [name, value] : query()) {
        if (name == key)
            return value;
    }
    return {};
}

bool RecordedRequest::has(const QString& key) const
{
    for (const auto& pair : query()) {
        if (pair.first == key)
            return true;
    }
    return false;
}

// Pass the name in lower case, since parse lower-cased every stored name.
QByteArray RecordedRequest::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key == name)
            return value;
    }
    return {};
}

// The thread starts first so the queued lambda runs on it. `listening` may be captured by
// reference because acquire() keeps this frame alive until release(), and m_port is set by then.
RecordingServer::RecordingServer(std::chrono::milliseconds answerDelay)
{
    m_thread.start();
    QSemaphore listening;
    m_worker = new RecordingServerWorker(*this, answerDelay);
    m_worker->moveToThread(&m_thread);
    QMetaObject::invokeMethod(m_worker, [this, &listening] {
        m_port = m_worker->listen();
        listening.release();
    });
    listening.acquire();
}

RecordingServer::~RecordingServer()
{
    // The server and its sockets belong to the server's thread and go there.
    QMetaObject::invokeMethod(
        m_worker, [this] { delete m_worker; }, Qt::BlockingQueuedConnection);
    // quit comes only after the blocking delete, which needs the thread's event loop still
    // running.
    m_thread.quit();
    m_thread.wait();
}

QString RecordingServer::endpoint() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QList<RecordedRequest> RecordingServer::requests() const
{
    const QMutexLocker lock(&m_mutex);
    return m_requests;
}

// With count 2 and one request recorded, this sleeps on m_arrived until record() adds a second
// request or the deadline passes. The size is then read under the mutex.
bool RecordingServer::waitForRequests(int count, std::chrono::milliseconds timeout) const
{
    const QDeadlineTimer deadline(qint64(timeout.count()));
    QMutexLocker lock(&m_mutex);
    // A wait may end early (a signal such as a child's end); only the deadline ends it.
    while (m_requests.size() < count && !deadline.hasExpired())
        m_arrived.wait(&m_mutex, deadline);
    return m_requests.size() >= count;
}

// Runs on the server's thread; wakeAll lets every waiter recheck its count.
void RecordingServer::record(RecordedRequest request)
{
    const QMutexLocker lock(&m_mutex);
    m_requests.append(std::move(request));
    m_arrived.wakeAll();
}

} // namespace auditra::test
